/*
 * Checks how catalog records are turned into what the catalog page shows: the detail fields with
 * their hints, the comment box, the ids of the listed rows, and the set-up of the grid columns.
 * RowsOf builds a data set from a field list and rows written out in the test, and the function
 * under test reads from that. The column tests start from CatalogGridColumns, adjust widths or
 * pick lists, and then let the set-up functions change the columns in place. Problems are reported
 * through a callback or a returned message, which the tests collect and compare.
 */
#include "browse/catalog_columns.h"
#include "browse/catalog_list_filter.h"
#include "browse/catalog_panel.h"
#include "model/selection_options.h"
#include "unit/test_measure_rows.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// Dates and amounts get their own types because the panel formats them, while the other fields are
// plain text. A row may leave fields out; several tests depend on such a field being shown as
// empty.
FieldSpec CatalogFields() {
    FieldSpec spec = TextFields({"id",
                                 "ImplementationID",
                                 "Description",
                                 "VersionSource",
                                 "SourceDesc",
                                 "PA",
                                 "MeasureID",
                                 "GSIA_ID",
                                 "NTG_ID",
                                 "MeasAppType",
                                 "DelivType",
                                 "CostQualifier",
                                 "ImpMsrCostID",
                                 "ImpStdCostID",
                                 "MsrCostIDSrc",
                                 "StdCostIDSrc",
                                 "Status",
                                 "ReviewStatus",
                                 "ReviewComment",
                                 "Comment",
                                 "CEVComment",
                                 "MeasQualifier",
                                 "MsrDesc",
                                 "PreTechDesc",
                                 "StdTechDesc",
                                 "MsrTechDesc",
                                 "MeasMsrCostID",
                                 "MeasStdCostID",
                                 "EUL_ID",
                                 "RUL_ID",
                                 "ImpMsrCostDesc",
                                 "ImpStdCostDesc",
                                 "MeasMsrCostDesc",
                                 "MeasStdCostDesc"});
    spec.emplace_back("StartDate", FieldType::Date);
    spec.emplace_back("ExpiryDate", FieldType::Date);
    spec.emplace_back("ProgNonInc$", FieldType::Numeric);
    spec.emplace_back("CustReb$", FieldType::Numeric);
    return spec;
}

// Both descriptions and the measure's own IDs are filled in for every case, so a field that stays
// off does so because of the source or the catalog ID and not for lack of data. The catalog's
// measure cost ID follows from msrSrc, whereas impStd is passed separately so that "None" can be
// combined with a source.
QVariantMap CostRecord(const char* msrSrc, const char* stdSrc, const char* impStd) {
    return {{"ImpMsrCostID", msrSrc == QLatin1String("ImpSrc") ? "CAT-MC" : ""},
            {"ImpMsrCostDesc", "catalog measure cost"},
            {"ImpStdCostID", impStd},
            {"ImpStdCostDesc", "catalog standard cost"},
            {"MeasMsrCostID", "MSR-MC"},
            {"MeasMsrCostDesc", "measure's measure cost"},
            {"MeasStdCostID", "MSR-SC"},
            {"MeasStdCostDesc", "measure's standard cost"},
            {"MsrCostIDSrc", msrSrc},
            {"StdCostIDSrc", stdSrc}};
}

struct CostCase {
    const char* name;
    QVariantMap row;
    // The cases fill these by position, so the order matters: catalog then measure for the measure
    // cost, and the same again for the standard cost.
    DetailField impMsr, measMsr, impStd, measStd;
};

// The expected value of a field that is not in use: no text, no hint, and false where a field in
// use has true.
const DetailField off{{}, {}, false};

// For each kind of cost at most one of the two fields is filled, the catalog's or the measure's.
// In the third case the catalog ID "None" comes with the source "NoSrc", so the standard cost is
// shown in neither place although the measure has MSR-SC.
TEST(CatalogPanel, CostIdFieldsFollowTheirSource) {
    const CostCase cases[] = {
        {"catalog record's own IDs",
         CostRecord("ImpSrc", "ImpSrc", "CAT-SC"),
         {"CAT-MC", "catalog measure cost", true},
         off,
         {"CAT-SC", "catalog standard cost", true},
         off},
        {"empty catalog cost ID with a measure cost",
         CostRecord("MsrSrc", "MsrSrc", ""),
         off,
         {"MSR-MC", "measure's measure cost", true},
         off,
         {"MSR-SC", "measure's standard cost", true}},
        {"None suppresses the measure's standard cost",
         CostRecord("MsrSrc", "NoSrc", "None"),
         off,
         {"MSR-MC", "measure's measure cost", true},
         off,
         off},
        {"no source at all", CostRecord("NoSrc", "NoSrc", ""), off, off, off, off},
    };
    for (const CostCase& c : cases) {
        const auto data = RowsOf(CatalogFields(), {c.row});
        const CatalogPanel panel = catalogPanelFor(*data);
        EXPECT_EQ(panel.impMsrCostId, c.impMsr) << c.name;
        EXPECT_EQ(panel.measMsrCostId, c.measMsr) << c.name;
        EXPECT_EQ(panel.impStdCostId, c.impStd) << c.name;
        EXPECT_EQ(panel.measStdCostId, c.measStd) << c.name;
    }
}

// The status alone decides the look, and a status not treated specially, such as "Legacy", looks
// normal.
TEST(CatalogPanel, StatusLookAndHint) {
    struct Case {
        const char* status;
        StatusLook look;
        QString hint;
    } cases[] = {{"Proposed", StatusLook::Review, "ReviewStatus: Under Review"},
                 {"NotAvailable", StatusLook::Greyed, ""},
                 {"Available", StatusLook::Normal, ""},
                 {"Legacy", StatusLook::Normal, ""}};
    for (const Case& c : cases) {
        // Every row carries a review status, so the empty hints show that it is mentioned for
        // proposed records only.
        const auto data = RowsOf(CatalogFields(), {{{"Status", c.status}, {"ReviewStatus", "Under Review"}}});
        const CatalogPanel panel = catalogPanelFor(*data);
        EXPECT_EQ(panel.status.text, c.status);
        EXPECT_EQ(panel.statusLook, c.look) << c.status;
        EXPECT_EQ(panel.status.hint, c.hint) << c.status;
    }
}

TEST(CatalogPanel, FieldsAndHintsOfARecord) {
    const auto data = RowsOf(CatalogFields(), {{{"id", "61"},
                                                {"ImplementationID", "SCE00061"},
                                                {"Description", "Retired measure"},
                                                {"ReviewComment", "checked"},
                                                {"VersionSource", "SCE filing"},
                                                {"SourceDesc", "Implementation plan"},
                                                {"MeasureID", "RETIRED-001"},
                                                {"MsrDesc", "LED troffer"},
                                                {"PreTechDesc", "12345"},
                                                {"StdTechDesc", "123456"},
                                                {"MsrTechDesc", "LED 2x4 fixture"},
                                                {"MeasQualifier", "None"},
                                                {"StartDate", QDate(2020, 1, 1)},
                                                {"ProgNonInc$", "12.5"}}});
    const CatalogPanel panel = catalogPanelFor(*data);
    // The visible text is the ImplementationID and the numeric id moves into the hint.
    EXPECT_EQ(panel.catalogId, (DetailField{"SCE00061", "61", true}));
    EXPECT_EQ(panel.description.hint, "Comment: checked");
    // SourceDesc is used twice: as the hint of the source and as the hint of its own field, where
    // the text may be too long to read in full.
    EXPECT_EQ(panel.source, (DetailField{"SCE filing", "Implementation plan", true}));
    EXPECT_EQ(panel.sourceDesc.hint, "Implementation plan");
    // Technology descriptions of 5 characters or fewer add no line.
    EXPECT_EQ(panel.measureId.hint, "LED troffer\nStdTech: 123456\nMsrTech: LED 2x4 fixture");
    // "None" is shown as it stands here, whereas the list filter below treats a cost ID of "None"
    // as no cost.
    EXPECT_EQ(panel.measQualifier.text, "None");
    EXPECT_EQ(panel.startDate.text, formatShortDate(QDate(2020, 1, 1)));
    EXPECT_EQ(panel.expiryDate.text, "");
    // The expected text is made with the default locale, so the test also passes where the decimal
    // sign is a comma. In an English locale 12.5 becomes 12.50.
    EXPECT_EQ(panel.progNonInc, QLocale().toString(12.5, 'f', 2));
    // An amount that is missing from the row gives an empty text and not 0.00, just as the missing
    // expiry date does.
    EXPECT_EQ(panel.custReb, "");
}

// A text of 5 characters gets no hint of its own, while the 19 characters of "Implementation plan"
// above do. The exact limit between them is not fixed by these tests.
TEST(CatalogPanel, ShortSourceDescriptionHasNoHint) {
    const auto data = RowsOf(CatalogFields(), {{{"SourceDesc", "Short"}}});
    EXPECT_EQ(catalogPanelFor(*data).sourceDesc, (DetailField{"Short", "", true}));
}

// With no record at all the function must return default fields and not read a current row.
TEST(CatalogPanel, NoRowGivesAnEmptyPanel) {
    const auto data = RowsOf(CatalogFields(), {});
    EXPECT_EQ(catalogPanelFor(*data).catalogId, DetailField{});
}

TEST(CatalogPanel, CommentBoxShowsTheChosenCommentWithItsHint) {
    // A text without spaces or full stops has no place to break, so its hint must repeat it
    // unchanged.
    const QString longComment = QString(100, QLatin1Char('x'));
    const QString sentences =
        "The first sentence is long enough to break. The second one follows; and a third.";
    const auto data = RowsOf(
        CatalogFields(), {{{"Comment", longComment}, {"ReviewComment", "abc"}, {"CEVComment", sentences}}});
    EXPECT_EQ(catalogCommentFor(*data, CatalogComment::Implementation),
              (DetailField{longComment, longComment, true}));
    EXPECT_EQ(catalogCommentFor(*data, CatalogComment::Review), (DetailField{"abc", "", true}));
    // The break replaces the space after the first full stop, which comes after 43 characters. The
    // semicolon in the second sentence does not start a new line.
    EXPECT_EQ(catalogCommentFor(*data, CatalogComment::CEVProcess).hint,
              "The first sentence is long enough to break.\nThe second one follows; and a third.");
}

// Row 1 has no catalog measure cost and so gives M1-MC, while "None" keeps its M1-SC out. Row 2
// repeats the measure in another case and adds no measure ID, but it gives its own C2-MC, and
// M1-SC because its standard cost ID is merely absent. Row 4 has a measure and no costs.
TEST(CatalogListFilter, IdsOfTheVisibleRowsWithLinkedCostsAndWithoutNone) {
    const auto data = RowsOf(CatalogFields(), {
                                                  {{"MeasureID", "M1"},
                                                   {"ImpMsrCostID", ""},
                                                   {"MeasMsrCostID", "M1-MC"},
                                                   {"ImpStdCostID", "None"},
                                                   {"MeasStdCostID", "M1-SC"}},
                                                  {{"MeasureID", "m1"},
                                                   {"ImpMsrCostID", "C2-MC"},
                                                   {"MeasMsrCostID", "M1-MC"},
                                                   {"MeasStdCostID", "M1-SC"}},
                                                  {{"MeasureID", "HIDDEN"}, {"ImpMsrCostID", "H-MC"}},
                                                  {{"MeasureID", "M3"}},
                                              });
    // The column is looked up once and captured by value, since the data set keeps the filter
    // function after this statement.
    const int measureColumn = data->fieldIndex("MeasureID");
    data->setFilter({}, [measureColumn](const DataSet& d, int record) {
        return d.asString(record, measureColumn) != QLatin1String("HIDDEN");
    });
    // Until this call the filter is installed but not active, and HIDDEN with its H-MC would be
    // collected too.
    data->setFiltered(true);
    const CatalogListFilter ids = CatalogListIds(*data);
    EXPECT_EQ(ids.measureIds, (QStringList{"M1", "M3"}));
    EXPECT_EQ(ids.costIds, (QStringList{"M1-MC", "C2-MC", "M1-SC"}));
}

// Sets the widths a grid might have after loading, before the set-up code corrects them. Each
// field named must exist in the data, because the index found is used directly.
GridColumns ColumnsWithWidths(const DataSet& data, const std::vector<std::pair<const char*, int>>& widths) {
    GridColumns columns = CatalogGridColumns(data);
    for (const auto& [field, width] : widths)
        columns[FindColumnByField(columns, field)].width = width;
    return columns;
}

TEST(CatalogColumns, SetUpAfterLoading) {
    // No rows are needed, as the columns are made from the fields alone. Description comes second
    // on purpose: the tests reach it as columns[1].
    const auto data = RowsOf(TextFields({"id", "Description", "PA", "Status", "ReviewStatus", "ReviewComment",
                                         "UseCategory", "TechType", "Comment"}),
                             {});
    for (const bool review : {true, false}) {
        GridColumns columns = ColumnsWithWidths(
            *data,
            {{"PA", 700}, {"Status", 200}, {"ReviewStatus", 100}, {"ReviewComment", 400}, {"Comment", 300}});
        QStringList messages;
        // The starting widths cover the different rules. PA at 700 is over 640 and falls back to
        // 120, Status is cut from 200 to 90 and ReviewComment from 400 to 340, while ReviewStatus
        // at 100 and Comment at 300 are left as they were.
        SetUpCatalogColumns(columns, 2000, review, 0xFF112233, [&](const QString& m) { messages << m; });
        const auto width = [&](const char* f) { return columns[FindColumnByField(columns, f)].width; };
        const auto visible = [&](const char* f) { return columns[FindColumnByField(columns, f)].visible; };
        EXPECT_EQ(columns[1].title, kCatalogDescriptionTitle);
        EXPECT_EQ(width("id"), 90);
        EXPECT_EQ(width("PA"), 120) << "wider than 640";
        EXPECT_EQ(width("UseCategory"), 120) << "default width";
        EXPECT_EQ(width("Comment"), 300);
        // The given colour marks UseCategory, while an ordinary column such as Comment keeps 0.
        EXPECT_EQ(columns[FindColumnByField(columns, "UseCategory")].color, 0xFF112233u);
        EXPECT_EQ(columns[FindColumnByField(columns, "Comment")].color, 0u);
        EXPECT_EQ(visible("Status"), review);
        EXPECT_EQ(visible("ReviewStatus"), review);
        EXPECT_EQ(visible("ReviewComment"), review);
        // The widths of the three review columns are checked only in the round where they are
        // visible.
        if (review) {
            EXPECT_EQ(width("Status"), 90);
            EXPECT_EQ(width("ReviewStatus"), 100);
            EXPECT_EQ(width("ReviewComment"), 340);
        }
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST(CatalogColumns, DescriptionFillsTheGridWidth) {
    const auto data = RowsOf(TextFields({"id", "Description", "PA", "Status"}), {});
    GridColumns columns = ColumnsWithWidths(*data, {{"id", 90}, {"PA", 100}, {"Status", 80}});
    // No callback is passed although ReviewStatus and ReviewComment are missing from these fields,
    // so callers may leave it out. Status at 80 is below its limit of 90 and enters the sum
    // unchanged.
    SetUpCatalogColumns(columns, 1000, true, 0, {});
    // 1000 - (90 + 100 + 80 + 4 columns + 11) + 1: wider than 640, and kept.
    EXPECT_EQ(columns[1].width, 716);
    // The fixed part is 90 + 300 + 80 + 4 + 11 = 485, which leaves 15 of the 500. That is raised
    // to the minimum of 200, and the extra one makes 201.
    GridColumns narrow = ColumnsWithWidths(*data, {{"id", 90}, {"PA", 300}, {"Status", 80}});
    SetUpCatalogColumns(narrow, 500, true, 0, {});
    EXPECT_EQ(narrow[1].width, 201) << "at least 200, plus one";
}

// Only the absent column is reported: Status and ReviewStatus exist and cause no message.
TEST(CatalogColumns, MissingReviewColumnIsReported) {
    const auto data = RowsOf(TextFields({"id", "Description", "Status", "ReviewStatus"}), {});
    GridColumns columns = CatalogGridColumns(*data);
    QStringList messages;
    ApplyReviewColumns(columns, true, [&](const QString& m) { messages << m; });
    EXPECT_EQ(messages, QStringList{ColumnNotFoundMessage("ReviewComment")});
}

TEST(CatalogColumns, NavigationNarrowsPickListsOrReportsAMiss) {
    const auto data = RowsOf(TextFields({"id", "UseCategory", "TechType"}), {});
    GridColumns columns = CatalogGridColumns(*data);
    columns[1].pickList = {"HVAC", "Lighting"};
    columns[2].pickList = {"LED_Fix", "LED_Lamp"};
    NavigationRequest request;
    request.target = NavTarget::Catalog;
    // There is no column for the technology group in this data, and "Any" must not count as a
    // miss.
    request.techGroup = "Any";
    request.useCategory = "lighting";
    request.techType = "LED_Lamp";
    // The use category is matched without regard to case, and the pick list keeps its own
    // spelling: "lighting" leaves "Lighting". A column narrowed this way is marked as filtered in
    // its title.
    EXPECT_EQ(ApplyNavigationToColumns(request, columns), std::nullopt);
    EXPECT_EQ(columns[1].pickList, QStringList{"Lighting"});
    EXPECT_EQ(columns[1].titleState, TitleState::Filtered);
    EXPECT_EQ(columns[2].pickList, QStringList{"LED_Lamp"});

    // The same request now finds its use category but not LED_Lamp. The miss must leave the first
    // column alone too, so all values have to be checked before any column is changed.
    GridColumns untouched = CatalogGridColumns(*data);
    untouched[1].pickList = {"HVAC", "Lighting"};
    untouched[2].pickList = {"LED_Fix"};
    EXPECT_EQ(ApplyNavigationToColumns(request, untouched), NavigationMissMessage(NavTarget::Catalog));
    EXPECT_EQ(untouched[1].pickList, (QStringList{"HVAC", "Lighting"}));
    EXPECT_EQ(untouched[1].titleState, TitleState::Normal);
}

} // namespace
