/*
 * Checks the bytes that ExportDataSetToCSV puts into a file, and the helpers that test, choose and
 * name that file. The fixture fixes the default locale and the header values, so that a test can
 * open a data set in memory, export it to a temporary folder and compare the raw content with
 * literal text. The rules passed as the last argument of an export vary its columns and rounding.
 * Further tests cover write errors, the state in which the data set is left, and other locales.
 * The file choice is driven through callbacks that stand in for the message and the save dialog.
 */
#include "db/dataset.h"
#include "export/csv_file_choice.h"
#include "export/csv_writer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace vanto;

namespace {

// Expected block above the titles for the label dbG_XMWts, whose prefix is dropped. It must agree
// with the values set in SetUp. Tests with another label replace the first line and reuse the text
// from "This" onwards.
const std::string kHeader =
    "exante database tables: XMWts\r\n"
    "This file created on 3 May 2024 13:02:03 while connected to AmazonWS-RDS as rezavavev.\r\n"
    "\"Program/Database Description: VANTO v.2.4.7 (Current Ex Ante data) options: 1 Jan 2013 - 31 Dec "
    "2025\",\r\n"
    "\r\n";

class CsvWriterTest : public ::testing::Test {
protected:
    // The C locale makes number and date texts independent of the machine: a point as decimal
    // separator and dates such as 31 Jan 2016. A test that needs another locale sets it after
    // this.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
        header.databaseName = "exante";
        header.userName = "rezavavev";
        header.programCaption = "VANTO v.2.4.7 (Current Ex Ante data) options: 1 Jan 2013 - 31 Dec 2025";
        header.createdAt = QDateTime(QDate(2024, 5, 3), QTime(13, 2, 3));
    }
    // Runs even when an ASSERT has ended the test early, so a locale set by a test does not reach
    // the next one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Opens without the Text flag, so line ends stay as they are in the file and \r\n can be
    // compared. The check is an EXPECT because ASSERT macros need a function that returns void; a
    // file that does not open records a failure and gives an empty string.
    static std::string read(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll().toStdString();
    }

    // Texts with quotes, commas and line breaks, floats to round, NULLs, a Boolean, a date and
    // an HTMLtext column that is never written.
    static void openFixture(DataSet& ds) {
        ds.openRows({{"Name", FieldType::Text},
                     {"Note", FieldType::Text},
                     {"kWh", FieldType::Float},
                     {"Count", FieldType::Integer},
                     {"HTMLtext", FieldType::Text},
                     {"Active", FieldType::Boolean},
                     {"Day", FieldType::Date}},
                    {{"He said \"hi\"", "a,b\r\nc", 0.0004567, 3, "<b>x</b>", true, QDate(2016, 1, 31)},
                     {"LED", "", 123456.0, QVariant(), "<i>y</i>", false, QVariant()},
                     {"", QVariant(), QVariant(), 0, QVariant(), QVariant(), QDate(2020, 1, 1)}});
    }

    // Six titles for the seven fixture fields, as HTMLtext is left out. The last title is followed
    // by a comma too, and so is the last value of a row.
    static constexpr const char* kTitles = "\"Name\",\"Note\",\"kWh\",\"Count\",\"Active\",\"Day\",\r\n";
    // The default rules round floats to three significant digits: 0.0004567 becomes 0.000457 and
    // 123456 becomes 123000. A NULL float is written as 0, whereas a NULL integer, text, Boolean
    // or date gives an empty field, as the second and third rows show.
    static constexpr const char* kRows =
        "\"He said \"\"hi\"\"\",\"a,b\r\nc\",\"0.000457\",\"3\",\"True\",\"31 Jan 2016\",\r\n"
        "\"LED\",\"\",\"123000\",\"\",\"False\",\"\",\r\n"
        "\"\",\"\",\"0\",\"0\",\"\",\"1 Jan 2020\",\r\n";

    QTemporaryDir dir;
    CsvHeaderInfo header;
};

TEST_F(CsvWriterTest, WritesHeaderBlockTitlesRowsAndClosingLineByteForByte) {
    DataSet ds;
    openFixture(ds);
    ExportDataSetToCSV(path("t.csv"), false, ds, "dbG_XMWts", header);
    // The last \r\n is the empty line that closes an export, in addition to the line end of the
    // last row.
    EXPECT_EQ(read(path("t.csv")), kHeader + kTitles + kRows + "\r\n");
}

TEST_F(CsvWriterTest, EmptyDataSetGivesHeaderTitlesAndClosingLine) {
    DataSet ds;
    ds.openRows({{"PA", FieldType::Text}, {"NumUnit", FieldType::Float}}, {});
    ExportDataSetToCSV(path("e.csv"), false, ds, "dbG_XMWts", header);
    // The titles come from the field definitions, so they are written without any row; the closing
    // line follows them directly.
    EXPECT_EQ(read(path("e.csv")), kHeader + "\"PA\",\"NumUnit\",\r\n\r\n");
}

TEST_F(CsvWriterTest, TableLabelOfTheFirstHeaderLine) {
    DataSet ds;
    ds.openRows({{"A", FieldType::Text}}, {});
    // The prefix is matched without regard to case and needs no underscore, so DBGroup loses its
    // first three letters and leaves "roup". A label without the prefix is kept whole, colons
    // included.
    for (const auto& [label, line] : std::vector<std::pair<QString, std::string>>{
             {"DBGroup", "exante database tables: roup\r\n"},
             {"Technology: Lighting: LED", "exante database tables: Technology: Lighting: LED\r\n"}}) {
        ExportDataSetToCSV(path("l.csv"), false, ds, label, header);
        // Compares just the first line, by cutting the file to the length of the expected text.
        EXPECT_EQ(read(path("l.csv")).substr(0, line.size()), line);
    }
}

TEST_F(CsvWriterTest, SupportTableWritesFloatsUnrounded) {
    DataSet ds;
    ds.openRows(
        {{"Code", FieldType::Text}, {"Value", FieldType::Float}, {"HTMLtext", FieldType::Text}},
        {{"A", 0.0004567123, "<p>a</p>"}, {"B", 123456.789, QVariant()}, {"C", QVariant(), QVariant()}});
    ExportDataSetToCSV(path("s.csv"), false, ds, "dbG_XMWts", header, CsvExportRules::supportTable());
    // Full precision is kept here, and the NULL float of row C is an empty field, not the 0 of the
    // default rules. HTMLtext is left out under these rules as well.
    EXPECT_EQ(read(path("s.csv")), kHeader + "\"Code\",\"Value\",\r\n"
                                             "\"A\",\"0.0004567123\",\r\n"
                                             "\"B\",\"123456.789\",\r\n"
                                             "\"C\",\"\",\r\n"
                                             "\r\n");
}

TEST_F(CsvWriterTest, AppendingAddsAnEmptyLineAndDataLinesOnly) {
    DataSet ds;
    openFixture(ds);
    ExportDataSetToCSV(path("a.csv"), false, ds, "dbG_XMWts", header);
    DataSet second;
    // The second data set has fewer columns than the first. Its titles are not written, so nothing
    // in the file marks the change of columns.
    second.openRows({{"Name", FieldType::Text}, {"kWh", FieldType::Float}}, {{"More", 1234.5}});
    ExportDataSetToCSV(path("a.csv"), true, second, "dbG_XMWts", header);
    EXPECT_EQ(read(path("a.csv")),
              kHeader + kTitles + kRows + "\r\n" + "\r\n" + "\"More\",\"1230\",\r\n" + "\r\n");
}

TEST_F(CsvWriterTest, AppendingToAMissingFileCreatesItWithItsHeader) {
    DataSet ds;
    openFixture(ds);
    ExportDataSetToCSV(path("new.csv"), true, ds, "dbG_XMWts", header);
    // With no file to append to, the result equals that of a plain export, header and titles
    // included.
    EXPECT_EQ(read(path("new.csv")), kHeader + kTitles + kRows + "\r\n");
}

TEST_F(CsvWriterTest, WithoutAppendAnExistingFileIsReplaced) {
    DataSet ds;
    openFixture(ds);
    {
        // The inner block closes the file, and so flushes it, before the export opens the same
        // path. The 5000 bytes are more than the export writes, so a file that was not truncated
        // would show a rest of x characters.
        QFile old(path("r.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(std::string(5000, 'x').c_str());
    }
    ExportDataSetToCSV(path("r.csv"), false, ds, "dbG_XMWts", header);
    EXPECT_EQ(read(path("r.csv")), kHeader + kTitles + kRows + "\r\n");
}

TEST_F(CsvWriterTest, WritesTheVisibleRowsInViewOrderAndLeavesTheFirstRowCurrent) {
    DataSet ds;
    ds.openRows({{"PA", FieldType::Text}, {"kWh", FieldType::Float}},
                {{"SCE", 1.0}, {"PGE", 2.0}, {"SDG", 3.0}, {"Any", 4.0}});
    // Sorting by PA gives Any, PGE, SCE, SDG and the filter drops SDG, which leaves three rows in
    // an order unlike that of the records. The export starts from row 2, so writing all three
    // shows that it goes back to the first row.
    ds.setIndexFieldNames("PA");
    ds.setFilter("PA <> 'SDG'", [](const DataSet& d, int r) { return d.asString(r, 0) != "SDG"; });
    ds.setFiltered(true);
    ds.setRecNo(2);
    ExportDataSetToCSV(path("v.csv"), false, ds, "dbG_XMWts", header);
    EXPECT_EQ(read(path("v.csv")), kHeader + "\"PA\",\"kWh\",\r\n"
                                             "\"Any\",\"4\",\r\n\"PGE\",\"2\",\r\n\"SCE\",\"1\",\r\n\r\n");
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(CsvWriterTest, EnergyImpactsWithExtendedInfoGainNineTitlesAndValues) {
    DataSet ds;
    ds.openRows({{"PA", FieldType::Text}, {"APreWBkWh", FieldType::Float}},
                {{"PGE", 1234.5}, {"Any", 0.012345}});
    // The values are positional and must follow the order of the nine extra titles, from MeasureID
    // to QualifierDesc.
    const ExtendedMeasureInfo info{
        "SWLG001",  "None",    "LED \"A\" lamp",
        "Standard", "EUL-1",   "LED, 9W",
        "CFL",      "Halogen", "Measure Definition does not have Energy Impact Qualifiers"};
    ExportDataSetToCSV(path("x.csv"), false, ds, "EnImpact", header, CsvExportRules::energyImpacts(info));
    // The same nine values end every row, since they describe the measure and not the record. They
    // are quoted like data fields: the quotes around A are doubled and the comma in "LED, 9W"
    // stays inside its field.
    const std::string extras =
        "\"SWLG001\",\"None\",\"LED \"\"A\"\" lamp\",\"Standard\",\"EUL-1\",\"LED, 9W\","
        "\"CFL\",\"Halogen\",\"Measure Definition does not have Energy Impact Qualifiers\",";
    const std::string expected =
        "exante database tables: EnImpact\r\n" + kHeader.substr(kHeader.find("This")) +
        "\"PA\",\"APreWBkWh\",\"MeasureID\",\"Qualifier\",\"MeasureDesc\",\"MeasImpactType\","
        "\"MeasTechEUL_ID\",\"MeasTechDesc\",\"StdTechDesc\",\"BaseTechDesc\","
        "\"QualifierDesc\",\r\n"
        "\"PGE\",\"1230\"," +
        extras + "\r\n" + "\"Any\",\"0.0123\"," + extras + "\r\n\r\n";
    EXPECT_EQ(read(path("x.csv")), expected);
}

TEST_F(CsvWriterTest, MeasureDefinitionsListTheVersionsAndQualifiersOfTheirGroup) {
    DataSet measures;
    // The groups cover the cases: None and Gx match no qualifier row, G1 matches two and G2 one.
    // M5 returns to G1 after G2 and Gx, so the lookup must work for groups in any order.
    measures.openRows({{"MeasureID", FieldType::Text}, {"MeasQualifierGroup", FieldType::Text}},
                      {{"M1", "None"}, {"M2", "G1"}, {"M3", "G2"}, {"M4", "Gx"}, {"M5", "G1"}});
    DataSet qualifiers;
    qualifiers.openRows({{"MeasQualifierGroup", FieldType::Text},
                         {"MeasQualifier", FieldType::Text},
                         {"Version", FieldType::Text}},
                        {{"G1", "Q1", "V1"}, {"G1", "Q2", "V2"}, {"G2", "QA", "VA"}, {"G3", "QZ", "VZ"}});
    // The rules work on the caller's qualifiers data set itself and change its filter, as the
    // checks at the end show, so it has to stay alive and open during the export.
    ExportDataSetToCSV(path("m.csv"), false, measures, "Measure", header,
                       CsvExportRules::measureDefinitions(qualifiers));
    // One title stands over a list of varying length, so rows may have more fields than the title
    // line or fewer. Each qualifier row adds its version first and then its qualifier, the reverse
    // of their column order: G1 gives V1, Q1, V2, Q2.
    const std::string expected =
        "exante database tables: Measure\r\n" + kHeader.substr(kHeader.find("This")) +
        "\"MeasureID\",\"MeasQualifierGroup\",\"List of all Measure Versions, Qualifiers\",\r\n"
        "\"M1\",\"None\",\r\n"
        "\"M2\",\"G1\",\"V1\",\"Q1\",\"V2\",\"Q2\",\r\n"
        "\"M3\",\"G2\",\"VA\",\"QA\",\r\n"
        "\"M4\",\"Gx\",\r\n"
        "\"M5\",\"G1\",\"V1\",\"Q1\",\"V2\",\"Q2\",\r\n"
        "\r\n";
    EXPECT_EQ(read(path("m.csv")), expected);
    // Left filtered to the group of the last line that had one.
    EXPECT_TRUE(qualifiers.isFiltered());
    EXPECT_EQ(qualifiers.recordCount(), 2);
    EXPECT_EQ(qualifiers.field("MeasQualifierGroup").asString(), "G1");
}

TEST_F(CsvWriterTest, WriteErrorIsReportedAndTheDataSetRestored) {
    DataSet ds;
    openFixture(ds);
    // Starting on the second row makes the move to the first one visible after the failed export.
    ds.setRecNo(1);
    // On Linux /dev/full can be opened but refuses every write for lack of space, so this error
    // arises after the file is open. The missing folder further down makes the opening itself
    // fail.
    EXPECT_THROW(ExportDataSetToCSV("/dev/full", false, ds, "dbG_XMWts", header), CsvWriteError);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(ds.recNo(), 0);
    try {
        ExportDataSetToCSV(path("missing/dir/t.csv"), false, ds, "dbG_XMWts", header);
        ADD_FAILURE() << "no error for a file in a missing folder";
    } catch (const CsvWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create the file"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("missing/dir/t.csv"), std::string::npos) << e.what();
    }
}

TEST_F(CsvWriterTest, ClosedDataSetChangesNoFile) {
    DataSet ds;
    EXPECT_THROW(ExportDataSetToCSV(path("c.csv"), false, ds, "dbG_XMWts", header), std::logic_error);
    // The error must come before the file is created, or a failed call would leave an empty file
    // behind.
    EXPECT_FALSE(QFile::exists(path("c.csv")));
}

TEST_F(CsvWriterTest, DecimalSeparatorFollowsTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DataSet ds;
    ds.openRows({{"kWh", FieldType::Float}}, {{0.0004567}, {-12.34}});
    // Append is requested, but the file does not exist yet, so header and titles are written all
    // the same.
    ExportDataSetToCSV(path("d.csv"), true, ds, "EnImpact", header);
    const std::string text = read(path("d.csv"));
    // The leading \r\n ties the match to the start of the title line. The decimal comma does no
    // harm as a separator because each value is quoted.
    EXPECT_NE(text.find("\r\n\"kWh\",\r\n\"0,000457\",\r\n\"-12,3\",\r\n\r\n"), std::string::npos) << text;
}

// --- Choosing the file

TEST_F(CsvWriterTest, CanOpenFilePassesMissingAndWritableFiles) {
    EXPECT_TRUE(CanOpenFile(path("not-there.csv")));
    QFile file(path("there.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    EXPECT_TRUE(CanOpenFile(path("there.csv")));
    // The check must not truncate the file it tries to open.
    EXPECT_EQ(read(path("there.csv")), "keep");
    EXPECT_FALSE(CanOpenFile(""));
}

TEST_F(CsvWriterTest, CanOpenFileShowsItsMessageAndTriesOnceMore) {
    // A folder of that name cannot be opened as a file, whatever the user's rights.
    const QString busy = path("busy.csv");
    ASSERT_TRUE(QDir().mkpath(busy));

    // The callback counts the messages: one after the first failed try and none after the second,
    // which just returns false. Without a callback the result is false as well.
    QStringList shown;
    EXPECT_FALSE(CanOpenFile(busy, [&](const QString& m) { shown << m; }));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Cannot write to the file: " + busy +
                            "\n\n This file might already be open.  Please close the file if possible.");
    EXPECT_FALSE(CanOpenFile(busy));

    // The obstacle is gone when the user closes the message: the second try passes.
    EXPECT_TRUE(CanOpenFile(busy, [&](const QString&) { QDir().rmdir(busy); }));
}

TEST_F(CsvWriterTest, GetFileNameRemembersTheFolderOfTheChosenFile) {
    // No folder is remembered at first, so the request proposes the fallback folder given as the
    // last argument.
    QString folder;
    QString name = energyImpactsFileName("  SWLG001");
    SaveFileRequest asked;
    const QString chosen = path("out/EnergyImpacts_SWLG001.CSV");
    QDir().mkpath(path("out"));
    // The first argument tells whether the export will append; an existing file is then kept, so
    // the dialog need not confirm overwriting. On success both name and folder are updated, the
    // folder with a trailing slash.
    EXPECT_TRUE(GetFileName(
        true, name, folder,
        [&](const SaveFileRequest& r) {
            asked = r;
            return std::optional(chosen);
        },
        {}, "/opt/vanto"));
    EXPECT_EQ(asked.proposedName, "EnergyImpacts_SWLG001");
    EXPECT_EQ(asked.folder, "/opt/vanto");
    EXPECT_FALSE(asked.confirmOverwrite);
    EXPECT_EQ(asked.defaultSuffix, "CSV");
    EXPECT_EQ(asked.filter, "CSV|*.csv");
    EXPECT_EQ(name, chosen);
    EXPECT_EQ(folder, path("out") + "/");

    name = "MeasureCatalog.csv";
    // An empty optional means that the user cancelled: the call returns false and leaves the name
    // alone. The folder proposed is now the one remembered from the first choice.
    EXPECT_FALSE(GetFileName(false, name, folder,
                             [&](const SaveFileRequest& r) {
                                 asked = r;
                                 return std::optional<QString>();
                             },
                             {}));
    EXPECT_EQ(asked.folder, path("out") + "/");
    EXPECT_TRUE(asked.confirmOverwrite);
    EXPECT_EQ(name, "MeasureCatalog.csv");
}

TEST(CsvFileNames, ProposedNamesOfTheDownloads) {
    EXPECT_EQ(energyImpactsFileName("  SWLG001"), "EnergyImpacts_SWLG001");
    EXPECT_EQ(impactListFileName("LtgInt"), "EnergyImpacts_LtgInt.csv");
    EXPECT_EQ(supportTableFileName(" EUL"), "SupportTable_EUL");
    EXPECT_EQ(techTableFileName("Ltg", "LED"), "TechTable-Ltg-LED.csv");
    // Some grids have a file name of their own, others use the label without its prefix, and an
    // empty result means that no name is proposed.
    EXPECT_EQ(gridDownloadFileName("dbG_XMWts"), "CrossMeasureWeights.csv");
    EXPECT_EQ(gridDownloadFileName("dbgSectors"), "Sectors.csv");
    EXPECT_EQ(gridDownloadFileName("dbg_Costs"), "");
    // The suffix is added just when it is lacking, and an existing .csv in lower case counts.
    EXPECT_EQ(withDefaultSuffix("/tmp/out"), "/tmp/out.CSV");
    EXPECT_EQ(withDefaultSuffix("/tmp/out.csv"), "/tmp/out.csv");
}

} // namespace

TEST_F(CsvWriterTest, DatesAndTimeStampsAreWrittenInTheUsersShortDateAndLongTimeFormats) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DataSet ds;
    ds.openRows(
        {{"Day", FieldType::Date}, {"Stamp", FieldType::DateTime}},
        {{QDate(2016, 1, 31), QDateTime(QDate(2019, 3, 7), QTime(13, 2, 3))}, {QVariant(), QVariant()}});
    ExportDataSetToCSV(path("d.csv"), false, ds, "T", header);
    const std::string text = read(path("d.csv"));
    const std::string titles = "\"Day\",\"Stamp\",\r\n";
    // Cuts off the header and titles so that the comparison covers the rows and the closing line.
    const std::string rows = text.substr(text.find(titles) + titles.size());
    // The hour 13 turns into 1 PM and, like the date, has no leading zero.
    const std::string stamp = "3/7/2019 1:02:03 PM";
    EXPECT_EQ(rows, "\"1/31/2016\",\"" + stamp + "\",\r\n\"\",\"\",\r\n\r\n");
}
