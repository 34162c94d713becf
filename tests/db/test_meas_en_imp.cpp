/*
 * Tests the rebuilding of the meas."MeasEnImp" rows of chosen measures, their download as a CSV
 * file, and the binary copy-in of a connection. The fixture works with two sessions: the
 * operator's runs the code under test, while the superuser's plants rows, sets up failures, counts
 * results and restores the demo data. Expected rows come from the impact load of the impacts tab
 * and are compared with what the update stored. Other tests make a row, a backend or the user
 * interrupt a run, and check that a measure is either replaced whole or left as it was. Runs with
 * a batch of extra connections must give the same results as runs without.
 */
#include "browse/measure_list.h"
#include "db/batch_loads.h"
#include "db/copy_rows.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "impacts/impact_list_export.h"
#include "impacts/meas_en_imp.h"
#include "model/rounding.h"
#include "support/pg_env.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace vanto;

namespace {

// The measures the tests rebuild: one or more of each calculation type, a measure left alone
// for its status and one whose qualifiers all lie outside its period.
const QStringList kMeasures{"RCLW-001",    "CCHILL-001",  "CLEDIE-002", "CLEDSIE-001",
                            "CLEDFIX-002", "CLEDFIX-001", "RFURN-001"};

// What an update should store for one measure: the rows of every listed qualifier, each loaded
// with the given vintage setting.
struct Expected {
    QString measureID;
    QStringList qualifiers; // the entries of its qualifier box
    bool allVintages;       // with the option set: Standard keeps all vintages, the rest do not
};

// The qualifiers of each group that overlap their measure's period (by the demo data's MeasQual).
const std::vector<Expected> kExpected{
    {"RCLW-001", {"Tier1_2013", "Tier1_2017", "Tier2"}, true},
    {"CCHILL-001", {"Pre2016", "Post2016"}, false},
    {"CLEDIE-002", {"Pre2016", "Post2016"}, false},
    {"CLEDSIE-001", {"None"}, false},
    {"CLEDFIX-002", {"None"}, true},
};

// Builds a parenthesised SQL list such as ('RCLW-001','RFURN-001'), with the quotes supplied by
// escapeLiteral. The list may not be empty, since IN () is not valid in PostgreSQL.
QString inList(Connection& c, const QStringList& ids) {
    QStringList quoted;
    for (const QString& id : ids)
        quoted << c.escapeLiteral(id);
    return "(" + quoted.join(',') + ")";
}

// The update as the operator, over the demo database: the rows of the measures it touches are
// kept by the superuser first and put back afterwards, with the demo data it changed.
class MeasEnImpDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale belongs to the whole process, so TearDown sets it back for the tests
        // that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::connectTo(admin, QStringLiteral("exante"));
        // A skip here ends SetUp before the temporary copies exist, but TearDown still runs. That
        // is why it looks for the kept table before it restores anything.
        if (admin.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\"").toLongLong() == 0)
            GTEST_SKIP() << "no demo data";
        // The copy must be taken before a test plants or changes a row. It is a temporary table of
        // the admin session, so that session has to stay open until TearDown has used it.
        admin.exec("CREATE TEMP TABLE kept AS SELECT * FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" IN " +
                   inList(admin, kMeasures));
        admin.exec("CREATE TEMP TABLE kept_qual AS SELECT * FROM meas.\"MeasQual\"");
        test::connectTo(db, QStringLiteral("exante"), QStringLiteral("TARNop"),
                        test::demoAccount("OperatorPassword"));
        options.notAvailable = options.statusOther = true;
        options.component = options.basis = options.measTypeOther = true;
        options.allVintages = true;
        // The services hold pointers to the fixture's own connection and options, so later changes
        // to either are seen by every list made from them.
        services.connection = &db;
        services.options = &options;
        services.report = [](const QString&) {};
        // This is a copy, unlike the pointer above: changing the fixture's options after SetUp
        // would affect the measure lists but not the update's settings.
        settings.options = options;
        // A fixed day makes LastMod predictable; it is expected as 7/4/2026 in the stored rows.
        settings.today = QDate(2026, 7, 4);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        if (!admin.isConnected())
            return;
        // The trigger has to go before the kept rows are put back, or it would refuse them or end
        // this very session when CCHILL-001 is inserted.
        admin.exec("DROP TRIGGER IF EXISTS refuse_rows ON meas.\"MeasEnImp\"");
        if (admin.queryValue("SELECT to_regclass('pg_temp.kept') IS NOT NULL").toBool()) {
            // Deleting by measure removes planted and rebuilt rows alike, so the insert that
            // follows restores exactly the rows that were kept.
            admin.exec("DELETE FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" IN " + inList(admin, kMeasures));
            admin.exec("INSERT INTO meas.\"MeasEnImp\" SELECT * FROM kept");
            // Expiry dates are put back by group and qualifier, because one test shortens the
            // period of a qualifier in the shared demo data.
            admin.exec("UPDATE meas.\"MeasQual\" q SET \"ExpiryDate\" = k.\"ExpiryDate\" FROM kept_qual k "
                       "WHERE q.\"MeasQualifierGroup\" = k.\"MeasQualifierGroup\" "
                       "AND q.\"MeasQualifier\" = k.\"MeasQualifier\"");
        }
    }

    // Loads the full measure list and narrows it with a filter. The measures keep the list's own
    // order, not the order of the ids, so tests that depend on position ask positionInList.
    std::unique_ptr<MeasureList> listOf(const QStringList& ids) {
        auto list = std::make_unique<MeasureList>(services);
        EXPECT_TRUE(list->load());
        DataSet& measures = list->measures();
        const int column = measures.fieldIndex("MeasureID");
        const QSet<QString> wanted(ids.begin(), ids.end());
        // The filter outlives this function, so it holds the wanted ids and the column number by
        // value.
        measures.setFilter("test measures", [wanted, column](const DataSet& d, int r) {
            return wanted.contains(d.asString(r, column));
        });
        measures.setFiltered(true);
        return list;
    }

    // Runs one update on a freshly loaded list, so changes made by admin beforehand are seen.
    // Callbacks and batch are optional; without a batch the loads run one statement at a time.
    MeasEnImpResult update(const QStringList& ids, const MeasEnImpCallbacks& callbacks = {},
                           BatchLoads* batch = nullptr) {
        const std::unique_ptr<MeasureList> list = listOf(ids);
        log = std::make_unique<MeasEnImpErrorLog>(dir.filePath(kMeasEnImpErrorLogName));
        DataSet impacts(&db);
        const MeasEnImpResult result = updateMeasEnImp(db, list->measures(), list->qualifiers(), impacts,
                                                       settings, *log, callbacks, batch);
        // The log object is destroyed before returning, so that logText reads a file this run has
        // finished with.
        log.reset();
        return result;
    }

    // One old row of the measure that an update must either replace or keep.
    void plantOldRow(const QString& id) {
        // No qualifier in these tests is called 'old', so counting that name later tells whether
        // the measure's earlier rows were replaced or kept.
        admin.exec("INSERT INTO meas.\"MeasEnImp\" (\"MeasureID\", \"MeasQualifier\", \"PA\") VALUES ($1, "
                   "'old', 'old')",
                   {id});
    }

    // The condition is pasted into the statement as SQL, while the id is passed as a parameter.
    // The count runs in the admin session and so sees only what the operator's session has
    // committed.
    qlonglong rowCount(const QString& id, const QString& condition = "TRUE") {
        return admin
            .queryValue("SELECT count(*) FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" = $1 AND " + condition,
                        {id})
            .toLongLong();
    }

    // The impact rows of a measure and qualifier as the impacts tab loads them (the impact load,
    // with the vintage option the test gives), as "qualifier|version|keys|values" texts.
    QStringList loadedRows(const QString& id, const QString& qualifier, bool allVintages) {
        // Options and services are copied so that the vintage setting stays within this call. The
        // copied services point to the local options, which must therefore live as long as the
        // list.
        SelectionOptions o = options;
        o.allVintages = allVintages;
        BrowseServices s = services;
        s.options = &o;
        MeasureList list(s);
        EXPECT_TRUE(list.load());
        QString message;
        // Selecting the measure and qualifier fills the panel, and the export item is then made
        // from that panel. The order matters: without this step the item would not describe the
        // requested measure.
        EXPECT_TRUE(list.loadImpMeasure(id, qualifier, message)) << message.toStdString();
        const ImpactExportItem item = impactItemFor(list.panel(), o);
        DataSet impacts(&db);
        EXPECT_TRUE(loadEnergyImpacts(impacts, item, {}).opened);
        QStringList rows;
        for (int r = 0; r < impacts.recordCount(); ++r) {
            // Qualifier and version come from the panel, the remaining keys from the impact rows.
            // The order of the parts must match storedRows, since whole texts are compared.
            QStringList v{list.panel().qualifiers.qualifier.text, list.panel().qualVersion.text};
            for (const char* f : {"PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc", "NormUnit"})
                v << impacts.field(f).asString(r);
            // The loaded values are rounded to three significant digits here, for example 0.123456
            // to 0.123. The stored ones are not rounded again, so an update that wrote full
            // precision would fail the comparison.
            for (const char* f :
                 {"APreWBkWh", "APreWBkW", "APreWBtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm"})
                v << QString::number(RoundToSignificant(3, impacts.field(f).asFloat(r)), 'g', 12);
            rows << v.join('|');
        }
        return rows;
    }

    // Reads the measure's rows in the same text form as loadedRows, but with every part from the
    // table. No order is requested, so callers must sort before comparing.
    QStringList storedRows(const QString& id) {
        DataSet stored(&admin);
        stored.setSql("SELECT * FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" = $1");
        stored.setParams({id});
        stored.open();
        QStringList rows;
        for (int r = 0; r < stored.recordCount(); ++r) {
            QStringList v;
            for (const char* f : {"MeasQualifier", "QualVersion", "PA", "BldgType", "BldgVint", "BldgHVAC",
                                  "BldgLoc", "NormUnit"})
                v << stored.field(f).asString(r);
            for (const char* f :
                 {"APreWBkWh", "APreWBkW", "APreWBtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm"})
                v << QString::number(stored.field(f).asFloat(r), 'g', 12);
            rows << v.join('|');
        }
        return rows;
    }

    // Gives the zero-based place of a measure among the filtered rows, or -1 if it is not there.
    // recordAt turns a visible row into the record number that the field access expects.
    int positionInList(const QString& id, const QStringList& ids) {
        const std::unique_ptr<MeasureList> list = listOf(ids);
        DataSet& measures = list->measures();
        for (int row = 0; row < measures.recordCount(); ++row)
            if (measures.field("MeasureID").asString(measures.recordAt(row)) == id)
                return row;
        return -1;
    }

    // A log that cannot be opened fails the expectation and gives an empty text, so the calling
    // test continues to its own checks.
    QString logText() {
        QFile f(dir.filePath(kMeasEnImpErrorLogName));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }

    Connection admin;
    Connection db;
    SelectionOptions options;
    BrowseServices services;
    MeasEnImpSettings settings;
    QTemporaryDir dir;
    // Exists only while update runs; it is empty before and after.
    std::unique_ptr<MeasEnImpErrorLog> log;
};

// The copy-in of the data-access layer, in the tests' own database.
TEST(ConnectionCopyIn, SendsBinaryRowsAfterTheStatementsBeforeAndNamesARejectedRow) {
    Connection c;
    test::connectScratch(c);
    // The check on the date lets the server refuse a row that is well formed, which is needed for
    // the rejected-row part below.
    c.exec("CREATE TEMP TABLE copied (t text, x float8, d date CHECK (d < '2100-01-01'))");
    CopyRows rows;
    // The rows cover a tab inside a text, a letter outside ASCII, a negative number, and a row in
    // which every column is null.
    const std::vector<std::tuple<QString, std::optional<double>, QDate>> values{
        {"a\tb", 1.5, QDate(2015, 7, 4)},
        {QString(), std::nullopt, QDate()},
        {"ä", -0.25, QDate(1999, 12, 31)}};
    for (const auto& [t, x, d] : values) {
        rows.textOrNull(t);
        rows.number(x);
        rows.date(d);
        rows.endRow();
    }
    // The statements before the COPY travel in the same text, so the BEGIN opens the transaction
    // that the copy runs in. The call returns the number of copied rows and leaves the transaction
    // open; committing is up to the caller.
    EXPECT_EQ(c.copyIn("BEGIN; DELETE FROM copied; COPY copied FROM STDIN (FORMAT binary)", rows.stream()),
              3);
    EXPECT_TRUE(c.inTransaction());
    c.commit();
    // concat_ws leaves out nulls, which would shift the columns, so each is turned into the word
    // NULL first. Ordering by x gives -0.25, then 1.5, then the null row.
    EXPECT_EQ(c.queryValue("SELECT string_agg(concat_ws('|', coalesce(t, 'NULL'), coalesce(x::text, 'NULL'), "
                           "coalesce(d::text, 'NULL')), ';' ORDER BY x NULLS LAST) FROM copied")
                  .toString(),
              QString("ä|-0.25|1999-12-31;a\tb|1.5|2015-07-04;NULL|NULL|NULL"));

    // The second row breaks the check: nothing of the copy is kept, and the row is named.
    CopyRows bad;
    // 2020 passes the check and 2200 breaks it, so the refused row is the second and not simply
    // the first one sent.
    for (const QDate& d : {QDate(2020, 1, 1), QDate(2200, 1, 1)}) {
        bad.text(std::string_view("new"));
        bad.number(9.0);
        bad.date(d);
        bad.endRow();
    }
    // The start value is no valid row number, so the 2 expected below can only have been set by
    // the call.
    std::int64_t rejected = -1;
    try {
        c.copyIn("BEGIN; COPY copied FROM STDIN (FORMAT binary)", bad.stream(), &rejected);
        ADD_FAILURE() << "the check let the row in";
    } catch (const DbError& e) {
        // 23514 is PostgreSQL's code for a violated check constraint, which rules out a failure
        // for another reason such as a malformed stream.
        EXPECT_EQ(e.code(), "23514");
    }
    // Rows are counted from 1, and rowText takes the same numbering, so the reported number can be
    // passed on directly.
    EXPECT_EQ(rejected, 2);
    EXPECT_EQ(bad.rowText(rejected), "new,9,2200-01-01");
    // The failed copy leaves its transaction aborted, and PostgreSQL refuses further queries until
    // it is rolled back. The three rows committed earlier must remain.
    c.rollback();
    EXPECT_EQ(c.queryValue("SELECT count(*) FROM copied").toLongLong(), 3);

    // A text without a COPY is refused, and the connection stays usable.
    EXPECT_THROW(c.copyIn("SELECT 1", rows.stream()), DbError);
    EXPECT_EQ(c.queryValue("SELECT 2").toLongLong(), 2);
}

TEST_F(MeasEnImpDb, EachMeasureHoldsTheRowsOfTheImpactLoadsOfAllItsQualifiers) {
    // Each measure gets a row that no load produces. If the update only added rows, this one would
    // remain and the comparison of texts would fail.
    for (const Expected& e : kExpected)
        plantOldRow(e.measureID);
    QStringList statuses;
    MeasEnImpCallbacks callbacks;
    // The callback is called with a status for each measure, and returning true lets the run go
    // on.
    callbacks.progress = [&](int, int, const QString& status) {
        statuses << status;
        return true;
    };
    QStringList ids;
    for (const Expected& e : kExpected)
        ids << e.measureID;
    const MeasEnImpResult result = update(ids, callbacks);
    EXPECT_TRUE(result.failed.isEmpty()) << logText().toStdString();
    EXPECT_EQ(result.measures, int(kExpected.size()));
    ASSERT_EQ(statuses.size(), int(kExpected.size()));
    EXPECT_EQ(statuses[0], "Currently updating 1 of 5 Msrs. (Errs:0) Press ESC (repeatedly) to quit.");

    std::int64_t total = 0;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.measureID.toStdString());
        QStringList expected;
        // The expected rows are the union over all qualifiers. RCLW-001 takes three loads with all
        // vintages, CCHILL-001 two loads without them.
        for (const QString& q : e.qualifiers)
            expected += loadedRows(e.measureID, q, e.allVintages);
        QStringList stored = storedRows(e.measureID);
        expected.sort();
        stored.sort();
        // Two empty lists would be equal, so a load that found nothing has to fail here.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(stored, expected);
        total += expected.size();
        // Who wrote the rows is left to the table's default; LastMod is the day of the update.
        EXPECT_EQ(rowCount(e.measureID, "\"EntryUser\" = 'TARNop' AND \"LastMod\" = '7/4/2026'"),
                  expected.size());
    }
    EXPECT_EQ(result.rows, total);
    // The scaled and IE measures never carry specific vintages, though their impact sets have some
    // and "AllVintages" is set; the standard measure does.
    EXPECT_EQ(rowCount("CCHILL-001", "\"BldgVint\" NOT IN ('New','Ex','Any')"), 0);
    // The source data does hold specific vintages for CCHILL-001, so the zero above shows that
    // they were left out and not that there were none.
    EXPECT_GT(admin
                  .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = "
                              "'CCHILL-001' AND \"BldgVint\" NOT IN ('New','Ex','Any')")
                  .toLongLong(),
              0);
    EXPECT_GT(rowCount("CLEDFIX-002", "\"BldgVint\" NOT IN ('New','Ex','Any')"), 0);
}

TEST_F(MeasEnImpDb, RowsCarryTheQualifiersVersionAndDatesAndTheMeasuresSource) {
    update({"RCLW-001"});
    // Tier1_2013 runs 2013-01-01 to 2016-12-31, earlier than the measure's open end; Tier2 starts
    // 2015-01-01 and has no end, so the measure's (none) stands.
    const QVariant source = admin.queryValue(
        "SELECT \"VersionSource\" FROM meas.\"MeasureExt\" WHERE \"MeasureID\" = 'RCLW-001'");
    // Comparing the count under all conditions with the count for the qualifier alone shows that
    // every row of the qualifier meets them. The check for more than zero that follows keeps 0 = 0
    // from passing.
    EXPECT_EQ(rowCount("RCLW-001", "\"MeasQualifier\" = 'Tier1_2013' AND \"QualVersion\" = 'ExAnte2013' AND "
                                   "\"StartDate\" = '2013-01-01' AND \"ExpiryDate\" = '2016-12-31'"),
              rowCount("RCLW-001", "\"MeasQualifier\" = 'Tier1_2013'"));
    EXPECT_GT(rowCount("RCLW-001", "\"MeasQualifier\" = 'Tier1_2013'"), 0);
    EXPECT_EQ(rowCount("RCLW-001", "\"MeasQualifier\" = 'Tier2' AND \"QualVersion\" = 'ExAnte2015' AND "
                                   "\"StartDate\" = '2015-01-01' AND \"ExpiryDate\" IS NULL"),
              rowCount("RCLW-001", "\"MeasQualifier\" = 'Tier2'"));
    // IS DISTINCT FROM counts a null source as different, where a plain <> would let such a row go
    // unnoticed.
    EXPECT_EQ(
        rowCount("RCLW-001", "\"VersionSource\" IS DISTINCT FROM " + admin.escapeLiteral(source.toString())),
        0);
}

TEST_F(MeasEnImpDb, NotAvailableMeasuresKeepTheirRowsAndMeasuresWithoutQualifierEntriesKeepNone) {
    plantOldRow("CLEDFIX-001");
    plantOldRow("RFURN-001");
    // More than the planted row must be there, so that the zero at the end shows existing rows
    // being removed as well.
    ASSERT_GT(rowCount("RFURN-001"), 1);
    // RFURN-001's only qualifier now ends before the measure starts (2013-01-01).
    admin.exec("UPDATE meas.\"MeasQual\" SET \"ExpiryDate\" = '2012-12-31' WHERE \"MeasQualifierGroup\" = "
               "'RFURN-001-Q'");
    const MeasEnImpResult result = update({"CLEDFIX-001", "RFURN-001"});
    // The measure left alone for its status counts as skipped. The one without qualifier entries
    // counts as updated, although its update consists only of removing rows.
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.measures, 1);
    EXPECT_EQ(rowCount("CLEDFIX-001", "\"MeasQualifier\" = 'old'"), 1);
    EXPECT_EQ(rowCount("RFURN-001"), 0);
}

TEST_F(MeasEnImpDb, ARefusedRowLeavesItsMeasureAsItWasAndTheOthersAreUpdated) {
    for (const char* id : {"RCLW-001", "CCHILL-001", "CLEDFIX-002"})
        plantOldRow(id);
    // Counted after planting, so the number includes the 'old' row and must be the same after the
    // failed update.
    const qlonglong oldRows = rowCount("CCHILL-001");
    // Only Post2016 rows are refused, while Pre2016 rows pass the trigger. An unchanged count
    // therefore shows that the delete and every insert of the measure are undone together.
    admin.exec("CREATE OR REPLACE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.\"MeasureID\" = 'CCHILL-001' AND NEW.\"MeasQualifier\" = 'Post2016' THEN "
               "RAISE EXCEPTION 'refused for the test'; END IF; RETURN NEW; END $$");
    // The trigger bears the name that TearDown drops; another name would leave it on the shared
    // table after the test.
    admin.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON meas.\"MeasEnImp\" FOR EACH ROW "
               "EXECUTE FUNCTION pg_temp.refuse()");
    QStringList statuses;
    MeasEnImpCallbacks callbacks;
    callbacks.progress = [&](int, int, const QString& status) {
        statuses << status;
        return true;
    };
    const MeasEnImpResult result = update({"RCLW-001", "CCHILL-001", "CLEDFIX-002"}, callbacks);
    EXPECT_EQ(result.failed, QStringList{"CCHILL-001"});
    EXPECT_EQ(result.measures, 2);
    EXPECT_EQ(rowCount("CCHILL-001"), oldRows);
    EXPECT_EQ(rowCount("CCHILL-001", "\"MeasQualifier\" = 'old'"), 1);
    EXPECT_EQ(rowCount("RCLW-001", "\"MeasQualifier\" = 'old'"), 0);
    EXPECT_GT(rowCount("RCLW-001"), 0);
    EXPECT_EQ(rowCount("CLEDFIX-002", "\"MeasQualifier\" = 'old'"), 0);
    // The measures after the failed one show the error in their status.
    ASSERT_EQ(statuses.size(), 3);
    // A status is issued before its measure is written, so the failed measure itself still shows
    // no error. If it is first in the list, the three statuses show 0, 1 and 1 errors.
    const int failedAt = positionInList("CCHILL-001", {"RCLW-001", "CCHILL-001", "CLEDFIX-002"});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(statuses[i].contains(i > failedAt ? "(Errs:1)" : "(Errs:0)"))
            << statuses[i].toStdString();
    const QString text = logText();
    EXPECT_TRUE(
        text.startsWith("CCHILL-001: first Error inserting into db for this measure: CCHILL-001,Post2016,"
                        "ExAnte2016,"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("refused for the test")) << text.toStdString();
    // One line break means one log entry for the measure, however many of its rows would have been
    // refused.
    EXPECT_EQ(text.count('\n'), 1);
}

TEST_F(MeasEnImpDb, ABackendTerminatedMidMeasureLeavesItsOldRowsAndTheRunGoesOnAfterReconnecting) {
    for (const char* id : {"RCLW-001", "CCHILL-001", "CLEDFIX-002"})
        plantOldRow(id);
    const qlonglong oldRows = rowCount("CCHILL-001");
    // Client roles may not end backends (sql/grants.sql), so the trigger ends the operator's as its
    // owner, the superuser.
    admin.exec("CREATE OR REPLACE FUNCTION pg_temp.cut() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
               "AS $$ BEGIN "
               "IF NEW.\"MeasureID\" = 'CCHILL-001' THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
               "PERFORM pg_sleep(5); END IF; RETURN NEW; END $$");
    // pg_terminate_backend only sends a signal, so the sleep in the function above keeps the
    // backend from finishing the insert before it ends.
    admin.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON meas.\"MeasEnImp\" FOR EACH ROW "
               "EXECUTE FUNCTION pg_temp.cut()");
    int reconnects = 0;
    MeasEnImpCallbacks callbacks;
    // The same connection object is connected again, because the list, the impacts data set and
    // the update all refer to it. Returning true tells the run to continue.
    callbacks.reconnect = [&] {
        ++reconnects;
        db.connectToServer();
        return true;
    };
    const MeasEnImpResult result = update({"RCLW-001", "CCHILL-001", "CLEDFIX-002"}, callbacks);
    // One reconnection must be enough: the failed measure is not tried again, and the measures
    // after it use the restored session.
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(result.failed, QStringList{"CCHILL-001"});
    EXPECT_EQ(result.measures, 2);
    EXPECT_EQ(rowCount("CCHILL-001"), oldRows);
    EXPECT_EQ(rowCount("RCLW-001", "\"MeasQualifier\" = 'old'"), 0);
    EXPECT_EQ(rowCount("CLEDFIX-002", "\"MeasQualifier\" = 'old'"), 0);
    EXPECT_GT(rowCount("CLEDFIX-002"), 0);
    EXPECT_TRUE(logText().startsWith("CCHILL-001: ")) << logText().toStdString();
}

TEST_F(MeasEnImpDb, StoppingBeforeAMeasureKeepsTheWorkDoneAndTheRestAsItWas) {
    const QStringList ids{"RCLW-001", "CLEDFIX-002"};
    for (const QString& id : ids)
        plantOldRow(id);
    MeasEnImpCallbacks callbacks;
    // The number passed to the callback starts at 1, so this lets the first measure through and
    // stops the run before the second.
    callbacks.progress = [](int i, int, const QString&) { return i < 2; };
    const MeasEnImpResult result = update(ids, callbacks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.measures, 1);
    // Which measure is done before the stop depends on the list's order, so it is looked up
    // instead of being taken from the ids.
    const QString first = positionInList("RCLW-001", ids) == 0 ? "RCLW-001" : "CLEDFIX-002";
    const QString second = first == "RCLW-001" ? "CLEDFIX-002" : "RCLW-001";
    EXPECT_EQ(rowCount(first, "\"MeasQualifier\" = 'old'"), 0);
    EXPECT_EQ(rowCount(second, "\"MeasQualifier\" = 'old'"), 1);
}

// A download stopped after its first measure is not written: the earlier file stays as it was.
TEST_F(MeasEnImpDb, AStoppedDownloadLeavesTheEarlierFileAsItWas) {
    const std::unique_ptr<MeasureList> list = listOf({"CLEDFIX-002", "CLEDFIX-001"});
    DataSet impacts(&db);
    const QString file = dir.filePath("MeasEnImp.csv");
    const QByteArray earlier = "earlier,download\r\n";
    {
        // The inner block closes the file before the download starts, so the earlier content is
        // fully written by then.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    MeasEnImpCallbacks callbacks;
    // As in the stopped update, the first measure is processed and counted. Here, however, its
    // rows must not reach the file.
    callbacks.progress = [](int i, int, const QString&) { return i < 2; };
    const MeasEnImpResult result =
        downloadMeasEnImp(file, list->measures(), list->qualifiers(), impacts, settings, callbacks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.measures, 1);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    // The folder may hold nothing but the earlier file, so a stopped download must not leave a
    // partial one beside it. No update runs in this test, so there is no error log either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"MeasEnImp.csv"});
}

TEST_F(MeasEnImpDb, TheDownloadWritesTheColumnLineAndOneLinePerLoadedRow) {
    const std::unique_ptr<MeasureList> list = listOf({"CLEDFIX-002", "CLEDFIX-001"});
    DataSet impacts(&db);
    const QString file = dir.filePath("MeasEnImp.csv");
    const MeasEnImpResult result =
        downloadMeasEnImp(file, list->measures(), list->qualifiers(), impacts, settings);
    EXPECT_EQ(result.measures, 2); // NotAvailable is written too
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The file ends with a line break, which gives an empty last piece. With the column line that
    // makes two pieces that are not rows: a file of 5 rows splits into 7.
    const QStringList lines = text.split("\r\n");
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0],
              "MeasureID,MeasQualifier,QualVersion,VersionSource,LastMod,PA,BldgType,BldgVint,BldgHVAC,"
              "BldgLoc,NormUnit,APreWBkWh,APreWBkW,APreWBtherm,AStdWBkWh,AStdWBkW,AStdWBtherm,"
              "ElecImpactProfileID,GasImpactProfileID,StartDate,ExpiryDate");
    EXPECT_EQ(lines.last(), "");
    EXPECT_EQ(result.rows, lines.size() - 2);
    // A known row, its numbers rounded to three significant digits by the server.
    admin.exec("CREATE FUNCTION pg_temp.s(x float8) RETURNS text LANGUAGE sql AS "
               "$$ SELECT (round(x::numeric, 2 - floor(log(abs(x)))::int))::float8::text $$");
    // The helper above rounds by magnitude: 1234.5 has a floored logarithm of 3 and is rounded to
    // tens, giving 1230, while 0.01234 has -2 and is rounded to four decimals, giving 0.0123. The
    // lower bounds in the query keep zero away from the logarithm. Missing profile ids and the
    // open expiry date become empty texts, because concat_ws would drop a null and its comma.
    const QString expected =
        admin
            .queryValue(
                "SELECT concat_ws(',', m.\"MeasureID\", 'None', m.\"Version\", '\"' || m.\"VersionSource\" "
                "|| '\"', "
                "to_char(e.\"LastMod\", 'FMMM/FMDD/YYYY'), e.\"PA\", e.\"BldgType\", e.\"BldgVint\", "
                "e.\"BldgHVAC\", e.\"BldgLoc\", e.\"NormUnit\", pg_temp.s(e.\"APreWBkWh\"), "
                "pg_temp.s(e.\"APreWBkW\"), "
                "pg_temp.s(e.\"APreWBtherm\"), pg_temp.s(e.\"AStdWBkWh\"), pg_temp.s(e.\"AStdWBkW\"), "
                "pg_temp.s(e.\"AStdWBtherm\"), coalesce(e.\"ElecImpactProfileID\", ''), "
                "coalesce(e.\"GasImpactProfileID\", ''), to_char(m.\"StartDate\", 'FMMM/FMDD/YYYY'), '') "
                "FROM exante.\"EnergyImpact\" e JOIN meas.\"MeasureExt\" m ON m.\"EnergyImpactID\" = "
                "e.\"EnergyImpactID\" AND m.\"Version\" = e.\"Version\" WHERE m.\"MeasureID\" = "
                "'CLEDFIX-002' "
                "AND e.\"Flag\" > 0 AND e.\"BldgVint\" = 'Ex' AND abs(e.\"APreWBkWh\") > 1 AND "
                "abs(e.\"APreWBkW\") > 0.001 AND abs(e.\"AStdWBkW\") > 0.001 AND abs(e.\"APreWBtherm\") > "
                "0.001 AND "
                "abs(e.\"AStdWBtherm\") > 0.001 AND abs(e.\"AStdWBkWh\") > 1 "
                "ORDER BY e.\"PA\", e.\"BldgType\", e.\"BldgLoc\", e.\"BldgHVAC\" LIMIT 1")
            .toString();
    // If no row matched, the text would be empty, and the empty last piece of the file would then
    // satisfy the check below.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n" << lines[1].toStdString();
}

// The measures' rows of the table, every column, in one text.
QString tableRows(Connection& admin, const QStringList& ids) {
    // Casting the whole row to text covers every column, and sorting by that text makes the result
    // independent of the order in which the rows were written.
    return admin
        .queryValue("SELECT string_agg(t::text, E'\\n' ORDER BY t::text) FROM meas.\"MeasEnImp\" t "
                    "WHERE \"MeasureID\" IN " +
                    inList(admin, ids))
        .toString();
}

TEST_F(MeasEnImpDb, LoadingAheadOnExtraConnectionsWritesTheSameRowsAsOneStatementAtATime) {
    const QStringList ids = kMeasures;
    // The run without a batch sets the standard that the run with extra connections is measured
    // against.
    const MeasEnImpResult one = update(ids);
    ASSERT_TRUE(one.failed.isEmpty()) << one.failed.join(',').toStdString();
    const QString oneAtATime = tableRows(admin, ids);
    ASSERT_GT(one.rows, 0);
    // The rows of the first run are removed so that the second has to write them itself; otherwise
    // a run that did nothing would leave the expected table behind.
    admin.exec("DELETE FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" IN " + inList(admin, ids));
    // Three extra connections with a look-ahead of two statements, so loads for later measures can
    // be under way while an earlier one is written.
    BatchLoads batch(db, 3, 2);
    const MeasEnImpResult ahead = update(ids, {}, &batch);
    EXPECT_EQ(ahead.rows, one.rows);
    EXPECT_EQ(ahead.measures, one.measures);
    EXPECT_EQ(ahead.skipped, one.skipped);
    EXPECT_TRUE(ahead.failed.isEmpty());
    EXPECT_EQ(tableRows(admin, ids), oneAtATime);

    const std::unique_ptr<MeasureList> list = listOf(ids);
    DataSet impacts(&db);
    // Both downloads use the same list, impacts data set and settings, so the batch is the only
    // difference between the two files.
    const auto download = [&](const QString& name, BatchLoads* b) {
        const QString file = dir.filePath(name);
        downloadMeasEnImp(file, list->measures(), list->qualifiers(), impacts, settings, {}, b);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray first = download("one.csv", nullptr);
    // The column line and one line per measure would already give more breaks than there are ids,
    // so this guards against comparing two nearly empty files.
    EXPECT_GT(first.count('\n'), ids.size());
    // The files are compared byte for byte, so the order of the rows must agree as well, which the
    // sorted table text above does not show.
    EXPECT_EQ(download("ahead.csv", &batch), first);
}

// A load that fails on an extra connection (its backend ended by the server) fails that measure
// only: it keeps its old rows, is logged, and the others are updated.
TEST_F(MeasEnImpDb, AnExtraConnectionEndedMidBatchFailsItsMeasureOnlyAndTheRunGoesOn) {
    const QStringList ids{"RCLW-001", "CCHILL-001", "CLEDIE-002", "CLEDFIX-002"};
    for (const QString& id : ids)
        plantOldRow(id);
    // With a single extra connection there is only one backend to end, and a look-ahead of one
    // statement limits how many measures its loss can reach.
    BatchLoads batch(db, 1, 1);
    MeasEnImpCallbacks callbacks;
    callbacks.progress = [&](int i, int, const QString&) {
        // The second measure's loads are on their way or done; the third's are not yet sent.
        if (i == 2)
            admin.exec("SELECT pg_terminate_backend($1)", {batch.backendPids().front()});
        return true;
    };
    const MeasEnImpResult result = update(ids, callbacks, &batch);
    // This must stop the test when it fails, since the next line takes the first entry and the
    // list may be empty.
    ASSERT_EQ(result.failed.size(), 1) << result.failed.join(',').toStdString();
    const QString ended = result.failed.front();
    // The second or the third in list order, whichever the ended backend was loading.
    EXPECT_TRUE(positionInList(ended, ids) == 1 || positionInList(ended, ids) == 2) << ended.toStdString();
    EXPECT_EQ(result.measures, 3);
    EXPECT_EQ(rowCount(ended, "\"MeasQualifier\" = 'old'"), 1);
    for (const QString& id : ids) {
        // The measure that failed varies from run to run, so it is left out here; each of the
        // other three must have lost its 'old' row.
        if (id == ended)
            continue;
        EXPECT_EQ(rowCount(id, "\"MeasQualifier\" = 'old'"), 0) << id.toStdString();
    }
    EXPECT_TRUE(logText().startsWith(ended + ": ")) << logText().toStdString();
}

// A row refused on the batch's writing connection: that measure keeps its old rows and is
// logged with the refused row; the measures written before and after it are updated.
TEST_F(MeasEnImpDb, ARowRefusedOnTheWritingConnectionFailsItsMeasureOnly) {
    const QStringList ids{"RCLW-001", "CCHILL-001", "CLEDIE-002", "CLEDFIX-002"};
    for (const QString& id : ids)
        plantOldRow(id);
    const qlonglong oldRows = rowCount("CCHILL-001");
    // The same refusal as in the test without a batch, so that both ways of writing are held to
    // the same outcome.
    admin.exec("CREATE OR REPLACE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.\"MeasureID\" = 'CCHILL-001' AND NEW.\"MeasQualifier\" = 'Post2016' THEN "
               "RAISE EXCEPTION 'refused for the test'; END IF; RETURN NEW; END $$");
    admin.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON meas.\"MeasEnImp\" FOR EACH ROW "
               "EXECUTE FUNCTION pg_temp.refuse()");
    // No callbacks are passed with this batch, so the run has to get past the refused row without
    // a reconnect.
    BatchLoads batch(db, 2);
    const MeasEnImpResult result = update(ids, {}, &batch);
    EXPECT_EQ(result.failed, QStringList{"CCHILL-001"});
    EXPECT_EQ(result.measures, 3);
    EXPECT_EQ(rowCount("CCHILL-001"), oldRows);
    EXPECT_EQ(rowCount("CCHILL-001", "\"MeasQualifier\" = 'old'"), 1);
    for (const char* id : {"RCLW-001", "CLEDIE-002", "CLEDFIX-002"}) {
        EXPECT_EQ(rowCount(id, "\"MeasQualifier\" = 'old'"), 0) << id;
        // The 'old' row being gone could also mean that the measure was merely emptied, so new
        // rows must be present too.
        EXPECT_GT(rowCount(id), 0) << id;
    }
    const QString text = logText();
    EXPECT_TRUE(
        text.startsWith("CCHILL-001: first Error inserting into db for this measure: CCHILL-001,Post2016,"))
        << text.toStdString();
    EXPECT_EQ(text.count('\n'), 1);
}

} // namespace
