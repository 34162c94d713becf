/*
 * Checks the technology table, the technology list and the pivot statement against the demo
 * database, with expected rows and counts worked out by separate plain SQL. The fixture opens one
 * connection as the public account; its query helper and the list classes under test share that
 * connection, and the lists also get its options and log. A technology list is loaded with a type
 * index before it is searched, filtered or asked for its rows. Several tests load a second type
 * into the same object to see that nothing of the first one remains.
 */
#include "browse/measure_list.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/sql_log.h"
#include "support/demo_connection.h"
#include "tech/technology_list.h"
#include "tech/technology_table.h"

#include <QHash>
#include <gtest/gtest.h>
#include <map>

using namespace vanto;

namespace {

class TechnologyTableDemo : public ::testing::Test {
protected:
    void SetUp() override { test::connectAsPublic(db); }

    // Rows of a plain statement as text, one QStringList per row.
    std::vector<QStringList> rows(const QString& sql, const QVariantList& params = {}) {
        DataSet ds(&db);
        ds.setSql(sql);
        ds.setParams(params);
        ds.open();
        std::vector<QStringList> result;
        // Cells follow the order of the SELECT list. A NULL arrives as an empty string, so a
        // caller cannot tell it from empty text.
        for (int row = 0; row < ds.recordCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < ds.fieldCount(); ++c)
                cells << ds.asString(ds.recordAt(row), c);
            result.push_back(cells);
        }
        return result;
    }

    // The result holds plain pointers to the fixture's members, so a list built from it must not
    // outlive the test. Locals of a test body are destroyed before the fixture is, which keeps the
    // pointers valid.
    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        return s;
    }

    Connection db;
    SelectionOptions options;
    SqlLog log;
};

} // namespace

// Every type of the demo data: one row per technology with parameter values, the columns TechID,
// TechSource, one per parameter in order and Tech Desc, each cell the stored value (no padding)
// or empty where the technology has none.
TEST_F(TechnologyTableDemo, EveryTypeGivesOneRowPerTechnologyAndOneColumnPerParameter) {
    // Counted over all types together, so that the final check proves the empty-cell case really
    // occurred at least once.
    int emptyCells = 0;
    TechnologyTable table(&db);
    for (const QStringList& type : rows(R"(SELECT "Index" FROM tech."TechType" ORDER BY "Index")")) {
        const int index = type[0].toInt();
        SCOPED_TRACE(index);
        // One table object takes every type in turn, so columns or rows left over from the
        // previous type would fail the comparisons below.
        table.load(index, &log);
        QStringList fields{"TechID", "TechSource"};
        QStringList codes;
        for (
            const QStringList& p : rows(
                R"(SELECT d."Code" FROM tech."TypeID2ParamID" t JOIN tech."ParamDefn" d ON d."ID" = t."ParamID"
                     WHERE t."TechTypeID" = $1 ORDER BY t."ParamOrd")",
                {index})) {
            codes << p[0];
            fields << ParamColumnName(p[0]);
        }
        fields << "Tech Desc";
        const DataSet& techs = table.technologies();
        EXPECT_EQ(techs.fieldNames(), fields);

        // The inner joins give an entry only to technologies with at least one parameter value, so
        // a technology without any is expected to have no row.
        std::map<QString, QHash<QString, QString>> expected; // technology -> code -> value
        for (const QStringList& v :
             rows(R"(SELECT x."TechName", d."Code", x."ParamVal" FROM tech."TechID2Param" x
                     JOIN tech."Technology" t ON t."Name" = x."TechName" JOIN tech."ParamDefn" d ON d."ID" = x."ParamID"
                     WHERE t."TypeID" = $1)",
                  {index}))
            expected[v[0]][v[1]] = v[2];
        // This must stop the test on a mismatch, because the loop below reads the records by
        // position and would run past the last one.
        ASSERT_EQ(techs.recordCount(), static_cast<int>(expected.size()));
        int row = 0;
        for (const auto& [name, values] : expected) { // the map is in name order, as the pivot is
            const int record = techs.recordAt(row++);
            EXPECT_EQ(techs.asString(record, 0), name);
            for (qsizetype c = 0; c < codes.size(); ++c) {
                // The first two columns are TechID and TechSource, so parameter 0 sits in column
                // 2. For a code the technology lacks, the hash returns a null QString, which
                // compares equal to an empty cell.
                const QString cell = techs.asString(record, static_cast<int>(c) + 2);
                EXPECT_EQ(cell, values.value(codes[c]))
                    << name.toStdString() << " " << codes[c].toStdString();
                emptyCells += cell.isEmpty();
            }
        }
        // Checked after each load, so the line of the type just loaded has to be first even though
        // earlier loads wrote to the same log.
        EXPECT_EQ(log.lines().first(),
                  QString("-- SQL for retrieving TechParams for TechIndex%1").arg(index));
    }
    EXPECT_GT(emptyCells, 0) << "the demo data has technologies without some parameter values";
}

TEST_F(TechnologyTableDemo, ListEntriesAndTypeDescriptions) {
    TechnologyTable table(&db);
    table.load(1); // LED Lamp: Scale_Basis_Type (ScaleUnit) and LampType lists
    // Counts the entries of one list on the server; the list name is bound as a parameter.
    const auto count = [this](const char* list) {
        return rows(R"(SELECT count(*) FROM tech."ParamList" WHERE "List" = $1)",
                    {QString::fromLatin1(list)})[0][0]
            .toInt();
    };
    EXPECT_EQ(table.listEntries().size(), count("ScaleUnit") + count("LampType"));
    EXPECT_EQ(static_cast<int>(table.listEntries().entriesOf("LampType").size()), count("LampType"));
    EXPECT_EQ(table.type().typeDesc, QString("LED Lamp"));
    EXPECT_EQ(table.type().typeCode, QString("LED_Lamp"));
    EXPECT_EQ(table.type().groupCode, QString("Ltg_Int"));
    EXPECT_EQ(table.type().groupDesc, QString("Interior Lighting"));
    EXPECT_EQ(TechnologyCsvFileName(table.type()), QString("TechTable-Ltg_Int-LED_Lamp.csv"));
    EXPECT_EQ(TechnologyCsvLabel(table.type()), QString("Technology: Interior Lighting: LED Lamp"));
    // A type without parameters (so without list parameters) reads no entries and has no rows.
    table.load(21);
    // The same object held the entries of type 1 a moment ago, so this load has to clear them as
    // well as find none of its own.
    EXPECT_TRUE(table.listEntries().isEmpty());
    EXPECT_EQ(table.technologies().fieldNames(), (QStringList{"TechID", "TechSource", "Tech Desc"}));
    EXPECT_EQ(table.technologies().recordCount(), 0);
}

TEST_F(TechnologyTableDemo, TheTypeOfATechnologyByName) {
    TechnologyList list(services());
    EXPECT_EQ(list.typeIndexOf("LED-A19-09W"), std::optional<int>(1));
    EXPECT_EQ(list.typeIndexOf("LED-Troffer-2x4-33W"), std::optional<int>(2));
    EXPECT_EQ(list.typeIndexOf("No-Such-Tech"), std::nullopt);
    // The quotes belong to the name being looked up. If they ended the literal, the OR condition
    // would be true for every row and some type would come back.
    EXPECT_EQ(list.typeIndexOf("x' OR '1'='1"), std::nullopt);
    // This has to stay the last step, since the lookups above need the open connection.
    db.disconnectFromServer();
    EXPECT_EQ(list.typeIndexOf("LED-A19-09W"), std::nullopt) << "a database error counts as not found";
}

// "Find Measures" over the measure list: the measures naming any technology of the type as
// measure, standard or base technology, counted by the server over the same list.
TEST_F(TechnologyTableDemo, FindMeasuresGivesTheMeasuresNamingTheTechnologies) {
    TechnologyList techs(services());
    ASSERT_TRUE(techs.load(2));
    const QStringList ids = techs.shownTechnologies();
    MeasureList measures(services());
    ASSERT_TRUE(measures.load());
    // The IDs are collected before the filter text is applied, so the server counts over the
    // unfiltered list.
    QStringList listed;
    for (int row = 0; row < measures.rowCount(); ++row)
        listed << measures.measures().field("MeasureID").asString(measures.measures().recordAt(row));
    // Both ID lists travel as PostgreSQL array literals such as {A,B}, which works for IDs without
    // commas, quotes or braces. The OR counts a measure once even when several of its technology
    // columns match.
    const int expected = rows(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "MeasureID" = ANY($1::text[])
                AND ("MeasTechID" = ANY($2::text[]) OR "StdTechID" = ANY($2::text[]) OR "BaseTechID" = ANY($2::text[])))",
                              {"{" + listed.join(',') + "}", "{" + ids.join(',') + "}"})[0][0]
                             .toInt();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(measures.applyFilterText(FindMeasuresFilter(ids)), expected);
}

// The search, the reset and the column filters keep the current technology.
TEST_F(TechnologyTableDemo, SearchResetAndColumnFiltersOverTheLoadedType) {
    TechnologyList techs(services());
    ASSERT_TRUE(techs.load(2));
    // The row count before any search, which the reset further down has to bring back.
    const int all = techs.rowCount();
    techs.searchLabel = kSearchTechIdsLabel;
    ASSERT_TRUE(techs.selectTechnology("LED-Troffer-2x4-33W"));
    EXPECT_EQ(techs.search("troffer"), 2);
    EXPECT_EQ(techs.currentTechnology(), QString("LED-Troffer-2x4-33W"));
    techs.searchLabel = kSearchDescriptionsLabel;
    // Both sides are in upper case here because the search for the lower-case word has to match
    // whatever the letter case.
    const int byDescription =
        rows(
            R"(SELECT count(*) FROM tech."Technology" WHERE "TypeID" = 2 AND upper("Description") LIKE '%TROFFER%')")
            [0][0]
                .toInt();
    EXPECT_EQ(techs.search("troffer"), byDescription);
    EXPECT_EQ(techs.resetFilters(), all);
    EXPECT_EQ(techs.currentTechnology(), QString("LED-Troffer-2x4-33W"));

    // A column filter on the source.
    GridColumns& columns = techs.columns();
    const int source = FindColumnByField(columns, "TechSource");
    // The pick list and the title state are set together before the change is applied; the call
    // then returns the number of rows left.
    columns[source].pickList = QStringList{"TARN2016"};
    columns[source].titleState = TitleState::Filtered;
    const int tarn2016 =
        rows(R"(SELECT count(*) FROM tech."Technology" WHERE "TypeID" = 2 AND "SrcCode" = 'TARN2016')")[0][0]
            .toInt();
    EXPECT_EQ(techs.columnFilterChange(), tarn2016);
}

// A new load drops the search and the column filters of the type loaded before: the next type
// shows all its technologies (counted by plain SQL) and finds each of them.
TEST_F(TechnologyTableDemo, ANewLoadDropsTheSearchAndTheColumnFilters) {
    // The join yields one row per parameter value, hence the DISTINCT. It also drops technologies
    // without values, which have no row in the loaded table either.
    const auto technologiesOf = [this](int type) {
        QStringList names;
        for (const QStringList& row : rows(R"(SELECT DISTINCT t."Name" FROM tech."Technology" t JOIN
                    tech."TechID2Param" a ON a."TechName" = t."Name" WHERE t."TypeID" = $1 ORDER BY 1)",
                                           {type}))
            names << row[0];
        return names;
    };
    TechnologyList techs(services());
    ASSERT_TRUE(techs.load(1));
    techs.searchLabel = kSearchDescriptionsLabel;
    const int led = rows(R"(SELECT count(*) FROM tech."Technology" WHERE "TypeID" = 1 AND
                upper("Description") LIKE '%LED%')")[0][0]
                        .toInt();
    // The search must hide at least one technology of type 1; otherwise the later load could not
    // show that the search was dropped.
    ASSERT_LT(led, technologiesOf(1).size());
    ASSERT_EQ(techs.search("LED"), led);
    ASSERT_TRUE(techs.load(5));
    const QStringList type5 = technologiesOf(5);
    ASSERT_TRUE(type5.contains("AC-Split-SEER14"));
    EXPECT_EQ(techs.rowCount(), type5.size());
    EXPECT_EQ(techs.shownTechnologies(), type5);
    EXPECT_TRUE(techs.selectTechnology("AC-Split-SEER14"));

    // A column filter on the source, then another type.
    ASSERT_TRUE(techs.load(2));
    GridColumns& columns = techs.columns();
    const int source = FindColumnByField(columns, "TechSource");
    // No row has this source, so the filter empties the list. If it survived the next load, type 3
    // would show nothing.
    columns[source].pickList = QStringList{"No such source"};
    columns[source].titleState = TitleState::Filtered;
    ASSERT_EQ(techs.columnFilterChange(), 0);
    ASSERT_TRUE(techs.load(3));
    EXPECT_EQ(techs.shownTechnologies(), technologiesOf(3));
}

// Codes and column names holding quotes stay one literal and one identifier on the server.
TEST_F(TechnologyTableDemo, APivotOverQuotedCodesRunsAsItIsMeant) {
    // The single quote would end a string literal and the double quote a quoted identifier, so
    // this one code tests both places where the pivot writes it.
    TechParameter quoted;
    quoted.code = QStringLiteral("Watts') THEN 1 END); DROP TABLE x; --\"");
    TechParameter watts;
    watts.code = QStringLiteral("Watts");
    DataSet ds(&db);
    // No parameters are set on the data set: the statement text has to carry the codes and the
    // type by itself.
    ds.setSql(TechnologyPivotStatement({quoted, watts}, 2).sql());
    ASSERT_NO_THROW(ds.open());
    EXPECT_EQ(ds.fieldNames(),
              (QStringList{"TechID", "TechSource", ParamColumnName(quoted.code), "Watts", "Tech Desc"}));
    ASSERT_TRUE(ds.locate("TechID", "LED-Troffer-2x4-33W"));
    // Column 2 belongs to the first parameter given and column 3 to the second.
    EXPECT_TRUE(ds.field(2).isNull()); // no parameter has that code
    EXPECT_EQ(ds.field(3).asString(), QString("33"));
}

TEST_F(TechnologyTableDemo, FixedLengthTextIsReadWithoutItsPadding) {
    const std::vector<QStringList> values = rows(
        R"(SELECT CAST('ab' AS char(6)), CAST('' AS char(3)), CAST(' a b ' AS char(8)), CAST(NULL AS char(2)))");
    // Only trailing spaces go. ' a b ' keeps its leading space but loses its own last one, which
    // char(8) cannot tell from padding.
    EXPECT_EQ(values.at(0), (QStringList{"ab", "", " a b", ""}));
}
