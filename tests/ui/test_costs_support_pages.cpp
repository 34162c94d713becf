/*
 * Drives the costs tab and the support tables tab through their real widgets on a live demo
 * database, and compares what they show with fixed values or with SQL run on the same connection.
 * Each test builds its own page from the shared services. Data is there only once showPage() or a
 * look-up has opened it, so rows and labels are read after that. Widgets are found by object name,
 * grid rows by field values. Answers and dialog handlers have to be queued in the ScriptedPrompter
 * before the click that needs them; the messages it collected are checked afterwards.
 */
#include "browse/costs_page.h"
#include "model/hint_text.h"
#include "support/demo_connection.h"
#include "support/page_services.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "tech/support_page.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/select_check_list_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Ends the run through qFatal when nothing matches, so callers use the result without a null
// check. Type and name must both fit: asking for QWidget accepts a widget of whatever class,
// asking for QLabel only a label.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

// Reads line edits only; labels and memos go through child() with their own type.
QString text(QWidget& page, const char* edit) {
    return child<QLineEdit>(page, edit)->text();
}

// Makes the grid row whose fields hold the values current, as a click on it would.
bool clickRow(DataGridView* grid, const QList<QPair<const char*, QString>>& match) {
    DataSet& data = *grid->dataSet();
    for (int row = 0; row < data.recordCount(); ++row) {
        bool all = true;
        // Every pair has to match; after the first difference the && skips the remaining look-ups.
        // The first row that fits wins, so a match on the ID alone takes the first of several
        // delivery types.
        for (const auto& [field, value] : match)
            all = all && data.asString(data.recordAt(row), data.fieldIndex(field)) == value;
        if (all) {
            // The position in the data set is used as the grid's row number, so both have to run
            // in the same order.
            grid->setCurrentIndex(grid->model()->index(row, 1));
            return true;
        }
    }
    // Without a match the current row stays as it was. Callers wrap the call in QVERIFY, or the
    // checks after it would read the previous row.
    return false;
}

// The table buttons share the object name sbSupport, so only the label tells them apart. An
// unknown label ends the run, which is why nothing is returned after the loop.
QPushButton* tableButton(QWidget& page, const QString& label) {
    for (QPushButton* button : page.findChildren<QPushButton*>("sbSupport"))
        if (button->text() == label)
            return button;
    qFatal("no button %s", qPrintable(label));
}

} // namespace

class CostsSupportPagesTest : public QObject, private PageServices {
    Q_OBJECT

    int count(const QString& sql) { return db.queryValue(sql).toInt(); }

private Q_SLOTS:
    // QtTest runs this once before the other slots. A QSKIP here skips all of them, so an empty
    // database gives a skip instead of a series of failures.
    void initTestCase() {
        // Fixes the number format, so that expected texts such as "28.12" do not depend on the
        // machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::connectAsPublic(db);
        if (db.queryValue("SELECT count(*) FROM exante.\"MeasureCost\"").toLongLong() == 0)
            QSKIP("no demo data");
    }

    // Steps through three kinds of row on one page: factors of 1, factors that change the cost,
    // and no adjustment category. Using one page also shows that the panels are filled anew for
    // each row.
    void costPanelsFollowTheCurrentRow() {
        ScriptedPrompter prompts;
        CostsPage page(services());
        page.resize(1400, 900);
        page.show();
        page.showPage();
        QVERIFY(page.list().isOpen());
        // The expected text comes from CountLabelText() itself, so this checks the number passed
        // to it and not the wording.
        QCOMPARE(child<QLabel>(page, "lblCostCount")->text(), CountLabelText(page.list().rowCount()));

        // CZ adjusts by 1 and 1: 28.12 + 1.9.
        QVERIFY(clickRow(page.grid(), {{"MeasCostID", "CCASE-001-MC"}, {"DelivType", "DirInstall"}}));
        QCOMPARE(text(page, "ledCostID"), QString("CCASE-001-MC"));
        QCOMPARE(text(page, "ledCostDeliv"), QString("DirInstall"));
        QCOMPARE(text(page, "ledCostLaborCat"), QString("Refrigeration Tech"));
        // The cast to text makes the server format the rate, so the panel has to show the same
        // digits as the database.
        QCOMPARE(
            text(page, "ledCostLaborRate"),
            db.queryValue("SELECT \"BaseLaborRate\"::text FROM spt.\"Labor Rates\" WHERE \"LaborRate\" = "
                          "'Refrigeration Tech'")
                .toString());
        QCOMPARE(text(page, "ledCostMatlMult"), QString("1"));
        QCOMPARE(text(page, "ledCostLaborMult"), QString("1"));
        QCOMPARE(text(page, "ledCostInstLabor"), QString("28.12"));
        QCOMPARE(text(page, "ledCostPerInstall"), QString("30.02"));
        QCOMPARE(text(page, "ledCostPerUnit"), QString("39.95"));
        QVERIFY(!page.field("ledCostDesc")->text().isEmpty());
        QCOMPARE(page.field("ledCostDesc")->toolTip(), WrapHintText(page.field("ledCostDesc")->text(), 80));

        // Lighting adjusts labour by 0.91 and material by 1.087: 43.72 x 0.91 + 9.2 x 1.087.
        QVERIFY(clickRow(page.grid(), {{"MeasCostID", "XLEDCMP-001-MC"}, {"DelivType", "DirInstall"}}));
        QCOMPARE(text(page, "ledCostMatlMult"), QString("1.087"));
        QCOMPARE(text(page, "ledCostLaborMult"), QString("0.91"));
        // Labour gives 39.7852 and material 10.0004, together 49.7856; the result keeps its four
        // decimals and is not rounded to cents.
        QCOMPARE(text(page, "ledCostPerInstall"), QString("49.7856"));

        QVERIFY(clickRow(page.grid(), {{"MeasCostID", "CLEDLMP-002-MC"}, {"DelivType", "DirInstall"}}));
        QCOMPARE(text(page, "ledCostAdjustCat"), QString("NONE"));
        // Texts are compared, not numbers: the factor reads "1.0" for the category NONE but "1" on
        // the CZ row above.
        QCOMPARE(text(page, "ledCostMatlMult"), QString("1.0"));
        // This row has no labour rate to show, so the field must be empty and not hold on to an
        // earlier row's rate.
        QCOMPARE(text(page, "ledCostLaborRate"), QString());
        QCOMPARE(text(page, "ledCostPerInstall"), QString("25.43"));

        // The memo is compared with the ReviewComment of the current record, which is still the
        // CLEDLMP-002-MC row chosen above.
        child<QCheckBox>(page, "chkCostReviewComment")->setChecked(true);
        QCOMPARE(child<QPlainTextEdit>(page, "memCostComment")->toPlainText(),
                 page.list().dataSet().field("ReviewComment").asString());
        QVERIFY(child<QPlainTextEdit>(page, "memCostComment")->toolTip().isEmpty());

        // Runs the event loop briefly, so that pending layout and paint events are handled before
        // the picture is taken.
        QTest::qWait(50);
        saveShot(page, "costs_page");
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join('\n')));
    }

    // Needs no data, so showPage() is not called. page.show() is needed, because isVisible() is
    // false for every child of a window that is not shown.
    void detailSectionsHideAndComeBack() {
        CostsPage page(services());
        page.resize(1400, 900);
        page.show();
        auto* showMore = child<QToolButton>(page, "imgCostShowMore");
        QVERIFY(!showMore->isVisible());
        child<QToolButton>(page, "imgHideCostValues")->click();
        child<QToolButton>(page, "imgHideCostDesc")->click();
        QVERIFY(!child<QWidget>(page, "panCostValues")->isVisible());
        QVERIFY(showMore->isVisible());
        // One click brings back one section, the values before the description. The button stays
        // until the last hidden section is back, and then hides itself.
        showMore->click();
        QVERIFY(child<QWidget>(page, "panCostValues")->isVisible());
        QVERIFY(!child<QWidget>(page, "panCostDesc")->isVisible());
        showMore->click();
        QVERIFY(child<QWidget>(page, "panCostDesc")->isVisible());
        QVERIFY(!showMore->isVisible());
    }

    // The expected counts come from SQL that repeats the condition of the list and adds that of
    // each box or filter, so the test holds when the demo rows change.
    void boxesAndFiltersChangeTheRowsShown() {
        ScriptedPrompter prompts;
        CostsPage page(services());
        page.resize(1400, 900);
        page.show();
        page.showPage();
        const QString loaded =
            "FROM exante.\"MeasureCost\" WHERE \"Status\" IN ('Available', 'Proposed') AND \"Index\" <> 0";
        // The parentheses are needed because AND binds tighter than OR: without them a TARN
        // version of whatever status would be counted.
        const int used =
            count("SELECT count(*) " + loaded + " AND (\"NumUses\" > 0 OR \"Version\" LIKE 'TARN%')");
        child<QCheckBox>(page, "chkCostUsed")->click();
        QCOMPARE(child<QLabel>(page, "lblCostCount")->text(), CountLabelText(used));

        // Has to be registered before the title is clicked, since the dialog is answered while
        // clickTitle() runs.
        prompts.onDialog("FilterColumnDialog", tickAndOkay({"DirInstall"}));
        clickTitle(page.grid(), "DelivType");
        const int direct =
            count("SELECT count(*) " + loaded +
                  " AND (\"NumUses\" > 0 OR \"Version\" LIKE 'TARN%') AND \"DelivType\" = 'DirInstall'");
        // With no matching rows the comparison below could pass on an empty list and prove little.
        QVERIFY(direct > 0);
        QCOMPARE(child<QLabel>(page, "lblCostCount")->text(), CountLabelText(direct));
        QTest::qWait(50);
        saveShot(page, "costs_page_filtered");

        // Only the column filter goes. The count returns to the one before it, so the restriction
        // to used costs is still in force while the box reads unchecked.
        child<QToolButton>(page, "imgRemoveCostFilt")->click();
        QCOMPARE(child<QLabel>(page, "lblCostCount")->text(), CountLabelText(used));
        QVERIFY(!child<QCheckBox>(page, "chkCostUsed")->isChecked());

        child<QCheckBox>(page, "chkCostApplic")->click();
        const int bldgLoc = page.grid()->findColumnByField("BldgLoc");
        QVERIFY(page.grid()->isColumnHidden(bldgLoc));
        QVERIFY(!page.grid()->isColumnHidden(page.grid()->findColumnByField("TechType")));
    }

    // Starts without showPage(): the first look-up has to open the list itself.
    void costLookUpsAskBeforeShowingTheTab() {
        ScriptedPrompter prompts;
        CostsPage page(services());
        // A spy counts only what is emitted after it is made, so it comes before the first
        // look-up.
        QSignalSpy activated(&page, &CostsPage::activationRequested);
        // With No the row found still becomes current, but the tab is not asked for, so the spy
        // stays at 0.
        prompts.answerNext(MsgAnswer::No);
        // DnDeemed is asked for and the row found has the delivery type Any, so a cost for any
        // delivery counts as a match.
        page.FindImpCostRecord("CLEDFIX-002-SC", "DnDeemed");
        QVERIFY(page.list().isOpen());
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].startsWith("For MeasCostID: CLEDFIX-002-SC\nCost Type: "));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(text(page, "ledCostID"), QString("CLEDFIX-002-SC"));
        QCOMPARE(text(page, "ledCostDeliv"), QString("Any"));

        page.FindMsrCostRecord("RHPWH-001-MC");
        QCOMPARE(activated.count(), 1);
        QCOMPARE(text(page, "ledCostID"), QString("RHPWH-001-MC"));

        // Here the cost has no row for the delivery type: a message appears and the activation
        // count stays at 1.
        page.FindImpCostRecord("SDG00017-MC", "DnDeemed");
        QCOMPARE(prompts.messages.last(), kNoCostForDeliveryType);
        QCOMPARE(activated.count(), 1);
    }

    void technologyAndImplementationCommands() {
        ScriptedPrompter prompts;
        CostsPage page(services());
        page.showPage();
        QSignalSpy tech(&page, &CostsPage::technologyRequested);
        QSignalSpy implementations(&page, &CostsPage::findImplementationsRequested);
        auto* goToTech = page.grid()->findChild<QAction*>("miCostGoToTech");
        auto* findImp = page.grid()->findChild<QAction*>("miCostFindImp");

        QVERIFY(clickRow(page.grid(), {{"MeasCostID", "CVFD-001-MC"}}));
        goToTech->trigger();
        // This row names no technology, so the command answers with a message. That it sent no
        // signal shows further down, where the spy's total is 1 after a second trigger.
        QCOMPARE(prompts.messages, QStringList{kNoReferencedTechnology});
        findImp->trigger();
        QCOMPARE(implementations.count(), 1);
        QCOMPARE(implementations[0][0].toString(), QString("CVFD-001-MC"));

        QVERIFY(clickRow(page.grid(), {{"MeasCostID", "RCLW-001-MC"}, {"DelivType", "DirInstall"}}));
        goToTech->trigger();
        QCOMPARE(tech.count(), 1);
        QCOMPARE(tech[0][0].toString(), QString("CW-Front-IMEF276"));
        findImp->trigger();
        // Still 1: the second trigger of findImp emits nothing for this row.
        QCOMPARE(implementations.count(), 1);
    }

    void supportPageStartsOnItsStartupTable() {
        ScriptedPrompter prompts;
        SupportPage page(services());
        page.resize(1400, 800);
        page.show();
        page.showPage();
        const QString startup =
            db.queryValue("SELECT \"Label\" FROM spt.\"SupportTables\" WHERE \"ShowOnStartup\"").toString();
        QCOMPARE(page.tables().label(), startup);
        // Exactly one group may be open, the one that holds the startup table; the loop checks the
        // others as closed too.
        const int group = page.tables().groupOfLabel(startup);
        for (int g = 0; g < kSupportGroupCount; ++g)
            QCOMPARE(page.groupExpanded(g), g == group);
        QCOMPARE(text(page, "edTableName"), page.tables().tableName());
        // Names DeliveryType outright, so this line depends on that being the table marked
        // ShowOnStartup.
        QCOMPARE(child<QLabel>(page, "lblNumRowsSupp")->text(),
                 QString("Rows: %1").arg(count("SELECT count(*) FROM spt.\"DeliveryType\"")));
        QVERIFY(!page.htmlView()->isVisible());
        QVERIFY(!page.groupPanel(SupportGroupIndex("cpTrack"))->isVisible());
        QVERIFY(!page.groupPanel(SupportGroupIndex("cpKESTRA"))->isVisible());
        QTest::qWait(50);
        saveShot(page, "support_page");
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join('\n')));
    }

    // databaseChanged() drops what was read, and the next showPage() reads it again. Both pages
    // are checked in each of the two states.
    void aChangeOfDatabaseReadsListsAndCachesAgain() {
        ScriptedPrompter prompts;
        SupportPage support(services());
        support.showPage();
        const int buttons = static_cast<int>(support.findChildren<QPushButton*>("sbSupport").size());
        QCOMPARE(buttons, count("SELECT count(*) FROM spt.\"SupportTables\""));
        support.databaseChanged();
        QVERIFY(!support.tables().isOpen());
        // No event loop runs in between, so the buttons must be gone when databaseChanged()
        // returns; one waiting for deleteLater() would still be found.
        QVERIFY(support.findChildren<QPushButton*>("sbSupport").isEmpty());
        support.showPage();
        QCOMPARE(static_cast<int>(support.findChildren<QPushButton*>("sbSupport").size()), buttons);
        QVERIFY(support.tables().isOpen());

        CostsPage costs(services());
        costs.showPage();
        costs.databaseChanged();
        QVERIFY(!costs.list().isOpen());
        QVERIFY(costs.list().caches().laborRates.names.isEmpty());
        costs.showPage();
        // The cost per install depends on cached factors, so getting 30.02 again shows that the
        // caches were refilled.
        QVERIFY(clickRow(costs.grid(), {{"MeasCostID", "CCASE-001-MC"}, {"DelivType", "DirInstall"}}));
        QCOMPARE(text(costs, "ledCostPerInstall"), QString("30.02"));
        QVERIFY(prompts.messages.isEmpty());
    }

    void htmlTextFollowsTheRowAndFiltersCountRows() {
        ScriptedPrompter prompts;
        SupportPage page(services());
        page.resize(1400, 800);
        page.show();
        page.showPage();
        page.expandGroup(SupportGroupIndex("cpMeasure"));
        tableButton(page, "Impact Calculation Types")->click();
        QCOMPARE(page.tables().tableName(), QString("MeasImpactCalcType"));
        QVERIFY(page.htmlView()->isVisible());
        QVERIFY(page.htmlView()->height() > 50);
        QVERIFY(page.grid()->isColumnHidden(page.grid()->findColumnByField("HTMLtext")));
        QVERIFY(!page.groupExpanded(SupportGroupIndex("cpImplement")));

        // Sends the stored HTML through a QTextDocument, so that both sides are compared after the
        // same conversion to plain text.
        const auto html = [this](const char* type) {
            QTextDocument doc;
            doc.setHtml(db.queryValue("SELECT \"HTMLtext\" FROM spt.\"MeasImpactCalcType\" WHERE "
                                      "\"MeasImpactCalcType\" = $1",
                                      {type})
                            .toString());
            return doc.toPlainText();
        };
        QVERIFY(clickRow(page.grid(), {{"MeasImpactCalcType", "Scaled"}}));
        QCOMPARE(page.htmlView()->toPlainText(), html("Scaled"));
        // Guards the comparison above, which two empty texts would pass as well.
        QVERIFY(!html("Scaled").isEmpty());
        QVERIFY(clickRow(page.grid(), {{"MeasImpactCalcType", "Standard"}}));
        QCOMPARE(page.htmlView()->toPlainText(), html("Standard"));
        QTest::qWait(50);
        saveShot(page, "support_page_html");

        // The first column has no pick list; the descriptions have.
        QVERIFY(page.grid()->columns().front().pickList.isEmpty());
        // Left open after the equals sign; the quoted type is appended where it is used.
        const QString descriptions = "SELECT \"MeasImpactCalcDesc\" FROM spt.\"MeasImpactCalcType\" WHERE "
                                     "\"MeasImpactCalcType\" = ";
        prompts.onDialog("FilterColumnDialog",
                         tickAndOkay({db.queryValue(descriptions + "'Scaled'").toString(),
                                      db.queryValue(descriptions + "'Standard'").toString()}));
        clickTitle(page.grid(), "MeasImpactCalcDesc");
        QCOMPARE(prompts.dialogsShown, QStringList{"FilterColumnDialog"});
        QCOMPARE(child<QLabel>(page, "lblNumRowsSupp")->text(), QString("Rows: 2"));
        child<QToolButton>(page, "imgSupRemoveFilt")->click();
        QCOMPARE(child<QLabel>(page, "lblNumRowsSupp")->text(),
                 QString("Rows: %1").arg(count("SELECT count(*) FROM spt.\"MeasImpactCalcType\"")));

        tableButton(page, "Labor Rates")->click();
        QVERIFY(!page.htmlView()->isVisible());
        // setText() only fills the box; the Return key sent next starts the search.
        child<QLineEdit>(page, "ledSupportSearch")->setText("tech");
        QTest::keyClick(child<QLineEdit>(page, "ledSupportSearch"), Qt::Key_Return);
        // ILIKE with % on both sides expects the search to ignore case and to find the text
        // anywhere in the labour rate.
        QCOMPARE(child<QLabel>(page, "lblNumRowsSupp")->text(),
                 QString("Rows: %1")
                     .arg(count("SELECT count(*) FROM spt.\"Labor Rates\" WHERE \"LaborRate\" "
                                "ILIKE '%tech%'")));
        QTest::qWait(50);
        saveShot(page, "support_page_search");
    }
};

// Supplies main() with an application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(CostsSupportPagesTest)
#include "test_costs_support_pages.moc"
