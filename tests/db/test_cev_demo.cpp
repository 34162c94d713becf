/*
 * Checks the cost-effectiveness calculation, its storage and its logs against a live PostgreSQL
 * database. DemoCev loads the catalog over the public account; record() picks a catalog record and
 * calculate() runs GetCEValues on it with the tables opened in SetUp. DemoCevStorage adds a
 * superuser and an operator session, writes to a single catalog record and puts it back
 * afterwards. Several expected values come from separate SQL queries on the source tables, so the
 * calculation is not measured against itself.
 */
#include "browse/catalog_list.h"
#include "browse/cost_list.h"
#include "browse/measure_list.h"
#include "costeff/cev_calculation.h"
#include "costeff/cev_catalog_record.h"
#include "costeff/cev_store.h"
#include "costeff/cev_table.h"
#include "costeff/cev_values.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "model/rounding.h"
#include "ops/cev_list_inputs.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// Base fixture that only reads the database. The lists keep pointers to db and options, which are
// declared ahead of them and therefore outlive them; inputs is built from the lists and so is
// created after them and destroyed before them.
class DemoCev : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::connectAsPublic(db);
        catalog = std::make_unique<CatalogList>(services());
        measures = std::make_unique<MeasureList>(services());
        costs = std::make_unique<CostList>(services());
        catalog->load(800);
        inputs = std::make_unique<CatalogCevInputs>(*measures, *costs, options);
        // Opens the lookup tables once per test, after the connection is up. calculate() passes
        // them to each calculation.
        openCevTables(db, tables);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        s.report = [this](const QString& m) { reports << m; };
        return s;
    }

    // Moves the catalog's cursor to the record and reads it from there, so the catalog stays on
    // that record. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    IMPdata record(const QString& implementationId) {
        EXPECT_TRUE(catalog->dataSet().locate("ImplementationID", implementationId))
            << implementationId.toStdString();
        return impDataFor(catalog->dataSet());
    }

    // Starts from a new CevRun each time, so status and comment of an earlier calculation do not
    // carry over. The run stays in the fixture, where tests read its status or hand it to
    // AddToCEVTable.
    CevResult calculate(const IMPdata& imp) {
        shown.clear();
        run = CevRun({{}, {}, [this](const QString& m) { shown << m; }}, false);
        return GetCEValues(imp, *inputs, tables, run);
    }

    // The first value of a query with parameters, as text.
    QString value(const QString& sql, const SqlParams& params = {}) {
        return db.queryValue(sql, params).toString();
    }

    Connection db;
    SelectionOptions options;
    QStringList reports;
    QStringList shown;
    CevRun run;
    CevTables tables;
    std::unique_ptr<CatalogList> catalog;
    std::unique_ptr<MeasureList> measures;
    std::unique_ptr<CostList> costs;
    std::unique_ptr<CatalogCevInputs> inputs;
};

} // namespace

namespace {

// ISO text can be cast to date by PostgreSQL whatever the locale. An invalid date gives an empty
// string.
QString dateOrNull(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// The catalog record the storage tests write, and puts back as it was.
const QString kStoredRecord = QStringLiteral("SCE00041");

// Three accounts work together: db reads as the public user, operatorDb stores as the application
// does, and super checks and cleans up regardless of the other accounts' rights.
class DemoCevStorage : public DemoCev {
protected:
    void SetUp() override {
        DemoCev::SetUp();
        // Connecting as the public user first fills in the server settings. The session is then
        // closed and reopened as the superuser, with the public password cleared.
        test::connectAsPublic(super);
        super.disconnectFromServer();
        super.setUserName(QStringLiteral("postgres"));
        super.setPassword({});
        super.connectToServer();
        operatorDb.setServer(test::pgHost());
        operatorDb.setPort(test::pgPort());
        operatorDb.setDatabase(QStringLiteral("exante"));
        operatorDb.setUserName(QStringLiteral("TARNop"));
        operatorDb.setPassword(test::demoAccount("OperatorPassword"));
        operatorDb.connectToServer();
        // Needs the catalog that DemoCev::SetUp has loaded.
        imp = record(kStoredRecord);
        // Status and comment are read before any test changes them and kept as QVariants, the form
        // in which TearDown passes them back.
        status = super.queryValue(R"(SELECT "CEVStatus" FROM exante."Implementation" WHERE id = $1::numeric)",
                                  {imp.ImpKey});
        comment = super.queryValue(
            R"(SELECT "CEVComment" FROM exante."Implementation" WHERE id = $1::numeric)", {imp.ImpKey});
        // Each test starts with no stored rows for the record, so counts such as "0 deleted" on
        // the first store hold whatever was there before.
        super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {imp.ImpKey});
    }
    void TearDown() override {
        super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {imp.ImpKey});
        super.exec(
            R"(UPDATE exante."Implementation" SET "CEVStatus" = $1, "CEVComment" = $2 WHERE id = $3::numeric)",
            {status, comment, imp.ImpKey});
        // The trigger goes before its function, because PostgreSQL refuses to drop a function a
        // trigger still depends on. IF EXISTS is needed as just one test creates them.
        super.exec("DROP TRIGGER IF EXISTS cev_test_refuse ON costeff.\"CEV\"");
        super.exec("DROP FUNCTION IF EXISTS costeff.cev_test_refuse()");
        DemoCev::TearDown();
    }

    int storedRows() {
        return super
            .queryValue(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = $1::numeric)", {imp.ImpKey})
            .toInt();
    }
    // Sorted, so tests can compare the list without depending on the order in which the rows were
    // inserted.
    QStringList storedQualifiers() {
        QStringList values;
        super.stream(R"(SELECT "CostQualifier" FROM costeff."CEV" WHERE imp_id = $1::numeric ORDER BY 1)",
                     {imp.ImpKey}, [&](const ResultRow& r) {
                         values << r.text(0);
                         return true;
                     });
        return values;
    }

    Connection super;
    Connection operatorDb;
    IMPdata imp;
    QVariant status;
    QVariant comment;
};

// Copies as many rows as there are qualifiers and labels them, so a test can later tell which set
// is in the table. Three qualifiers on ten rows give the first three rows. The caller must supply
// at least as many rows as qualifiers, as the index is not checked.
std::vector<CEVrec> withQualifiers(const std::vector<CEVrec>& rows, const QStringList& qualifiers) {
    std::vector<CEVrec> out;
    for (int i = 0; i < qualifiers.size(); ++i) {
        CEVrec r = rows[static_cast<std::size_t>(i)];
        r.CostQualifier = qualifiers[i];
        out.push_back(r);
    }
    return out;
}

} // namespace

TEST_F(DemoCev, EachApplicationTypeGivesRowsByItsRules) {
    for (const char* id : {"SCE00001", "SCE00041", "PGE00040", "SCE00035"}) {
        SCOPED_TRACE(id);
        const IMPdata imp = record(id);
        const CevResult result = calculate(imp);
        ASSERT_TRUE(result.loaded) << run.comment.toStdString();
        ASSERT_FALSE(result.rows.empty());
        // Rules out the failed status only, so a run that ends as partial passes as long as it
        // gives rows.
        EXPECT_NE(run.status, kCevStatusFailed);
        // With 12 rows out of 40 checked combinations the text reads "Count: 12 of 40 checked".
        EXPECT_EQ(result.countText(),
                  QStringLiteral("Count: %1 of %2 checked").arg(result.rows.size()).arg(result.checked));
        const QString type = imp.MeasAppType.toUpper();
        for (const CEVrec& r : result.rows) {
            ASSERT_EQ(r.PA, imp.ImpPA);
            ASSERT_EQ(r.imp_id, imp.ImpKey.toLongLong());
            if (type == "RET") {
                // Pre-existing savings for the remaining life, at most the measure's life.
                ASSERT_DOUBLE_EQ(r.E31stkWh, r.APreWBkWh);
                // With 6 years of remaining life and a measure life of 4, the first period is 4
                // years. The early replacement branch below has no such cap and would give 6.
                ASSERT_DOUBLE_EQ(r.E31stYrs, std::min(r.Pre_RUL_Yrs, r.Msr_EUL_Yrs));
                ASSERT_DOUBLE_EQ(r.E32ndkWh, 0);
            } else if (type == "ER") {
                // Pre-existing savings for the remaining life, then code savings.
                ASSERT_DOUBLE_EQ(r.E31stkWh, r.APreWBkWh);
                ASSERT_DOUBLE_EQ(r.E31stYrs, r.Pre_RUL_Yrs);
                ASSERT_DOUBLE_EQ(r.E32ndkWh, r.AStdWBkWh);
                ASSERT_DOUBLE_EQ(r.E32ndtherm, r.AStdWBtherm);
            } else {
                // Code savings over the measure's life, no second period.
                ASSERT_DOUBLE_EQ(r.E31stkWh, r.AStdWBkWh);
                ASSERT_DOUBLE_EQ(r.E31stYrs, r.Msr_EUL_Yrs);
                ASSERT_DOUBLE_EQ(r.E32ndkWh, 0);
            }
        }

        // The net-to-gross ratio of the first row, looked up in plain SQL: the applicable NTG
        // record with the fewest "Any" fields, the first stored on a tie.
        const CEVrec& first = result.rows.front();
        // A record applies when its dates overlap the row's: it starts before the row expires and
        // expires after the row starts, a missing record date leaving that side open. The sort key
        // counts "Any" fields: an exact building type with vintage "Any" scores 1 and beats a
        // record with both "Any", which scores 2. On equal scores ctid, the physical position,
        // decides.
        const QString ntg =
            value(R"(SELECT "NTGR_kWh" FROM costeff."NTG"
WHERE "NTG" = $1 AND "BldgType" IN ($2, 'Any') AND "BldgVint" IN ($3, 'Any')
  AND ("StartDate" IS NULL OR $5::date IS NULL OR "StartDate" < $5::date)
  AND ("ExpiryDate" IS NULL OR "ExpiryDate" > $4::date)
ORDER BY ("BldgType" = 'Any')::int + ("BldgVint" = 'Any')::int, ctid LIMIT 1)",
                  {imp.NTG_ID, first.BldgType, first.BldgVint, dateOrNull(first.StartDate),
                   dateOrNull(first.ExpiryDate).isEmpty() ? QVariant() : QVariant(first.ExpiryDate)});
        // The table's value is rounded before the comparison because the row carries the rounded
        // ratio.
        EXPECT_DOUBLE_EQ(first.NTGR_kWh, RoundToSignificant(3, ntg.toDouble())) << ntg.toStdString();
    }
}

TEST_F(DemoCev, TheUnitCostOfARowIsTheCostRecordsAdjustedCost) {
    const IMPdata imp = record("SCE00001");
    const CevResult result = calculate(imp);
    ASSERT_FALSE(result.rows.empty());
    int checked = 0;
    for (const CEVrec& r : result.rows) {
        // The SQL below looks up multipliers by adjustment type and location, so rows without an
        // adjustment or without a definite location are passed over.
        if (r.Msr_LocCostAdj.isEmpty() || r.BldgLoc == "Any")
            continue;
        // The location's multipliers and the category's base rate applied to the record that
        // serves the row, in SQL: general + material x material multiplier + (labour + hours x
        // rate) x labour multiplier; an "Any" location with an adjustment type stands for every
        // location, so it ranks as that location.
        const QString expected = value(
            R"(SELECT round((GREATEST(c."GenCost", 0) + GREATEST(c."MatlCost", 0) * COALESCE(ca."MatlMult", 1)
       + (GREATEST(c."LaborCost", 0) + GREATEST(c."InstallHrs", 0) * COALESCE(lr."BaseLaborRate", 0))
         * COALESCE(ca."LaborMult", 1))::numeric, 2)
FROM exante."MeasureCost" c
LEFT JOIN spt."Labor Rates" lr ON lr."LaborRate" = c."LaborRate" AND length(c."LaborRate") >= 5
LEFT JOIN spt."Cost Adjustments" ca ON ca."AdjustType" = c."LocCostAdj" AND ca."BldgLoc" = $4
WHERE c."MeasCostID" = $1 AND c."DelivType" IN ($2, 'Any') AND c."PA" IN ($3, 'Any')
  AND c."BldgType" IN ($5, 'Any') AND c."BldgLoc" IN ($4, 'Any') AND c."BldgVint" IN ($6, 'Any')
  AND COALESCE(NULLIF(c."CostQualifier", ''), 'Any') IN ($7, 'Any')
ORDER BY (c."PA" = 'Any')::int + (c."BldgType" = 'Any')::int + (c."BldgVint" = 'Any')::int
         + (c."BldgLoc" = 'Any' AND COALESCE(c."LocCostAdj", '') IN ('', 'NONE'))::int
         + (COALESCE(NULLIF(c."CostQualifier", ''), 'Any') = 'Any')::int, c."Index"
LIMIT 1)",
            {imp.MsrCostID, imp.DelivType, r.PA, r.BldgLoc, r.BldgType, r.BldgVint, r.CostQualifier});
        // An empty text means that no cost record matched. Converted to a number it would be 0, so
        // it is caught here with the location named.
        ASSERT_FALSE(expected.isEmpty()) << r.BldgLoc.toStdString();
        EXPECT_DOUBLE_EQ(r.Msr_UnitCost, expected.toDouble())
            << r.BldgType.toStdString() << " " << r.BldgLoc.toStdString();
        // Five compared rows are enough, as each costs a query. The check after the loop demands
        // that all five were found, so the test cannot pass by skipping rows.
        if (++checked == 5)
            break;
    }
    EXPECT_EQ(checked, 5);
}

// The life records come ordered by life ID, building type and start date: on a tie of the best
// match the earlier record wins, so the building type orders before the date.
TEST_F(DemoCevStorage, LifeRecordsAreOrderedByIdBuildingTypeAndStartDate) {
    // The sample records exist only inside this transaction. openCevTables reads them over the
    // same connection, which sees its own uncommitted rows, and the rollback removes them again
    // while the loaded tables stay in memory.
    super.exec("BEGIN");
    super.exec(R"(INSERT INTO costeff."EUL_basis" ("EUL_ID", "StartDate", "BldgType", "BldgLoc", "EUL_Yrs",
                  "RUL_Yrs") VALUES ('ZZ-ORDER', '2005-01-01', 'Com', 'Any', 10, 3),
                  ('ZZ-ORDER', '2010-01-01', 'Any', 'CZ01', 20, 6), ('ZZ-ORDER', '2001-01-01', 'Com', 'CZ02', 30, 9))");
    CevTables own;
    openCevTables(super, own);
    super.exec("ROLLBACK");
    QStringList order;
    const int id = own.eul.fieldIndex("EUL_ID");
    for (int row = 0; row < own.eul.recordCount(); ++row) {
        // Translates a position in the table's order into the record number that the field reads
        // expect.
        const int r = own.eul.recordAt(row);
        if (own.eul.asString(r, id) == "ZZ-ORDER")
            order << own.eul.field("BldgType").asString(r) + " " + own.eul.field("StartDate").asString(r);
    }
    // The rows were inserted in another order. Sorting by date alone would put "Any 2010-01-01"
    // last; it comes first because the building type is compared before the date, and the date
    // then orders the two "Com" records.
    EXPECT_EQ(order, (QStringList{"Any 2010-01-01", "Com 2001-01-01", "Com 2005-01-01"}));
}

// Replacing stored rows appends "; DEL existing data" to the status text of the run.
TEST_F(DemoCevStorage, ReplacingStoredRowsAppendsToTheStatusText) {
    CevServices services;
    services.connection = &operatorDb;
    services.userLevel = kCevOperatorLevel;
    QStringList statuses;
    services.status = [&statuses](const QString& text) { statuses << text; };
    CevValues values(services, *inputs);
    const QString forced = "Force recalc of CEV values from source tables: ImplementationID:" + imp.ImpID +
                           ", PA: " + imp.ImpPA + ", StartDate: " + imp.StartDateStr;
    // SetUp has removed the stored rows, so the first load has nothing to delete and reports the
    // plain text alone.
    ASSERT_TRUE(values.LoadCEValues(imp, true, true));
    EXPECT_EQ(statuses, QStringList{forced});
    ASSERT_GT(storedRows(), 0);
    statuses.clear();
    ASSERT_TRUE(values.LoadCEValues(imp, true, true));
    // The second load finds the rows of the first. The text is sent once as before and once more
    // with the addition, so two messages arrive.
    EXPECT_EQ(statuses, (QStringList{forced, forced + "; DEL existing data"}));
}

TEST_F(DemoCevStorage, StoredRowsReloadAsTheSameGridAndReplaceTheOldOnes) {
    const CevResult result = calculate(imp);
    ASSERT_FALSE(result.rows.empty());
    const int n = static_cast<int>(result.rows.size());

    const CevStoreResult first = AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey, result.rows, run);
    EXPECT_TRUE(first.committed);
    EXPECT_EQ(first.deleted, 0);
    EXPECT_EQ(first.stored, n);
    // Counted over the superuser's session, which sees the rows only once the operator's
    // transaction has committed.
    EXPECT_EQ(storedRows(), n);

    DataSet stored;
    LoadCEValuesFromDB(db, imp.ImpKey, stored);
    std::vector<QStringList> reloaded = cevCellsOf(stored);
    std::vector<QStringList> shownCells;
    for (const CEVrec& r : result.rows)
        shownCells.push_back(cevRowCells(r));
    // Rows come back from the database in no order the test relies on, so both sides are sorted
    // and compared as sets of grid lines.
    std::sort(reloaded.begin(), reloaded.end());
    std::sort(shownCells.begin(), shownCells.end());
    EXPECT_EQ(reloaded, shownCells);
    // The grid comparison is supplemented by three catalog columns read straight from the table,
    // which must hold the values of the record that was stored.
    EXPECT_EQ(value(R"(SELECT DISTINCT "ImplementationID" || '/' || "DelivType" || '/' || "MeasAppType"
FROM costeff."CEV" WHERE imp_id = $1::numeric)",
                    {imp.ImpKey}),
              imp.ImpID + "/" + imp.DelivType + "/" + imp.MeasAppType);

    // Storing the same rows again must delete n and insert n. If the old rows were not removed,
    // the count would be 2n.
    const CevStoreResult again = AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey, result.rows, run);
    EXPECT_EQ(again.deleted, n);
    EXPECT_EQ(storedRows(), n);

    // Double quotes, apostrophes and a semicolon would break a statement built by joining text;
    // the comment has to come back character for character.
    const QString note = "Cost type \"Full\"; it's PA's, 'quoted'";
    ASSERT_TRUE(
        UpdateImplementationWithCEV(operatorDb, kCevOperatorLevel, imp.ImpKey, kCevStatusPartial, note));
    EXPECT_EQ(
        value(
            R"(SELECT "CEVStatus" || '|' || "CEVComment" FROM exante."Implementation" WHERE id = $1::numeric)",
            {imp.ImpKey}),
        "Partial|" + note);
}

TEST_F(DemoCevStorage, ARefusedRowIsSkippedAndLoggedWhileTheOthersReplaceTheOldRows) {
    const CevResult result = calculate(imp);
    // Four rows are needed, because withQualifiers below labels four of them without checking the
    // size.
    ASSERT_GE(result.rows.size(), 4u);
    AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey,
                  withQualifiers(result.rows, {"Old1", "Old2", "Old3"}), run);
    ASSERT_EQ(storedQualifiers(), (QStringList{"Old1", "Old2", "Old3"}));

    QStringList log;
    // Only the log hook is set, so the lines can be counted. The context supplies the "now,PA,ID"
    // start that is checked below.
    CevRun quiet({[&](const QString& line) { log << line; }, {}, {}}, true);
    quiet.setContext({"now", imp.ImpPA, imp.ImpID});
    // The catalog ID may not be NULL: the server refuses the second row.
    std::vector<CEVrec> rows = withQualifiers(result.rows, {"New1", "New2", "New3", "New4"});
    rows[1].ImplementationID.clear();
    rows[3].ImplementationID.clear();
    // PostgreSQL aborts a transaction at a failed statement unless it is rolled back to a
    // savepoint. New3 follows the refused New2, so its presence shows that one refusal does not
    // spoil the rows after it.
    const CevStoreResult partly = AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey, rows, quiet);
    EXPECT_TRUE(partly.committed);
    EXPECT_EQ(partly.stored, 2);
    EXPECT_EQ(partly.failed, 2);
    EXPECT_EQ(storedQualifiers(), (QStringList{"New1", "New3"}));
    ASSERT_EQ(log.size(), 1); // the first refusal of the record only
    EXPECT_TRUE(log[0].startsWith("now," + imp.ImpPA + "," + imp.ImpID +
                                  ",first Error inserting into db for this "
                                  "measure"))
        << log[0].toStdString();
    // Refused rows are reported in the log and do not change the run's own comment.
    EXPECT_TRUE(quiet.comment.isEmpty());

    // Every row refused: nothing new to keep, so the old rows stay.
    for (CEVrec& r : rows)
        r.ImplementationID.clear();
    // The old rows must survive even though a replacement normally deletes them: a store without a
    // single accepted row is not committed.
    const CevStoreResult none = AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey, rows, quiet);
    EXPECT_FALSE(none.committed);
    EXPECT_EQ(none.stored, 0);
    EXPECT_EQ(storedQualifiers(), (QStringList{"New1", "New3"}));

    // A commit the server refuses leaves the old rows too.
    super.exec(R"(CREATE FUNCTION costeff.cev_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $f$
BEGIN
    IF NEW."CostQualifier" = 'RefuseAtCommit' THEN RAISE EXCEPTION 'refused at commit'; END IF;
    RETURN NEW;
END $f$)");
    // Deferred to the end of the transaction, the trigger lets both inserts succeed and raises its
    // error at COMMIT. That separates this case from a refused row: the failure surfaces as a
    // DbError instead of a count.
    super.exec(R"(CREATE CONSTRAINT TRIGGER cev_test_refuse AFTER INSERT ON costeff."CEV"
DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION costeff.cev_test_refuse())");
    EXPECT_THROW(AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey,
                               withQualifiers(result.rows, {"Fine", "RefuseAtCommit"}), quiet),
                 DbError);
    EXPECT_EQ(storedQualifiers(), (QStringList{"New1", "New3"}));
}

TEST_F(DemoCevStorage, ThePublicAccountStoresNothing) {
    const CevResult result = calculate(imp);
    ASSERT_FALSE(result.rows.empty());
    // Leaves one marked row, so that anything the attempts below delete or add would show in the
    // qualifiers.
    AddToCEVTable(operatorDb, kCevOperatorLevel, imp.ImpKey, withQualifiers(result.rows, {"Kept"}), run);

    // Below the operator level nothing is sent.
    const CevStoreResult skipped = AddToCEVTable(db, 1, imp.ImpKey, result.rows, run);
    EXPECT_FALSE(skipped.attempted);
    EXPECT_FALSE(UpdateImplementationWithCEV(db, 3, imp.ImpKey, kCevStatusSuccess, "x"));
    // And the server refuses the public account whatever level the client believes it has.
    EXPECT_THROW(AddToCEVTable(db, kCevOperatorLevel, imp.ImpKey, result.rows, run), DbError);
    EXPECT_THROW(UpdateImplementationWithCEV(db, kCevOperatorLevel, imp.ImpKey, kCevStatusSuccess, "x"),
                 DbError);
    EXPECT_EQ(storedQualifiers(), (QStringList{"Kept"}));
    // The status must still equal the value SetUp read, as neither the skipped nor the refused
    // updates may reach the catalog record.
    EXPECT_EQ(super.queryValue(R"(SELECT "CEVStatus" FROM exante."Implementation" WHERE id = $1::numeric)",
                               {imp.ImpKey}),
              status);
}

TEST_F(DemoCev, BatchRunsLogToTheLayoutFolder) {
    // The folder and its logs are deleted when the object goes out of scope, so each run starts
    // with empty logs.
    QTemporaryDir folder;
    CevServices services;
    services.connection = &db;
    services.storeResults = false;
    services.logFolder = folder.path();
    CevValues values(services, *inputs);
    // A record whose calculation fails at the qualifiers, and one that completes.
    ASSERT_FALSE(values.LoadCEValues(record("PGE00002"), true, true));
    ASSERT_TRUE(values.LoadCEValues(record("SCE00041"), true, true));
    // Splits a log into lines. Skipping empty parts drops the one that follows the final line
    // break.
    auto lines = [&](const QString& name) {
        QFile f(QDir(folder.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    };
    const QStringList cev = lines(kCevLogFile);
    // Context: date and time, PA, catalog ID, start, delivery type, application type, source.
    const QRegularExpression failed(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,PGE,PGE00002,[^,]*,DirInstall,ER,[^,]*,Did not "
        "successfully get the "
        "list of Measure Qualifiers associated with this measure: CCHILL-001$");
    // first() and last() need a list that is not empty, so an empty log has to stop the test here.
    ASSERT_FALSE(cev.isEmpty());
    EXPECT_TRUE(failed.match(cev.first()).hasMatch()) << cev.first().toStdString();
    const QRegularExpression completed(",SCE,SCE00041,[^,]*,UpDeemed,ER,[^,]*,Completed$");
    EXPECT_TRUE(completed.match(cev.last()).hasMatch()) << cev.join("\n").toStdString();
    const QStringList time = lines(kCevTimeLogFile);
    QStringList steps;
    // Cuts off the first field of each line, the part that changes from run to run, and keeps the
    // step name.
    for (const QString& line : time)
        steps << line.section(',', 1);
    // Three steps for each of the two records. The failed one logs its end as well, so starts and
    // ends stay paired.
    EXPECT_EQ(steps, (QStringList{"LoadApplicValues Start", "LoadApplicValues End", "GetCEVValues End",
                                  "LoadApplicValues Start", "LoadApplicValues End", "GetCEVValues End"}));
}
