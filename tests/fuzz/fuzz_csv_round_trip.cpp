// Fuzz target of the CSV writer through the local data reader: a row the program writes to a CSV
// file reads back, field for field, as the values it held. The line begins with an index, as a
// local measure file's lines do: a line whose first text begins with "!", "$" or ";" is a comment.
#include "authoring/local_csv_reader.h"
#include "export/csv_writer.h"
#include "fuzz_support.h"

#include <QDate>
#include <cmath>
#include <cstring>

namespace {

using namespace vanto;
using fuzz::require;

constexpr const char* kTarget = "CSV round trip";

const std::vector<FieldInfo>& rowFields() {
    static const std::vector<FieldInfo> fields{
        {"Index", FieldType::Integer}, {"ID", FieldType::Text},    {"Value", FieldType::Float},
        {"Local", FieldType::Boolean}, {"Start", FieldType::Date}, {"Note", FieldType::Text},
    };
    return fields;
}

template <typename T> T bytesOf(fuzz::Input& input) {
    unsigned char bytes[sizeof(T)];
    for (unsigned char& b : bytes)
        b = input.byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A text, or null for "~"; without NUL characters, which no server text holds.
QVariant textOf(QString text) {
    text.remove(QChar(0));
    return text == QLatin1String("~") ? QVariant() : QVariant(text);
}

// What the file holds for a float: the value to 15 significant digits, as spreadsheets keep it
// (an exact tie rounded away from zero, as Qt rounds it).
double fifteenDigits(double value) {
    return QString::number(value, 'g', 15).toDouble();
}

std::string shown(const QVariant& value) {
    return value.isNull() ? std::string("NULL") : fuzz::utf8(value.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::useLocale(input.byte());
    const std::uint8_t nulls = input.byte();
    // Within the data set's integer range.
    const qint64 count = bytesOf<qint64>(input) % 9'000'000'000'000'000'000;
    double value = bytesOf<double>(input);
    // The server's float columns of these tables hold finite values, and none so near the largest
    // double that 15 digits round past it.
    if (!std::isfinite(value) || std::fabs(value) > 1e300)
        value = 0;
    const QDate start = QDate(1, 1, 1).addDays(bytesOf<std::uint32_t>(input) % 3652059);
    const QVariant id = textOf(input.piece());
    const QVariant note = textOf(input.rest());
    const QVariantList row{
        nulls & 1 ? QVariant() : QVariant(count),  id,
        nulls & 2 ? QVariant() : QVariant(value),  nulls & 4 ? QVariant() : QVariant(bool(nulls & 8)),
        nulls & 16 ? QVariant() : QVariant(start), note};

    DataSet written;
    written.openRows(rowFields(), {row});
    std::vector<CsvRowFormatter::Kind> kinds;
    QStringList names;
    const CsvExportRules rules = CsvExportRules::supportTable();
    for (const FieldInfo& field : rowFields()) {
        kinds.push_back(CsvRowFormatter::kindForFieldType(field.type, rules));
        names << field.name;
    }
    CsvRowFormatter formatter(names, kinds, rules);
    std::string line;
    formatter.appendRow(line, written, 0);
    const QString text = QString::fromStdString(line);

    const QStringList records = SplitLocalRecords(text + QStringLiteral("\r\n"));
    require(records.size() == 1, kTarget, "one line read as " + std::to_string(records.size()) + ": " + line);
    require(!SkipsLocalLine(records[0]), kTarget, "a written line is skipped: " + line);
    const QDate today(2024, 5, 3);
    LocalImportSummary summary;
    const QVariantList read = LocalLineReader(rowFields(), static_cast<int>(rowFields().size()), {}, today)
                                  .read(records[0], summary);

    const QVariantList expected{
        nulls & 1 ? 0LL : count,
        id.toString().isEmpty() ? QVariant() : id,
        nulls & 2 ? 0.0 : fifteenDigits(value),
        nulls & 4 ? false : bool(nulls & 8),
        nulls & 16 ? today : start,
        note.toString().isEmpty() ? QVariant() : note,
    };
    for (std::size_t f = 0; f < rowFields().size(); ++f) {
        const QVariant& got = read[static_cast<int>(f)];
        const QVariant& want = expected[static_cast<int>(f)];
        const bool same = want.isNull() ? got.isNull() : (!got.isNull() && got == want);
        require(same, kTarget,
                fuzz::utf8(rowFields()[f].name) + " reads back as " + shown(got) + " instead of " +
                    shown(want) + " from " + line);
    }
    return 0;
}
