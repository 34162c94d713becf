// Fuzz target of the CEV grid's rows: the cells read into a record (ImportCEVrecord), written
// back into cells (ExportCEVrecord) and into a download line. A record written into cells reads
// back as the same record, and the download line splits back into the catalog ID and the cells.
#include "costeff/cev_table.h"
#include "fuzz_support.h"

#include <QStringList>

namespace {

using namespace vanto;
using fuzz::require;

constexpr const char* kTarget = "CEV cells";

// The fields of one CSV line as a spreadsheet reads them: a field in double quotes runs to the
// quote that is not doubled; the line ends with the comma after the last field or without one.
QStringList spreadsheetFields(const QString& line) {
    QStringList fields;
    qsizetype i = 0;
    for (;;) {
        QString field;
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            for (++i; i < line.size(); ++i) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                        ++i;
                    else
                        break;
                }
                field += line[i];
            }
            ++i; // the closing quote
        } else {
            while (i < line.size() && line[i] != QLatin1Char(','))
                field += line[i++];
        }
        fields << field;
        if (i >= line.size())
            return fields;
        if (line[i] != QLatin1Char(','))
            return {QStringLiteral("<text after a closing quote>")};
        ++i;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    fuzz::useLocale(input.byte());
    IMPdata imp;
    imp.ImpID = input.piece();
    imp.DelivType = QStringLiteral("DnDeemed");
    imp.MeasAppType = QStringLiteral("ROB");
    imp.ImpKey = QStringLiteral("4711");
    QStringList cells;
    while (!input.atEnd())
        cells << input.piece();

    const CEVrec record = cevRecordFromCells(cells, imp);
    require(record.ImplementationID == imp.ImpID && record.imp_id == 4711, kTarget,
            "the catalog fields are lost");
    const QStringList written = cevRowCells(record);
    require(written.size() == kCevGridColumns, kTarget, "a row of another width");
    require(written[kCevSeparatorColumn - 1].isEmpty(), kTarget, "the separator column holds a value");
    require(cevDataValues(record).size() == kCevGridColumns - kCevSeparatorColumn, kTarget,
            "stored values of another count");
    const QStringList again = cevRowCells(cevRecordFromCells(written, imp));
    for (int c = 0; c < kCevGridColumns; ++c)
        require(again[c] == written[c], kTarget,
                "column " + std::to_string(c + 1) + " reads back as another value: \"" +
                    fuzz::utf8(written[c]) + "\" as \"" + fuzz::utf8(again[c]) + "\"");

    if (imp.ImpID.contains(QLatin1Char('\n')) || imp.ImpID.contains(QLatin1Char('\r')))
        return 0; // a line break belongs to the record, not to this one-line check
    for (const QString& cell : written)
        if (cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r')))
            return 0;
    const QStringList fields = spreadsheetFields(cevDownloadRow(imp.ImpID, written));
    require(fields == QStringList{imp.ImpID} + written, kTarget,
            "the download line splits into other fields: " + fuzz::utf8(cevDownloadRow(imp.ImpID, written)));
    return 0;
}
