// What the CSV writer writes, the local data reader reads back to the same values, in the
// user's locale whatever its date and number formats.
#include "authoring/local_csv_reader.h"
#include "export/csv_writer.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The writer takes its titles and kinds from this list and the reader its column types, so the
// values of a row must stand in the same order.
const std::vector<FieldInfo> kFields{{"ID", FieldType::Text},     {"Count", FieldType::Integer},
                                     {"Value", FieldType::Float}, {"Local", FieldType::Boolean},
                                     {"Start", FieldType::Date},  {"Note", FieldType::Text}};

// Formats one row without a file: the row becomes record 0 of a one-row data set, each field type
// gives a kind, and the formatter appends the text. The support table rules leave floats
// unrounded; at three significant digits 1234.5 would be written as 1230 and could not read back
// equal.
std::string writtenLine(const QVariantList& row) {
    DataSet data;
    data.openRows(kFields, {row});
    const CsvExportRules rules = CsvExportRules::supportTable();
    std::vector<CsvRowFormatter::Kind> kinds;
    QStringList names;
    for (const FieldInfo& field : kFields) {
        kinds.push_back(CsvRowFormatter::kindForFieldType(field.type, rules));
        names << field.name;
    }
    CsvRowFormatter formatter(names, kinds, rules);
    std::string line;
    formatter.appendRow(line, data, 0);
    return line;
}

} // namespace

TEST(CsvRoundTrip, ARowWrittenInTheUsersLocaleReadsBackToItsValues) {
    // The texts hold a comma, quotes and a line break, and day 4 of month 9 is still a valid date,
    // but another one, if the two are swapped.
    const QVariantList row{QStringLiteral("PGE-COM-001, \"v2\""), 42LL, 1234.5, true, QDate(1999, 9, 4),
                           QStringLiteral("line one\r\nline two")};
    struct Case {
        QLocale locale;
        std::string date; // as the file holds it
    };
    const Case cases[] = {
        {QLocale::c(), "4 Sep 1999"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "9/4/1999"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "04/09/1999"},
        {QLocale(QLocale::German, QLocale::Germany), "04.09.1999"},
        {QLocale(QLocale::French, QLocale::France), "04/09/1999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const std::string line = writtenLine(row);
        EXPECT_NE(line.find("\"" + c.date + "\","), std::string::npos) << line;
        // The line break inside the quoted note must not end the record, so one record is
        // expected.
        const QStringList records = SplitLocalRecords(QString::fromStdString(line + "\r\n"));
        ASSERT_EQ(records.size(), 1) << line;
        LocalImportSummary summary;
        const QVariantList read =
            LocalLineReader(kFields, static_cast<int>(kFields.size()), {}, QDate(2024, 5, 3))
                .read(records[0], summary);
        EXPECT_EQ(read, row) << line;
        EXPECT_EQ(summary.fieldsDefaulted, 0) << line;
    }
    // The default locale belongs to the whole process, so later tests would inherit the last
    // case's.
    QLocale::setDefault(QLocale::system());
}
