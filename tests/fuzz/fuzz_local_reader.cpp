// Fuzz target of the local data file reader, the one place where files from outside enter the
// program. Built with libFuzzer (-DVANTO_LIBFUZZER, clang) it explores inputs; built as a plain
// program it replays the files and folders named on its command line, so the seed corpus runs with
// every test run.
#include "authoring/local_csv_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace vanto;

// One field of every kind the reader converts.
const std::vector<FieldInfo>& targetFields() {
    static const std::vector<FieldInfo> fields{
        {"ID", FieldType::Text},        {"Count", FieldType::Integer}, {"Value", FieldType::Float},
        {"Exact", FieldType::Numeric},  {"Local", FieldType::Boolean}, {"Start", FieldType::Date},
        {"Stamp", FieldType::DateTime}, {"Note", FieldType::Text},
    };
    return fields;
}

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "local reader: %s\n", what);
        std::abort();
    }
}

void readOnce(const char* data, std::size_t size) {
    const QString text = DecodeLocalText(QByteArray(data, static_cast<qsizetype>(size)));
    const QStringList records = SplitLocalRecords(text);
    qsizetype characters = 0;
    for (const QString& record : records)
        characters += record.size();
    check(characters <= text.size(), "records hold more than the text");
    DataSet target;
    target.openRows(targetFields(), {});
    int questions = 0;
    const LocalImportSummary summary = ImportLocalLines(
        records, target, static_cast<int>(targetFields().size()), {[&questions](const QString&) {
            return ++questions > 64; // a long run of bad fields ends the import, as a user would
        }},
        {});
    check(summary.rowsAdded == target.recordCount(), "rows added differ from the rows held");
    check(summary.rowsAdded <= summary.linesRead, "more rows than lines read");
    check(summary.stopped || summary.linesRead + summary.linesSkipped == records.size(), "a record was lost");
    for (const QString& record : records) {
        qsizetype position = 0;
        for (std::size_t f = 0; f < targetFields().size(); ++f) {
            const QString field = ReadLocalField(record, position);
            check(field.size() <= record.size(), "a field longer than its record");
            check(position >= 0 && position <= record.size(), "read past the record");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readOnce(reinterpret_cast<const char*>(data), size);
    return 0;
}

#ifndef VANTO_LIBFUZZER
int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfoList entries = QFileInfo(path).isDir()
                                          ? QDir(path).entryInfoList(QDir::Files, QDir::Name)
                                          : QFileInfoList{QFileInfo(path)};
        for (const QFileInfo& entry : entries) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(entry.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            readOnce(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            ++files;
        }
    }
    std::printf("%d inputs read\n", files);
    return files > 0 ? 0 : 1;
}
#endif
