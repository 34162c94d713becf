/*
 * Checks the cost view in two halves. The first turns one cost row into the texts of a panel:
 * look-ups in the labour rate and adjustment caches, the per-install cost worked out from them,
 * and the comment with its hint. The second drives a CostList over five local rows, where the
 * show-all box, the column filters and the search together decide which records are visible and
 * can be found. Steps within a list test build on each other, because they share one list and its
 * filters.
 */
#include "browse/cost_list.h"
#include "browse/cost_panel.h"
#include "model/hint_text.h"
#include "model/selection_options.h"
#include "unit/test_measure_rows.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// Rates are held as text and shown as stored, so 98.4 must not come back as 98.40.
LaborRateCache LaborRates() {
    LaborRateCache cache;
    cache.add("Electrician", "98.4");
    cache.add("Plumber", "95.1");
    return cache;
}

CostAdjustmentCache Adjustments() {
    CostAdjustmentCache cache;
    cache.add("CZ", "IOU", "1.0", "1.2");
    cache.add("Ltg", "CZ01", "1.3", "1.4");
    cache.add("Ltg", "IOU", "1.087", "0.91");
    return cache;
}

// The values are the user's locale's; these tests read them in one with a decimal point.
class CostPanelTest : public ::testing::Test {
protected:
    // The default locale belongs to the whole process, so TearDown has to put the system's back,
    // or later tests would run under this one.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(CostPanelTest, LaborRateComesFromTheCacheUnlessThereIsNoCategory) {
    // Categories match in exact case, so electrician is a miss and shows <err>. NONE and NA are
    // taken in upper or lower case as no category and, like the empty text, show nothing.
    const struct {
        const char* category;
        const char* shown;
    } cases[] = {
        {"Electrician", "98.4"},
        {"Plumber", "95.1"},
        {"Glazier", "<err>"},
        {"electrician", "<err>"},
        {"", ""},
        {"NONE", ""},
        {"none", ""},
        {"NA", ""},
        {"Na", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaborRateText(c.category, LaborRates()), QString(c.shown)) << c.category;
}

TEST_F(CostPanelTest, MultipliersAreThoseOfTheStatewideEntry) {
    // No category gives 1.0 for both multipliers, while an unknown one gives <err> for both, so a
    // missing entry can be told from no adjustment. CZ01 is a region in the cache, not a category,
    // hence the miss.
    const struct {
        const char* category;
        CostMultipliers shown;
    } cases[] = {
        {"CZ", {"1.0", "1.2"}},   {"Ltg", {"1.087", "0.91"}},   {"HVAC", {"<err>", "<err>"}},
        {"none", {"1.0", "1.0"}}, {"NONE", {"1.0", "1.0"}},     {"na", {"1.0", "1.0"}},
        {"", {"1.0", "1.0"}},     {"CZ01", {"<err>", "<err>"}},
    };
    for (const auto& c : cases) {
        const CostMultipliers m = CostMultipliersFor(c.category, Adjustments());
        EXPECT_EQ(m.material, c.shown.material) << c.category;
        EXPECT_EQ(m.labor, c.shown.labor) << c.category;
    }
}

// The cost is labour constant times labour multiplier plus material constant times material
// multiplier. For 43.72 and 9.2 that is 43.72 * 0.91 + 9.2 * 1.087 = 39.7852 + 10.0004 = 49.7856.
TEST_F(CostPanelTest, PerInstallCostCountsTheTermsThatHaveAConstantAndAMultiplier) {
    const struct {
        const char* laborConst;
        const char* matlConst;
        CostMultipliers mult;
        // A term with an empty constant or an <err> multiplier is left out, and with both out the
        // result is 0. A constant that is not a number, or an empty multiplier beside a filled
        // constant, empties the whole result instead. Large sums come without exponent or
        // separators.
        const char* shown;
    } cases[] = {
        {"100", "", {"1.0", "1.2"}, "120"},
        {"100", "50", {"1.1", "1.2"}, "175"},
        {"43.72", "9.2", {"1.087", "0.91"}, "49.7856"},
        {"", "", {"1.0", "1.0"}, "0"},
        {"100", "", {"1.0", "<err>"}, "0"},
        {"100", "20", {"<err>", "<err>"}, "0"},
        {"100", "20", {"<err>", "1.5"}, "150"},
        {"abc", "", {"1.0", "1.2"}, ""},
        {"100", "", {"1.0", ""}, ""},
        {"", "x", {"1.0", "1.0"}, ""},
        {"1500000", "", {"1", "1.5"}, "2250000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PerInstallCost(c.laborConst, c.matlConst, c.mult), QString(c.shown))
            << c.laborConst << " " << c.matlConst;
}

TEST_F(CostPanelTest, CostValuesShowTwoDecimalsWithoutGroupSeparator) {
    // The half in 1234567.125 is exact in binary and rounds up to .13. Empty text and text that is
    // not a number give an empty result, not 0.00.
    const std::pair<const char*, const char*> cases[] = {
        {"35.96", "35.96"}, {"4", "4.00"}, {"2180.4", "2180.40"}, {"1234567.125", "1234567.13"},
        {"", ""},           {"n/a", ""},   {"-3.5", "-3.50"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(CostValueText(value), QString(shown)) << value;
}

namespace {

// Numbers and dates get their own field types, the rest is text. The names have to cover the keys
// that DirectInstallRow sets.
FieldSpec CostFields() {
    FieldSpec spec =
        TextFields({"PA", "MeasCostID", "Description", "NormUnit", "Version", "SourceDesc", "Sector",
                    "TechID", "BldgType", "BldgVint", "BldgLoc", "CostQualifier", "CostType", "LaborRate",
                    "LocCostAdj", "MeasAppType", "DelivType", "ReviewComment", "Comment"});
    for (const char* f : {"GenCost", "LaborCost", "MatlCost", "MatlCostConst", "LaborCostConst", "MaxUnit",
                          "MinUnit", "InstallHrs", "NomCostValue"})
        spec.emplace_back(f, FieldType::Float);
    spec.emplace_back("NumUses", FieldType::Integer);
    spec.emplace_back("StartDate", FieldType::Date);
    spec.emplace_back("ExpiryDate", FieldType::Date);
    return spec;
}

// Longer than one hint line of 80 characters, which the hint checks rely on.
const QString kLongComment = QStringLiteral(
    "Costs from the 2019 workpaper. Labour hours from contractor survey; material prices from three "
    "distributors in the service territory; no adjustment for the rural zones.");

// MatlCostConst has no value here, so the material term is missing until a test sets it. Other
// tests change single keys in a copy, and their expected sums also rest on LaborCostConst 100 and
// the category CZ.
QVariantMap DirectInstallRow() {
    return {{"PA", "PGE"},
            {"MeasCostID", "CCASE-001-MC"},
            {"Description", "LED case lighting, 5 ft door"},
            {"NormUnit", "Length-ft"},
            {"SourceDesc", "Workpaper PGE-2019"},
            {"Sector", "Com"},
            {"BldgType", "Gro"},
            {"BldgVint", "Ex"},
            {"BldgLoc", "Any"},
            {"CostQualifier", "None"},
            {"CostType", "Full"},
            {"LaborRate", "Electrician"},
            {"LocCostAdj", "CZ"},
            {"MeasAppType", "AR"},
            {"DelivType", "DirInstall"},
            {"ReviewComment", "checked"},
            {"Comment", kLongComment},
            {"GenCost", 1.5},
            {"LaborCost", 12.25},
            {"MatlCost", 20},
            {"LaborCostConst", 100},
            {"MaxUnit", 12},
            {"MinUnit", 2},
            {"InstallHrs", 0.5},
            {"NomCostValue", 39.95},
            {"StartDate", QDate(2020, 1, 1)},
            {"ExpiryDate", QDate(2023, 12, 31)}};
}

} // namespace

TEST_F(CostPanelTest, PanelShowsTheCurrentRowWithItsDerivedValues) {
    const auto costs = RowsOf(CostFields(), {DirectInstallRow()});
    const CostCaches caches{LaborRates(), Adjustments()};
    const CostPanel panel = costPanelFor(*costs, caches, false);
    EXPECT_TRUE(panel.hasRow);
    EXPECT_EQ(panel.description.text, QString("LED case lighting, 5 ft door"));
    EXPECT_EQ(panel.description.hint, WrapHintText("LED case lighting, 5 ft door", 80));
    // Besides fields copied as they are, this covers the derived ones: rate 98.4 for Electrician,
    // multipliers 1.0 and 1.2 for CZ, and 100 * 1.2 = 120 per install. The unset material constant
    // shows empty and adds nothing.
    const std::pair<QString, const char*> shown[] = {
        {panel.measCostId, "CCASE-001-MC"},
        {panel.delivType, "DirInstall"},
        {panel.pa, "PGE"},
        {panel.location, "Any"},
        {panel.bldgType, "Gro"},
        {panel.vintage, "Ex"},
        {panel.qualifier, "None"},
        {panel.sector, "Com"},
        {panel.msrAppType, "AR"},
        {panel.sourceDesc, "Workpaper PGE-2019"},
        {panel.costType, "Full"},
        {panel.normUnits, "Length-ft"},
        {panel.minUnits, "2"},
        {panel.maxUnits, "12"},
        {panel.general, "1.5"},
        {panel.labor, "12.25"},
        {panel.material, "20"},
        {panel.hours, "0.5"},
        {panel.laborCategory, "Electrician"},
        {panel.laborRate, "98.4"},
        {panel.installLabor, "100"},
        {panel.installMaterial, ""},
        {panel.adjustCategory, "CZ"},
        {panel.multipliers.material, "1.0"},
        {panel.multipliers.labor, "1.2"},
        {panel.perUnit, "39.95"},
        {panel.perInstall, "120"},
    };
    for (const auto& [text, expected] : shown)
        EXPECT_EQ(text, QString(expected));
    // The expected text comes from the same formatter, so this fixes which date is shown, not how
    // it is written.
    EXPECT_EQ(panel.startDate, formatShortDate({2020, 1, 1}));
    EXPECT_EQ(panel.expiryDate, formatShortDate({2023, 12, 31}));
    // The false passed above picks Comment; ReviewComment holds a different text, so a mix-up
    // would show.
    EXPECT_EQ(panel.comment.text, kLongComment);
    EXPECT_EQ(panel.comment.hint, WrapHintText(kLongComment, 80));
    EXPECT_TRUE(panel.comment.hint.contains('\n'));
}

TEST_F(CostPanelTest, CategoriesMissingFromTheCachesShowErrAndLeaveTheirTerm) {
    QVariantMap row = DirectInstallRow();
    row["LaborRate"] = "Millwright";
    row["LocCostAdj"] = "HVAC";
    // Now both constants have values, 100 and 16, and still neither counts, as both multipliers
    // are <err>. The result is 0, not 116.
    row["MatlCostConst"] = 16;
    const auto costs = RowsOf(CostFields(), {row});
    const CostPanel panel = costPanelFor(*costs, {LaborRates(), Adjustments()}, false);
    EXPECT_EQ(panel.laborRate, QString("<err>"));
    EXPECT_EQ(panel.multipliers, (CostMultipliers{"<err>", "<err>"}));
    EXPECT_EQ(panel.perInstall, QString("0"));
}

TEST_F(CostPanelTest, NoAdjustmentCategoryCountsBothConstantsUnadjusted) {
    QVariantMap row = DirectInstallRow();
    row["LaborRate"] = "NA";
    row["LocCostAdj"] = "none";
    // 25 * 1.0 + 0.43 * 1.0 = 25.43. The labour category NA empties the rate shown, but the rate
    // takes no part in this sum.
    row["LaborCostConst"] = 25;
    row["MatlCostConst"] = 0.43;
    const auto costs = RowsOf(CostFields(), {row});
    const CostPanel panel = costPanelFor(*costs, {LaborRates(), Adjustments()}, false);
    EXPECT_EQ(panel.laborRate, QString());
    EXPECT_EQ(panel.multipliers, (CostMultipliers{"1.0", "1.0"}));
    EXPECT_EQ(panel.perInstall, QString("25.43"));
}

TEST_F(CostPanelTest, CommentShowsTheReviewCommentWithoutHintOrTheCommentWithOne) {
    QVariantMap shortComment = DirectInstallRow();
    shortComment["Comment"] = "ok.";
    const auto costs = RowsOf(CostFields(), {DirectInstallRow(), shortComment});
    EXPECT_EQ(costCommentFor(*costs, true), (DetailField{"checked", {}, true}));
    EXPECT_EQ(costCommentFor(*costs, false).hint, WrapHintText(kLongComment, 80));
    // The function reads the current record, so moving to the second row is enough to change its
    // result. That comment is short and gets no hint.
    costs->next();
    EXPECT_EQ(costCommentFor(*costs, false), (DetailField{"ok.", {}, true}));
}

TEST_F(CostPanelTest, EmptyDataSetGivesAnEmptyPanel) {
    const auto costs = RowsOf(CostFields(), {});
    // Without a current record the per-install cost stays empty, although a row with two empty
    // constants would give 0. hasRow tells the two apart.
    const CostPanel panel = costPanelFor(*costs, {LaborRates(), Adjustments()}, false);
    EXPECT_FALSE(panel.hasRow);
    EXPECT_TRUE(panel.perInstall.isEmpty());
    EXPECT_TRUE(panel.measCostId.isEmpty());
}

TEST(CostDetailSections, ShowMoreBringsBackTheValuesPanelFirstAndHidesWhenBothShow) {
    // Both sections start shown, so there is nothing to bring back yet.
    CostDetailSections sections;
    EXPECT_FALSE(sections.showMoreVisible());
    sections.valuesShown = false;
    sections.descriptionShown = false;
    EXPECT_TRUE(sections.showMoreVisible());
    // One press brings back one section, values before description. With both hidden it takes two
    // presses until the button goes.
    sections.showMore();
    EXPECT_TRUE(sections.valuesShown);
    EXPECT_FALSE(sections.descriptionShown);
    EXPECT_TRUE(sections.showMoreVisible());
    sections.showMore();
    EXPECT_TRUE(sections.descriptionShown);
    EXPECT_FALSE(sections.showMoreVisible());
}

// --- The cost list's filters and look-ups over a few local rows.

namespace {

// The rows cover what the filters and look-ups tell apart: A-MC has two delivery types, D-MC has
// DirInstall alone, and B-MC and C-MC are both unused, with a TARN version on C-MC alone.
class CostListTest : public ::testing::Test {
protected:
    void SetUp() override {
        BrowseServices services;
        // Set before the list is built from the services; it collects what the list reports, so a
        // test can compare the texts.
        services.report = [this](const QString& m) { messages << m; };
        list = std::make_unique<CostList>(services);
        FieldSpec spec =
            TextFields({"MeasCostID", "DelivType", "Version", "CostType", "NormUnit", "NomCostValue"});
        spec.emplace_back("NumUses", FieldType::Integer);
        OpenRowsIn(
            list->dataSet(), spec,
            {row("D-MC", "DirInstall", 1, "TARN2019", "52.10"), row("A-MC", "Any", 2, "ExAnte2021", "35.96"),
             row("A-MC", "DirInstall", 2, "ExAnte2021", "39.95"),
             row("B-MC", "Any", 0, "ExAnte2019", "149.2"), row("C-MC", "Any", 0, "TARN2016", "149.2")});
        // The columns are made from the fields of the opened data set, so this has to come after
        // OpenRowsIn.
        list->columns() = ColumnsForFields(list->dataSet());
    }

    static QVariantMap row(const char* id, const char* deliv, int uses, const char* version,
                           const char* cost) {
        // CostType and NormUnit are the same in each row and turn up in the question about a found
        // record.
        return {{"MeasCostID", id},   {"DelivType", deliv}, {"NumUses", uses},     {"Version", version},
                {"CostType", "Full"}, {"NormUnit", "Each"}, {"NomCostValue", cost}};
    }

    // Walks the records the current filter lets through, in their present order, so a comparison
    // checks both content and order.
    QStringList visible(const char* field) const {
        const DataSet& data = list->dataSet();
        QStringList values;
        for (int r = 0; r < data.recordCount(); ++r)
            values << data.asString(data.recordAt(r), data.fieldIndex(field));
        return values;
    }

    QString current(const char* field) const { return list->dataSet().field(field).asString(); }

    // Puts the column in a filtered state, with accepted values and a Filtered title, and then has
    // the list apply it. The field must have a column, since the index found is used directly.
    void filterColumn(const char* field, const QStringList& values) {
        GridColumn& column = list->columns()[FindColumnByField(list->columns(), field)];
        column.pickList = values;
        column.titleState = TitleState::Filtered;
        list->columnFilterChange();
    }

    std::unique_ptr<CostList> list;
    QStringList messages;
};

} // namespace

TEST_F(CostListTest, ImplementationLookUpFallsBackToDeliveryTypeAny) {
    // An exact delivery type wins even though the Any row of A-MC comes first; for UpDeemed, Any
    // is the fallback. D-MC has no Any row, so DnDeemed finds nothing, and the unknown Z-MC gives
    // the same message.
    const struct {
        const char* costId;
        const char* deliv;
        bool found;
        const char* foundDeliv;
    } cases[] = {
        {"A-MC", "DirInstall", true, "DirInstall"},
        {"A-MC", "UpDeemed", true, "Any"},
        {"D-MC", "DirInstall", true, "DirInstall"},
        {"D-MC", "DnDeemed", false, ""},
        {"Z-MC", "Any", false, ""},
    };
    for (const auto& c : cases) {
        const CostLookupOutcome outcome = list->findImpCostRecord(c.costId, c.deliv);
        EXPECT_EQ(outcome.found, c.found) << c.costId << " " << c.deliv;
        // The current row is checked after a hit alone, as these cases settle nothing about where
        // a miss leaves it.
        if (c.found) {
            EXPECT_EQ(current("MeasCostID"), QString(c.costId));
            EXPECT_EQ(current("DelivType"), QString(c.foundDeliv));
        } else {
            EXPECT_EQ(outcome.message, kNoCostForDeliveryType);
        }
    }
}

TEST_F(CostListTest, FoundRecordAsksWithItsTypeAndNominalCost) {
    // A-MC has two rows, 35.96 under Any and 39.95 under DirInstall, so the amount in the message
    // shows which one was found.
    const CostLookupOutcome outcome = list->findImpCostRecord("A-MC", "DirInstall");
    EXPECT_EQ(outcome.message,
              QString("For MeasCostID: A-MC\nCost Type: Full\nNominal Cost: $39.95 per Each\n"
                      "(first occurence of CostID, unadjusted for location)\n"
                      "Go to Cost table for details?"));
    // The look-up by ID alone reports a miss with a text of its own.
    EXPECT_EQ(list->findMsrCostRecord("Q-MC").message, kCostRecordNotFound);
}

TEST_F(CostListTest, UnusedNonTarnRecordsAreHiddenAndCannotBeFound) {
    // B-MC goes, with 0 uses and an ExAnte version. C-MC has 0 uses too, but its version TARN2016
    // keeps it, so 4 of the 5 rows stay.
    EXPECT_EQ(list->setShowAllCostRecords(false), 4);
    EXPECT_FALSE(visible("MeasCostID").contains("B-MC"));
    EXPECT_EQ(list->dataSet().filterText(), kUsedCostsFilter);
    // The look-up sees just the rows that pass the filter. Once all records are shown again, the
    // same ID is found.
    EXPECT_FALSE(list->findMsrCostRecord("B-MC").found);
    EXPECT_TRUE(list->findMsrCostRecord("C-MC").found);
    EXPECT_EQ(list->setShowAllCostRecords(true), 5);
    EXPECT_TRUE(list->findMsrCostRecord("B-MC").found);
}

TEST_F(CostListTest, ColumnFiltersAndTheShowAllBoxCombine) {
    list->setShowAllCostRecords(false);
    // A row has to pass both filters: the column accepts B-MC and C-MC, and the box hides B-MC.
    // Showing all records lifts the box's part alone, so B-MC returns while A-MC and D-MC stay
    // out.
    filterColumn("MeasCostID", {"B-MC", "C-MC"});
    EXPECT_EQ(visible("MeasCostID"), (QStringList{"C-MC"}));
    list->setShowAllCostRecords(true);
    EXPECT_EQ(visible("MeasCostID"), (QStringList{"B-MC", "C-MC"}));
}

TEST_F(CostListTest, RemovingFiltersKeepsWhatTheBoxAsksForSortedById) {
    filterColumn("DelivType", {"DirInstall"});
    list->setShowAllCostRecords(false);
    // Clears the column filters but not the box: the delivery type no longer limits the rows, B-MC
    // stays hidden, and 4 are left.
    EXPECT_EQ(list->removeFilters(), 4);
    // The rows were opened as D, A, A, B, C, so this order shows that removing the filters also
    // sorts them.
    EXPECT_EQ(visible("MeasCostID"), (QStringList{"A-MC", "A-MC", "C-MC", "D-MC"}));
    for (const GridColumn& column : list->columns())
        EXPECT_EQ(column.titleState, TitleState::Normal) << column.field.toStdString();
    list->setShowAllCostRecords(true);
    EXPECT_EQ(list->rowCount(), 5);
}

TEST_F(CostListTest, SearchThatFindsOnlyHiddenRecordsFallsBackToTheColumnFilters) {
    list->setShowAllCostRecords(false);
    // The search ignores case and would match B-MC, but the box hides that row. With nothing left
    // to show, the list reports it and goes back to the 4 rows it has without the search.
    list->searchText = "b-mc";
    EXPECT_EQ(list->applySearch(), 4);
    EXPECT_EQ(messages, (QStringList{kSearchFellBack}));
    // The word or joins two terms, which match one D-MC and two A-MC rows. They keep the opened
    // order, as the search does not sort.
    list->searchText = "a-mc or d-mc";
    EXPECT_EQ(list->applySearch(), 3);
    EXPECT_EQ(visible("MeasCostID"), (QStringList{"D-MC", "A-MC", "A-MC"}));
}

TEST_F(CostListTest, CatalogListAcceptsExactlyItsCostIds) {
    // The count is of rows, not of IDs: A-MC has two and D-MC one. The IDs are stored as an
    // ordinary column filter, which the title state and pick list below confirm.
    EXPECT_EQ(list->applyCatalogList({"A-MC", "D-MC"}), 3);
    const GridColumn& column = list->columns()[FindColumnByField(list->columns(), "MeasCostID")];
    EXPECT_EQ(column.titleState, TitleState::Filtered);
    EXPECT_EQ(column.pickList, (QStringList{"A-MC", "D-MC"}));
    // An empty list accepts nothing and shows no rows; it does not mean that the filter is off.
    EXPECT_EQ(list->applyCatalogList({}), 0);
}
