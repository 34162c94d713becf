/*
 * Checks that importing a local CSV file adds its rows to the open data set as pending inserts and
 * leaves the database alone. Each test starts the whole main window, writes a file into a
 * temporary directory, queues its name with the prompter and triggers the import's menu action.
 * The results are then read from the data set, the status bar and a second database connection.
 * The measure file is built from an existing row, so the measures have to be open and positioned
 * before localFile is called.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "authoring/local_csv_reader.h"
#include "browse/catalog_page.h"
#include "browse/measures_page.h"
#include "export/csv_format.h"
#include "support/local_measure_positions.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Stands in for a user who confirms the start-up dialog without changing it.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// A local measure file: the comment lines, then the values of a measure row in the file's
// positions as the CSV writer quotes them, with some values replaced.
QString localFile(const DataSet& measures, int record, const QHash<QString, QString>& replaced) {
    // These three lines are the "3 lines skipped" that the import reports later.
    QString text = "\"; VANTO local measure file\"\r\n\"; written by a test\"\r\n\"; one measure\"\r\n";
    for (const QString& name : localMeasurePositions()) {
        // A position without a name still takes up its place: leaving out the comma would shift
        // all later values by one.
        if (name.isEmpty()) {
            text += ",";
            continue;
        }
        // The index is used unchecked, so each named position has to be a field of the measures
        // data set.
        const int c = measures.fieldIndex(name);
        const FieldInfo& field = measures.fields()[static_cast<std::size_t>(c)];
        // A replacement wins whenever the name is present, even over a value the row already has.
        QString value = replaced.contains(name) ? replaced.value(name) : measures.asString(record, c);
        // The wizard writes every flag and number; empty ones would be asked about or defaulted.
        if (value.isEmpty() && field.type == FieldType::Boolean)
            value = "False";
        // An empty Boolean has become "False" by now, so "0" goes to the other types that aren't
        // text.
        if (value.isEmpty() && field.type != FieldType::Text)
            value = "0";
        // No comma is added here, so the separator after a value has to come from QuoteCSVField.
        text += QuoteCSVField(value);
    }
    return text + "\r\n";
}

} // namespace

// The tests share no members. In each, the environment is declared before the window and so
// outlives it.
class LocalImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importedMeasuresJoinTheListButNeverTheDatabase() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        // startUp() opens this dialog, so the handler has to be registered first.
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        QVERIFY(w.startUp());
        // Start-up messages are dropped, so that the later check sees those of the import alone.
        prompter.messages.clear();
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
        MeasuresPage* page = w.pages().measures();
        // A reference to the page's live data set, so the rows added by the import show up here.
        DataSet& measures = page->list().measures();
        QVERIFY(measures.isOpen());
        const int before = measures.recordCount();
        // Moves the current record, which localFile then copies; the flags and the BaseTechID
        // checked below come from this row.
        QVERIFY(measures.locate("MeasureID", "CLEDSIE-001")); // scaled, technology based
        // Quotes, a comma and a line break are what CSV needs quoting for. The record therefore
        // spans two lines of text but has to count as one line read.
        const QString description = "Local \"copy\", scaled\r\nsecond line";
        QTemporaryDir dir;
        const QString path = dir.filePath("local.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(localFile(measures, measures.currentRecord(),
                             {{"MeasureID", "LOCAL-001"}, {"Description", description}})
                       .toUtf8());
        // Closing writes out the buffered text; the import opens the file by its path.
        file.close();

        prompter.nextFileName(path);
        w.findChild<QAction*>("menImportMeasures")->trigger();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QCOMPARE(measures.recordCount(), before + 1);
        // No field is defaulted, because localFile has already filled the empty flags and numbers.
        QCOMPARE(w.statusBar()->currentMessage(), QString("Local data import: 1 lines read, 3 lines skipped, "
                                                          "0 fields defaulted, 1 rows added. File: ") +
                                                      QFileInfo(path).absoluteFilePath());
        QCOMPARE(w.findChild<QLabel*>("lblMeasCount")->text(), QString("count: %1").arg(before + 1));
        QVERIFY(measures.locate("MeasureID", "LOCAL-001"));
        QCOMPARE(measures.field("Description").asString(), description);
        // The file carries the status of the copied row, so this value has to come from the
        // import.
        QCOMPARE(measures.field("Status").asString(), QString("LocalMeasure"));
        QCOMPARE(measures.updateStatus(measures.currentRecord()), UpdateStatus::Inserted);
        QCOMPARE(measures.field("TechBased").asBoolean(), true);
        QCOMPARE(measures.field("BaseTechID").asString(), QString("Inc-A19-60W"));
        // A local, technology-based measure offers the look-up of its scale values.
        auto* lookup = w.findChild<QPushButton*>("btnTechLookup");
        // isHidden() asks about the button itself, whereas isVisible() would also depend on its
        // parents.
        QVERIFY(!lookup->isHidden());
        QVERIFY(measures.locate("MeasureID", "CLEDSIE-001"));
        // Going to the database row and back shows that the button follows the current record.
        QVERIFY(lookup->isHidden()); // the database measure carries its scale values
        QVERIFY(measures.locate("MeasureID", "LOCAL-001"));
        QVERIFY(!lookup->isHidden());
        saveShot(w, "local_measure_imported");

        // A connection of its own sees only committed data, so it would find the measure if the
        // import had stored it.
        Connection c;
        superuserConnect(c, "exante");
        QCOMPARE(
            c.queryValue(R"(SELECT count(*) FROM meas."Measure" WHERE "MeasureID" = 'LOCAL-001')").toInt(),
            0);

        // A cancelled file dialog adds nothing.
        w.findChild<QAction*>("menImportMeasures")->trigger();
        // The queued file name was used up by the first import, so the prompter had none to give
        // this time.
        QCOMPARE(measures.recordCount(), before + 1);
    }

    // "Implementations": the catalog tab shown, the first 28 values of each line in field order,
    // the rows pending only.
    void importedImplementationsJoinTheCatalog() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.resize(1400, 900);
        w.show();
        QVERIFY(w.startUp());
        prompter.messages.clear();
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Implementations));
        DataSet& catalog = w.pages().catalog()->list().dataSet();
        QVERIFY(catalog.isOpen());
        const int before = catalog.recordCount();
        // The file has no header line, so its values go by position. These two checks pin the
        // order that the line written below depends on.
        QCOMPARE(catalog.fields()[1].name, QString("ImplementationID"));
        QCOMPARE(catalog.fields()[2].name, QString("Description"));
        QTemporaryDir dir;
        const QString path = dir.filePath("impl.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The line gives three values and leaves the rest of the 28 out. The doubled quotes have
        // to come back as single ones.
        file.write("! local implementations\r\n"
                   "\"1\",\"LOCAL-IMP-1\",\"A local, \"\"quoted\"\" record\"\r\n");
        file.close();
        prompter.nextFileName(path);
        prompter.answerNext(MsgAnswer::No); // the empty date: today's
        // Leaves the catalog tab, so that finding it current afterwards proves the import switched
        // to it.
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
        w.findChild<QAction*>("menImportImpl")->trigger();
        QCOMPARE(w.pageControl()->currentWidget(), w.tab(MainTab::Implementations));
        // The question is whether to stop, so the queued No lets the import go on.
        QCOMPARE(prompter.messages,
                 QStringList{"This file may not contain properly formatted date data. The date value in "
                             "column 6 is defaulted to today. Stop the Import process?"});
        QCOMPARE(catalog.recordCount(), before + 1);
        QVERIFY(catalog.locate("ImplementationID", "LOCAL-IMP-1"));
        QCOMPARE(catalog.field("Description").asString(), QString("A local, \"quoted\" record"));
        // A missing text value stays null and isn't counted among the defaulted fields.
        QVERIFY(catalog.field("PA").isNull());
        QCOMPARE(catalog.field("LastMod").asDate(), QDate::currentDate());
        QCOMPARE(catalog.updateStatus(catalog.currentRecord()), UpdateStatus::Inserted);
        // The empty date and the eight empty money fields among the first 28 took their defaults.
        QCOMPARE(w.statusBar()->currentMessage(), QString("Local data import: 1 lines read, 1 lines skipped, "
                                                          "9 fields defaulted, 1 rows added. File: ") +
                                                      QFileInfo(path).absoluteFilePath());
        Connection c;
        superuserConnect(c, "exante");
        QCOMPARE(
            c.queryValue(
                 R"(SELECT count(*) FROM exante."Implementation" WHERE "ImplementationID" = 'LOCAL-IMP-1')")
                .toInt(),
            0);
    }
};

QTEST_MAIN(LocalImportTest)
#include "test_local_import.moc"
