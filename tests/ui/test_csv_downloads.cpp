/*
 * Runs the whole main window on a live demo database, triggers its download commands and parses
 * the CSV files back to compare them with the data sets they came from. Each test makes its own
 * Program, which bundles window, prompter, settings and output folder. The usual order is to bring
 * a list into the wanted state, queue a file name, trigger an entry by its object name and read
 * the file. records() and fields() undo the CSV form, and two check functions judge the two
 * layouts. Later tests export a whole measure list, also when Escape or a lost connection breaks
 * it off.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "export/csv_writer.h"
#include "impacts/impacts_page.h"
#include "model/impact_query.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "tech/support_page.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <tuple>

using namespace vanto;
using namespace vanto::test;

namespace {

// How the "created" line of a table download ends. The line is checked by its start and its end
// because the time between them changes; the list export continues with the program version and
// spells out its own ending.
const QString kCreatedLineEnd = QStringLiteral(" while connected to AmazonWS-RDS as rezavavev.");

QByteArray readFile(const QString& path) {
    QFile f(path);
    // Opened without the Text flag, so CR LF arrives unchanged for records() to split on. A
    // missing file gives the same empty array as an empty one, and the record counts checked by
    // callers then fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of an export file: every record ends with CR LF outside a quoted field (values may
// hold line breaks of their own).
QStringList records(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QStringList result;
    QString record;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote inside a value flips the state twice and so cancels out: after "b""c"
        // the scan is outside a field again, as it should be. The quotes stay in the record, since
        // fields() needs them.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            // Empty records are kept, so two line ends in a row give an empty string. The checks
            // for the blank header line and the closing line rely on this.
            result << record;
            record.clear();
            // Steps over the LF; the loop's own increment has taken care of the CR.
            ++i;
            continue;
        }
        record += c;
    }
    // A file that ends with CR LF adds nothing here, so an empty last record means that a blank
    // line was really written.
    if (!record.isEmpty())
        result << record; // not ended by CR LF
    return result;
}

// The quoted fields of a record: "a","b""c", gives a and b"c.
QStringList fields(const QString& record) {
    QStringList result;
    qsizetype i = 0;
    // An empty record skips the loop and gives an empty list.
    while (i < record.size()) {
        // Exports quote every value, numbers too, so a bare value ends the run instead of being
        // read wrongly.
        if (record[i] != QLatin1Char('"'))
            qFatal("unquoted field in %s", qPrintable(record));
        QString value;
        for (++i; i < record.size(); ++i) {
            if (record[i] == QLatin1Char('"')) {
                // Two quotes in a row stand for one quote of the value; a single one closes it.
                if (i + 1 < record.size() && record[i + 1] == QLatin1Char('"')) {
                    value += QLatin1Char('"');
                    ++i;
                    continue;
                }
                break;
            }
            value += record[i];
        }
        result << value;
        // Works with and without a comma at the end. For "a","b", the first closing quote is at 2
        // and the next value starts at 4; the second closes at 6 and i becomes 8, the length, so
        // no empty third value appears.
        i += 2; // the closing quote and its comma
    }
    return result;
}

// The titles an export writes for a data set: every field but HTMLtext.
QStringList exportedTitles(const DataSet& dataSet) {
    // The order of the data set's fields is the column order of the file. A data set without
    // HTMLtext keeps all its names.
    QStringList titles = dataSet.fieldNames();
    titles.removeAll(QStringLiteral("HTMLtext"));
    return titles;
}

// The first text field among the exported ones, to compare the rows by.
int firstTextTitle(const DataSet& dataSet, const QStringList& titles) {
    // The result counts within titles, which is the column in the file. It can differ from the
    // field's index in the data set, since HTMLtext is left out, so callers convert it with
    // fieldIndex().
    for (int i = 0; i < titles.size(); ++i)
        if (dataSet.fields()[static_cast<std::size_t>(dataSet.fieldIndex(titles[i]))].type == FieldType::Text)
            return i;
    return -1;
}

// The whole program on the demo server with its own settings folder and a folder for the files.
class Program {
public:
    Program() {
        // Registered before startUp(), which shows this dialog; accepting it lets the start go on.
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        // Kept for the test to check, because QVERIFY in here would only leave the constructor and
        // the test would run on.
        started = window.startUp();
        prompter.messages.clear(); // the first start's notice about saved layouts
    }

    PageHub& pages() { return window.pages(); }
    void showTab(const char* name) { window.pageControl()->setCurrentWidget(tabNamed(window, name)); }
    QString file(const QString& name) const { return out.filePath(name); }
    // Only the file name, since the proposed folder depends on the last download. It is a null
    // string as long as no file has been asked for.
    QString lastProposedName() const {
        return prompter.saveRequests.empty()
                   ? QString()
                   : QFileInfo(prompter.saveRequests.back().proposedPath).fileName();
    }

    // A menu entry or button of the program by its name.
    void trigger(const QString& name) {
        // A button is looked for first, an action only when no button has the name; a name that
        // fits neither ends the run in child().
        if (auto* button = window.findChild<QAbstractButton*>(name)) {
            // A failed check returns from trigger() alone: the failure is recorded and nothing is
            // clicked, but the calling test goes on to its next line.
            QVERIFY2(button->isEnabled(), qPrintable(name));
            button->click();
            return;
        }
        QAction* action = child<QAction>(window, name);
        QVERIFY2(action->isEnabled(), qPrintable(name));
        action->trigger();
    }

    // The measures tab narrowed through its search box to the measures whose ID holds the text.
    DataSet& searchMeasures(const QString& text) {
        showTab("TabMeasures");
        child<QComboBox>(window, "cbMeasSearchField")->setCurrentIndex(0); // "Measure ID"
        auto* search = child<QLineEdit>(window, "ledMeasSearch");
        // Filling the box does not search yet; the Return key does. The returned reference is to
        // the list's own data set, so it follows what later commands do to the list.
        search->setText(text);
        QTest::keyClick(search, Qt::Key_Return);
        return pages().measures()->list().measures();
    }

    // A double-click on the measure's row loads its impacts.
    DataSet& loadImpactsOf(const QString& measureId) {
        showTab("TabMeasures");
        // Looks only among the rows the list shows, so an earlier search that excludes the measure
        // ends the run here.
        DataSet& measures = pages().measures()->list().measures();
        if (!measures.locate("MeasureID", measureId))
            qFatal("measure %s not in the list", qPrintable(measureId));
        doubleClickRow(pages().measures()->grid(), measures.recNo());
        // The next load refills this same data set, so a caller that needs the row count later has
        // to copy it first.
        return pages().impacts()->impactDataSet();
    }

    // What a double-click on each measure shown loads (of every qualifier when asked): the rows
    // the predicate accepts and their energy impact IDs.
    struct MeasureImpacts {
        int rows = 0;
        QSet<QString> impactIds;
    };
    QList<MeasureImpacts> impactsPerMeasure(bool allQualifiers,
                                            const std::function<bool(const DataSet&, int)>& accept = {}) {
        MeasureList& list = pages().measures()->list();
        DataSet& measures = list.measures();
        DataSet& impacts = pages().impacts()->impactDataSet();
        QList<MeasureImpacts> result;
        for (int row = 0; row < measures.recordCount(); ++row) {
            // Making the row current fills the panel with that measure's qualifiers, which the
            // next line reads.
            measures.setRecNo(row);
            // A copy, so the loop is not disturbed when selectQualifier() changes the panel. A
            // measure whose list is empty counts no rows.
            const QStringList qualifiers = list.panel().qualifiers.items;
            MeasureImpacts found;
            for (int q = 0; q < qualifiers.size(); ++q) {
                if (!allQualifiers && q > 0)
                    continue;
                // The qualifier is picked only while the panel offers the choice.
                if (list.panel().qualifiers.visible)
                    list.selectQualifier(qualifiers[q]);
                pages().showCurrentImpacts();
                for (int r = 0; r < impacts.recordCount(); ++r) {
                    const int record = impacts.recordAt(r);
                    // An empty std::function tests as false, so without a predicate every row
                    // counts.
                    if (accept && !accept(impacts, record))
                        continue;
                    // Rows add up over the qualifiers, while the set keeps each impact ID once.
                    ++found.rows;
                    found.impactIds.insert(impacts.field("EnergyImpactID").asString(record));
                }
            }
            result << found;
        }
        // Leaves the list on its first row, so the caller does not start from wherever the loop
        // ended.
        measures.first();
        return result;
    }

    // Members are built in this order and destroyed in reverse, so the settings and the prompter
    // exist before the window and outlive it. The temporary folder is deleted with its files when
    // the Program ends.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    QTemporaryDir out;
    bool started = false;
};

// The header block of a table download, its title line, one line per visible row and the closing line.
void checkTableFile(Program& p, const QString& path, const QString& label, const DataSet& dataSet,
                    const QStringList& extraTitles = {}) {
    const QStringList lines = records(readFile(path));
    const int rows = dataSet.recordCount();
    // Four header records, the title line, the rows and a blank closing line: 10 rows make 16
    // records.
    QCOMPARE(lines.size(), 4 + 1 + rows + 1);
    QCOMPARE(lines[0], "exante database tables: " + label);
    QVERIFY2(lines[1].startsWith("This file created on ") && lines[1].endsWith(kCreatedLineEnd),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], "\"Program/Database Description: " + p.window.windowTitle() + "\",");
    QCOMPARE(lines[3], QString());
    const QStringList titles = exportedTitles(dataSet);
    // The extra title stands for all values after the table's own columns, however many a row has.
    QCOMPARE(fields(lines[4]), titles + extraTitles);
    const int byColumn = firstTextTitle(dataSet, titles);
    QVERIFY(byColumn >= 0);
    // byColumn is the position in the file, source the position in the data set.
    const int source = dataSet.fieldIndex(titles[byColumn]);
    for (int row = 0; row < rows; ++row) {
        const QStringList values = fields(lines[5 + row]);
        // At least as many values as titles, not exactly as many: rows of the measure list carry a
        // version and a qualifier for each entry of their group.
        QVERIFY2(values.size() >= titles.size(), qPrintable(lines[5 + row]));
        // One column is compared in each row, which shows that the lines follow the order of the
        // data set as it is shown.
        QCOMPARE(values[byColumn], dataSet.asString(dataSet.recordAt(row), source));
    }
    // The closing line is blank, so the file ends with two line ends in a row.
    QCOMPARE(lines.last(), QString());
}

// The header of the measure-list impact export, its title line and its data lines, no closing line.
void checkImpactListFile(Program& p, const QString& path, int dataLines, bool extended) {
    const QStringList lines = records(readFile(path));
    // One record fewer than a table download with the same number of rows, as there is no closing
    // line.
    QCOMPARE(lines.size(), 4 + 1 + dataLines);
    QCOMPARE(lines[0], QString("exante database tables: Energy Impacts"));
    QVERIFY2(lines[1].startsWith("This file created on ") &&
                 lines[1].endsWith(" while connected to AmazonWS-RDS as rezavavev by VANTO (v" +
                                   programVersion + ")."),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], "\"Program/Database Description: " + p.window.windowTitle() + "\",");
    QCOMPARE(lines[3], QString());
    // The measure's own columns stand to the right of the impact columns, so extended info does
    // not move the position of an impact value.
    const QStringList titles =
        impactResultColumns() + (extended ? extendedMeasureInfoTitles() : QStringList());
    QCOMPARE(fields(lines[4]), titles);
    // Here each line must have exactly as many values as there are titles, unlike the measure list
    // with its open end.
    for (int i = 5; i < lines.size(); ++i)
        QCOMPARE(fields(lines[i]).size(), titles.size());
}

// The total is the number of data lines that checkImpactListFile() expects.
int rowsOf(const QList<Program::MeasureImpacts>& measures) {
    int total = 0;
    for (const Program::MeasureImpacts& m : measures)
        total += m.rows;
    return total;
}

// Whether the button itself is enabled (the impacts tab stays disabled until impacts are loaded).
bool enabledInItsPanel(QWidget* button) {
    return button->isEnabledTo(button->parentWidget());
}

// Has to equal the status text to the character, with its two spaces, because the tests time
// Escape and the table lock by it. m counts from 1.
QString listStatus(int m, int n) {
    return QString("Currently exporting %1 of %2 measures.  Press ESC (repeatedly) to quit.").arg(m).arg(n);
}

} // namespace

// With a new Program in each test, filters, options and the remembered folder do not carry over
// from one to the next.
class CsvDownloadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs the same steps for each table entry: prepare, queue a name, trigger, then compare the
    // proposal and the file.
    void eachEntryWritesItsTable() {
        Program p;
        QVERIFY(p.started);
        PageHub& pages = p.pages();
        ClassificationPage* classes = pages.classification();
        // page is captured by value because the returned function outlives this call's parameter;
        // classes belongs to the test function and can be held by reference.
        const auto classSubPage = [&](ClassPage page) {
            return [&, page] {
                p.showTab("TabClass");
                classes->showSubPage(page);
            };
        };
        // Most columns are functions and not values, since the table name, the label and the data
        // set are asked for only after prepare() has run.
        const struct Case {
            const char* entry;
            std::function<void()> prepare;
            // What the file dialog has to propose; some entries give a bare name without ".csv".
            std::function<QString()> fileName;
            std::function<QString()> label;
            std::function<DataSet&()> data;
            QStringList extraTitles{};
        } cases[] = {
            {"popMsrCatDownload", [&] { p.showTab("TabMeasImp"); },
             [] { return QString("MeasureCatalog.csv"); }, [] { return QString("Implementation"); },
             [&]() -> DataSet& { return pages.catalog()->list().dataSet(); }},
            {"popDownMeasList",
             [&] { p.searchMeasures("R"); },
             [] { return QString("MeasureDefinitions.csv"); },
             [] { return QString("Measure"); },
             [&]() -> DataSet& { return pages.measures()->list().measures(); },
             {"List of all Measure Versions, Qualifiers"}},
            {"miDownCosts", [&] { p.showTab("TabCosts"); }, [] { return QString("MeasureCosts.csv"); },
             [] { return QString("MeasureCost"); },
             [&]() -> DataSet& { return pages.costs()->list().dataSet(); }},
            {"popDLSuppTableCSV", [&] { p.showTab("TabSupport"); },
             [&] { return "SupportTable_" + pages.support()->tables().tableName(); },
             [&] { return pages.support()->tables().tableName(); },
             [&]() -> DataSet& { return pages.support()->tables().table(); }},
            {"popDLTechTypeCSV", classSubPage(ClassPage::Technology),
             [] { return QString("Classification_Technology"); }, [] { return QString("Tech_Group-Type"); },
             [&]() -> DataSet& { return classes->tables().dataSet(ClassGrid::TechType); }},
            {"popDLTechTypeCSV", classSubPage(ClassPage::Use),
             [] { return QString("Classification_UseCategory"); },
             [] { return QString("Use_Category-SubCat"); },
             [&]() -> DataSet& { return classes->tables().dataSet(ClassGrid::UseSubCategory); }},
            {"popDownloaddbgSectors", classSubPage(ClassPage::Sector), [] { return QString("Sectors.csv"); },
             [] { return QString("Sectors"); },
             [&]() -> DataSet& { return classes->tables().dataSet(ClassGrid::Sector); }},
            {"popDownloaddbgSubSector", classSubPage(ClassPage::Sector),
             [] { return QString("SubSectors.csv"); }, [] { return QString("SubSector"); },
             [&]() -> DataSet& { return classes->tables().dataSet(ClassGrid::SubSector); }},
            {"popDownEnImpacts", [&] { p.loadImpactsOf("RCLW-001"); },
             [] { return QString("EnergyImpacts_RCLW-001"); }, [] { return QString("EnImpact"); },
             [&]() -> DataSet& { return pages.impacts()->impactDataSet(); }},
            {"btnDownEnImp", [&] { p.loadImpactsOf("RHPWH-002"); },
             [] { return QString("EnergyImpacts_RHPWH-002"); }, [] { return QString("EnImpact"); },
             [&]() -> DataSet& { return pages.impacts()->impactDataSet(); }},
        };
        int n = 0;
        for (const Case& c : cases) {
            c.prepare();
            DataSet& data = c.data();
            // Without rows the file check would compare nothing but the header.
            QVERIFY2(data.isOpen() && data.recordCount() > 0, c.entry);
            // The running number keeps the files apart, as popDLTechTypeCSV occurs twice:
            // 5-popDLTechTypeCSV.csv for technologies and 6-popDLTechTypeCSV.csv for use
            // categories.
            const QString path = p.file(QString("%1-%2.csv").arg(++n).arg(c.entry));
            p.prompter.nextFileName(path);
            p.trigger(c.entry);
            QCOMPARE(p.lastProposedName(), c.fileName());
            QCOMPARE(p.prompter.saveRequests.back().filter, QString("CSV (*.csv)"));
            QVERIFY2(p.prompter.saveRequests.back().confirmOverwrite, c.entry);
            checkTableFile(p, path, c.label(), data, c.extraTitles);
            QVERIFY2(p.prompter.messages.isEmpty(), qPrintable(p.prompter.messages.join(" / ")));
            QCOMPARE(data.recNo(), 0); // left on the first row
        }
        // Each entry has asked for a file exactly once.
        QCOMPARE(p.prompter.saveRequests.size(), std::size(cases));

        for (const auto& [tab, button, menu] :
             {std::tuple{"TabMeasures", "btnMsrDL", pages.measures()->exportMenu()},
              std::tuple{"TabClass", "btnClassDL", classes->exportMenu()}}) {
            p.showTab(tab);
            QVERIFY(child<QWidget>(p.window, button)->isVisible());
            // popup() returns at once, where exec() would wait for a choice and no picture could
            // be taken.
            menu->popup(child<QWidget>(p.window, button)->mapToGlobal(QPoint(0, 0)));
            saveShot(p.window, QString("csv_downloads_%1").arg(tab));
            saveShot(*menu, QString("csv_downloads_%1_menu").arg(tab));
            menu->hide();
        }

        // On the sector sub-page the classification entry does not know its table.
        p.trigger("popDLTechTypeCSV");
        QCOMPARE(p.prompter.messages, QStringList{"Not sure which table is being asked for."});
        // The count has not grown, so the entry gives up before it asks for a file name.
        QCOMPARE(p.prompter.saveRequests.size(), std::size(cases));
    }

    // Checks the values that follow the table's own columns in the measure list, one version and
    // one qualifier for each entry of the group.
    void measureListCarriesTheVersionsAndQualifiersOfItsGroup() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RCLW");
        QCOMPARE(measures.recordCount(), 1);
        DataSet& qualifiers = p.pages().measures()->list().qualifiers();
        QStringList expected;
        for (int row = 0; row < qualifiers.recordCount(); ++row) {
            const int record = qualifiers.recordAt(row);
            expected << qualifiers.field("Version").asString(record)
                     << qualifiers.field("MeasQualifier").asString(record);
        }
        QCOMPARE(expected.size(), 6); // Tier1_2013, Tier1_2017, Tier2
        p.prompter.nextFileName(p.file("measures.csv"));
        p.trigger("popDownMeasList");
        const QStringList lines = records(readFile(p.file("measures.csv")));
        // A single measure gives seven records: four header records, titles, the row and the
        // closing line.
        QCOMPARE(lines.size(), 4 + 1 + 1 + 1);
        const QStringList values = fields(lines[5]);
        const int columns = static_cast<int>(exportedTitles(measures).size());
        // mid() drops the table's own columns; the pairs that remain must have the order of the
        // qualifiers data set.
        QCOMPARE(values.mid(columns), expected);
        // The panel still shows the qualifiers of the measure in view.
        p.pages().measures()->list().selectQualifier("Tier2");
        // The pairs lie at 0 and 1, 2 and 3, 4 and 5, so index 4 is the version that belongs to
        // Tier2.
        QCOMPARE(p.pages().measures()->list().panel().qualVersion.text, expected[4]);
    }

    // Writes one measure, then appends a second one with extended info while the list already
    // stands on another row. The appended lines must describe the measure whose impacts are
    // loaded, not the current row.
    void appendAddsRowsWithoutHeaderAndExtendedInfoNamesTheLoadedMeasure() {
        Program p;
        QVERIFY(p.started);
        ImpactsPage* impacts = p.pages().impacts();
        const QString path = p.file("impacts.csv");
        DataSet& first = p.loadImpactsOf("RCLW-001");
        // Copied now, because the next load puts other rows into the data set behind the
        // reference.
        const int firstRows = first.recordCount();
        p.prompter.nextFileName(path);
        p.trigger("popDownEnImpacts");
        const QByteArray before = readFile(path);
        QCOMPARE(records(before).size(), 4 + 1 + firstRows + 1);

        // Extended info: the reload of the current measure, then the list moves on without loading.
        p.loadImpactsOf("RHPWH-001");
        p.trigger("btnEnDL");
        child<QCheckBox>(p.window, "cbAppendCSV")->setChecked(true);
        // click() sends clicked() as a user does, while setChecked() sends only toggled().
        child<QCheckBox>(p.window, "cbExtendedInfo")->click();
        const int secondRows = impacts->impactDataSet().recordCount();
        // Different row counts make sure that the appended part cannot be mistaken for the first
        // measure's rows.
        QVERIFY(secondRows > 0 && secondRows != firstRows);
        // The panel is copied while RHPWH-001 is current; locate() then moves the list to RCLW-001
        // without loading it, so panel and impacts belong to different measures.
        const MeasurePanel loaded = p.pages().measures()->list().panel();
        DataSet& measures = p.pages().measures()->list().measures();
        QVERIFY(measures.locate("MeasureID", "RCLW-001"));
        QCOMPARE(p.pages().measures()->list().panel().measureId.text, QString("RCLW-001"));
        p.showTab("TabImpacts");
        saveShot(p.window, "csv_downloads_impacts_options");
        p.prompter.nextFileName(path);
        p.trigger("btnDownEnImp");
        QCOMPARE(p.lastProposedName(), QString("EnergyImpacts_RHPWH-001"));
        QVERIFY2(!p.prompter.saveRequests.back().confirmOverwrite, "appending asks no overwrite question");

        const QByteArray after = readFile(path);
        // Appending must leave every byte already written as it was.
        QVERIFY(after.startsWith(before));
        const QStringList added = records(after.mid(before.size()));
        // The added part starts with a blank record, where the header would be, and ends with the
        // closing line; the rows lie between.
        QCOMPARE(added.size(), 1 + secondRows + 1);
        QCOMPARE(added.first(), QString());
        QCOMPARE(added.last(), QString());
        // The order is the column order in the file. The last value is the qualifier's hint, not
        // its text.
        const QStringList extended{loaded.measureId.text,
                                   loaded.qualifiers.qualifier.text,
                                   loaded.description.text,
                                   loaded.enImpCalcType.text,
                                   loaded.eulId.text,
                                   loaded.measDesc.text,
                                   loaded.stdDesc.text,
                                   loaded.preDesc.text,
                                   loaded.qualifiers.qualifier.hint};
        QCOMPARE(extended.first(), QString("RHPWH-001"));
        const int columns = static_cast<int>(exportedTitles(impacts->impactDataSet()).size());
        // Starts at 1 because added[0] is the blank record before the rows.
        for (int i = 1; i <= secondRows; ++i)
            QCOMPARE(fields(added[i]).mid(columns), extended);
        QVERIFY(p.prompter.messages.isEmpty());
    }

    void downloadFolderIsRememberedAndSavedAndFailuresAreShown() {
        QString folder;
        {
            Program p;
            QVERIFY(p.started);
            p.showTab("TabCosts");
            QDir(p.out.path()).mkdir("chosen");
            // The slash belongs to the value, since the folder is stored with it and a file name
            // is added directly behind.
            folder = p.out.filePath("chosen") + "/";
            // Given without an extension, so the dialog's own has to be added; it comes out as
            // "CSV" in capitals.
            p.prompter.nextFileName(folder + "costs");
            p.trigger("miDownCosts");
            // No folder has been remembered yet, so the first proposal is the bare file name.
            QCOMPARE(p.prompter.saveRequests.back().proposedPath, QString("MeasureCosts.csv"));
            QVERIFY2(QFileInfo::exists(folder + "costs.CSV"), "the dialog's default extension");
            QCOMPARE(p.window.settings().downLoadDir, folder);

            // A folder with the name of the file cannot be opened for writing, which provokes the
            // write error whatever rights the user has.
            QDir(p.out.path()).mkdir("locked.csv");
            // The rows run in order and build on each other: folderAfter of one row is the folder
            // proposed in the next. A failed write still changes the remembered folder, a
            // cancelled dialog does not.
            const struct {
                const char* what;
                QString answer;
                QString message; // empty: no message
                QString folderAfter;
            } failures[] = {
                {"a missing folder", "/nonexistent-vanto-folder/x.csv",
                 "Cannot create the file /nonexistent-vanto-folder/x.csv", "/nonexistent-vanto-folder/"},
                {"a folder, which cannot be written", p.file("locked.csv"),
                 "Cannot write to the file: " + p.file("locked.csv") +
                     "\n\n This file might already be open.  Please close the file if possible.",
                 p.out.path() + "/"},
                {"cancelled", "", "", p.out.path() + "/"},
            };
            for (const auto& f : failures) {
                // Worked out before the trigger, which changes downLoadDir. For the second row it
                // is /nonexistent-vanto-folder/MeasureCosts.csv.
                const QString proposed = p.window.settings().downLoadDir + "MeasureCosts.csv";
                p.prompter.messages.clear();
                // An empty name stands for a cancelled dialog.
                p.prompter.nextFileName(f.answer);
                p.trigger("miDownCosts");
                QCOMPARE(p.prompter.saveRequests.back().proposedPath, proposed);
                if (f.message.isEmpty()) {
                    QVERIFY2(p.prompter.messages.isEmpty(), f.what);
                } else {
                    QCOMPARE(p.prompter.messages.size(), 1);
                    QVERIFY2(p.prompter.messages.first().startsWith(f.message),
                             qPrintable(p.prompter.messages.first()));
                }
                QCOMPARE(p.window.settings().downLoadDir, f.folderAfter);
            }
            // A failed download must not create the missing folder, nor replace the folder that
            // stands in the way.
            QVERIFY(!QFileInfo::exists("/nonexistent-vanto-folder"));
            QVERIFY(QFileInfo(p.file("locked.csv")).isDir());
            QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"costs.CSV"});
            // The window is closed before the ini file is read, so the check sees the settings as
            // the program leaves them.
            p.window.close();
            QVERIFY(p.env.readIni().contains("DownLoadDir=" + p.out.path() + "/"));
        }
    }

    // QtTest calls this first and runs the test once for each row; names and types of the columns
    // must agree with the QFETCH lines.
    void listExportWritesTheImpactsOfEveryMeasureShown_data() {
        QTest::addColumn<bool>("allQualifiers");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("first qualifier") << false << false << false;
        QTest::newRow("all qualifiers, extended info") << true << true << false;
        QTest::newRow("impact grid filtered to one location") << false << false << true;
    }

    // Exports a list of three measures, then loads each measure singly and compares counts, impact
    // IDs and order with the file.
    void listExportWritesTheImpactsOfEveryMeasureShown() {
        QFETCH(bool, allQualifiers);
        QFETCH(bool, extended);
        QFETCH(bool, filtered);
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        const int n = measures.recordCount();
        QCOMPARE(n, 3);
        QCOMPARE(child<QLabel>(p.window, "lblMeasCount")->text(), QString("count: 3"));
        // The IDs are kept in list order, to name the measure expected in each line further down.
        QStringList ids;
        for (int row = 0; row < n; ++row)
            ids << measures.field("MeasureID").asString(measures.recordAt(row));

        // Arms the list export: it explains itself in two messages, disables the single export and
        // folds out the filter panel.
        p.trigger("menDownLoadGroup");
        QCOMPARE(
            p.prompter.messages,
            (QStringList{"All Energy Impacts for the current measure list will be downloaded. Verify the "
                         "download specifications on the next screen.",
                         "Set the Energy Impact List filters as you would like them, then press \"Save "
                         "Energy Impacts for Technology Group\" button."}));
        QCOMPARE(child<QLabel>(p.window, "lblTechGrpDesc")->text(),
                 QString("number of measures selected: 3"));
        QVERIFY(!child<QPushButton>(p.window, "btnDownEnImp")->isEnabled());
        QVERIFY(child<QWidget>(p.window, "panEnFilt")->width() > 20);
        ImpactsPage* impacts = p.pages().impacts();
        QCOMPARE(impacts->impactDataSet().recordCount() > 0, true);

        QString location;
        if (filtered) {
            // Taken from the current row of the impacts, so the filter is certain to match
            // something.
            location = impacts->impactDataSet().field("BldgLoc").asString();
            p.prompter.onDialog("FilterColumnDialog", tickAndOkay({location}));
            clickTitle(impacts->grid(), "BldgLoc");
            QCOMPARE(p.prompter.dialogsShown.last(), QString("FilterColumnDialog"));
        }
        child<QCheckBox>(p.window, "cbAllMsrQuals")->setChecked(allQualifiers);
        if (extended)
            child<QCheckBox>(p.window, "cbExtendedInfo")->click();
        const QString filterText = impacts->impactDataSet().filterText();
        // Shows that the filter is set in the one filtered case and absent in the others before
        // the export starts.
        QCOMPARE(filterText.isEmpty(), !filtered);
        saveShot(p.window, "csv_downloads_list_armed");

        const QString path = p.file("list.csv");
        p.prompter.nextFileName(path);
        p.trigger("btnDownGroupImp");
        QCOMPARE(p.lastProposedName(), QString("EnergyImpacts_HVAC_Eq.csv")); // the first measure's group
        QCOMPARE(p.window.statusBar()->currentMessage(), "Saved: " + QFileInfo(path).absoluteFilePath());
        // From here on the window must be back to normal: measures tab, first row, single export
        // enabled, panel folded in and the impact filter gone.
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));
        QCOMPARE(measures.recNo(), 0);
        QCOMPARE(p.pages().measures()->list().panel().measureId.text, ids.first());
        QVERIFY(!child<QPushButton>(p.window, "btnDownGroupImp")->isEnabled());
        QVERIFY(child<QPushButton>(p.window, "btnDownEnImp")->isEnabled());
        QCOMPARE(child<QLabel>(p.window, "lblTechGrpDesc")->text(),
                 QString("number of measures selected: 1"));
        QVERIFY(child<QWidget>(p.window, "panEnFilt")->width() < 20);
        QVERIFY(!impacts->impactDataSet().isFiltered());
        // Still only the two messages from arming; success is reported in the status bar alone.
        QVERIFY2(p.prompter.messages.size() == 2, qPrintable(p.prompter.messages.join(" / ")));
        saveShot(p.window, "csv_downloads_list_written");
        const QByteArray written = readFile(path);

        // Counted after the export, when the filter has been removed, so the predicate has to
        // apply the location itself.
        const QList<Program::MeasureImpacts> perMeasure =
            p.impactsPerMeasure(allQualifiers, [&](const DataSet& d, int record) {
                return !filtered || d.field("BldgLoc").asString(record) == location;
            });
        QVERIFY(rowsOf(perMeasure) > 0);
        // Shows that the extra qualifiers really add rows; otherwise the option could do nothing
        // and still pass.
        if (allQualifiers)
            QVERIFY(rowsOf(perMeasure) > rowsOf(p.impactsPerMeasure(false)));
        const QStringList lines = records(written);
        checkImpactListFile(p, path, rowsOf(perMeasure), extended);
        // The lines follow the measures in list order, each with its own impacts.
        const int columns = static_cast<int>(impactResultColumns().size());
        const int locColumn = static_cast<int>(impactResultColumns().indexOf("BldgLoc"));
        int line = 5;
        for (int m = 0; m < n; ++m) {
            for (int r = 0; r < perMeasure[m].rows; ++r, ++line) {
                const QStringList values = fields(lines[line]);
                // The first value is the energy impact ID, and it must be among those loaded for
                // this measure.
                QVERIFY2(perMeasure[m].impactIds.contains(values[0]), qPrintable(lines[line]));
                // The measure ID is the first extended column, directly after the impact columns.
                if (extended)
                    QCOMPARE(values[columns], ids[m]);
                if (filtered)
                    QCOMPARE(values[locColumn], location);
            }
        }
    }

    // A qualifier picked by hand earlier must not decide what is exported when only first
    // qualifiers are wanted.
    void listExportTakesEachMeasuresFirstQualifierWhateverWasPickedBefore() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        QCOMPARE(measures.recordCount(), 3);
        // The user looks at the Tier2 impacts of RHPUMP-001 first.
        QVERIFY(measures.locate("MeasureID", QVariant("RHPUMP-001")));
        auto* box = child<QComboBox>(p.window, "cbMeasQual");
        const int tier2 = box->findText("Tier2");
        // Greater than 0 rules out a missing entry, which gives -1, and also Tier2 as the first
        // qualifier, which would make the test meaningless.
        QVERIFY(tier2 > 0);
        box->setCurrentIndex(tier2);
        // Changing the index in code does not emit activated(), which Qt sends only for a user's
        // choice, so it is emitted by hand.
        Q_EMIT box->activated(tier2);
        QCOMPARE(p.pages().measures()->list().panel().qualifiers.qualifier.text, QString("Tier2"));
        measures.first();

        p.trigger("menDownLoadGroup");
        child<QCheckBox>(p.window, "cbAllMsrQuals")->setChecked(false);
        // Needed for the check below, which reads the qualifier from the second extended column,
        // columns + 1.
        child<QCheckBox>(p.window, "cbExtendedInfo")->setChecked(true);
        const QString path = p.file("first-qualifiers.csv");
        p.prompter.nextFileName(path);
        p.trigger("btnDownGroupImp");

        // Rows per impact ID as "vanto-cli impacts --measure ID" writes them for the first qualifier.
        const QMap<QString, int> expected{{"RHPUMP-001-T1", 510}, {"RHPWH-001", 672}, {"RHPWH-002", 672}};
        const int columns = static_cast<int>(impactResultColumns().size());
        QMap<QString, int> found;
        QSet<QString> pumpQualifiers;
        const QStringList lines = records(readFile(path));
        for (int line = 5; line < lines.size(); ++line) {
            const QStringList values = fields(lines[line]);
            // The map starts a new ID at 0, so this counts the lines for each impact ID.
            ++found[values[0]];
            if (values[columns] == "RHPUMP-001")
                pumpQualifiers.insert(values[columns + 1]);
        }
        // Equal maps also rule out IDs that were not expected: 510, 672 and 672 make 1854 data
        // lines in all.
        QCOMPARE(found, expected);
        QCOMPARE(pumpQualifiers, QSet<QString>{"Tier1_2013"});
    }

    // Escape part-way: the export stops, says the file was not written, and the file chosen (an
    // earlier export of that name) stays as it was.
    void escapeStopsTheListExportAndLeavesTheEarlierFile() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        QCOMPARE(measures.recordCount(), 3);
        const QList<Program::MeasureImpacts> perMeasure = p.impactsPerMeasure(false);
        // One statement at a time: the second measure's load has not started when Escape comes.
        p.window.settings().batchConnections = 0;
        p.trigger("menDownLoadGroup");
        // Escape while the second measure is under way: the export stops before the third.
        QStringList statuses;
        connect(p.window.statusBar(), &QStatusBar::messageChanged, &p.window, [&](const QString& text) {
            statuses << text;
            // Posted and not sent, so the key press waits in the queue until the export next
            // handles events. Qt takes ownership of the event.
            if (text == listStatus(2, 3))
                QCoreApplication::postEvent(&p.window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        });
        const QString path = p.file("stopped.csv");
        // Known content, so that an overwritten or shortened file is noticed.
        const QByteArray earlier = "\"earlier\",\"export\",\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        p.prompter.nextFileName(path);
        p.trigger("btnDownGroupImp");
        const QString stopped = path + " not written: stopped (Escape)";
        // The complete list of messages: the third measure was never announced.
        QCOMPARE(statuses, (QStringList{listStatus(1, 3), listStatus(2, 3), stopped}));
        QCOMPARE(p.window.statusBar()->currentMessage(), stopped);
        QCOMPARE(readFile(path), earlier);
        // Nothing else lies in the folder, so no partly written file is left behind.
        QCOMPARE(QDir(p.out.path()).entryList(QDir::Files), QStringList{"stopped.csv"});
        QVERIFY(!child<QPushButton>(p.window, "btnDownGroupImp")->isEnabled());
        QCOMPARE(measures.recNo(), 0);

        // Input reaches the window again.
        auto* options = child<QPushButton>(p.window, "btnEnDL");
        p.showTab("TabImpacts");
        // The button folds the options panel in or out, so a changed width shows that a real mouse
        // click got through.
        const int width = child<QWidget>(p.window, "panEnFilt")->width();
        QTest::mouseClick(options, Qt::LeftButton);
        QVERIFY(child<QWidget>(p.window, "panEnFilt")->width() != width);
    }

    // The backend ends while the list export's second measure waits for a locked table: the export
    // says its file was not written, leaves none and ends on the measures tab as it was. The next
    // export reconnects and writes every measure; the list is still the one the user filtered.
    void aListExportWhoseBackendEndsIsNotWrittenAndTheNextOneReconnects() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        QCOMPARE(measures.recordCount(), 3);
        // Taken while the connection is intact; the counts are what the second export has to
        // write.
        const QList<Program::MeasureImpacts> perMeasure = p.impactsPerMeasure(false);
        QStringList shownIds;
        for (int row = 0; row < measures.recordCount(); ++row)
            shownIds << measures.field("MeasureID").asString(measures.recordAt(row));
        // One statement at a time, so that the loads run on the connection that is ended.
        p.window.settings().batchConnections = 0;
        Connection& connection = p.window.session().connection();
        // The server process behind the program's connection. It names the process to end and
        // later shows that a new one serves the program.
        const int pid = connection.backendPid();

        // A connection of its own, since the lock has to be held by another session than the one
        // that is to wait for it.
        Connection locker;
        superuserConnect(locker, "exante");
        int ended = 0;
        QTimer killer;
        connect(&killer, &QTimer::timeout, &p.window, [&] {
            Connection super;
            superuserConnect(super, "postgres");
            // Ends the process only while it waits for a lock, so the cut falls in the middle of a
            // statement. The count is 0 as long as it is not waiting, and the timer tries again.
            ended += super
                         .queryValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                     "WHERE pid = $1 AND wait_event_type = 'Lock'",
                                     {pid})
                         .toInt();
            if (ended > 0)
                killer.stop();
        });
        const QMetaObject::Connection watch =
            connect(p.window.statusBar(), &QStatusBar::messageChanged, &p.window, [&](const QString& text) {
                // Locks and starts the timer once, even if the same status is shown again.
                if (text == listStatus(2, 3) && !killer.isActive() && ended == 0) {
                    // This mode blocks plain SELECTs as well. BEGIN keeps the lock until the
                    // rollback; without it the lock would not outlast the command.
                    locker.exec("BEGIN; LOCK TABLE exante.\"EnergyImpact\" IN ACCESS EXCLUSIVE MODE");
                    killer.start(100);
                }
            });
        p.trigger("menDownLoadGroup");
        const QString failed = p.file("cut.csv");
        p.prompter.nextFileName(failed);
        p.prompter.messages.clear();
        p.trigger("btnDownGroupImp");
        // Disconnected before the second export, which shows the same status. The rollback below
        // matters just as much: with the lock still held, that export would wait for the table
        // too.
        disconnect(watch);
        killer.stop();
        locker.rollback();
        QCOMPARE(ended, 1);
        const QString errors = p.prompter.messages.join("\n");
        // On the list, contains() wants a whole message. The joined text is searched for a part,
        // because the reason after the colon is left open.
        QVERIFY2(p.prompter.messages.contains("connection lost"), qPrintable(errors));
        QVERIFY2(errors.contains(failed + " not written: "), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(failed));
        QCOMPARE(QDir(p.out.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));

        p.trigger("menDownLoadGroup");
        const QString whole = p.file("whole.csv");
        p.prompter.nextFileName(whole);
        p.prompter.messages.clear();
        p.trigger("btnDownGroupImp");
        // A different process number shows that the export has reconnected by itself; the test
        // does nothing to restore the connection.
        QVERIFY(connection.backendPid() != pid);
        checkImpactListFile(p, whole, perMeasure[0].rows + perMeasure[1].rows + perMeasure[2].rows, false);
        // The list must have kept its rows and their order through the lost connection.
        QStringList idsAfter;
        for (int row = 0; row < measures.recordCount(); ++row)
            idsAfter << measures.field("MeasureID").asString(measures.recordAt(row));
        QCOMPARE(idsAfter, shownIds);
        QCOMPARE(child<QLabel>(p.window, "lblMeasCount")->text(), QString("count: 3"));
        QCOMPARE(p.pages().measures()->grid()->currentIndex().row(), 0);
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));
    }

    // Loading ahead on extra connections: Escape as the first measure's loads start cancels what
    // is in flight on every connection; the export stops before the second measure and writes no
    // file.
    void escapeCancelsTheLoadsInFlightOfTheListExport() {
        Program p;
        QVERIFY(p.started);
        DataSet& measures = p.searchMeasures("RHP");
        QCOMPARE(measures.recordCount(), 3);
        p.window.settings().batchConnections = 2;
        p.trigger("menDownLoadGroup");
        QStringList statuses;
        connect(p.window.statusBar(), &QStatusBar::messageChanged, &p.window, [&](const QString& text) {
            statuses << text;
            if (text == listStatus(1, 3))
                QCoreApplication::postEvent(&p.window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        });
        const QString path = p.file("cancelled.csv");
        p.prompter.nextFileName(path);
        p.trigger("btnDownGroupImp");
        // Only the first status and the absence of the second measure's are checked, so other
        // messages in between do not matter.
        QCOMPARE(statuses.first(), listStatus(1, 3));
        QVERIFY(!statuses.contains(listStatus(2, 3)));
        QCOMPARE(p.window.statusBar()->currentMessage(), path + " not written: stopped (Escape)");
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(p.out.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(measures.recNo(), 0);
        // The main connection takes the next statement.
        p.showTab("TabImpacts");
        QVERIFY(p.window.session().connection().isConnected());
        // A statement that gets its answer shows that the cancelling has not left the main
        // connection unusable.
        QCOMPARE(p.window.session().connection().queryValue("SELECT 1").toLongLong(), 1LL);
    }

    void listDownloadIsArmedOnlyForAListItCanTake_data() {
        QTest::addColumn<QString>("search");
        // The limit on the number of measures, put into maxImpForEA before the command runs.
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("answer"); // to the warning: OK stops, Ignore goes on
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("armed");
        // The number in this text is the limit, 2 in the row that uses it. The number in the
        // warning below is the count of measures found, also 2, while the limit there is 1.
        const QString tooMany = "There are too many records in the Measure List to process. Select a single "
                                "UseSubCategory OR select a single TechType OR filter the Measure list to a "
                                "maximum of 2 measures to continue.";
        const QString warning =
            "There are a lot of records in the Measure List to process (2). This may take a "
            "long time to download. Filter the measure list before proceeding?";
        // Three measures with a limit of 3 pass, so the limit itself is still allowed.
        QTest::newRow("at the limit")
            << "RHP" << 3 << int(MsgAnswer::Yes)
            << "All Energy Impacts for the current measure list will be downloaded. "
               "Verify the download specifications on the next screen."
            << true;
        // Three measures against a limit of 2, of more than one type: the command refuses and
        // offers no choice.
        QTest::newRow("over it, two types") << "RHP" << 2 << int(MsgAnswer::Yes) << tooMany << false;
        // Both measures found are of one type, so going over the limit only brings a question, and
        // the answer decides whether the export is armed.
        QTest::newRow("over it, one type, filter first")
            << "RHPWH" << 1 << int(MsgAnswer::Ok) << warning << false;
        QTest::newRow("over it, one type, go on")
            << "RHPWH" << 1 << int(MsgAnswer::Ignore) << warning << true;
    }

    void listDownloadIsArmedOnlyForAListItCanTake() {
        QFETCH(QString, search);
        QFETCH(int, most);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, armed);
        Program p;
        QVERIFY(p.started);
        p.window.settings().maxImpForEA = most;
        p.searchMeasures(search);
        // An answer is queued only for the warning; in the other rows the answer column is not
        // used.
        if (message.startsWith("There are a lot"))
            p.prompter.answerNext(static_cast<MsgAnswer>(answer));
        p.trigger("menDownLoadGroup");
        QVERIFY(!p.prompter.messages.isEmpty());
        // Only the first message is compared, because a command that goes on to arm the export
        // shows more.
        QCOMPARE(p.prompter.messages.first(), message);
        if (message.startsWith("There are a lot"))
            QVERIFY(p.prompter.buttonsShown.front() == MsgButtons::OkIgnore);
        // One of the two export buttons is enabled and the other is not. They are judged within
        // their panel, since the tab around them is disabled until impacts are loaded.
        QCOMPARE(enabledInItsPanel(child<QPushButton>(p.window, "btnDownGroupImp")), armed);
        QCOMPARE(enabledInItsPanel(child<QPushButton>(p.window, "btnDownEnImp")), !armed);
        // A refused or stopped command must not have loaded any impacts.
        QCOMPARE(p.pages().impacts()->impactDataSet().isOpen(), armed);
    }
};

QTEST_MAIN(CsvDownloadsTest)
#include "test_csv_downloads.moc"
