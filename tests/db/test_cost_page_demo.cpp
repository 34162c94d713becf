/*
 * Checks the cost list, its caches and its lookups on the demo database, mostly by comparing them
 * with SQL run over the same tables. The fixture opens the connection and lends it, with the
 * options, log and colours, to each list a test builds; what the list reports is gathered in
 * `messages`. Row counts are queried rather than written down, so they follow the data, while some
 * tests do rely on named demo records such as SPARE-E-001.
 */
#include "browse/catalog_list.h"
#include "browse/cost_caches.h"
#include "browse/cost_list.h"
#include "db/connection.h"
#include "model/selection_options.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The technology costs of the demo data, read with the public account.
class DemoCosts : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale belongs to the whole process, so it is pinned here to give number
        // texts one form, and TearDown puts the system locale back for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        open("exante");
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // GTEST_SKIP returns from this function alone. Called from SetUp, it also keeps the test body
    // from running, while TearDown still runs.
    void open(const QString& database) {
        test::connectAsPublic(db, database);
        if (db.queryValue("SELECT count(*) FROM exante.\"MeasureCost\"").toLongLong() == 0)
            GTEST_SKIP() << "no demo costs in " << database.toStdString();
    }

    // The services carry pointers to fixture members and a callback that captures `this`, so a
    // list built from them must not outlive the test.
    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.sqlLog = &log;
        s.colors = &colors;
        s.report = [this](const QString& m) { messages << m; };
        return s;
    }

    int count(const QString& sql) { return db.queryValue(sql).toInt(); }

    // The rows of a query, each as its column texts.
    QList<QStringList> rows(const QString& sql) {
        QList<QStringList> out;
        db.stream(sql, {}, [&out](const ResultRow& r) {
            QStringList row;
            for (int c = 0; c < r.columnCount(); ++c)
                row << r.text(c);
            out << row;
            return true;
        });
        return out;
    }

    // Walks the data set by position, so the values come in its current order and under its
    // current filter. The filter and sort checks depend on that.
    static QStringList visible(const DataSet& data, const char* field) {
        QStringList values;
        for (int r = 0; r < data.recordCount(); ++r)
            values << data.asString(data.recordAt(r), data.fieldIndex(field));
        return values;
    }

    // The index found is used unchecked, so `field` must name a column the list has.
    static const GridColumn& column(const CostList& list, const char* field) {
        return list.columns()[static_cast<std::size_t>(FindColumnByField(list.columns(), field))];
    }

    Connection db;
    SelectionOptions options;
    SqlLog log;
    ColorScheme colors = ColorScheme::defaults();
    QStringList messages;
};

// Begins at FROM and ends inside the WHERE clause: callers put a select list in front and may
// append further " AND ..." conditions. It has to select the same rows as the list's own load, or
// the counts below drift apart.
const QString kLoadedCosts = QStringLiteral(
    "FROM exante.\"MeasureCost\" WHERE \"Status\" IN ('Available', 'Proposed') AND \"Index\" <> 0");

} // namespace

TEST_F(DemoCosts, CachesHoldTheSupportTablesKeyedAsTheCalculationReadsThem) {
    CostCaches caches;
    EXPECT_TRUE(FillCostCaches(db, caches).isEmpty());
    const auto rates = rows("SELECT \"LaborRate\", \"BaseLaborRate\" FROM spt.\"Labor Rates\"");
    // Without a minimum, an empty table would let the loop below pass with nothing compared.
    ASSERT_GE(rates.size(), 10);
    EXPECT_EQ(caches.laborRates.names.size(), rates.size());
    for (const QStringList& r : rates)
        EXPECT_EQ(caches.laborRates.baseRate(r[0]), std::optional<QString>(r[1])) << r[0].toStdString();
    // The key is the adjustment type followed directly by the location, and the value is the
    // material multiplier, a comma, then the labor one: "Ltg" at "IOU" gives the key "LtgIOU" and
    // the value "1.087,0.91".
    const auto adjustments = rows("SELECT \"AdjustType\" || \"BldgLoc\", \"MatlMult\" || ',' || "
                                  "\"LaborMult\" FROM spt.\"Cost Adjustments\"");
    EXPECT_EQ(caches.adjustments.keys.size(), adjustments.size());
    for (const QStringList& r : adjustments)
        EXPECT_EQ(caches.adjustments.value(r[0]), std::optional<QString>(r[1])) << r[0].toStdString();
    EXPECT_EQ(caches.adjustments.value("LtgIOU"), std::optional<QString>("1.087,0.91"));
    EXPECT_EQ(caches.adjustments.value("CZIOU"), std::optional<QString>("1,1"));
}

TEST_F(DemoCosts, FillingAgainReplacesTheCacheInsteadOfDoublingIt) {
    LaborRateCache rates;
    // The made-up entry shows that a fill drops what was there before, and the second fill shows
    // that rows are not added twice.
    rates.add("Stale", "1");
    ASSERT_TRUE(FillLaborRateCache(db, rates));
    ASSERT_TRUE(FillLaborRateCache(db, rates));
    EXPECT_EQ(rates.names.size(), count("SELECT count(*) FROM spt.\"Labor Rates\""));
    EXPECT_FALSE(rates.baseRate("Stale").has_value());
}

TEST_F(DemoCosts, LoadFetchesTheOptionsRowsAndPreparesTheGrid) {
    CostList list(services());
    ASSERT_TRUE(list.load());
    EXPECT_EQ(list.rowCount(), count("SELECT count(*) " + kLoadedCosts));
    EXPECT_EQ(log.lines().value(0), QString("-- SQL for retrieving the MeasureCost table"));
    EXPECT_FALSE(list.caches().laborRates.needsFilling());
    EXPECT_EQ(list.columns().front().field, QString("PA"));
    EXPECT_EQ(list.columns().front().width, 225);
    for (const char* field : {"Status", "ReviewStatus", "ReviewComment"})
        EXPECT_FALSE(column(list, field).visible) << field;
    for (const char* field : {"UseCategory", "BldgLoc", "CostQualifier"}) {
        EXPECT_TRUE(column(list, field).visible) << field;
        EXPECT_NE(column(list, field).color, 0u) << field;
    }
    EXPECT_TRUE(list.showAllCostRecords());
    // Pick lists unsorted: the distinct IDs in the order of the rows.
    QStringList ids;
    for (const QString& id : visible(list.dataSet(), "MeasCostID"))
        if (!ids.contains(id, Qt::CaseInsensitive))
            ids << id;
    // IDs that differ only in case count as one, and the first spelling met is the one kept.
    EXPECT_EQ(column(list, "MeasCostID").pickList, ids);
    EXPECT_EQ(list.dataSet().recNo(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DemoCosts, ReviewColumnsShowOnThePreliminaryReviewDatabase) {
    // Reconnects the fixture's own connection, so it has to come before the load. The three
    // columns checked here are the ones that stay hidden on "exante".
    open("currentbp");
    CostList list(services());
    ASSERT_TRUE(list.load());
    const std::pair<const char*, int> caps[] = {
        {"Status", 90}, {"ReviewStatus", 140}, {"ReviewComment", 340}};
    for (const auto& [field, cap] : caps) {
        EXPECT_TRUE(column(list, field).visible) << field;
        EXPECT_LE(column(list, field).width, cap) << field;
    }
}

TEST_F(DemoCosts, PanelsAgreeWithTheSupportTablesForEveryRecord) {
    CostList list(services());
    // The left joins keep costs that have no matching rate or adjustment. Adjustments are joined
    // at 'IOU' whatever the record's own location. With constants of 100 for labor and 50 for
    // material under "Ltg", the install cost is 100 * 0.91 + 50 * 1.087 = 145.35; a missing
    // multiplier counts as 1.
    ASSERT_TRUE(list.load());
    // The same arithmetic over the same tables, done by the server.
    const auto expected = rows(
        "SELECT concat_ws('|', c.\"MeasCostID\", c.\"DelivType\", c.\"LocCostAdj\", "
        "c.\"NomCostValue\"::text, "
        "c.\"PA\", c.\"BldgLoc\"), COALESCE(lr.\"BaseLaborRate\"::text, ''), COALESCE(ca.\"MatlMult\"::text, "
        "''), "
        "COALESCE(ca.\"LaborMult\"::text, ''), "
        "COALESCE(c.\"LaborCostConst\" * COALESCE(ca.\"LaborMult\", 1), 0) + "
        "COALESCE(c.\"MatlCostConst\" * COALESCE(ca.\"MatlMult\", 1), 0), "
        "upper(COALESCE(c.\"LocCostAdj\", '')) IN ('', 'NONE', 'NA') "
        "FROM exante.\"MeasureCost\" c LEFT JOIN spt.\"Labor Rates\" lr ON lr.\"LaborRate\" = "
        "c.\"LaborRate\" "
        "LEFT JOIN spt.\"Cost Adjustments\" ca ON ca.\"AdjustType\" = c.\"LocCostAdj\" AND ca.\"BldgLoc\" = "
        "'IOU' "
        "WHERE c.\"Status\" IN ('Available', 'Proposed') AND c.\"Index\" <> 0");
    QHash<QString, QStringList> byKey;
    for (const QStringList& r : expected)
        byKey.insert(r[0], r);
    // A repeated key would overwrite the earlier row in the hash, so equal sizes prove that the
    // six columns tell the records apart.
    ASSERT_EQ(byKey.size(), expected.size());
    DataSet& data = list.dataSet();
    int withInstallCost = 0;
    for (data.first(); !data.eof(); data.next()) {
        // The parts must follow the order of the server's concat_ws. That function leaves out a
        // null together with its separator while join() keeps a place for every part, so the keys
        // match only where none of the six is null.
        QStringList key;
        for (const char* field : {"MeasCostID", "DelivType", "LocCostAdj", "NomCostValue", "PA", "BldgLoc"})
            key << data.field(field).asString();
        // On a QHash that isn't const, [] inserts an empty list for an unknown key, which the next
        // line turns into a failure.
        const QStringList& e = byKey[key.join('|')];
        ASSERT_FALSE(e.isEmpty());
        const CostPanel panel = list.panel(false);
        const QString category = data.field("LaborRate").asString();
        const bool noLabor = category.isEmpty() || category.compare("NONE", Qt::CaseInsensitive) == 0 ||
                             category.compare("NA", Qt::CaseInsensitive) == 0;
        // Three cases: no labor category shows nothing, a category without a rate in the table
        // shows "<err>", and otherwise the base rate appears as the server prints it.
        EXPECT_EQ(panel.laborRate, noLabor ? QString() : e[1].isEmpty() ? QString("<err>") : e[1]);
        // "t" is PostgreSQL's text for true: the record names no adjustment, so both multipliers
        // read "1.0". An adjustment that has no row at 'IOU' gives two empty texts instead.
        if (e[5] == "t")
            EXPECT_EQ(panel.multipliers, (CostMultipliers{"1.0", "1.0"}));
        else
            EXPECT_EQ(panel.multipliers, (CostMultipliers{e[2], e[3]}));
        EXPECT_NEAR(panel.perInstall.toDouble(), e[4].toDouble(), 1e-9) << panel.measCostId.toStdString();
        EXPECT_EQ(panel.perUnit, CostValueText(data.field("NomCostValue").asString()));
        withInstallCost += panel.perInstall.toDouble() > 0 ? 1 : 0;
    }
    // Ensures that the agreement above was not reached on zero costs alone.
    EXPECT_GT(withInstallCost, 10);
}

TEST_F(DemoCosts, UnusedRecordsHideUnlessShowAllIsTicked) {
    CostList list(services());
    ASSERT_TRUE(list.load());
    const int all = list.rowCount();
    const int used =
        count("SELECT count(*) " + kLoadedCosts + " AND (\"NumUses\" > 0 OR \"Version\" LIKE 'TARN%')");
    // At least one record must be unused, or hiding would change nothing and the test would prove
    // nothing.
    ASSERT_LT(used, all);
    EXPECT_EQ(list.setShowAllCostRecords(false), used);
    // The lookup sees only the rows on show: the unused SPARE-E-001 can't be found until all
    // records are shown again.
    EXPECT_EQ(list.findMsrCostRecord("SPARE-E-001").message, kCostRecordNotFound);
    EXPECT_TRUE(list.findMsrCostRecord("SPARE-T-001").found);
    // Removing the filters leaves unused records hidden, since that choice is kept apart from the
    // column filters, and the rows come back ordered by ID.
    EXPECT_EQ(list.removeFilters(), used);
    QStringList sorted = visible(list.dataSet(), "MeasCostID");
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(list.setShowAllCostRecords(true), all);
    EXPECT_TRUE(list.findMsrCostRecord("SPARE-E-001").found);
}

TEST_F(DemoCosts, ImplementationLookUpTakesTheDeliveryTypeElseAny) {
    CostList list(services());
    // A cost without a record for the requested delivery type falls back to its "Any" record, as
    // "UpDeemed" does for CCASE-001-MC. A null `foundDeliv` marks a case where neither exists.
    const struct {
        const char* costId;
        const char* deliv;
        const char* foundDeliv;
    } cases[] = {
        {"CCASE-001-MC", "DirInstall", "DirInstall"}, {"CCASE-001-MC", "UpDeemed", "Any"},
        {"CLEDFIX-002-SC", "DnDeemed", "Any"},        {"SCE00013-MC", "DnDeemDI", "DnDeemDI"},
        {"SDG00017-MC", "DnDeemed", nullptr},
    };
    for (const auto& c : cases) {
        const CostLookupOutcome outcome = list.findImpCostRecord(c.costId, c.deliv);
        // The test never calls load(), so the lookup itself has to open the list, even when it
        // finds nothing.
        ASSERT_TRUE(list.isOpen());
        if (!c.foundDeliv) {
            EXPECT_EQ(outcome.message, kNoCostForDeliveryType) << c.costId;
            continue;
        }
        ASSERT_TRUE(outcome.found) << c.costId << " " << c.deliv;
        const DataSet& data = list.dataSet();
        EXPECT_EQ(data.field("MeasCostID").asString(), QString(c.costId));
        EXPECT_EQ(data.field("DelivType").asString(), QString(c.foundDeliv));
        // The first record in the cost query's order.
        const auto first =
            rows("SELECT \"CostType\", \"NomCostValue\", \"NormUnit\" " + kLoadedCosts +
                 " AND \"MeasCostID\" = '" + c.costId + "' AND \"DelivType\" = '" + c.foundDeliv +
                 "' ORDER BY \"UseCategory\", \"UseSubCategory\", \"TechGroup\", \"TechType\", "
                 "\"MeasCostID\", \"NomCostValue\" LIMIT 1");
        ASSERT_EQ(first.size(), 1);
        EXPECT_EQ(outcome.message, "For MeasCostID: " + QString(c.costId) + "\nCost Type: " + first[0][0] +
                                       "\nNominal Cost: $" + first[0][1] + " per " + first[0][2] +
                                       "\n(first occurence of CostID, unadjusted for location)\n"
                                       "Go to Cost table for details?")
            << outcome.message.toStdString();
    }
}

TEST_F(DemoCosts, CatalogListFiltersTheCostsToItsCostIds) {
    CatalogList catalog(services());
    ASSERT_TRUE(catalog.load(800));
    const CatalogListFilter ids = catalog.listIds();
    ASSERT_FALSE(ids.costIds.isEmpty());
    CostList list(services());
    // No load() comes first here either: applying the IDs has to bring in the rows as well as
    // filter them.
    list.applyCatalogList(ids.costIds);
    const QStringList shown = visible(list.dataSet(), "MeasCostID");
    const QSet<QString> shownSet(shown.begin(), shown.end());
    const QSet<QString> wanted(ids.costIds.begin(), ids.costIds.end());
    QSet<QString> loaded;
    for (const QStringList& r : rows("SELECT DISTINCT \"MeasCostID\" " + kLoadedCosts))
        loaded.insert(r[0]);
    // The catalog may name costs that the status and index conditions leave out, so the list is
    // held to the IDs present on both sides. Sets are compared because one ID can have several
    // rows.
    EXPECT_EQ(shownSet, wanted & loaded);
    EXPECT_FALSE(shownSet.isEmpty());
    EXPECT_EQ(column(list, "MeasCostID").titleState, TitleState::Filtered);
}

TEST_F(DemoCosts, SearchFindsIdsAndFallsBackWhenNothingMatches) {
    CostList list(services());
    ASSERT_TRUE(list.load());
    list.fieldChoice = 0;
    list.searchText = "spare";
    EXPECT_EQ(list.applySearch(),
              count("SELECT count(*) " + kLoadedCosts + " AND \"MeasCostID\" ILIKE '%spare%'"));
    // A search without a match shows all the rows again and reports it. The single message
    // expected at the end also proves that the successful search before it reported nothing.
    list.searchText = "no such cost";
    EXPECT_EQ(list.applySearch(), count("SELECT count(*) " + kLoadedCosts));
    EXPECT_EQ(messages, (QStringList{kSearchFellBack}));
}

TEST_F(DemoCosts, ClassificationCountFiltersTheCostsOfTheClass) {
    CostList list(services());
    ASSERT_TRUE(list.load());
    list.setColumnBoxes(false, true);
    NavigationRequest request;
    request.target = NavTarget::Costs;
    // Takes the first type in sort order among the loaded costs, so the class is sure to have at
    // least one row.
    request.techType =
        db.queryValue("SELECT \"TechType\" " + kLoadedCosts + " ORDER BY 1 LIMIT 1").toString();
    EXPECT_FALSE(list.applyNavigation(request).has_value());
    EXPECT_TRUE(list.classificationFields());
    EXPECT_EQ(list.rowCount(),
              db.queryValue("SELECT count(*) " + kLoadedCosts + " AND \"TechType\" = $1", {request.techType})
                  .toInt());
}
