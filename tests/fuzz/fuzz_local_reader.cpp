// Fuzz target of the local data file reader, where files from outside enter the program.
#include "authoring/local_csv_reader.h"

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

// Aborts instead of returning a result, since libFuzzer takes the abort as a crash and keeps the
// input; unlike assert, it still works when NDEBUG is defined.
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
    // Splitting may drop characters, such as line ends, but may not repeat any: records of 3 and 1
    // characters pass for a text of 5 and fail for one of 3.
    check(characters <= text.size(), "records hold more than the text");
    DataSet target;
    target.openRows(targetFields(), {});
    int questions = 0;
    const LocalImportSummary summary = ImportLocalLines(
        records, target, static_cast<int>(targetFields().size()), {[&questions](const QString&) {
            // False for the first 64 questions, true from the 65th; the count lives outside the
            // lambda, so it runs on through the whole import.
            return ++questions > 64; // a long run of bad fields ends the import, as a user would
        }},
        {});
    // The target was opened without rows, so its record count is what this import added.
    check(summary.rowsAdded == target.recordCount(), "rows added differ from the rows held");
    check(summary.rowsAdded <= summary.linesRead, "more rows than lines read");
    // The sum is required only of an import that ran to its end: of 10 records, 7 read and 3
    // skipped pass.
    check(summary.stopped || summary.linesRead + summary.linesSkipped == records.size(), "a record was lost");
    for (const QString& record : records) {
        qsizetype position = 0;
        // Asks for all eight fields even of a shorter record, so reads that start at its end are
        // tried too.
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
