/*
 * Checks the path of a local CSV file into a data set: bytes are decoded, the text is cut into
 * records, each record is read field by field, and the fields are converted by type and added as
 * rows. Early tests call one stage directly, later ones chain them through ImportLocalLines or
 * ImportLocalCSV. Values that cannot be read may raise a question through a hook, where true stops
 * the import. Dates follow the process-wide default locale, so tests that depend on it set it
 * first and restore it at the end.
 */
#include "authoring/local_csv_reader.h"
#include "export/csv_format.h"
#include "support/local_rows.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The position is passed by reference, so each call starts where the one before stopped. A count
// above the number of fields gives empty strings for the rest.
QStringList fieldsOf(const QString& line, int count) {
    QStringList fields;
    qsizetype position = 0;
    for (int i = 0; i < count; ++i)
        fields << ReadLocalField(line, position);
    return fields;
}

// An open, empty data set with these fields, as a local import target.
std::unique_ptr<DataSet> target(const std::vector<FieldInfo>& fields) {
    auto ds = std::make_unique<DataSet>();
    ds->openRows(fields, {});
    return ds;
}

// The order is that of the fields in a line. Questions name a field by its one-based position, so
// Local is 4 and Start is 5 in the expected texts.
const std::vector<FieldInfo> kFields{{"ID", FieldType::Text},     {"Count", FieldType::Integer},
                                     {"Value", FieldType::Float}, {"Local", FieldType::Boolean},
                                     {"Start", FieldType::Date},  {"Note", FieldType::Text}};

struct Asked {
    QStringList questions;
    bool answer = false; // true: stop
    // The lambda captures a pointer to this object, which must stay in place and outlive the
    // import. The answer is read at call time, so it can be changed between imports.
    LocalImportQuestions questionsHook() {
        return {[this](const QString& q) {
            questions << q;
            return answer;
        }};
    }
};

} // namespace

// Lines of up to ten characters are skipped: 3 + 1 + 6 = 10 goes, one more digit makes 11 and
// stays. A longer line goes when !, $ or ; comes first after blanks and an opening quote; in "x!"
// the mark is second, so that line stays.
TEST(SkipsLocalLine, ShortLinesAndCommentLines) {
    const struct {
        const char* line;
        bool skipped;
    } cases[] = {
        {"", true},
        {"\"1\",\"ID12\"", true}, // 10 characters
        {"\"1\",\"ID123\"", false},
        {"! VANTO local measure file", true},
        {"  \"$ created 1/1/2020 by x\"", true},
        {"\";comment line of the wizard", true},
        {"\"1\",\"ID1\",\"Desc\"", false},
        {"  \"x!\",\"ID1\",\"Desc\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkipsLocalLine(QString::fromUtf8(c.line)), c.skipped) << c.line;
}

// Blanks before a field and between a closing quote and the comma are dropped, but an unquoted
// field keeps its trailing blank, as "ID1 " shows.
TEST(ReadLocalField, QuotedUnquotedDoubledQuotesAndMissingFields) {
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {R"("1","ID1","Desc")", {"1", "ID1", "Desc", ""}},
        {R"(1, ID1 ,Desc)", {"1", "ID1 ", "Desc", ""}},
        {R"("a, b" , "c",)", {"a, b", "c", "", ""}},
        {R"("say ""hi""","x",)", {"say \"hi\"", "x", "", ""}},
        {R"("",,"z")", {"", "", "z", ""}},
        {R"("unclosed)", {"unclosed", "", "", ""}}, // keeps its last character
        {R"("a""")", {"a\"", "", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldsOf(QString::fromUtf8(c.line), 4), c.fields) << c.line;
}

// CR LF, a lone CR and a lone LF each count as one line end. The line end after the last record
// adds no empty record.
TEST(SplitLocalRecords, LineBreaksEndRecordsOutsideQuotesOnly) {
    EXPECT_EQ(SplitLocalRecords(u"a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLocalRecords(u"\"x\r\ny\",\"z\"\r\n\"next\"\r\n"),
              (QStringList{"\"x\r\ny\",\"z\"", "\"next\""}));
    // Of the three quotes after hi, two make one quote character and the third closes the field,
    // so the line feed is outside quotes.
    EXPECT_EQ(SplitLocalRecords(u"\"say \"\"hi\"\"\"\nsecond"),
              (QStringList{"\"say \"\"hi\"\"\"", "second"}));
    EXPECT_EQ(SplitLocalRecords(u""), QStringList());
}

// A quote opens a quoted field only at a field's start, and a quoted field runs over a line end
// only when a later line closes it as the writer does; otherwise every line is one record.
TEST(SplitLocalRecords, AQuoteInsideAFieldOrAnUnclosedQuoteEndsNoLaterLine) {
    // What follows a quote decides whether it closes a field. In b"c it is followed by c, not by a
    // comma or line end, so the field opened one line earlier stays unclosed and both lines stand
    // alone. The quote after "the line" comes before a line end, so there the two lines are one
    // record.
    const struct {
        const char* text;
        QStringList records;
    } cases[] = {
        {"1,IMPL-A,Pipe 2\" "
         "insulation,v1,src,1/1/2013,desc,PGE,MSR-A\n2,IMPL-B\n3,IMPL-C\n4,IMPL-D\n5,IMPL-E",
         {"1,IMPL-A,Pipe 2\" insulation,v1,src,1/1/2013,desc,PGE,MSR-A", "2,IMPL-B", "3,IMPL-C", "4,IMPL-D",
          "5,IMPL-E"}},
        {"! Local measures for 4\" downlights\r\n\"1\",\"LED-1\"\r\n\"2\",\"LED-2\"\r\n",
         {"! Local measures for 4\" downlights", "\"1\",\"LED-1\"", "\"2\",\"LED-2\""}},
        {"\"; an \"unclosed comment\r\n\"1\",\"A\"", {"\"; an \"unclosed comment", "\"1\",\"A\""}},
        {"1,\"IMPL-A,desc,PGE\r\n2,IMPL-B,desc\r\n", {"1,\"IMPL-A,desc,PGE", "2,IMPL-B,desc"}},
        {"1,\"IMPL-A,desc\r\n\"2\",\"IMPL-B\"\r\n\"3\",\"IMPL-C\"",
         {"1,\"IMPL-A,desc", "\"2\",\"IMPL-B\"", "\"3\",\"IMPL-C\""}},
        {"\"a\",\"two\r\nlines\",\"b\"\r\n\"next\"", {"\"a\",\"two\r\nlines\",\"b\"", "\"next\""}},
        {"\"a\",\"ends\nthe line\"\n\"next\"", {"\"a\",\"ends\nthe line\"", "\"next\""}},
        {"\"a\",\"say \"\"hi\r\nthere\"\"\",x\r\nz", {"\"a\",\"say \"\"hi\r\nthere\"\"\",x", "z"}},
        {"\"a\",\"open\r\nb\"c,d\r\ne", {"\"a\",\"open", "b\"c,d", "e"}},
        {"1, \"x\" ,2\r\n", {"1, \"x\" ,2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLocalRecords(QString::fromUtf8(c.text)), c.records) << c.text;
}

// The catalog line with an inch mark keeps its nine fields where they are.
TEST(LocalImport, AnInchMarkInAFieldShiftsNothing) {
    const QString line = "1,IMPL-A,Pipe 2\" insulation,v1,src,1/1/2013,desc,PGE,MSR-A";
    EXPECT_EQ(fieldsOf(line, 10), (QStringList{"1", "IMPL-A", "Pipe 2\" insulation", "v1", "src", "1/1/2013",
                                               "desc", "PGE", "MSR-A", ""}));
    auto ds = target({{"Index", FieldType::Integer}, {"ID", FieldType::Text}, {"Desc", FieldType::Text}});
    // The third field also keeps these lines long enough: 2,IMPL-B,plain has 14 characters, while
    // 2,IMPL-B has 8 and would be skipped.
    const QString file = line + "\n2,IMPL-B,plain\n3,IMPL-C,plain\n4,IMPL-D,plain\n5,IMPL-E,plain\n";
    const LocalImportSummary summary = ImportLocalLines(SplitLocalRecords(file), *ds, 3, {}, {});
    EXPECT_EQ(summary.rowsAdded, 5);
    EXPECT_EQ(test::Column(*ds, "ID"), (QStringList{"IMPL-A", "IMPL-B", "IMPL-C", "IMPL-D", "IMPL-E"}));
}

TEST(DecodeLocalText, Utf8WhenValidElseWindows1252) {
    // The text is decoded as a whole: one cut sequence at the end turns all of it into
    // Windows-1252. A byte order mark is dropped, and the five bytes Windows-1252 leaves undefined
    // become the code points of the same number. Some literals are split because a hex digit after
    // an escape such as \x96 would be taken into it.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Caf\xE9", QString::fromUtf8("Caf\xC3\xA9")},
        {"Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},
        {"\xEF\xBB\xBF"
         "Caf\xC3\xA9",
         QString::fromUtf8("Caf\xC3\xA9")},
        {"\x80 5, \x93quoted\x94, 2\x96"
         "3",
         QString::fromUtf8("\xE2\x82\xAC 5, \xE2\x80\x9Cquoted\xE2\x80\x9D, 2\xE2\x80\x93"
                           "3")},
        {"na\xEFve \xC3", QString::fromUtf8("na\xC3\xAFve \xC3\x83")}, // a cut UTF-8 sequence is no UTF-8
        {"\x81\x8D\x8F\x90\x9D",
         QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeLocalText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(LocalImport, AnAnsiFileKeepsItsAccents) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ansi.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"1\",\"Caf\xE9 lighting\"\r\n");
    // Closing writes out the buffered bytes, which the import then reads through the path.
    f.close();
    auto ds = target({{"Index", FieldType::Text}, {"Desc", FieldType::Text}});
    ImportLocalCSV(path, *ds, 2, {}, {});
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->value(0, 1), QVariant(QString::fromUtf8("Caf\xC3\xA9 lighting")));
}

// Dates in the user's short format (one-digit days and months too), then month/day/year, then ISO;
// a two-digit year lands in 1950 to 2049.
TEST(LocalImport, DatesInTheUsersFormatMonthDayYearOrIso) {
    const struct {
        const char* locale;
        const char* text;
        QDate date; // invalid: refused, today
    } cases[] = {
        {"en_US", "1/4/27", QDate(2027, 1, 4)},     {"en_US", "1/4/2027", QDate(2027, 1, 4)},
        {"en_US", "12/31/49", QDate(2049, 12, 31)}, {"en_US", "1/1/50", QDate(1950, 1, 1)},
        {"en_US", "2013-01-05", QDate(2013, 1, 5)}, {"en_GB", "13/1/2013", QDate(2013, 1, 13)},
        {"en_GB", "01/04/2027", QDate(2027, 4, 1)}, {"en_GB", "4/1/27", QDate(2027, 1, 4)},
        {"en_GB", "1/13/2013", QDate(2013, 1, 13)}, // not d/M: month/day/year
        {"de_DE", "5.1.13", QDate(2013, 1, 5)},     {"de_DE", "1/1/2013", QDate(2013, 1, 1)},
        {"C", "4 Sep 1999", QDate(1999, 9, 4)}, // a month's name stays one
        {"en_US", "31/31/2020", QDate()},           {"en_US", "1/4", QDate()},
    };
    const std::vector<FieldInfo> fields{{"Start", FieldType::Date}};
    for (const auto& c : cases) {
        // Set before the reader is built, since the same text means different days: 1/4/2027 is 4
        // January in en_US, 01/04/2027 is 1 April in en_GB.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Asked asked;
        // The last argument serves as today. No case expects this day as a parsed date, so a
        // fallback cannot pass for one.
        LocalLineReader reader(fields, 1, asked.questionsHook(), QDate(1999, 9, 9));
        LocalImportSummary summary;
        const QVariantList values = reader.read(QString::fromUtf8(c.text), summary);
        EXPECT_EQ(values.value(0).toDate(), c.date.isValid() ? c.date : QDate(1999, 9, 9))
            << c.locale << " " << c.text;
        // A refused date asks once; the hook answers false, so reading goes on with the fallback
        // day.
        EXPECT_EQ(asked.questions.size(), c.date.isValid() ? 0 : 1) << c.locale << " " << c.text;
    }
    QLocale::setDefault(QLocale::system());
}

// What the CSV writer quotes reads back exactly: quotes, commas and line breaks included.
TEST(LocalImport, TheWritersFieldsReadBackExactly) {
    const QStringList values{"LED \"A19\" lamp, 9 W", "line one\r\nline two", "", "plain", "a,\"b\",c"};
    QString line;
    // No separator is added here, as QuoteCSVField supplies the comma with the field.
    for (const QString& v : values)
        line += QuoteCSVField(v);
    const QString file = "\"; comment\"\r\n" + line + "\r\n";
    const QStringList records = SplitLocalRecords(file);
    // The comment line counts as a record, because splitting filters nothing. A split at the line
    // break inside the second value would give three records.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(fieldsOf(records[1], static_cast<int>(values.size())), values);
}

TEST(LocalImport, ConversionsByFieldTypeAndDefaults) {
    QLocale::setDefault(QLocale::c());
    auto ds = target(kFields);
    Asked asked;
    // The last line has three fields for six columns, and the missing ones read as empty. Its 16
    // characters keep it from being skipped.
    const QStringList lines{
        R"(! comment line)",
        R"("M-1","12","2.5","yes","3/15/2013","note")",
        R"("M-2","x","bad","F","2014-02-01",)",
        R"("1","ID1","Desc")",
    };
    // The summary holds lines read, lines skipped, fields defaulted, rows added and the stop flag.
    // The six defaults are two from M-2 and four from the last line; an empty Note is not counted.
    const LocalImportSummary summary =
        ImportLocalLines(lines, *ds, 6, asked.questionsHook(), {}, QDate(2020, 7, 4));
    // Line 3: a bad integer and a bad float (0); line 4: "ID1" and "Desc" are no numbers, then an
    // empty Boolean and an empty date ask and default.
    EXPECT_EQ(summary, (LocalImportSummary{3, 1, 6, 3, false}));
    EXPECT_EQ(asked.questions, (QStringList{BooleanDefaultQuestion(4), DateDefaultQuestion(5)}));
    ASSERT_EQ(ds->recordCount(), 3);
    const auto row = [&ds](int record) {
        QVariantList v;
        for (int c = 0; c < ds->fieldCount(); ++c)
            v << ds->value(record, c);
        return v;
    };
    EXPECT_EQ(row(0), (QVariantList{"M-1", 12LL, 2.5, true, QDate(2013, 3, 15), "note"}));
    // An empty text is stored as null, whether the field is there but empty, as here, or missing,
    // as in the next row.
    EXPECT_EQ(row(1), (QVariantList{"M-2", 0LL, 0.0, false, QDate(2014, 2, 1), QVariant()}));
    EXPECT_EQ(row(2), (QVariantList{"1", 0LL, 0.0, false, QDate(2020, 7, 4), QVariant()}));
    EXPECT_TRUE(ds->hasPendingUpdates());
    EXPECT_EQ(ds->updateStatus(0), UpdateStatus::Inserted);
    QLocale::setDefault(QLocale::system());
}

TEST(LocalImport, OnlyTheStoredValuesAreReadAndAStopEndsTheImport) {
    QLocale::setDefault(QLocale::c());
    auto ds = target(kFields);
    Asked asked;
    // Two values stored: the Boolean and date fields are never read, so nothing is asked.
    ImportLocalLines({R"("M-1","12","2.5","ja","x","note")"}, *ds, 2, asked.questionsHook(), {});
    EXPECT_TRUE(asked.questions.isEmpty());
    EXPECT_EQ(ds->value(0, 1), QVariant(12LL));
    EXPECT_TRUE(ds->value(0, 2).isNull());
    EXPECT_TRUE(ds->value(0, 5).isNull());

    // From here the first question stops the import. No question has been asked yet, so the list
    // later holds just the one from the second call.
    asked.answer = true;
    const LocalImportSummary summary =
        ImportLocalLines({R"("M-2","1","1","ja","1/1/2013","n")", R"("M-3","1","1","T","1/1/2013","n")"}, *ds,
                         6, asked.questionsHook(), {});
    // The text ja is not accepted as a Boolean, so field 4 of M-2 asks and the answer stops the
    // import. M-2 counts as read with one defaulted field but adds no row, and M-3 is not reached.
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.rowsAdded, 0);
    EXPECT_EQ(asked.questions, QStringList{BooleanDefaultQuestion(4)});
    EXPECT_EQ(ds->recordCount(), 1) << "rows added before the stop stay, the stopped line is not added";
    EXPECT_EQ(
        LocalImportSummaryText(summary),
        QString(
            "Local data import: 1 lines read, 0 lines skipped, 1 fields defaulted, 0 rows added (stopped)."));
    QLocale::setDefault(QLocale::system());
}

TEST(LocalImport, AFileOfCommentLinesAddsNothingAndAMissingFileIsAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("local.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"; VANTO local measure file\"\r\n\"; created by the wizard\"\r\n\"; Columns: 61\"\r\n");
    f.close();
    auto ds = target(kFields);
    const LocalImportSummary summary = ImportLocalCSV(path, *ds, 6, {}, {});
    EXPECT_EQ(summary, (LocalImportSummary{0, 3, 0, 0, false}));
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_THROW(ImportLocalCSV(dir.filePath("none.csv"), *ds, 6, {}, {}), LocalFileError);
}

// Files from outside: binary bytes, NUL characters, very long lines, mixed line ends, unbalanced
// quotes and no final line end. The reader neither crashes nor reads past a record, and every
// record it does not skip becomes at most one row.
TEST(LocalImport, HostileFilesAreReadWithoutHarm) {
    QByteArray binary;
    // 37 and 256 have no common factor, so every run of 256 steps gives each byte value once. The
    // 4096 bytes hold each value 16 times, NUL, quotes and line ends included.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 37) % 256));
    const QString longLine =
        "\"" + QString(200000, QLatin1Char('x')) + "\"," + QString(100000, QLatin1Char(','));
    const QStringList inputs{
        QString::fromLatin1(binary),
        QString::fromUtf8(binary),
        QString(QChar(0)).repeated(50) + "\r\n\"a\",\"b\"" + QString(QChar(0)) + ",\"c\"",
        longLine,
        "\"unbalanced,\"x\r\"y\",\n\r\n\n\r\"\"\"\"\"\"\"\"\"\"\"\"",
        "\"M-1\",\"2\",\"3.5\",\"T\",\"1/1/2020\",\"no final line end\"",
        QString(",").repeated(5000),
        "\"\r\n\"\r\n\"\r\n\"",
    };
    for (const QString& input : inputs) {
        auto ds = target(kFields);
        const QStringList records = SplitLocalRecords(input);
        // The hook stops the import at question 1001. The line count below needs an import that
        // runs to its end, and no input comes near the limit: the binary text has 16 CR and 16 LF,
        // so at most 33 records, each with two fields that can ask.
        int asked = 0;
        const LocalImportSummary summary =
            ImportLocalLines(records, *ds, 6, {[&asked](const QString&) { return ++asked > 1000; }}, {});
        EXPECT_EQ(summary.linesRead + summary.linesSkipped, static_cast<int>(records.size()));
        EXPECT_LE(summary.rowsAdded, summary.linesRead);
        EXPECT_EQ(ds->recordCount(), summary.rowsAdded);
    }
}
