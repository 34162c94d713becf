#pragma once

#include "db/batch_loads.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "export/csv_file.h"
#include "export/csv_format.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vanto {

// What the header block says about where the data came from.
struct CsvHeaderInfo {
    QString databaseName;
    QString userName;
    QString programCaption; // the main window's caption: version, database and data-selection options
    QDateTime createdAt = QDateTime::currentDateTime();
};

// "3 May 2024 13:02:03": the user's short date and long time formats (without a time zone).
QString csvTimestampText(const QDateTime& when);

// Lines 1 to 3 of the header block and the empty line 4.
std::string csvHeaderBlock(const CsvHeaderInfo& info, const QString& tableLabel);
// The header of the measure-list impact export: " database tables: Energy Impacts" and the program
// named on line 2; no empty line (the caller writes it for new and appended files alike).
std::string impactListHeaderBlock(const CsvHeaderInfo& info);

// The measure panel's values written with every energy-impact row when "Include extended Measure
// info with Energy Impact table" is ticked, in the order of their titles.
struct ExtendedMeasureInfo {
    QString measureID;
    QString qualifier;
    QString measureDesc;
    QString measImpactType;
    QString measTechEULID;
    QString measTechDesc;
    QString stdTechDesc;
    QString baseTechDesc;
    QString qualifierDesc;
};
const QStringList& extendedMeasureInfoTitles();

// The data sets with rules of their own. Default: floats rounded to three significant digits,
// "HTMLtext" skipped, no extra fields.
struct CsvExportRules {
    bool roundFloats = true;
    bool skipHtmlText = true;
    // The energy impacts with the extended measure info.
    std::optional<ExtendedMeasureInfo> extendedInfo;
    // The measure definitions: the qualifier data set whose versions and qualifiers follow each
    // measure of a qualifier group. It is left filtered to the last group written.
    DataSet* measureQualifiers = nullptr;

    // The support-table data set: floats in their plain text form, unrounded.
    static CsvExportRules supportTable();
    static CsvExportRules energyImpacts(std::optional<ExtendedMeasureInfo> info);
    static CsvExportRules measureDefinitions(DataSet& qualifiers);
};

// How the cells of one result are written, decided once from its columns, and the line builder
// both the data-set export and the streaming export use.
class CsvRowFormatter {
public:
    // PaddedText: fixed-length characters, written without the blanks the server pads them with
    // (as a data set holds them).
    enum class Kind { Text, PaddedText, Boolean, RoundedFloat, PlainFloat, Date, DateTime };
    struct Column {
        int source = 0;
        Kind kind = Kind::Text;
    };
    // Extra fields after the columns of every line (the two special data sets).
    class Extras;

    CsvRowFormatter(const QStringList& names, const std::vector<Kind>& kinds, const CsvExportRules& rules,
                    const QLocale& locale = QLocale());
    ~CsvRowFormatter();

    static Kind kindForFieldType(FieldType type, const CsvExportRules& rules);
    static Kind kindForTypeOid(unsigned oid, const CsvExportRules& rules);

    void appendTitles(std::string& line) const;
    void appendRow(std::string& line, const DataSet& dataSet, int record);
    void appendRow(std::string& line, const ResultRow& row);
    // Called once the last row is written.
    void finish();

private:
    void appendNumber(std::string& line, Kind kind, bool null, double value) const;
    // The user's text for a date or time stamp the server sent; a result holds few distinct
    // dates, and formatting one through the locale costs more than the rest of its line.
    const std::string& dateText(Kind kind, std::string_view iso);

    QStringList m_titles;
    std::vector<Column> m_columns;
    CsvNumberFormat m_numbers;
    std::unique_ptr<Extras> m_extras;
    std::string m_scratch;
    // Looked up by the server's text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using DateTexts = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
    DateTexts m_dateTexts;  // dates
    DateTexts m_stampTexts; // time stamps
};

// Writes an open data set as an export file: its visible rows in view order, each column as a
// quoted field by the rules. Creates the file with the header block and the column-title line,
// or, when append is set and the file exists, adds an empty line and the data lines only; ends
// with an empty line. The data set's controls are disabled meanwhile and it is left on its first
// row with its controls restored, also when writing fails. Throws CsvWriteError (what was
// written stays in the file) and std::logic_error when the data set is closed.
void ExportDataSetToCSV(const QString& fileName, bool append, DataSet& dataSet, const QString& tableLabel,
                        const CsvHeaderInfo& header, const CsvExportRules& rules = {});

// The streaming form of ExportDataSetToCSV for large results: rows go from the server straight
// to the file, never all held in memory, written byte for byte as the data-set export writes
// them. The file is opened only when the server has accepted the statement, so a statement that
// fails at once changes no file.
struct CsvStreamControl {
    // Checked before every row; when set the export stops and the query is cancelled. A stopped
    // export is not written: the file stays as it was before (a part of the rows under the
    // file's name could not be told from a complete export).
    const std::atomic_bool* stop = nullptr;
    // Called every progressInterval rows with the count so far.
    std::function<void(std::int64_t rows)> progress;
    std::int64_t progressInterval = 10000;
};
struct CsvStreamResult {
    std::int64_t rows = 0;
    bool stopped = false;
};
// Throws DbError and CsvWriteError.
CsvStreamResult exportQueryToCSV(Connection& connection, const QString& sql, const SqlParams& params,
                                 const QString& fileName, bool append, const QString& tableLabel,
                                 const CsvHeaderInfo& header, const CsvExportRules& rules = {},
                                 const CsvStreamControl& control = {});

// The data lines (each ended by CR LF) of a statement's rows, byte for byte as the data-set export
// writes them, built as the rows arrive: for a batch whose loaders format what they load on their
// own threads. The rules may not name a qualifier data set (its filter belongs to the caller's
// thread): std::logic_error.
RowFormat csvLinesFormat(CsvExportRules rules);

} // namespace vanto
