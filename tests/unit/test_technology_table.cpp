/*
 * Checks the SQL text, lookups, grid layout and messages behind a table of technologies, where
 * each parameter of a technology type becomes a column. TechnologyPivotStatement turns parameter
 * rows into columns named by ParamColumnName, and the sheet rows and column layout find their
 * parameters again through those same names. ParameterListNames feeds ParamListStatement, and
 * ParamListEntries holds list codes with descriptions for TechnologySheetRows. The tests compare
 * complete texts and values built in memory, so a changed blank or quote in a statement shows up
 * as a failure.
 */
#include "support/local_rows.h"
#include "tech/technology_list.h"
#include "tech/technology_table.h"

#include <gtest/gtest.h>

using namespace vanto;
using vanto::test::Rows;

namespace {

// Builds a parameter from its code, with defaults for the rest. An empty display text falls back
// to the code, so tests that do not care about captions can leave it out.
TechParameter parameter(const QString& code, const QString& valueType = QStringLiteral("Float"),
                        const QString& list = {}, bool required = false, const QString& display = {},
                        const QString& units = {}) {
    TechParameter p;
    p.code = code;
    p.valueType = valueType;
    p.list = list;
    p.required = required;
    p.display = display.isEmpty() ? code : display;
    p.units = units;
    return p;
}

} // namespace

TEST(ParamColumnName, BlanksAndSlashesBecomeUnderscoresAndParenthesesGo) {
    const struct {
        const char* code;
        const char* column;
    } cases[] = {
        {"EER w/NEHS", "EER_w_NEHS"}, {"Volume (gal)", "Volume_gal"}, {"  Watts ", "Watts"},
        {"a/b c(d)", "a_b_cd"},       {"Owner's ID", "Owner's_ID"},   {"", ""},
    };
    // Outer blanks go before inner ones are replaced, otherwise "  Watts " would gain underscores.
    // Parentheses vanish without a substitute, so "c(d)" becomes "cd". Quotes stay in the name,
    // and whoever writes it into SQL has to escape them.
    for (const auto& c : cases)
        EXPECT_EQ(ParamColumnName(QString::fromUtf8(c.code)), QString::fromUtf8(c.column)) << c.code;
}

// The statement as it is sent, written out by hand: the code of each parameter inside its string
// literal (a quote doubled), its column name as a quoted identifier.
TEST(TechnologyPivotStatement, OneLinePerParameterWithLiteralCodesAndQuotedColumns) {
    // The third code holds both kinds of quote, because each is doubled in a different place: the
    // single quote inside the string literal, the double quotes inside the column identifier.
    const std::vector<TechParameter> parameters{parameter("LampType", "List", "LampType"),
                                                parameter("EER w/NEHS"), parameter("Owner's \"ID\"")};
    const StatementText s = TechnologyPivotStatement(parameters, 7);
    // GROUP BY folds a technology's parameter rows into one row. max skips NULL, so each CASE
    // column keeps the value of its own parameter and stays NULL where the technology has none.
    // The lines are compared together with their leading and trailing blanks.
    const QStringList expected{
        R"( SELECT )",
        R"( r."name" AS "TechID", )",
        R"( r."source" AS "TechSource", )",
        R"( CAST(max(CASE WHEN (r."param" = 'LampType') THEN r."val" ELSE NULL END) as char(255)) AS "LampType", )",
        R"( CAST(max(CASE WHEN (r."param" = 'EER w/NEHS') THEN r."val" ELSE NULL END) as char(255)) AS "EER_w_NEHS", )",
        R"( CAST(max(CASE WHEN (r."param" = 'Owner''s "ID"') THEN r."val" ELSE NULL END) as char(255)) AS "Owner's_""ID""", )",
        R"( r."desc" AS "Tech Desc" )",
        R"( FROM ( )",
        R"( SELECT )",
        R"( "Technology"."Name" AS "name", )",
        R"( "Technology"."Description" AS "desc", )",
        R"( "Technology"."SrcCode" AS "source", )",
        R"( "ParamDefn"."Code" AS "param", )",
        R"( "TechID2Param"."ParamVal" AS "val" )",
        R"( FROM (((tech."TechID2Param" )",
        R"( LEFT JOIN tech."Technology" ON "TechID2Param"."TechName" = "Technology"."Name") )",
        R"( LEFT JOIN tech."ParamDefn" ON "TechID2Param"."ParamID" = "ParamDefn"."ID") )",
        R"( LEFT JOIN tech."TypeID2ParamID" ON ("Technology"."TypeID" = "TypeID2ParamID"."TechTypeID") AND ("TechID2Param"."ParamID" = "TypeID2ParamID"."ParamID")) )",
        R"( WHERE (tech."Technology"."TypeID" = 7) )",
        R"( ) r )",
        R"( GROUP BY r."name", r."desc", r."source" )",
        R"( ORDER BY r."name"; )",
    };
    EXPECT_EQ(s.lines, expected);
    // The type index 7 and the parameter codes are written into the text itself, so nothing is
    // left to bind, unlike in TechParamsStatement.
    EXPECT_TRUE(s.params.empty());
    EXPECT_EQ(s.logHeader, QStringLiteral("-- SQL for retrieving Technology info for TechIndex7"));
}

TEST(TechParamsStatement, TheTypeIndexIsAParameter) {
    const StatementText s = TechParamsStatement(19);
    EXPECT_EQ(s.params, std::vector<QString>{QStringLiteral("19")});
    // The index travels only as the bound value for $1 and must not appear in the text as well;
    // the log header is the one place that spells it out.
    EXPECT_FALSE(s.sql().contains(QStringLiteral("19")));
    EXPECT_TRUE(s.sql().contains(QStringLiteral("\"TypeID2ParamID\".\"TechTypeID\" = $1")));
    EXPECT_TRUE(s.lines.last().startsWith(QStringLiteral("ORDER BY \"TypeID2ParamID\".\"ParamOrd\"")));
    EXPECT_EQ(s.logHeader, QStringLiteral("-- SQL for retrieving TechParams for TechIndex19"));
}

TEST(ParamListStatement, NoListParametersNoStatement) {
    // Three ways not to be a list parameter: a plain value type, a link to another technology, and
    // the type List with an empty list name.
    const std::vector<TechParameter> parameters{parameter("Watts"), parameter("Ref_ID", "TechID"),
                                                parameter("Kind", "List", "")};
    EXPECT_TRUE(ParameterListNames(parameters).isEmpty());
    // Without names the condition would read "in ()", which is not valid SQL, so the caller gets
    // no statement and has to test the optional before running it.
    EXPECT_FALSE(ParamListStatement(ParameterListNames(parameters)).has_value());
}

TEST(ParamListStatement, ASharedListNameComesTwiceAsLiterals) {
    const std::vector<TechParameter> parameters{parameter("Lamp", "List", "LampType"), parameter("Watts"),
                                                parameter("Ballast", "List", "O'Type"),
                                                parameter("Lamp2", "List", "LampType")};
    const QStringList names = ParameterListNames(parameters);
    // Names come in parameter order and are not made unique. A repeated name inside "in (...)"
    // does not change which rows match.
    EXPECT_EQ(names, (QStringList{"LampType", "O'Type", "LampType"}));
    const std::optional<StatementText> s = ParamListStatement(names);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->sql(),
              QStringLiteral("Select \"List\", \"Code\", \"Description\" from tech.\"ParamList\" Where "
                             "\"List\" in ('LampType', 'O''Type', 'LampType')"));
}

TEST(ParamListEntries, EntriesOfAListAndTheirDescriptions) {
    // A code is unique only within its list: A19 stands in both LampType and Ctrl with different
    // descriptions, so every lookup needs the list name and the code. Keys and entries keep the
    // order in which they were added, even when the lists are interleaved.
    ParamListEntries entries;
    entries.add("LampType", "A19", "Standard bulb");
    entries.add("Ctrl", "A19", "Other list");
    entries.add("LampType", "PAR38", "Reflector");
    EXPECT_EQ(entries.keys(), (QStringList{"LampType|A19", "Ctrl|A19", "LampType|PAR38"}));
    const std::vector<ParamListEntries::Entry> lamp{{"A19", "Standard bulb"}, {"PAR38", "Reflector"}};
    EXPECT_EQ(entries.entriesOf("LampType"), lamp);
    EXPECT_TRUE(entries.entriesOf("Lamp").empty()); // a prefix of a list name is not that list
    EXPECT_EQ(entries.description("Ctrl", "A19"), QStringLiteral("Other list"));
    // PAR38 exists, but only under LampType. The empty optional keeps "not found" apart from an
    // empty description.
    EXPECT_FALSE(entries.description("Ctrl", "PAR38").has_value());
}

// The window's rows for one technology: a list code found and not found, a linked technology, a
// value with units, and a parameter without a value (no units then).
TEST(TechnologySheetRows, ValueAndDescriptionPerParameter) {
    // Base has no list of its own name: it draws its codes from LampType, so the lookup must use
    // the parameter's list and not its code.
    const std::vector<TechParameter> parameters{
        parameter("LampType", "List", "LampType", false, "Lamp Type"),
        parameter("Base", "List", "LampType", false, "Base Lamp"),
        parameter("Ref_ID", "TechID", {}, false, "Linked Baseline Technology"),
        parameter("Watts", "Float", {}, true, "Input Power", "W"),
        parameter("Lumens", "Float", {}, false, "Light Output", "lm"),
    };
    ParamListEntries entries;
    // The only code known here, so A19 finds its description and the XX of Base ends as "... not
    // found ...".
    entries.add("LampType", "A19", "Standard bulb");
    // The columns between TechSource and Tech Desc carry the names ParamColumnName makes from the
    // codes. The three fixed columns belong to no parameter and give no sheet row.
    const auto technologies =
        Rows({"TechID", "TechSource", "LampType", "Base", "Ref_ID", "Watts", "Lumens", "Tech Desc"},
             {{"T1", "S", "A19", "XX", "T0", "9.5", QVariant(), "LED A19"}});
    const std::vector<TechSheetRow> expected{
        {"Lamp Type", "A19", "Standard bulb"},
        {"Base Lamp", "XX", "... not found ..."},
        {"Linked Baseline Technology", "T0", "linked Technology ID"},
        {"Input Power", "9.5", "W"},
        {"Light Output", "", ""},
    };
    // Rows follow the order of the parameters and show their display texts. The third column
    // depends on the value type: a list description, a fixed note for a linked technology, or the
    // units.
    EXPECT_EQ(TechnologySheetRows(parameters, entries, *technologies), expected);
}

TEST(FindMeasuresFilter, ThreeTermsPerTechnology) {
    EXPECT_EQ(FindMeasuresFilter({"T1", "T2", "T3"}),
              QStringLiteral("MeasTechID = \"T1\" OR StdTechID = \"T1\" OR BaseTechID = \"T1\" OR "
                             "MeasTechID = \"T2\" OR StdTechID = \"T2\" OR BaseTechID = \"T2\" OR "
                             "MeasTechID = \"T3\" OR StdTechID = \"T3\" OR BaseTechID = \"T3\""));
    // Values stand between double quotes, so a quote inside one is doubled; otherwise it would end
    // the value early.
    EXPECT_EQ(FindMeasuresFilter({"Say \"hi\""}),
              QStringLiteral("MeasTechID = \"Say \"\"hi\"\"\" OR StdTechID = \"Say \"\"hi\"\"\" OR "
                             "BaseTechID = \"Say \"\"hi\"\"\""));
    // No technologies give an empty filter text, not one that matches nothing. A caller that wants
    // no rows has to handle this case itself.
    EXPECT_EQ(FindMeasuresFilter({}), QString());
}

// Title widths are 7 pixels per character here, bold ones 8.
TEST(LayOutTechnologyColumns, TitlesWidthsAlignmentAndBoldRequiredTitles) {
    const std::vector<TechParameter> parameters{
        parameter("Watts", "Float", {}, true, "Input Power"),
        parameter("EER w/NEHS", "Float", {}, false, "EER (no electric heat strip)"),
    };
    // Parameters are matched through the column name, so "EER w/NEHS" is found under EER_w_NEHS.
    // "Unknown" stands directly after it on purpose, because an unmatched column takes over the
    // settings of the column before it.
    GridColumns columns;
    for (const char* field : {"TechID", "TechSource", "Watts", "EER_w_NEHS", "Unknown", "Tech Desc"})
        columns.push_back({QString::fromLatin1(field), QString::fromLatin1(field)});
    const TitleTextWidth width = [](const QString& title, bool bold) {
        return static_cast<int>(title.size()) * (bold ? 8 : 7);
    };
    LayOutTechnologyColumns(columns, parameters, width);
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // Widths are the larger of a minimum and the measured title plus 4. A required parameter's
    // title is bold, is measured bold and gets 20 more: Input Power needs 88 + 4 + 20 = 112. The
    // optional EER title gets no such extra and comes out at exactly 200.
    const struct {
        const char* title;
        bool bold;
        int width;
        int alignment;
    } expected[] = {
        {"TechID", false, 200, left},                          // 6*7+4 = 46 < 200
        {"TechSource", false, 140, left},                      // 10*7+4 = 74 < 140
        {"Input Power", true, 112, centred},                   // 11*8+4+20 = 112 > 100
        {"EER (no electric heat strip)", false, 200, centred}, // 28*7+4 = 200
        {"EER (no electric heat strip)", false, 200, centred}, // no parameter: the one before
        {"Tech Desc", false, 67, left},                        // the last keeps its title: 9*7+4
    };
    // Stops on a mismatch, since the loop uses one index for both arrays and could otherwise read
    // past the end of the expected ones.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columns[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(columns[i].titleFont.bold, expected[i].bold);
        EXPECT_EQ(columns[i].width, expected[i].width);
        EXPECT_EQ(columns[i].alignment, expected[i].alignment);
        EXPECT_EQ(columns[i].titleAlignment, expected[i].alignment);
    }
}

TEST(TechnologyMessages, AsTheUserReadsThem) {
    EXPECT_EQ(TechnologyNotFoundMessage("LED-X"),
              QStringLiteral("Cannot find LED-X in any of the Technology tables"));
    EXPECT_EQ(TechnologyNotInTypeMessage("LED-X"),
              QStringLiteral("Cannot find LED-X in this Technoloy Type table"));
    EXPECT_EQ(NoTechnologiesForMessage("Lighting", "LED Lamp"),
              QStringLiteral("There are no technologies for :Lighting:LED Lamp"));
    // Each constant toggles to the text for the other kind of search, so the function needs only
    // the current label and no separate state.
    EXPECT_EQ(ToggledSearchLabel(kSearchDescriptionsLabel), QStringLiteral("Search for TechIDs with:"));
    EXPECT_EQ(ToggledSearchLabel(kSearchTechIdsLabel), QStringLiteral("Search for Descriptions with:"));
}
