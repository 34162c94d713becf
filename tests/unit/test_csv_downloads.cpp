/*
 * Follows a CSV export from the file dialog to the bytes on disk, using a temporary folder and
 * hooks in place of the user interface. A test sets the answer that the dialog hook returns, calls
 * the CsvDownloader and then looks at the recorded requests, messages and errors, the file and the
 * remembered folder. The last tests cover the free functions that choose file names, dialog
 * filters and the size class of a measure list.
 */
#include "app/csv_downloads.h"
#include "db/connection.h"
#include "db/db_error.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vanto;

namespace {

class CsvDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale applies to the whole process, so it is fixed here to keep the number
        // format independent of the machine, and TearDown sets it back for the tests that follow.
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
        // The two numbers show the rounding to three significant digits on both sides of the
        // decimal point: 1234.5 is written as 1230 and 0.012345 as 0.0123.
        data.openRows({{"Name", FieldType::Text}, {"kWh", FieldType::Float}},
                      {{"a", 1234.5}, {"b", 0.012345}});
        // The hook reads answer when it is called, so a test can set or change it after the
        // downloader has been built.
        hooks.choose = [this](const SaveFileRequest& request) -> std::optional<QString> {
            requests.push_back(request);
            return answer;
        };
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.showError = [this](const QString& text) { errors << text; };
        hooks.showDbError = [this](const DbError& e) { errors << e.message(); };
        hooks.header = [] {
            CsvHeaderInfo info;
            info.databaseName = "exante";
            info.userName = "rezavavev";
            info.programCaption = "VANTO v.2.4.7";
            return info;
        };
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // A file that cannot be opened reads as empty, so a missing export shows up as a failed text
    // comparison.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    DataSet data;
    CsvDownloadHooks hooks;
    std::optional<QString> answer;
    std::vector<SaveFileRequest> requests;
    QStringList messages;
    QStringList errors;
    // The downloader writes the chosen folder back into this string, so it must live as long as
    // the downloader. Tests read it to see what was remembered.
    QString folder;
};

TEST_F(CsvDownloaderTest, WritesTheChosenFileWithTheDefaultExtensionAndRemembersItsFolder) {
    CsvDownloader downloader(folder, hooks);
    // The name has no extension, so the default one is added: the file read below is costs.CSV.
    answer = dir.filePath("costs");
    EXPECT_EQ(downloader.download(data, measureCostsDownload(), false, {}, "/program"),
              CsvDownloadOutcome::Written);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].proposedName, "MeasureCosts.csv");
    EXPECT_EQ(requests[0].folder, "/program"); // no folder remembered yet
    EXPECT_TRUE(requests[0].confirmOverwrite);
    const QByteArray text = read(dir.filePath("costs.CSV"));
    EXPECT_TRUE(text.startsWith("exante database tables: MeasureCost\r\n")) << text.left(60).toStdString();
    EXPECT_TRUE(text.endsWith("\"a\",\"1230\",\r\n\"b\",\"0.0123\",\r\n\r\n")) << text.toStdString();
    EXPECT_EQ(folder, dir.path() + "/");

    // The next dialog starts in the remembered folder, and an appending one asks no question.
    answer = dir.filePath("costs.CSV");
    EXPECT_EQ(downloader.download(data, measureCostsDownload(), true, {}, "/program"),
              CsvDownloadOutcome::Written);
    EXPECT_EQ(requests[1].folder, dir.path() + "/");
    EXPECT_FALSE(requests[1].confirmOverwrite);
    // Appending keeps the old text, adds an empty line and then the rows, without a second header
    // block.
    EXPECT_EQ(read(dir.filePath("costs.CSV")), text + "\r\n\"a\",\"1230\",\r\n\"b\",\"0.0123\",\r\n\r\n");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(CsvDownloaderTest, NothingHappensForAClosedDataSetOrACancelledDialog) {
    CsvDownloader downloader(folder, hooks);
    DataSet closed;
    EXPECT_EQ(downloader.download(closed, measureCatalogDownload(), false), CsvDownloadOutcome::Closed);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(downloader.chooseImpactListFile(closed, false));
    EXPECT_TRUE(requests.empty());

    // A dialog can be left without a file in two ways, as no value or as an empty name, and both
    // must count as not chosen.
    answer = std::nullopt;
    EXPECT_EQ(downloader.download(data, measureCatalogDownload(), false), CsvDownloadOutcome::NotChosen);
    answer = QString();
    EXPECT_EQ(downloader.download(data, measureCatalogDownload(), false), CsvDownloadOutcome::NotChosen);
    // Only the two calls on the open data set asked for a file; a closed one is turned away before
    // any dialog.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(messages.isEmpty() && errors.isEmpty());
}

TEST_F(CsvDownloaderTest, AWriteErrorIsShownAndNotReportedAsWritten) {
    CsvDownloader downloader(folder, hooks);
    // The subfolder does not exist, so creating the file fails after the dialog has been answered.
    answer = dir.filePath("missing/x.csv");
    EXPECT_EQ(downloader.download(data, measureCatalogDownload(), false), CsvDownloadOutcome::Failed);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot create the file " + dir.filePath("missing/x.csv")))
        << errors[0].toStdString();
    // The data set stays in use after a failed export, so it has to be on its first record again
    // with its controls enabled.
    EXPECT_EQ(data.recNo(), 0);
    EXPECT_FALSE(data.controlsDisabled());
}

// An export that fails half-way (here the first measure's step throws) names the file as not
// written and leaves the previous one as it was.
TEST_F(CsvDownloaderTest, AFailedImpactListExportLeavesThePreviousFile) {
    CsvDownloader downloader(folder, hooks);
    const QString file = dir.filePath("EnergyImpacts_Appl.csv");
    QFile previous(file);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("\"previous\",\r\n");
    previous.close();
    // The impacts load through a connection; this one is never opened, as the export fails first.
    Connection unopened;
    // Declared after the connection that impacts points to, so that it is destroyed before it.
    DataSet measures, qualifiers, impacts(&unopened);
    measures.openRows({{"MeasureID", FieldType::Text}, {"TechGroup", FieldType::Text}}, {{"M-1", "Appl"}});
    ImpactListCallbacks failing;
    // Throws a plain standard exception instead of a DbError, so this also checks that such an
    // error is shown as text with its own message.
    failing.progress = [](int, int, const QString&) -> bool {
        throw std::runtime_error("the disk went away");
    };
    EXPECT_FALSE(downloader.downloadImpactList(file, measures, qualifiers, impacts, {}, failing));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], file + " not written: the disk went away");
    EXPECT_EQ(read(file), "\"previous\",\r\n");
    // The earlier file has to be the only one in the folder, so the failed export may not leave a
    // partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"EnergyImpacts_Appl.csv"});
}

TEST_F(CsvDownloaderTest, TheImpactListFileIsNamedAfterTheCurrentMeasuresGroup) {
    CsvDownloader downloader(folder, hooks);
    DataSet measures;
    measures.openRows({{"MeasureID", FieldType::Text}, {"TechGroup", FieldType::Text}},
                      {{"M1", "Ltg_Int"}, {"M2", "HVAC_Eq"}});
    // Record numbers start at 0, so this selects M2 and the proposed name must carry HVAC_Eq, not
    // the group of the first measure.
    measures.setRecNo(1);
    answer = dir.filePath("list.csv");
    EXPECT_EQ(downloader.chooseImpactListFile(measures, true), dir.filePath("list.csv"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].proposedName, "EnergyImpacts_HVAC_Eq.csv");
    // The second argument asked for appending, where the existing file is kept and there is
    // nothing to confirm.
    EXPECT_FALSE(requests[0].confirmOverwrite);
}

TEST(CsvDownloads, ClassificationSubPagesAndProposedNames) {
    EXPECT_EQ(classificationDownload(ClassPage::Use)->fileName, "Classification_UseCategory");
    EXPECT_EQ(classificationDownload(ClassPage::Technology)->tableLabel, "Tech_Group-Type");
    // This page has no download, so the result is empty and must be tested before it is
    // dereferenced as in the two lines above.
    EXPECT_FALSE(classificationDownload(ClassPage::Sector));
    EXPECT_EQ(energyImpactsDownload("  RCLW-001").fileName, "EnergyImpacts_RCLW-001");
    EXPECT_EQ(supportTableDownload(" Labor Rates").fileName, "SupportTable_Labor Rates");
    // Leading blanks are dropped only from the file name; the table label keeps the name exactly
    // as given.
    EXPECT_EQ(supportTableDownload(" Labor Rates").tableLabel, " Labor Rates");
    EXPECT_EQ(gridDownload("dbG_XMWts").fileName, "CrossMeasureWeights.csv");
}

TEST(CsvDownloads, FileDialogFilters) {
    // The input alternates description and pattern, separated by bars. Qt wants the pattern in
    // parentheses after its description and two semicolons between filters, so four parts become
    // two filters.
    EXPECT_EQ(fileDialogFilter("CSV|*.csv"), "CSV (*.csv)");
    EXPECT_EQ(fileDialogFilter("CSV|*.csv|All files|*.*"), "CSV (*.csv);;All files (*.*)");
}

TEST(CsvDownloads, ImpactListSizeAgainstTheLargestList) {
    // The limit itself is still allowed: 50 of 50 is fine and 51 is too many. A list narrowed to
    // one type or subcategory is not refused above the limit but classed as large.
    const struct {
        int measures;
        int most;
        bool oneTypeOrSubCategory;
        ImpactListSize expected;
    } cases[] = {
        {50, 50, false, ImpactListSize::Fine},
        {51, 50, false, ImpactListSize::TooMany},
        {51, 50, true, ImpactListSize::Large},
        {0, 50, false, ImpactListSize::Fine},
    };
    for (const auto& c : cases)
        EXPECT_EQ(impactListSize(c.measures, c.most, c.oneTypeOrSubCategory), c.expected)
            << c.measures << " of " << c.most;
    // The limit in the text comes from the argument, so the message and the check have to be given
    // the same number.
    EXPECT_EQ(tooManyMeasuresMessage(50),
              "There are too many records in the Measure List to process. Select a single UseSubCategory OR "
              "select a single TechType OR filter the Measure list to a maximum of 50 measures to continue.");
}

} // namespace
