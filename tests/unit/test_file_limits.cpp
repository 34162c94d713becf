// Writers on a disk that takes no more bytes. A file-size limit makes every write past it fail as
// a full disk does (a short write, then an error), with the system's reason "File too large",
// without privileges or a disk of its own.
#include "authoring/new_measure.h"
#include "export/csv_file.h"
#include "export/workbook_builder.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vanto;

namespace {

// Files grow to `bytes` at most while it lives; the signal a write past it raises is ignored, so
// the write fails instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The system's own words for a write past the limit.
const std::string kReason = std::strerror(EFBIG);

struct WriterCase {
    const char* name;
    rlim_t limit;
    // Writes the file; returns the error text, empty when it reported success.
    std::function<std::string(const QString& path)> write;
    bool tellsWhy = true; // the writer reports the reason (the settings file only fails)
};

std::string csvLines(const QString& path, int lines) {
    try {
        CsvOutputFile out(path, false);
        for (int i = 0; i < lines; ++i)
            out.writeLine("\"a line of the export\",\"with two fields\"");
        out.close();
    } catch (const CsvWriteError& e) {
        return e.what();
    }
    return {};
}

} // namespace

// Each writer fails with the system's reason and leaves the file it would replace as it was.
TEST(FullDisk, WritersGiveTheSystemsReasonAndKeepTheOldFile) {
    const WriterCase cases[] = {
        {"CSV export, a short write inside the run", 1 << 20,
         [](const QString& p) { return csvLines(p, 60000); }},
        {"CSV export, the last block", 2000, [](const QString& p) { return csvLines(p, 100); }},
        {"new-measure file", 100,
         [](const QString& p) {
             NewMeasureDefinition d;
             d.measureId = "LOCAL-1";
             d.description = QString(300, QLatin1Char('x'));
             try {
                 SaveNewMeasure(p, d, {"Index", "MeasureID"});
             } catch (const NewMeasureFileError& e) {
                 return e.message.toStdString();
             }
             return std::string();
         }},
        {"workbook", 2000,
         [](const QString& p) {
             try {
                 WorkbookBuilder book(p);
                 WorkbookSheet& sheet = book.addSheet("Data");
                 for (int row = 1; row <= 2000; ++row)
                     sheet.writeText(row, 1, QStringLiteral("row %1 of the sheet").arg(row));
                 book.save();
             } catch (const WorkbookError& e) {
                 return std::string(e.what());
             }
             return std::string();
         }},
        {"settings file", 100,
         [](const QString& p) {
             IniFile ini(p);
             for (int i = 0; i < 50; ++i)
                 ini.writeString("Section", QStringLiteral("Key%1").arg(i), QString(20, QLatin1Char('v')));
             return ini.save() ? std::string() : std::string("not saved");
         },
         false},
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.file");
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old contents");
        }
        std::string error;
        {
            const FileSizeLimit limit(c.limit);
            error = c.write(path);
        }
        EXPECT_FALSE(error.empty()) << "the failure is reported";
        if (c.tellsWhy) {
            EXPECT_NE(error.find(kReason), std::string::npos) << error;
        }
        EXPECT_EQ(error.find("Unknown error"), std::string::npos) << error;
        EXPECT_EQ(contents(path), QByteArray("the old contents"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.file"})
            << "no temporary file left";
    }
}
