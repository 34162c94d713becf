/*
 * Drives a DataGridView against a live PostgreSQL database and checks it by asking the server the
 * same question in SQL. A GridPage puts connection, data set, grid and count label together; a
 * test then clicks column titles, triggers actions or edits the grid's columns, and compares what
 * the model shows with what ServerColumn returns. Clicks and actions that open a dialog or a
 * message are answered by a ScriptedPrompter, whose answers have to be registered before the click
 * or trigger that needs them.
 */
#include "db/connection.h"
#include "db/dataset.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "widgets/data_grid_view.h"
#include "widgets/filter_column_dialog.h"
#include "widgets/select_columns_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace vanto;
using namespace vanto::test;

namespace {

// The tests compare rows by position, so ORDER BY "Index" here has to match the ordering in their
// expected-value queries. The select order matters too: PA stands left of MeasCostID, which the
// clipboard test relies on.
const QString kCostSql = QStringLiteral(
    "SELECT \"Index\", \"PA\", \"MeasCostID\", \"Description\", \"TechGroup\", \"TechType\", \"BldgType\", "
    "\"NumUses\", \"GenCost\"\nFROM exante.\"MeasureCost\"\nORDER BY \"Index\"");

// Handed back through a unique_ptr because GridPage owns the connection while its data set works
// with the raw pointer.
std::unique_ptr<Connection> Connect() {
    auto connection = std::make_unique<Connection>();
    connection->setServer(pgHost());
    connection->setPort(pgPort());
    connection->setDatabase(QStringLiteral("exante"));
    connection->setUserName(QStringLiteral("postgres"));
    connection->connectToServer();
    return connection;
}

// The server's answer to a one-column query, as texts.
QStringList ServerColumn(Connection& connection, const QString& sql) {
    // The query bypasses the DataSet, so the expected values are unaffected by whatever filter or
    // sort the grid has applied.
    QStringList values;
    connection.stream(sql, {}, [&values](const ResultRow& row) {
        values << row.text(0);
        return true;
    });
    return values;
}

// The distinct values of a cost column as the pick lists order them: byte order ignoring case, a
// NULL counting as an empty value.
QStringList ServerPickList(Connection& connection, const QString& field, const QString& where = "TRUE") {
    // The coalesce sits inside the DISTINCT, so NULL and '' merge into one empty entry instead of
    // two. Values equal after lower() are separated by the second key: "A" (0x41) comes before "a"
    // (0x61). The default condition TRUE keeps the WHERE clause valid when no restriction is
    // wanted.
    return ServerColumn(connection,
                        QString("SELECT v FROM (SELECT DISTINCT coalesce(\"%1\"::text, '') AS v FROM "
                                "exante.\"MeasureCost\" WHERE %2) d ORDER BY lower(v) COLLATE \"C\", v "
                                "COLLATE \"C\"")
                            .arg(field, where));
}

// A grid on a page with its count label, as the tabs show them.
struct GridPage {
    // Declaration order matters. The data set is built from the connection, so the connection
    // comes first; destruction runs backwards, so the page deletes its child label and grid while
    // the data set and connection are still alive. The two raw pointers are owned by the page and
    // must not be deleted here.
    std::unique_ptr<Connection> connection = Connect();
    DataSet dataSet{connection.get()};
    QWidget page;
    QLabel* count = new QLabel(&page);
    DataGridView* grid = new DataGridView(&page);

    explicit GridPage(const QString& sql = kCostSql) {
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(count);
        layout->addWidget(grid);
        page.resize(900, 420);
        // The layout reset test builds its layout file path from this object name, so the two must
        // stay equal.
        grid->setObjectName(QStringLiteral("dbg_Costs"));
        dataSet.setSql(sql);
        dataSet.open();
        grid->setDataSet(&dataSet);
        grid->setCountLabel(count);
        grid->fillColumnPickLists(0, true, -1);
        page.show();
        // Clicks are aimed at header and cell geometry, which needs a window that is really on
        // screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

    // The result serves as index into columns(), as model column and as header section alike, so
    // the tests rely on these three numberings agreeing. It must be looked up again after a layout
    // change.
    int column(const QString& field) const { return grid->findColumnByField(field); }

    // Clicks the middle of a column title, which opens the filter dialog and comes back once the
    // scripted handler has answered it. A handler therefore has to be registered first.
    void clickTitle(const QString& field) {
        QHeaderView* header = grid->horizontalHeader();
        const int section = column(field);
        // Columns can lie beyond the 900 pixel page. Scrolling comes before the position is read,
        // because sectionViewportPosition depends on the scroll offset and a point outside the
        // viewport would miss the title.
        grid->scrollTo(grid->model()->index(0, section));
        const QPoint inside(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, inside);
    }

    // Reads the model rather than the painted view, so rows scrolled out of sight are included, in
    // their current filter and sort order.
    QStringList shown(const QString& field) const {
        QStringList values;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            values << grid->model()->index(row, column(field)).data().toString();
        }
        return values;
    }

    // An invalid QVariant for a colour or font role means the title has no special styling; the
    // tests use that to prove a mark is gone.
    QVariant title(const QString& field, int role) const {
        return grid->model()->headerData(column(field), Qt::Horizontal, role);
    }
};

// Works for the filter and the column dialog alike, since both name their list clbValues. The list
// must exist: the pointer is used unchecked.
QStringList Listed(QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>("clbValues");
    QStringList values;
    for (int i = 0; i < list->count(); ++i) {
        values << list->item(i)->text();
    }
    return values;
}

QStringList Ticked(QDialog& dialog) {
    // The static_cast does no runtime check, so the dialog passed in must really be a
    // SelectCheckListDialog.
    return static_cast<SelectCheckListDialog&>(dialog).tickedValues();
}

// Sets the state of each item, not just the named ones: {"SCE"} also unticks whatever was ticked
// on opening, and an empty list unticks everything. Values that are not in the list are ignored.
void Tick(QDialog& dialog, const QStringList& values) {
    auto* list = dialog.findChild<QListWidget*>("clbValues");
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(values.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Presses a dialog button by its objectName and hands back the result, as a user's click would.
ScriptedPrompter::DialogHandler Press(const char* button, std::function<void(QDialog&)> before = {}) {
    // Name and callback are captured by value because the handler runs later, when the dialog
    // opens, after Press has returned. The callback runs before the click, while the dialog still
    // awaits its answer; result() is read after the click has set it.
    return [button, before](QDialog& dialog) {
        if (before) {
            before(dialog);
        }
        dialog.findChild<QPushButton*>(button)->click();
        return dialog.result();
    };
}

void Save(QWidget& widget, const QString& name) {
    // The pictures are for viewing; no test compares them.
    widget.grab().save(QStringLiteral("/tmp/vanto_%1.png").arg(name));
}

} // namespace

// QtTest runs each private slot as a test of its own. Each one builds a fresh GridPage, so
// filters, sorting and column settings do not carry over to the next.
class DataGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheDataSetRowsWithPickListsOfTheDistinctValues() {
        GridPage page;
        const QStringList serverIds =
            ServerColumn(*page.connection, "SELECT \"MeasCostID\" FROM exante.\"MeasureCost\" "
                                           "ORDER BY \"Index\"");
        // Guards the comparisons below: an empty table would make them pass without showing
        // anything, and the last row's height is looked up with size() - 1.
        QVERIFY(serverIds.size() > 20);
        QCOMPARE(page.shown("MeasCostID"), serverIds);
        QCOMPARE(page.count->text(), QString("count: %1").arg(serverIds.size()));
        QCOMPARE(page.grid->columns()[page.column("PA")].pickList, ServerPickList(*page.connection, "PA"));
        const int height = page.grid->verticalHeader()->sectionSize(0);
        QCOMPARE(page.grid->verticalHeader()->sectionSize(serverIds.size() - 1), height);
        QCOMPARE(page.grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        Save(page.page, "data_grid");
    }

    void tickingValuesInTheFilterDialogFiltersTheRows() {
        GridPage page;
        ScriptedPrompter prompter;
        // Taken from the current record before the click, because the dialog is expected to open
        // with that record's value ticked.
        const QString firstPa = page.dataSet.field("PA").asString();
        QStringList listedInDialog;
        QStringList tickedOnOpening;
        prompter.onDialog("FilterColumnDialog", Press("btnOkay", [&](QDialog& dialog) {
                              // Both lists must be read before Tick changes the check states. They
                              // are captured by reference and examined after the click, once the
                              // dialog is done.
                              listedInDialog = Listed(dialog);
                              tickedOnOpening = Ticked(dialog);
                              Tick(dialog, {"SCE", "SDG"});
                              Save(dialog, "filter_column_dialog");
                          }));
        page.clickTitle("PA");

        // Checked first, since without a dialog the two captured lists would just be empty and the
        // later failures misleading.
        QCOMPARE(prompter.dialogsShown, QStringList{"FilterColumnDialog"});
        QCOMPARE(listedInDialog, ServerPickList(*page.connection, "PA"));
        QCOMPARE(tickedOnOpening, QStringList{firstPa});

        const QStringList expectedIds = ServerColumn(
            *page.connection, "SELECT \"MeasCostID\" FROM exante.\"MeasureCost\" WHERE \"PA\" IN "
                              "('SCE', 'SDG') ORDER BY \"Index\"");
        // With no matching rows expected, a filter that wrongly hid everything would pass.
        QVERIFY(!expectedIds.isEmpty());
        QCOMPARE(page.shown("MeasCostID"), expectedIds);
        for (const QString& pa : page.shown("PA")) {
            QVERIFY2(pa == "SCE" || pa == "SDG", qPrintable(pa));
        }
        QCOMPARE(page.count->text(), QString("count: %1").arg(expectedIds.size()));
        // Blue and bold mark a filtered title, while a column without a filter keeps an invalid
        // foreground.
        QCOMPARE(page.title("PA", Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(page.title("PA", Qt::FontRole).value<QFont>().bold());
        QVERIFY(!page.title("TechType", Qt::ForegroundRole).isValid());
        // Pick lists follow the filtered rows: PA shrinks to the two ticked values, and TechType
        // to the values found in those rows.
        QCOMPARE(page.grid->columns()[page.column("PA")].pickList, (QStringList{"SCE", "SDG"}));
        QCOMPARE(page.grid->columns()[page.column("TechType")].pickList,
                 ServerPickList(*page.connection, "TechType", "\"PA\" IN ('SCE', 'SDG')"));
        QCOMPARE(page.dataSet.filterText(), QString("(PA = \"SCE\" OR PA = \"SDG\")"));
        Save(page.page, "data_grid_filtered");

        // A second column narrows further; Reset on the first leaves only the second.
        const QStringList groups = page.grid->columns()[page.column("TechGroup")].pickList;
        // The empty entry is skipped because it can stand for NULL, which the SQL comparison
        // "TechGroup" = '' would not match. The result is dereferenced directly, so the filtered
        // rows must contain at least one non-empty group.
        const QString group =
            *std::find_if(groups.begin(), groups.end(), [](const QString& g) { return !g.isEmpty(); });
        prompter.onDialog("FilterColumnDialog",
                          Press("btnOkay", [&](QDialog& dialog) { Tick(dialog, {group}); }));
        page.clickTitle("TechGroup");
        QCOMPARE(page.shown("MeasCostID"),
                 ServerColumn(*page.connection,
                              QString("SELECT \"MeasCostID\" FROM exante.\"MeasureCost\" WHERE "
                                      "\"PA\" IN ('SCE', 'SDG') AND \"TechGroup\" = '%1' ORDER BY "
                                      "\"Index\"")
                                  .arg(group)));
        prompter.onDialog("FilterColumnDialog", Press("btnReset"));
        page.clickTitle("PA");
        QVERIFY(!page.title("PA", Qt::ForegroundRole).isValid());
        QCOMPARE(
            page.shown("MeasCostID"),
            ServerColumn(*page.connection, QString("SELECT \"MeasCostID\" FROM exante.\"MeasureCost\" WHERE "
                                                   "\"TechGroup\" = '%1' ORDER BY \"Index\"")
                                               .arg(group)));
    }

    // Three handlers are registered up front, one for each pass of the loop, and have to be used
    // in that order: all ticked, none ticked, then cancel. Each must leave the record count and
    // the title colour as they were.
    void okayWithEveryOrNoValueTickedAndCancelChangeNothing() {
        GridPage page;
        ScriptedPrompter prompter;
        const int rows = page.dataSet.recordCount();
        prompter.onDialog("FilterColumnDialog", Press("btnOkay", [](QDialog& dialog) {
                              dialog.findChild<QCheckBox*>("chkSelectAll")->click();
                              // A failing QCOMPARE returns from this callback only; Press still
                              // goes on to click the button.
                              QCOMPARE(Ticked(dialog), Listed(dialog));
                          }));
        prompter.onDialog("FilterColumnDialog", Press("btnOkay", [](QDialog& dialog) { Tick(dialog, {}); }));
        // SCE alone would filter the rows if accepted, so an unchanged count shows that Cancel
        // dropped the ticks.
        prompter.onDialog("FilterColumnDialog",
                          Press("btnCancel", [](QDialog& dialog) { Tick(dialog, {"SCE"}); }));
        for (int i = 0; i < 3; ++i) {
            page.clickTitle("PA");
            QCOMPARE(page.dataSet.recordCount(), rows);
            QVERIFY(!page.title("PA", Qt::ForegroundRole).isValid());
        }
        QCOMPARE(prompter.dialogsShown.size(), 3);
    }

    void numericColumnsListInNumericOrderAndSortTurnsTheTitleRed() {
        GridPage page;
        ScriptedPrompter prompter;
        page.grid->columns()[page.column("NumUses")].dropDownRows = 10;
        QStringList listed;
        prompter.onDialog("FilterColumnDialog",
                          Press("btnSort", [&](QDialog& dialog) { listed = Listed(dialog); }));
        page.clickTitle("NumUses");
        // The server sorts the number column by value, so 9 precedes 10; a list sorted as text
        // would put "10" first and fail here.
        QCOMPARE(listed, ServerColumn(*page.connection,
                                      "SELECT DISTINCT \"NumUses\" FROM exante.\"MeasureCost\" ORDER BY 1"));
        QCOMPARE(page.title("NumUses", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(page.dataSet.indexFieldNames(), QString("NumUses"));
        // Sorting is expected to leave the data set on the first record.
        QCOMPARE(page.dataSet.recNo(), 0);
        QStringList uses = page.shown("NumUses");
        // Compares as integers for the same reason as the list: as texts, "10" would sort before
        // "9".
        QVERIFY(std::is_sorted(uses.begin(), uses.end(),
                               [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); }));

        // A column marked 1 shows no values: only Sort, Reset, Okay and Cancel.
        page.grid->columns()[page.column("MeasCostID")].dropDownRows = 1;
        prompter.onDialog("FilterColumnDialog", Press("btnSort", [&](QDialog& dialog) {
                              QVERIFY(dialog.findChild<QListWidget*>("clbValues")->isHidden());
                              QVERIFY(dialog.height() < 200);
                          }));
        page.clickTitle("MeasCostID");
        // The newest sort column goes in front and the earlier one stays behind it as the
        // tie-breaker. Just the leading column has the red title, so NumUses loses its mark
        // although it still takes part in the order.
        QCOMPARE(page.dataSet.indexFieldNames(), QString("MeasCostID;NumUses"));
        QCOMPARE(page.title("MeasCostID", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!page.title("NumUses", Qt::ForegroundRole).isValid());
    }

    void currentRowFollowsTheDataSetBothWays() {
        GridPage page;
        int scrolls = 0;
        // Connected after the page is built, so scrolling while the data set opens is not counted.
        connect(&page.dataSet, &DataSet::afterScroll, this, [&scrolls] { ++scrolls; });
        page.dataSet.setRecNo(7);
        QCOMPARE(page.grid->currentIndex().row(), 7);

        const QModelIndex cell = page.grid->model()->index(3, page.column("PA"));
        QTest::mouseClick(page.grid->viewport(), Qt::LeftButton, {}, page.grid->visualRect(cell).center());
        QCOMPARE(page.dataSet.recNo(), 3);
        // One scroll came from setRecNo(7) and one from the click on row 3.
        QCOMPARE(scrolls, 2);

        // While controls are disabled, moving to record 5 leaves the grid on row 3 and emits no
        // afterScroll. Enabling them again brings the grid to row 5, still without a signal, so
        // the count stays at 2.
        page.dataSet.disableControls();
        page.dataSet.setRecNo(5);
        QCOMPARE(page.grid->currentIndex().row(), 3);
        page.dataSet.enableControls();
        QCOMPARE(scrolls, 2);
        QCOMPARE(page.grid->currentIndex().row(), 5);
    }

    void ctrlCCopiesTheSelectedCellsWithTitles() {
        GridPage page;
        QItemSelectionModel* selection = page.grid->selectionModel();
        const int id = page.column("MeasCostID");
        const int pa = page.column("PA");
        // Drops any selection left from the current cell, which would otherwise add cells to the
        // copied text.
        selection->clearSelection();
        for (int row = 1; row <= 3; ++row) {
            for (int column : {pa, id}) {
                selection->select(page.grid->model()->index(row, column), QItemSelectionModel::Select);
            }
        }
        // Emptied first so that text left from an earlier copy cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        QTest::keyClick(page.grid, Qt::Key_C, Qt::ControlModifier);
        QString expected = "PA\tMeasCostID\n";
        for (int row = 1; row <= 3; ++row) {
            // A grid row is not used as a record number directly: recordAt translates the row into
            // the record that asString expects. The finished text has four lines, the titles and
            // rows 1 to 3, with tabs between cells and a newline after each line, the last
            // included.
            const int record = page.dataSet.recordAt(row);
            expected += page.dataSet.asString(record, page.dataSet.fieldIndex("PA")) + '\t' +
                        page.dataSet.asString(record, page.dataSet.fieldIndex("MeasCostID")) + '\n';
        }
        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    void selectColumnsHidesUntickedColumnsAndNarrowsWideOnes() {
        GridPage page;
        ScriptedPrompter prompter;
        bool filtersCleared = false;
        page.grid->setAfterColumnChoice([&filtersCleared] { filtersCleared = true; });
        // Wider than the 128 pixels a column is cut down to when the choice is accepted. The edit
        // goes straight into the column list, so columnsChanged() has to follow to bring the view
        // in line.
        page.grid->columns()[page.column("TechType")].width = 500;
        page.grid->columnsChanged();
        QStringList listed;
        prompter.onDialog("SelectColumnsDialog", Press("btnOkay", [&](QDialog& dialog) {
                              listed = Listed(dialog);
                              // The column dialog still has a Reset button but hides it, whereas a
                              // Sort button does not exist at all, hence the two different checks.
                              QVERIFY(dialog.findChild<QPushButton*>("btnReset")->isHidden());
                              QVERIFY(dialog.findChild<QPushButton*>("btnSort") == nullptr);
                              static_cast<SelectCheckListDialog&>(dialog).setTicked("Description", false);
                              Save(dialog, "select_columns_dialog");
                          }));
        page.grid->selectColumnsAction()->trigger();
        QCOMPARE(listed, page.dataSet.fieldNames());
        QVERIFY(page.grid->isColumnHidden(page.column("Description")));
        QVERIFY(!page.grid->columns()[page.column("Description")].visible);
        // Both the stored width and the header section are checked: 500 must become 128 in the
        // column list and on screen.
        QCOMPARE(page.grid->columns()[page.column("TechType")].width, 128);
        QCOMPARE(page.grid->horizontalHeader()->sectionSize(page.column("TechType")), 128);
        QVERIFY(filtersCleared);
    }

    // Cancel is tried before Ok because Ok disables the reset action, and trigger() on a disabled
    // QAction does nothing.
    void layoutResetAsksDeletesTheFileAndDisablesTheColumnCommands() {
        GridPage page;
        ScriptedPrompter prompter;
        QTemporaryDir folder;
        page.grid->setLayoutFolder([&folder] { return folder.path(); });
        const QString file = layoutFilePath(folder.path(), "dbg_Costs");
        // The file has to exist beforehand, or its absence after Ok would prove nothing.
        QVERIFY(saveLayoutFile(file, page.grid->layout()));

        prompter.answerNext(MsgAnswer::Cancel);
        page.grid->resetLayoutAction()->trigger();
        QVERIFY(QFile::exists(file));
        QVERIFY(page.grid->columnCommandsEnabled());

        prompter.answerNext(MsgAnswer::Ok);
        page.grid->resetLayoutAction()->trigger();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!page.grid->selectColumnsAction()->isEnabled());
        QVERIFY(!page.grid->resetLayoutAction()->isEnabled());
        QVERIFY(!page.grid->layoutGrid().resetEnabled());
        // Both triggers ask the same question, so the expected list holds the one text twice.
        QCOMPARE(
            prompter.messages,
            QStringList(2, "Grid columns will be reset next time program is started; current column formats "
                           "will not be saved."));
    }

    void layoutRoundTripRestoresOrderWidthsAndVisibility() {
        GridPage page;
        GridLayout saved = page.grid->layout();
        // Reversing gives an order that differs from the data set's own, so a layout that was
        // ignored would show up in the first column.
        std::reverse(saved.begin(), saved.end());
        saved[0].width = 211;
        saved[1].visible = false;
        page.grid->applyLayout(saved);
        QCOMPARE(page.grid->columns().front().field, saved[0].field);
        // The restored order is the model's own column order, not just moved header sections:
        // entry 0 of the layout is section 0 with width 211, and entry 1 is the hidden column 1.
        QCOMPARE(page.grid->horizontalHeader()->sectionSize(0), 211);
        QVERIFY(page.grid->isColumnHidden(1));
        QCOMPARE(page.grid->layout(), saved);
        QCOMPARE(page.grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                 saved[0].title);
    }

    void aMissingColumnIsReportedThroughThePrompter() {
        GridPage page;
        ScriptedPrompter prompter;
        QCOMPARE(page.grid->colIndexByName("usecategory"), -1);
        QCOMPARE(prompter.messages, QStringList{"Column \"usecategory\" not found."});
        QCOMPARE(page.grid->colIndexByName("PA"), page.column("PA"));
        // Still one message, from the failed lookup: finding PA must not report anything.
        QCOMPARE(prompter.messages.size(), 1);
    }

    void rowColoursFollowTheRowStyle() {
        GridPage page(
            "SELECT \"TechGroup\", \"TechType\", \"State\" FROM tech.\"TechType\" ORDER BY \"Index\"");
        page.grid->setRowStyler(ClassificationRowStyler());
        // Read as alpha, red, green, blue: FF is opaque, then 235, 242, 254. The comparison uses
        // fromRgba because it keeps the alpha byte.
        page.grid->columns()[0].color = 0xFFEBF2FE;
        page.grid->columnsChanged();
        int proposed = 0;
        int legacy = 0;
        for (int row = 0; row < page.grid->model()->rowCount(); ++row) {
            // Columns are addressed by their place in the SELECT above: 0 is TechGroup, 1 is
            // TechType and 2 is State. Changing that list means changing these numbers.
            const QString state = page.grid->model()->index(row, 2).data().toString();
            const QVariant text = page.grid->model()->index(row, 1).data(Qt::ForegroundRole);
            if (state == "Proposed") {
                ++proposed;
                QCOMPARE(text.value<QColor>(), QColor(0x80, 0x80, 0x80));
            } else if (state == "Legacy") {
                ++legacy;
                QCOMPARE(text.value<QColor>(), QColor(Qt::blue));
            } else {
                QVERIFY(!text.isValid());
            }
            // Checked on each row whatever its state, so a row's text colour must not displace the
            // column's background.
            QCOMPARE(page.grid->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(),
                     QColor::fromRgba(0xFFEBF2FE));
        }
        QCOMPARE(proposed, ServerColumn(*page.connection,
                                        "SELECT count(*) FROM tech.\"TechType\" WHERE \"State\" = 'Proposed'")
                               .first()
                               .toInt());
        // Without a Legacy row the blue branch would never have been tested.
        QVERIFY(legacy > 0);
        Save(page.page, "data_grid_row_styles");
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DataGridTest)
#include "test_data_grid.moc"
