/*
 * Compares CSV exports byte for byte against a live exante database. One half sets
 * exportQueryToCSV, which streams rows from the server, beside ExportDataSetToCSV, which writes
 * rows already loaded into a DataSet, and takes the second as the reference. The other half
 * exports the impacts of a whole measure list, with one statement at a time or with BatchLoads on
 * extra connections. Both halves also stop or break an export midway and check that the earlier
 * file is untouched and the main connection still works or can be reopened.
 */
#include "browse/measure_list.h"
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "export/csv_writer.h"
#include "impacts/impact_list_export.h"
#include "model/impact_query.h"
#include "support/pg_env.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vanto;

namespace {

// Every kind of column the server sends as text: quotes, commas and line breaks in texts,
// NULLs, double and single floats (rounded), exact numerics (as they are), Booleans, dates,
// times, integers, non-ASCII text and an HTMLtext column that is never written.
const QString kMixedQuery = QStringLiteral(
    "SELECT * FROM (VALUES "
    "('He said \"hi\"', 'a,b' || E'\\r\\n' || 'c', 0.0004567::float8, 123456::float8, 1.5::float4, "
    "12.34567::numeric, true, DATE '2016-01-31', TIMESTAMP '2016-01-31 13:45:00', 42::int, 'Größe', "
    "'<b>x</b>'), "
    "('', NULL, NULL, -1234.5::float8, NULL, NULL, false, NULL, NULL, NULL, NULL, NULL), "
    "('LED', '', 0.0::float8, 1e-7::float8, 0.012345::float4, 0::numeric, NULL, DATE '2020-01-01', NULL, 0, "
    "'', '')"
    ") AS t(\"Name\", \"Note\", \"kWh\", \"Big\", \"Real4\", \"Exact\", \"Active\", \"Day\", \"At\", "
    "\"Count\", "
    "\"Text\", \"HTMLtext\")");

// A comma follows the last title too, and data lines end the same way. HTMLtext is missing because
// that column is left out.
const std::string kMixedTitles =
    "\"Name\",\"Note\",\"kWh\",\"Big\",\"Real4\",\"Exact\",\"Active\",\"Day\",\"At\",\"Count\",\"Text\",\r\n";
// Floats are cut to three significant digits, so 123456 becomes 123000 and 0.012345 becomes
// 0.0123, while the numeric 12.34567 keeps all its digits. A NULL float is written as 0, but a
// NULL numeric, integer, Boolean or date as an empty text. Quotes are doubled and a line break
// inside a text is kept.
const std::string kMixedRows =
    "\"He said "
    "\"\"hi\"\"\",\"a,b\r\nc\",\"0.000457\",\"123000\",\"1.5\",\"12.34567\",\"True\",\"31 Jan 2016\","
    "\"31 Jan 2016 13:45:00\",\"42\",\"Größe\",\r\n"
    "\"\",\"\",\"0\",\"-1230\",\"0\",\"\",\"False\",\"\",\"\",\"\",\"\",\r\n"
    "\"LED\",\"\",\"0\",\"1E-07\",\"0.0123\",\"0\",\"\",\"1 Jan 2020\",\"\",\"0\",\"\",\r\n";

// Opens without text mode, so line ends arrive as stored and CRLF can be compared. A file that
// can't be opened fails the test but still returns an empty string. The name hides the POSIX
// function inside this namespace, hence the ::read further down.
std::string read(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll().toStdString();
}

class CsvExportDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts contain English month names and decimal points, so the default locale
        // is fixed for the test. The setting is process-wide, which is why TearDown puts the
        // system locale back.
        QLocale::setDefault(QLocale::c());
        test::connectTo(db, QStringLiteral("exante"));
        header.databaseName = "exante";
        header.userName = "rezavavev";
        header.programCaption = "VANTO v.2.4.7 (test)";
        // A fixed time keeps the header block the same on every run, so whole files can be
        // compared.
        header.createdAt = QDateTime(QDate(2024, 5, 3), QTime(13, 2, 3));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Uses the same function as the code under test, so it proves where the header stands, not its
    // wording; the measure-list test below spells that out.
    std::string headerOf(const QString& label) const { return csvHeaderBlock(header, label); }

    // The reference route: the query is opened in a DataSet first and written from there, under
    // the same label and header as the streamed export.
    void exportViaDataSet(const QString& sql, const QString& file, bool append,
                          const CsvExportRules& rules = {}) {
        DataSet ds(&db);
        ds.setSql(sql);
        ds.open();
        ExportDataSetToCSV(file, append, ds, "dbgMixed", header, rules);
    }

    bool hasDemoData() { return db.queryValue("SELECT count(*) FROM meas.\"MeasureExt\"").toLongLong() > 0; }

    Connection db;
    CsvHeaderInfo header;
    QTemporaryDir dir;
};

TEST_F(CsvExportDb, StreamedRowsAreWrittenByteForByteAsTheDataSetExportWritesThem) {
    const CsvStreamResult result =
        exportQueryToCSV(db, kMixedQuery, {}, path("stream.csv"), false, "dbgMixed", header);
    EXPECT_EQ(result.rows, 3);
    EXPECT_FALSE(result.stopped);
    exportViaDataSet(kMixedQuery, path("dataset.csv"), false);
    // An export ends with an empty line after the last data line, hence the extra CRLF.
    const std::string expected = headerOf("dbgMixed") + kMixedTitles + kMixedRows + "\r\n";
    EXPECT_EQ(read(path("stream.csv")), expected);
    EXPECT_EQ(read(path("dataset.csv")), expected);
}

TEST_F(CsvExportDb, StreamedAppendAndSupportRulesMatchTheDataSetExport) {
    // The first pass creates both files and the second appends to them, so each ends up holding
    // two exports.
    for (const bool append : {false, true}) {
        exportQueryToCSV(db, kMixedQuery, {}, path("stream.csv"), append, "dbgMixed", header,
                         CsvExportRules::supportTable());
        exportViaDataSet(kMixedQuery, path("dataset.csv"), append, CsvExportRules::supportTable());
    }
    const std::string text = read(path("stream.csv"));
    EXPECT_EQ(text, read(path("dataset.csv")));
    // The second export appended an empty line and the data lines only; floats unrounded.
    EXPECT_EQ(text.find("exante database tables"), 0u);
    // The search starts at 1 to pass over the header at position 0; a second hit would mean that
    // appending had repeated it.
    EXPECT_EQ(text.find("exante database tables", 1), std::string::npos);
    // The three line ends are that of the last data line, the closing empty line of the first
    // export and the empty line that appending puts in front. Data follows at once, without
    // titles.
    EXPECT_NE(text.find("\r\n\r\n\r\n\"He said \"\"hi\"\"\",\"a,b\r\nc\",\"0.0004567\",\"123456\","),
              std::string::npos);
}

TEST_F(CsvExportDb, StreamedEnergyImpactsOfTheDemoDataMatchTheDataSetExport) {
    if (!hasDemoData())
        GTEST_SKIP() << "no demo data";
    ImpactRequest request;
    // Takes the impact ID with the most rows, and the lowest ID among equals, so the choice is the
    // same for the same data.
    request.energyImpactID = db.queryValue("SELECT \"EnergyImpactID\" FROM exante.\"EnergyImpact\" "
                                           "GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1")
                                 .toString();
    request.version =
        db.queryValue("SELECT min(\"Version\") FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1",
                      {request.energyImpactID})
            .toString();
    request.measurePA = "All";
    request.enImpCalcType = "Standard";
    request.options.allVintages = true;
    const ImpactStatement statement = energyImpactStatement(request);
    // The description holds a comma and quotes, so the extended columns go through the escaping as
    // well.
    const ExtendedMeasureInfo info{"M",   "Q",    "Desc, \"quoted\"", "Standard", "EUL", "Msr", "Std",
                                   "Pre", "QDesc"};
    const CsvExportRules rules = CsvExportRules::energyImpacts(info);
    const CsvStreamResult result =
        exportQueryToCSV(db, statement.statement.sql(), statement.statement.paramValues(), path("stream.csv"),
                         false, "EnImpact", header, rules);
    // Two nearly empty files would match too easily, so a real number of rows is required first.
    ASSERT_GT(result.rows, 10);
    DataSet ds(&db);
    ds.setSql(statement.statement.sql());
    ds.setParams(statement.statement.paramValues());
    ds.open();
    ExportDataSetToCSV(path("dataset.csv"), false, ds, "EnImpact", header, rules);
    const std::string streamed = read(path("stream.csv"));
    EXPECT_EQ(streamed, read(path("dataset.csv")));
    EXPECT_EQ(result.rows, ds.recordCount());
}

TEST_F(CsvExportDb, AStatementThatFailsChangesNoFile) {
    QFile file(path("keep.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier export\r\n");
    file.close();
    // The export is told to overwrite, yet the old text must survive, so the file may not be
    // emptied before the statement has succeeded.
    EXPECT_THROW(
        exportQueryToCSV(db, "SELECT * FROM no_such_table", {}, path("keep.csv"), false, "T", header),
        DbError);
    EXPECT_EQ(read(path("keep.csv")), "earlier export\r\n");
    EXPECT_FALSE(QFile::exists(path("new.csv")));
    EXPECT_THROW(exportQueryToCSV(db, "SELECT 1/0", {}, path("new.csv"), false, "T", header), DbError);
}

// A stopped export is not written: a part of the rows under the file's name could not be told
// from the whole. The previous file stays, a new one is not created, the connection is usable.
TEST_F(CsvExportDb, AStopRequestEndsTheExportWithoutWritingAndTheConnectionUsable) {
    const std::string previous = "\"old\",\r\n\"file\",\r\n";
    {
        QFile old(path("stop.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(previous.data(), static_cast<qint64>(previous.size()));
    }
    std::atomic_bool stop{false};
    CsvStreamControl control;
    control.stop = &stop;
    control.progressInterval = 1000;
    std::int64_t reported = 0;
    // Called after every 1000 rows, it raises the flag at 5000. The result must then be exactly
    // 5000 rows, so the flag has to be seen before another row is counted.
    control.progress = [&](std::int64_t rows) {
        reported = rows;
        if (rows == 5000)
            stop = true;
    };
    const QString sql = "SELECT g AS \"N\" FROM generate_series(1, 200000) g";
    for (const bool append : {false, true}) {
        // The pass before left the flag set, which would end this export too early.
        stop = false;
        const CsvStreamResult result =
            exportQueryToCSV(db, sql, {}, path("stop.csv"), append, "T", header, {}, control);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.rows, 5000);
        EXPECT_EQ(reported, 5000);
        EXPECT_EQ(read(path("stop.csv")), previous) << "append " << append;
        // The directory may hold the old file and nothing else, so a temporary file must be gone
        // as well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stop.csv"});
    }
    stop = false;
    EXPECT_TRUE(exportQueryToCSV(db, sql, {}, path("new.csv"), false, "T", header, {}, control).stopped);
    EXPECT_FALSE(QFile::exists(path("new.csv")));
    // Most of the 200,000 rows were not read when the export stopped; this query works only if
    // they no longer block the connection.
    EXPECT_EQ(db.queryValue("SELECT 7").toInt(), 7);
}

// The backend ended while rows stream: the export fails and the previous file, written or appended
// to, stays exactly as it was; a complete export then replaces it.
TEST_F(CsvExportDb, AFailedExportLeavesThePreviousFileAsItWas) {
    const std::string previous = "\"old\",\r\n\"file\",\r\n";
    for (const bool append : {false, true}) {
        QFile old(path("kept.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(previous.data(), static_cast<qint64>(previous.size()));
        old.close();
        // The pass before ended with its backend terminated, so each pass needs a new connection.
        test::connectTo(db, QStringLiteral("exante"));
        CsvStreamControl control;
        control.progressInterval = 5000;
        // The kill comes from a second connection because db is busy streaming. Should progress be
        // called again for rows already received, terminating a process that is gone does no harm:
        // PostgreSQL only warns.
        control.progress = [this](std::int64_t) {
            Connection admin;
            test::connectTo(admin, QStringLiteral("postgres"));
            admin.queryValue("SELECT pg_terminate_backend($1)", {db.backendPid()});
        };
        // With 3,000,000 rows and the kill at the first report after 5000, the backend ends long
        // before the result is complete.
        EXPECT_THROW(exportQueryToCSV(db, "SELECT g AS \"N\" FROM generate_series(1, 3000000) g", {},
                                      path("kept.csv"), append, "T", header, {}, control),
                     DbError);
        EXPECT_EQ(read(path("kept.csv")), previous) << "append " << append;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.csv"})
            << "no temporary file left";
    }
    test::connectTo(db, QStringLiteral("exante"));
    exportQueryToCSV(db, "SELECT 1 AS \"N\"", {}, path("kept.csv"), true, "T", header);
    // Appending to the untouched file adds an empty line, the one data line without header or
    // titles, and the closing empty line.
    EXPECT_EQ(read(path("kept.csv")), previous + "\r\n\"1\",\r\n\r\n");
}

// The peak memory of a process that streams rows rows of about 230 bytes to a file.
long peakKilobytesStreaming(const QString& file, int rows) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    // The peak of a process does not fall again, so each measurement gets a process of its own; a
    // second one in the same process could not show less than the first.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        long peak = -1;
        try {
            // The child opens its own connection, since using the parent's socket from two
            // processes would mix up their traffic.
            Connection c;
            test::connectTo(c, QStringLiteral("exante"));
            CsvHeaderInfo info;
            exportQueryToCSV(c,
                             "SELECT g, g * 0.001::float8 AS x, repeat('abcdefghij', 20) || g AS pad "
                             "FROM generate_series(1, $1::int) g",
                             {rows}, file, false, "T", info);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            // Linux reports this value in kilobytes, which the limit in the test relies on.
            peak = usage.ru_maxrss;
        } catch (...) {
        }
        const ssize_t written = write(channel[1], &peak, sizeof peak);
        // Leaves without running the exit handlers and destructors copied from the parent, which
        // could otherwise act on its test state and connection. An exception caught above leaves
        // the peak at -1, which the parent receives as a failure.
        _exit(written == sizeof peak && peak > 0 ? 0 : 1);
    }
    // While the parent keeps this end open, its read would wait forever if the child died without
    // writing; closed, the read returns 0 bytes and the peak becomes -1.
    close(channel[1]);
    long peak = -1;
    if (::read(channel[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(channel[0]);
    int status = 0;
    // Collects the ended child so that it does not remain as a zombie.
    waitpid(child, &status, 0);
    return peak;
}

TEST_F(CsvExportDb, PeakMemoryStaysFlatAsTheRowCountGrows) {
    const long small = peakKilobytesStreaming(path("small.csv"), 50000);
    const long large = peakKilobytesStreaming(path("large.csv"), 500000);
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    const qint64 largeFile = QFileInfo(path("large.csv")).size();
    EXPECT_GT(largeFile, 100'000'000); // ten times the rows, over 100 MB more text
    RecordProperty("peak_kB_50k", static_cast<int>(small));
    RecordProperty("peak_kB_500k", static_cast<int>(large));
    // Holding the rows in memory would add about as much as the file grows, over 100 MB, so a
    // limit of 20 MB tells streaming from collecting.
    EXPECT_LT(large - small, 20 * 1024)
        << "peak " << small << " kB for 50,000 rows, " << large << " kB for 500,000 rows";
}

// --- The measure-list export over the demo measures

class ImpactListDb : public CsvExportDb {
protected:
    // The base SetUp comes first because the check for demo data needs its connection. After a
    // skip the list stays null, but then the test body does not run.
    void SetUp() override {
        CsvExportDb::SetUp();
        if (!hasDemoData())
            GTEST_SKIP() << "no demo data";
        services.connection = &db;
        services.options = &options;
        list = std::make_unique<MeasureList>(services);
        ASSERT_TRUE(list->load());
        ASSERT_GT(list->rowCount(), 3);
    }

    // The impact rows of the measures' qualifiers as the program loads them, counted.
    std::int64_t expectedRows(bool allQualifiers) {
        // Counts without the exporter, by building the panel of each measure and loading its
        // impacts one after another. It moves the record position of the shared measure list and
        // does not put it back.
        std::int64_t rows = 0;
        DataSet impacts(&db);
        DataSet& measures = list->measures();
        for (int row = 0; row < measures.recordCount(); ++row) {
            measures.setRecNo(row);
            MeasurePanel panel = measurePanelFor(measures, list->qualifiers(), PreferredQualifiers{}, false);
            for (int i = 0; i < panel.qualifiers.items.size(); ++i) {
                // Without allQualifiers only the qualifier that the panel preselects counts, so a
                // measure contributes one load at most.
                if (!allQualifiers && i != panel.qualifiers.selected)
                    continue;
                panel.qualifiers.selected = i;
                if (panel.qualifiers.visible)
                    applyQualifier(panel, list->qualifiers(), panel.qualifiers.items[i],
                                   RowReader(measures).date("ExpiryDate"));
                if (loadEnergyImpacts(impacts, impactItemFor(panel, options), {}).opened)
                    rows += impacts.recordCount();
            }
        }
        return rows;
    }

    // Counts every CRLF, also one inside a quoted text, so it equals the number of lines only
    // while no text contains a line break.
    static int lineCount(const std::string& text) {
        int lines = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
            ++lines;
        return lines;
    }

    // The services keep a pointer to these options and the list is built from the services.
    // Members are destroyed in reverse order, so the list goes first.
    SelectionOptions options;
    BrowseServices services;
    std::unique_ptr<MeasureList> list;
};

TEST_F(ImpactListDb, WritesTheHeaderTitlesAndEveryQualifiersRowsWithoutAClosingLine) {
    const std::int64_t expected = expectedRows(true);
    ASSERT_GT(expected, 0);
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.extendedInfo = true;
    settings.options = options;
    QStringList statuses;
    ImpactListCallbacks callbacks;
    callbacks.progress = [&](int, int, const QString& status) {
        statuses << status;
        return true;
    };
    // Starts the export from a record other than the first, to show that it still covers all
    // measures and leaves the list at record 0.
    list->measures().setRecNo(2);
    DataSet impacts(&db);
    const ImpactListResult result = ExportImpactsForMeasureList(
        path("list.csv"), list->measures(), list->qualifiers(), impacts, header, settings, callbacks);
    EXPECT_EQ(result.rows, expected);
    EXPECT_EQ(result.measures, list->rowCount());
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(list->measures().recNo(), 0);
    ASSERT_EQ(statuses.size(), list->rowCount());
    EXPECT_EQ(statuses[0],
              QStringLiteral("Currently exporting 1 of %1 measures.  Press ESC (repeatedly) to quit.")
                  .arg(list->rowCount()));

    const std::string text = read(path("list.csv"));
    // Written out in full, since this is where the wording of the header is checked. The version
    // appears as v2.4.7 though the caption has v.2.4.7.
    const std::string head = "exante database tables: Energy Impacts\r\n"
                             "This file created on 3 May 2024 13:02:03 while connected to AmazonWS-RDS as "
                             "rezavavev by VANTO (v2.4.7).\r\n"
                             "\"Program/Database Description: VANTO v.2.4.7 (test)\",\r\n"
                             "\r\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    std::string titles;
    for (const QString& t : impactResultColumns() + extendedMeasureInfoTitles())
        titles += "\"" + t.toStdString() + "\",";
    EXPECT_EQ(text.substr(head.size(), titles.size() + 2), titles + "\r\n");
    // Four header lines, one line of titles and one line per impact row.
    EXPECT_EQ(lineCount(text), 4 + 1 + expected);
    // Two line ends in a row would be a closing empty line, which the query export writes and this
    // one does not.
    EXPECT_NE(text.substr(text.size() - 4), "\r\n\r\n"); // no closing empty line
}

TEST_F(ImpactListDb, AppendingAddsAnEmptyLineAndDataLinesOnly) {
    ImpactListExportSettings settings;
    settings.options = options;
    DataSet impacts(&db);
    ExportImpactsForMeasureList(path("a.csv"), list->measures(), list->qualifiers(), impacts, header,
                                settings);
    const std::string first = read(path("a.csv"));
    settings.append = true;
    const ImpactListResult second = ExportImpactsForMeasureList(
        path("a.csv"), list->measures(), list->qualifiers(), impacts, header, settings);
    const std::string both = read(path("a.csv"));
    // Finds the title line by one of its titles and steps past its line end, so the rest of the
    // first file is data lines only.
    const std::size_t titlesEnd = first.find("\r\n", first.find("\"EnergyImpactID\"")) + 2;
    EXPECT_EQ(both, first + "\r\n" + first.substr(titlesEnd));
    EXPECT_EQ(second.rows, expectedRows(false));
}

// Stopped before the second measure: the first was loaded, but the file is not written.
TEST_F(ImpactListDb, ProgressAnsweringFalseStopsWithoutWritingTheFile) {
    ImpactListExportSettings settings;
    settings.options = options;
    ImpactListCallbacks callbacks;
    // Measures are numbered from 1, so the call for the first answers true and the one for the
    // second false. One measure is then finished, which is what the result reports.
    callbacks.progress = [](int m, int, const QString&) { return m < 2; };
    DataSet impacts(&db);
    const ImpactListResult result = ExportImpactsForMeasureList(
        path("s.csv"), list->measures(), list->qualifiers(), impacts, header, settings, callbacks);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.measures, 1);
    EXPECT_GT(result.rows, 0);
    EXPECT_FALSE(QFile::exists(path("s.csv")));
    // Rows of the first measure had been loaded, yet neither the file nor a temporary one may be
    // left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(list->measures().recNo(), 0);
}

// The same export twice, the second loading ahead on extra connections: the files are equal
// byte for byte, with every qualifier, the extended info, all vintages and a filter on the rows.
TEST_F(ImpactListDb, LoadingAheadOnExtraConnectionsWritesTheSameFileAsOneStatementAtATime) {
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.extendedInfo = true;
    settings.options = options;
    settings.options.allVintages = true;
    // The two modes differ only in the batch pointer: null loads one statement at a time,
    // otherwise the batch loads ahead.
    const auto exportWith = [&](const QString& name, BatchLoads* batch) {
        DataSet impacts(&db);
        const ImpactListResult result = ExportImpactsForMeasureList(
            path(name), list->measures(), list->qualifiers(), impacts, header, settings, {}, batch);
        EXPECT_EQ(result.measures, list->rowCount());
        return read(path(name));
    };
    const std::string oneAtATime = exportWith("one.csv", nullptr);
    BatchLoads batch(db, 3, 2);
    const std::string ahead = exportWith("ahead.csv", &batch);
    // Makes sure there are more lines than measures, so that the comparison covers real data.
    EXPECT_GT(std::count(oneAtATime.begin(), oneAtATime.end(), '\n'), list->rowCount());
    // Compared as a Boolean so that a mismatch prints two sizes instead of two whole files.
    EXPECT_TRUE(ahead == oneAtATime) << "files differ: " << ahead.size() << " and " << oneAtATime.size()
                                     << " bytes";

    settings.filterText = "every other row";
    // Keeps records 0, 2, 4 and so on. As it goes by record number, loading ahead must number the
    // rows as the plain load does, or the files would differ. The same batch serves a second
    // export here.
    settings.filter = [](const DataSet&, int record) { return record % 2 == 0; };
    const std::string filtered = exportWith("one-filtered.csv", nullptr);
    EXPECT_LT(filtered.size(), oneAtATime.size());
    EXPECT_TRUE(exportWith("ahead-filtered.csv", &batch) == filtered);
}

// A backend of an extra connection ended by the server during the export: the export fails with
// the server's message and the earlier file stays as it was; nothing passes for a finished file.
TEST_F(ImpactListDb, AnExtraConnectionEndedMidBatchFailsTheExportAndLeavesThePreviousFile) {
    // The connections are ended at the first measure, so enough others must follow for the export
    // to still need them.
    ASSERT_GT(list->rowCount(), 6);
    {
        QFile earlier(path("kept.csv"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier export\r\n");
    }
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.options = options;
    BatchLoads batch(db, 2, 2);
    ImpactListCallbacks callbacks;
    int progressed = 0;
    callbacks.progress = [&](int m, int, const QString&) {
        progressed = m;
        if (m == 1) {
            // Once both extra connections are up, the server ends them.
            const auto connected = [&batch] {
                // A process ID of 0 stands for a connection that is not up yet. The loop below
                // waits for both, at most 200 times 10 ms, or 2 seconds.
                const std::vector<int> pids = batch.backendPids();
                return std::count(pids.begin(), pids.end(), 0) == 0;
            };
            for (int i = 0; i < 200 && !connected(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const int pid : batch.backendPids())
                db.exec("SELECT pg_terminate_backend($1)", {pid});
        }
        return true;
    };
    DataSet impacts(&db);
    try {
        ExportImpactsForMeasureList(path("kept.csv"), list->measures(), list->qualifiers(), impacts, header,
                                    settings, callbacks, &batch);
        ADD_FAILURE() << "the export ended as if complete";
    } catch (const DbError& e) {
        // Depending on when the loss is noticed, the error carries the server's own message or
        // only says that the connection was closed, so either is accepted.
        EXPECT_TRUE(e.message().contains("terminating connection") ||
                    e.message().contains("closed the connection"))
            << e.what();
    }
    // The failure has to surface before the last measure is reached, not after the whole list has
    // been gone through.
    EXPECT_LT(progressed, list->rowCount());
    EXPECT_EQ(read(path("kept.csv")), "earlier export\r\n");
    EXPECT_EQ(list->measures().recNo(), 0);
    // Only the extra connections were ended, so the main one must still answer.
    EXPECT_EQ(db.queryValue("SELECT 1").toLongLong(), 1);
}

} // namespace
