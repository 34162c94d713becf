#pragma once

#include "costeff/cev_record.h"
#include "export/csv_writer.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vanto {

class DataSet;

// A data column of the CEV grid: its title, width in pixels and the stored column it shows (empty
// for the separator column).
struct CevGridColumn {
    QString title;
    int width = 70;
    QString tableColumn;
};

inline constexpr int kCevGridColumns = 65;
inline constexpr int kCevSeparatorColumn = 9; // 1-based, always empty
inline constexpr int kCevFixedColumnWidth = 12;

// Columns 1 to 65 of the grid.
const std::vector<CevGridColumn>& cevGridColumns();
// The 68 columns of costeff."CEV" in table order.
const QStringList& cevTableColumns();

// The values of grid columns 10 to 65 in order: numbers as doubles, texts as strings.
QVariantList cevDataValues(const CEVrec& cev);
// The texts of a row: dates in the short date format, numbers in their shortest plain form
// (ExportCEVrecord); 65 cells.
QStringList cevRowCells(const CEVrec& cev);
// The record of a row's cells, with the catalog fields from the catalog record; a date that does
// not parse is left open, a number that does not parse is 0 (ImportCEVrecord).
CEVrec cevRecordFromCells(const QStringList& cells, const IMPdata& imp);
// The grid cells of the stored rows of a data set over costeff."CEV".
std::vector<QStringList> cevCellsOf(const DataSet& stored);

// A CSV field: a double quote doubled, a value holding a comma or a quote in double quotes.
QString cevCsvField(const QString& value);

struct CevDownloadHeader {
    CsvHeaderInfo info;
    QString server;
};

// The header block and the column-title line of a download (a file to be appended to names no
// record on its first line), and a data line: the catalog ID, then the 65 cells.
QStringList cevDownloadHeaderLines(const CevDownloadHeader& header, const QString& implementationId,
                                   bool append);
QString cevDownloadRow(const QString& implementationId, const QStringList& cells);

// DownLoadTable: the rows of one catalog record, appended when `append` is set and the file
// exists. A new file gets the header block and the column titles when `headers` is set, as does
// a new file that was asked to be appended to. Throws CsvWriteError.
void DownLoadTable(const QString& fileName, bool append, bool headers, const CevDownloadHeader& header,
                   const QString& implementationId, const std::vector<QStringList>& rows);

// The catalog records beyond which the filtered-list table is refused, and its message.
QString tooManyCatalogRowsMessage(int limit);
// The file name proposed for the filtered-list table: "CEV-Table_" and today's date, "/" as "-".
QString cevTableFileName(const QDate& today);

} // namespace vanto
