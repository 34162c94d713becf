// Writing a 100,000-row by 30-column sheet from a data set through the workbook builder (types,
// styles, fitted columns, temporary file and rename) against a plain program that writes the same
// cells with libxlsxwriter's constant-memory mode and nothing else, in paired alternating runs.
// Target: at most 1.1 times as long. Then the peak memory of a workbook streamed from the server
// for two row counts, each in a process of its own: it should not grow with the rows.

#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "export/workbook_sheets.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <xlsxwriter.h>

using namespace vanto;
using namespace vanto::bench;

namespace {

// Used twice at the end of main: for the printed verdict and for the exit status.
constexpr double kTargetRatio = 1.1;
// An odd count, so median() returns a real middle run: with 5 sorted values it takes index 2.
constexpr int kRounds = 5;
// Rows of the timed sheet and of the smaller streamed one; the larger streamed sheet has 4 *
// 100,000 = 400,000 rows, still under the 1,048,576 an xlsx sheet can hold.
constexpr int kRows = 100000;
// The number columns come first, at indexes 0 to 19, and the text columns follow at 20 to 29.
// timePlain picks the cell type from the index alone, so openTable must keep this order.
constexpr int kNumberColumns = 20;
constexpr int kTextColumns = 10;
// Counted from 1, while libxlsxwriter counts rows from 0: the titles go to index 6 and the first
// record to index 7.
constexpr int kTitleRow = 7;

// The values depend only on row and column, so every run of the benchmark writes the same data.
void openTable(DataSet& data) {
    std::vector<FieldInfo> fields;
    for (int c = 0; c < kNumberColumns; ++c)
        fields.push_back({QStringLiteral("Value%1").arg(c), FieldType::Float});
    for (int c = 0; c < kTextColumns; ++c)
        fields.push_back({QStringLiteral("Text%1").arg(c), FieldType::Text});
    QList<QVariantList> rows;
    rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        QVariantList row;
        // Row 2, column 1 gives 2 * 0.37 + 11.5 = 12.24.
        for (int c = 0; c < kNumberColumns; ++c)
            row << (r * 0.37 + c * 11.5);
        // The row part repeats every 977 rows: row 978, column 3 gives ITEM-1-3.
        for (int c = 0; c < kTextColumns; ++c)
            row << QStringLiteral("ITEM-%1-%2").arg(r % 977).arg(c);
        rows << row;
    }
    data.openRows(fields, rows);
}

// The clock runs from before the builder is constructed until save() returns; the builder's
// destructor runs after the time has been taken.
double timeBuilder(const DataSet& data, const QString& file) {
    const auto start = std::chrono::steady_clock::now();
    WorkbookBuilder book(file);
    CsvHeaderInfo info;
    info.userName = QStringLiteral("bench");
    writeDataSetSheet(book.addSheet(QStringLiteral("Data")), sourceTableLayout(QStringLiteral("Table"), info),
                      data);
    book.save();
    return seconds(std::chrono::steady_clock::now() - start);
}

// The same cells: the titles and every value, nothing else.
double timePlain(const DataSet& data, const QString& file) {
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so cells must be written in
    // row order: the titles first, then the outer loop over rows and the inner one over columns.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(file);
    lxw_workbook* book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    const QStringList titles = data.fieldNames();
    for (int c = 0; c < data.fieldCount(); ++c)
        worksheet_write_string(sheet, kTitleRow - 1, c, titles[c].toUtf8().constData(), nullptr);
    // One buffer serves all text cells; it is cleared before each value because appendUtf8 adds to
    // what is there.
    std::string text;
    for (int r = 0; r < data.recordCount(); ++r)
        for (int c = 0; c < data.fieldCount(); ++c) {
            if (c < kNumberColumns) {
                worksheet_write_number(sheet, kTitleRow + r, c, data.asFloat(r, c), nullptr);
            } else {
                text.clear();
                data.appendUtf8(r, c, text);
                worksheet_write_string(sheet, kTitleRow + r, c, text.c_str(), nullptr);
            }
        }
    // Closing assembles the xlsx file and frees the workbook, so it belongs inside the measured
    // time.
    workbook_close(book);
    return seconds(std::chrono::steady_clock::now() - start);
}

// Builds the same column counts as openTable: g and 19 computed numbers, then 10 texts. For c = 3
// the number column reads "g * 3.5::float8 AS v3".
QString streamedQuery(int rows) {
    QStringList columns{QStringLiteral("g")};
    for (int c = 1; c < kNumberColumns; ++c)
        columns << QStringLiteral("g * %1.5::float8 AS v%1").arg(c);
    // The space in "% 977" matters: QString::arg takes a percent sign followed directly by a digit
    // as a place marker, and this text passes through further arg calls.
    for (int c = 0; c < kTextColumns; ++c)
        columns << QStringLiteral("'ITEM-' || (g % 977) || '-%1' AS t%1").arg(c);
    return QStringLiteral("SELECT %1 FROM generate_series(1, %2) AS g")
        .arg(columns.join(QStringLiteral(", ")))
        .arg(rows);
}

// The child: one workbook streamed from the server; prints its peak memory in kB.
int streamChild(int rows) {
    Connection connection;
    // This only fills in the log-in data; connecting happens inside the try block, so that a
    // refused connection ends in exit code 2.
    setUpLocalServer(connection);
    try {
        connection.connectToServer();
        // Declared before the workbook, so the folder is removed after the workbook is destroyed.
        QTemporaryDir dir;
        WorkbookBuilder book(dir.filePath(QStringLiteral("streamed.xlsx")));
        CsvHeaderInfo info;
        writeQuerySheet(book.addSheet(QStringLiteral("Data")),
                        sourceTableLayout(QStringLiteral("Table"), info), connection, streamedQuery(rows));
        book.save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    rusage usage{};
    // The figure is the highest resident size the process has reached, so it still covers the
    // workbook although that is already destroyed here.
    getrusage(RUSAGE_SELF, &usage);
    // Standard output carries this number alone, since peakOfChild parses all of it; errors go to
    // standard error.
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

// Starts this same program in its --stream mode and returns the kB it prints, or -1 when the child
// cannot be started or reports failure.
long peakOfChild(const QString& program, int rows) {
    QProcess child;
    child.start(program, {QStringLiteral("--stream"), QString::number(rows)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "streaming %d rows failed: %s\n", rows,
                     child.readAllStandardError().constData());
        return -1;
    }
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

// Exit codes: 0 when the target ratio is met, 1 when it is missed, 2 when writing a workbook
// throws. The memory figures are printed but do not affect the code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The child must return here; going on would make it start children of its own.
    if (argc == 3 && QByteArray(argv[1]) == "--stream")
        return streamChild(QByteArray(argv[2]).toInt());

    // First, while this process is small: a child's peak memory counts what it had when started.
    const QString self = QCoreApplication::applicationFilePath();
    const long small = peakOfChild(self, kRows);
    const long large = peakOfChild(self, 4 * kRows);
    // A failed child returns -1, which skips this line only; the timing below needs no server and
    // still runs.
    if (small > 0 && large > 0)
        std::printf("peak memory streamed from the server: %d rows %.1f MB, %d rows %.1f MB (ratio %.2f)\n",
                    kRows, small / 1024.0, 4 * kRows, large / 1024.0, double(large) / double(small));

    DataSet data;
    openTable(data);
    QTemporaryDir dir;
    std::vector<double> ratios, builder, plain;
    try {
        for (int round = 0; round < kRounds; ++round) {
            double p = 0;
            double b = 0;
            // Rounds 0, 2 and 4 time the plain writer first, rounds 1 and 3 the builder, so that
            // going first does not favour one side throughout.
            if (round % 2 == 0) {
                p = timePlain(data, dir.filePath(QStringLiteral("plain.xlsx")));
                b = timeBuilder(data, dir.filePath(QStringLiteral("builder.xlsx")));
            } else {
                b = timeBuilder(data, dir.filePath(QStringLiteral("builder.xlsx")));
                p = timePlain(data, dir.filePath(QStringLiteral("plain.xlsx")));
            }
            plain.push_back(p);
            builder.push_back(b);
            // Each ratio compares two runs of the same round, taken close together, so slow
            // changes in the machine's load weigh on both.
            ratios.push_back(b / p);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workbook failed: %s\n", e.what());
        return 2;
    }
    // The median of the paired ratios, which may differ from the quotient of the two medians
    // printed below.
    const double ratio = median(ratios);
    printLoad();
    std::printf("sheet of %d rows x %d columns from a data set in memory (no server), %d paired runs\n",
                kRows, kNumberColumns + kTextColumns, kRounds);
    std::printf("workbook builder median %.3f s, plain libxlsxwriter median %.3f s\n", median(builder),
                median(plain));
    std::printf("workbook builder vs plain libxlsxwriter writing the same cells (the writer library's own "
                "floor, not psql): median time ratio %.3f (target <= %.2f) %s\n",
                ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");

    return ratio <= kTargetRatio ? 0 : 1;
}
