#pragma once

#include "db/dataset.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <utility>
#include <vector>

// The reader of local data files (the measures the new-measure wizard saves): each line's fields
// mapped by position onto the fields of an open data set and converted by the field's type. The
// rows go into the data set's pending updates only; nothing reaches the database.
namespace vanto {

// Lines shorter than this are skipped.
inline constexpr int kShortestLocalLine = 11;

// Values stored per line, by target data set; the data set's remaining fields stay empty.
inline constexpr int kLocalMeasureValues = 39;
inline constexpr int kLocalImpactValues = 29;
inline constexpr int kLocalCatalogValues = 28;

// A line is skipped when it is shorter than 11 characters or when its first character after
// blanks and double quotes is "!", "$" or ";" (the comment lines of a local measure file).
bool SkipsLocalLine(QStringView line);

// Reads the next field of a line from `position` (moved past it): a comma there is passed over,
// then blanks; a quoted field runs to its closing quote, a doubled quote inside standing for one
// quote (as the CSV writer doubles them), and blanks after it are passed over; an unquoted one
// runs to the next comma or the end of the line. Past the end every field is empty.
QString ReadLocalField(QStringView line, qsizetype& position);

// The questions of the reader; true stops the import.
struct LocalImportQuestions {
    std::function<bool(const QString& question)> stop;
};

QString BooleanDefaultQuestion(int column);
QString DateDefaultQuestion(int column);
QString LineNotTranslatedMessage(const QString& line);

// What one import did: lines read (not skipped), lines skipped, fields given a default value (bad
// numbers, booleans and dates), rows added, and whether a question stopped it.
struct LocalImportSummary {
    int linesRead = 0;
    int linesSkipped = 0;
    int fieldsDefaulted = 0;
    int rowsAdded = 0;
    bool stopped = false;
    bool operator==(const LocalImportSummary&) const = default;
};

// The status-bar line of a finished import.
QString LocalImportSummaryText(const LocalImportSummary& summary);

// Which fields of the target data set the positions of a line fill. A position may fill more than
// one field (a repeated column) or none (a value the data set has no column for); the fixed values
// go into every row read.
struct LocalLineLayout {
    std::vector<std::vector<int>> targets; // per position, the field indexes it fills
    std::vector<std::pair<int, QVariant>> fixed;
};

// The first `valuesStored` positions onto the first fields of the data set, in field order.
LocalLineLayout PositionalLayout(const std::vector<FieldInfo>& fields, int valuesStored);

// The positions of a line of a local measure file that the measure list stores, by field name.
// Empty for a position stored nowhere.
const QStringList& LocalMeasurePositionFields();

// The measure list's layout: the stored positions by field name (the pre-existing technology also
// as "BaseTechID", which the technology look-ups read), and "Status" "LocalMeasure" for every row.
// A named field the data set lacks stores nothing.
LocalLineLayout LocalMeasureLayout(const std::vector<FieldInfo>& fields);

// One line's values for the fields of the target (the rest NULL), converted
// by field type: text as read (empty: NULL); integers and numbers in the user's format, else 0;
// Booleans T/1/Y/TRUE/YES and F/0/N/FALSE/NO in any case, else the question and false; dates in
// the user's short format, month/day/year or ISO (one-digit days and months, a two-digit year
// in 1950 to 2049), else the question and today. Fields of other
// types consume nothing of the line.
class LocalLineReader {
public:
    LocalLineReader(const std::vector<FieldInfo>& fields, int valuesStored, LocalImportQuestions questions,
                    QDate today = QDate::currentDate());
    LocalLineReader(const std::vector<FieldInfo>& fields, LocalLineLayout layout,
                    LocalImportQuestions questions, QDate today = QDate::currentDate());

    // The values of one line in field order; nothing more is read once a question said stop.
    QVariantList read(QStringView line, LocalImportSummary& summary);

private:
    QVariant convert(const FieldInfo& field, int column, const QString& text, LocalImportSummary& summary);
    bool ask(const QString& question, LocalImportSummary& summary);

    std::vector<FieldInfo> m_fields;
    LocalLineLayout m_layout;
    LocalImportQuestions m_questions;
    QDate m_today;
};

// The records of a file's text, one per line (CR LF, LF and CR all end one). A double quote opens a
// quoted field only at the start of a field; a quoted field still open at the line's end runs on
// over the line break only when a later line closes it as the CSV writer does (the closing quote
// followed by a comma or a line end), else it ends with its line. A comment line is one record.
QStringList SplitLocalRecords(QStringView text);

// ImportLocalCSV over the records of a file: each line that is not skipped becomes a new row of the
// open data set (a pending insert). A row the data set refuses is reported through `report` and
// the import goes on. Stops at the first question answered "stop".
LocalImportSummary ImportLocalLines(const QStringList& lines, DataSet& target, int valuesStored,
                                    const LocalImportQuestions& questions,
                                    const std::function<void(const QString&)>& report,
                                    QDate today = QDate::currentDate());
LocalImportSummary ImportLocalLines(const QStringList& lines, DataSet& target, const LocalLineLayout& layout,
                                    const LocalImportQuestions& questions,
                                    const std::function<void(const QString&)>& report,
                                    QDate today = QDate::currentDate());

// A file's bytes as text: UTF-8 when they are valid UTF-8 (a byte-order mark dropped), else the
// Windows-1252 code page that older files and other programs on the users' machines write.
QString DecodeLocalText(const QByteArray& bytes);

// A file that cannot be read.
struct LocalFileError {
    QString message;
};

// ImportLocalCSV: the file read (DecodeLocalText) and imported. Throws
// LocalFileError when it cannot be read.
LocalImportSummary ImportLocalCSV(const QString& fileName, DataSet& target, int valuesStored,
                                  const LocalImportQuestions& questions,
                                  const std::function<void(const QString&)>& report);
LocalImportSummary ImportLocalCSV(const QString& fileName, DataSet& target, const LocalLineLayout& layout,
                                  const LocalImportQuestions& questions,
                                  const std::function<void(const QString&)>& report);

} // namespace vanto
