/*
 * Drives the catalog page and the measures page against the demo database and compares their
 * fields, labels, lists and emitted requests with known records or fresh queries. The fixture
 * connects once and sets the option flags, which the tests then share; each test builds its own
 * pages. A ScriptedPrompter is created before the pages, so it outlives them, and it supplies
 * dialog answers and records message texts. A test usually shows a page, calls showPage(), makes a
 * row current and reads the widgets by object name. Signals are collected in local vectors, or
 * wired from one page to the other where the two must work together.
 */
#include "browse/catalog_page.h"
#include "browse/measures_page.h"
#include "support/demo_connection.h"
#include "support/page_services.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Looks through all descendants for an object of this type and name. A miss ends the whole run
// with qFatal instead of failing one test, so callers can use the result without a null check.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

// Makes the grid row holding the value current, as a click on it would.
bool clickRow(DataGridView* grid, const char* field, const QString& value) {
    // Scans in data set order and stops at the first record whose text equals the value. The data
    // set row is also used as the model row, so this relies on the grid listing records in that
    // same order. When nothing matches, the current row stays as it was and false is returned,
    // which callers turn into a failure with QVERIFY.
    DataSet& data = *grid->dataSet();
    const int column = data.fieldIndex(QString::fromLatin1(field));
    for (int row = 0; row < data.recordCount(); ++row) {
        if (data.asString(data.recordAt(row), column) == value) {
            grid->setCurrentIndex(grid->model()->index(row, 1));
            return true;
        }
    }
    return false;
}

// Works for line edits only: a widget of another class with the same name counts as missing and
// ends the run in child().
QString text(QWidget& page, const char* edit) {
    return child<QLineEdit>(page, edit)->text();
}

void doubleClick(QWidget* w) {
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Clicks the column title and, in the "Filter Column" dialog, ticks only the value and presses "Okay".
void filterColumnTo(ScriptedPrompter& prompts, DataGridView* grid, const char* field, const QString& value) {
    // The dialog's answer is registered before the click because the dialog opens while the click
    // is being handled.
    prompts.onDialog("FilterColumnDialog", tickAndOkay({value}));
    clickTitle(grid, QString::fromLatin1(field));
}

} // namespace

// Qt Test runs all slots on one instance, so what initTestCase sets stays in force for every later
// test.
class CatalogMeasuresPagesTest : public QObject, private PageServices {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. A QSKIP here skips all of them, so an empty catalog table gives
    // a skipped run and not a row of failures about missing records.
    void initTestCase() {
        test::connectAsPublic(db);
        if (db.queryValue("SELECT count(*) FROM exante.\"Implementation\"").toLongLong() == 0)
            QSKIP("no demo data");
        // These flags are set before any page is built, so no test has to switch them on for
        // itself.
        options.notAvailable = options.statusOther = true;
        options.component = options.basis = options.measTypeOther = true;
        programOptions.addMeasure = true;
    }

    // Moves from PGE00012 to SCE00001 and back, so that each field check also shows that values of
    // the previous record were replaced.
    void catalogPanelsFollowTheCurrentRow() {
        ScriptedPrompter prompts;
        CatalogPage page(services());
        page.resize(1400, 900);
        page.show();
        page.showPage();
        QVERIFY(page.list().isOpen());
        QCOMPARE(child<QLabel>(page, "lblImpCount")->text(), CountLabelText(page.list().rowCount()));
        QCOMPARE(child<QLabel>(page, "lblImpValidity")->text(),
                 QString("(not filtered by StartDate and ExpiryDate)"));

        QVERIFY(clickRow(page.grid(), "ImplementationID", "PGE00012"));
        QCOMPARE(text(page, "ledImpID"), QString("PGE00012"));
        QCOMPARE(text(page, "ledImpStatus"), QString("Proposed"));
        // PGE00012 has no standard cost ID, so the edit is empty and disabled. Its measure cost ID
        // below is filled, and that edit is enabled.
        QCOMPARE(text(page, "ledImpStdCostID"), QString());
        QVERIFY(!page.field("ledImpStdCostID")->isEnabled());
        QVERIFY(!page.field("ledMeasStdCostID")->isEnabled());
        QCOMPARE(text(page, "ledMeasMsrCostID"), QString("CLEDFIX-002-MC"));
        QVERIFY(page.field("ledMeasMsrCostID")->isEnabled());

        QVERIFY(clickRow(page.grid(), "ImplementationID", "SCE00001"));
        QCOMPARE(text(page, "ledImpMsrCostID"), QString("SCE00001-MC"));
        QVERIFY(!page.field("ledImpMsrCostID")->toolTip().isEmpty());
        QCOMPARE(text(page, "ledImpMeasureID"), QString("CCASE-001"));
        // The expected description is read from the measure table, not written here. Only the
        // start of the hint is compared, so further text may follow the description.
        QVERIFY(
            page.field("ledImpMeasureID")
                ->toolTip()
                .startsWith(
                    db.queryValue(
                          "SELECT \"Description\" FROM exante.\"Measure\" WHERE \"MeasureID\" = 'CCASE-001'")
                        .toString()));
        QCOMPARE(text(page, "ledImpStart"), formatShortDate({2020, 1, 1}));

        QVERIFY(clickRow(page.grid(), "ImplementationID", "PGE00012"));
        // The buttons have no names used here, so they are taken by position: radios[1] is the
        // second one found in the group, and clicking it must bring up the ReviewComment text.
        const auto radios = child<QGroupBox>(page, "rgImpComment")->findChildren<QRadioButton*>();
        radios[1]->click();
        QCOMPARE(child<QPlainTextEdit>(page, "memImpComment")->toPlainText(),
                 page.list().dataSet().field("ReviewComment").asString());

        auto* area = child<QScrollArea>(page, "scrollImplement");
        // The height is taken before the box is ticked, because the check below is relative:
        // showing the program cost must make the scroll area taller, by whatever amount.
        const int without = area->height();
        child<QCheckBox>(page, "chkShowProgCost")->setChecked(true);
        QVERIFY(area->height() > without);
        // Gives the event loop time to lay out and paint the changed page before the picture is
        // taken.
        QTest::qWait(50);
        saveShot(page, "catalog_page");
        QVERIFY(prompts.messages.isEmpty());
    }

    // Asks twice, first answered No and then Yes. The recorded messages pile up, so the second
    // question is messages[1], while the emitted requests stay empty until the Yes and then number
    // one.
    void supportLookUpAsksBeforeGoingToTheSupportTab() {
        ScriptedPrompter prompts;
        CatalogPage page(services());
        page.resize(1400, 900);
        page.show();
        page.showPage();
        QVector<SupportTableRequest> shown;
        connect(&page, &CatalogPage::supportTableRequested, this,
                [&](const SupportTableRequest& r) { shown << r; });
        QVERIFY(clickRow(page.grid(), "ImplementationID", "PGE00012"));
        QCOMPARE(text(page, "ledImpDelivType"), QString("DirInstall"));

        // The answer has to be queued first, since the question is raised and answered inside the
        // double-click.
        prompts.answerNext(MsgAnswer::No);
        doubleClick(page.field("ledImpDelivType"));
        QCOMPARE(prompts.messages.size(), 1);
        // Start and end are compared separately, which leaves the description text between them
        // free to change with the data.
        QVERIFY(prompts.messages[0].startsWith("Table Name: DeliveryType\nfor DeliveryType = DirInstall:\n"
                                               "Description: "));
        QVERIFY(prompts.messages[0].endsWith("\n\nGo to Support table for details?"));
        QVERIFY(shown.isEmpty());

        prompts.answerNext(MsgAnswer::Yes);
        doubleClick(page.field("ledImpEUL"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].label, QString("Effective Useful Lives"));
        // The request must carry the value the field shows, so the expected text is read from the
        // edit itself.
        QCOMPARE(shown[0].findVal, text(page, "ledImpEUL"));
        QVERIFY(prompts.messages[1].contains("\nEUL_Yrs = "));
    }

    // Steps through measures with and without qualifiers. The requests vector is counted after
    // each stage, so a row change or click added between the stages can shift the expected sizes
    // and indexes.
    void measurePanelsQualifiersAndImpactRequests() {
        ScriptedPrompter prompts;
        MeasuresPage page(services());
        page.resize(1500, 950);
        page.show();
        page.showPage();
        QVERIFY(page.list().isOpen());
        QVector<ImpactRequest> requests;
        connect(&page, &MeasuresPage::impactsRequested, this, [&](const ImpactRequest& r) { requests << r; });

        QVERIFY(clickRow(page.grid(), "MeasureID", "RHPUMP-001"));
        auto* box = child<QComboBox>(page, "cbMeasQual");
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QString("Tier1_2013"));
        QCOMPARE(text(page, "ledEnImpID"), QString("RHPUMP-001-T1"));
        QCOMPARE(child<QLabel>(page, "lblMeasQualStrip")->text(), kQualifierStripLabel);
        auto* loadImpacts = child<QCheckBox>(page, "chkLoadImpacts");
        QVERIFY(loadImpacts->isVisible());
        // Ticking the box and then choosing a qualifier must together give exactly one request, as
        // the count below shows.
        loadImpacts->setChecked(true);
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice. The signal is therefore emitted by hand with the same index.
        box->setCurrentIndex(2);
        Q_EMIT box->activated(2);
        QCOMPARE(text(page, "ledMeasQual"), QString("Tier2"));
        QCOMPARE(text(page, "ledEnImpID"), QString("RHPUMP-001-T2"));
        QCOMPARE(text(page, "ledMeasVersion"), QString("ExAnte2015"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].energyImpactID, QString("RHPUMP-001-T2"));

        QVERIFY(clickRow(page.grid(), "MeasureID", "CCHILL-001"));
        // A row change to a measure of two qualifiers with "Load Impacts" ticked loads its impacts.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].measureID, QString("CCHILL-001"));
        // With the box off and the vector empty, the next row change must add nothing, and the
        // request made by the menu action further down is then requests[0].
        loadImpacts->setChecked(false);
        requests.clear();
        QCOMPARE(text(page, "ledScaleBasis"), QString("BaseRatio"));
        // The edit rounds to two decimals and the hint keeps eight: 36.00 against 36.00000000.
        QCOMPARE(text(page, "ledCodeScale"), QString("36.00"));
        QCOMPARE(page.field("ledCodeScale")->toolTip(), QString("36.00000000"));
        QCOMPARE(text(page, "ledPreScale"), QString("90.00"));
        QVERIFY(page.grid()->findChild<QAction*>("miCreateScaled")->isEnabled());

        // A measure without qualifiers: the box is disabled, the edit reads "None" with its own
        // hint, and the scaled-measure action, enabled for CCHILL-001, is off.
        QVERIFY(clickRow(page.grid(), "MeasureID", "CCASE-001"));
        QVERIFY(!box->isEnabled());
        QCOMPARE(text(page, "ledMeasQual"), QString("None"));
        QCOMPARE(page.field("ledMeasQual")->toolTip(), kNoQualifierHint);
        QCOMPARE(
            text(page, "ledIETable"),
            db.queryValue("SELECT \"IETableName\" FROM meas.\"MeasureExt\" WHERE \"MeasureID\" = 'CCASE-001'")
                .toString());
        QVERIFY(text(page, "ledIETable") != "na");
        QVERIFY(!page.grid()->findChild<QAction*>("miCreateScaled")->isEnabled());

        // The action asks for impacts although "Load Impacts" is not ticked. A size of 1 also
        // proves that moving to CCASE-001 sent no request.
        page.grid()->findChild<QAction*>("miShowImpacts")->trigger();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].measureID, QString("CCASE-001"));
        QCOMPARE(requests[0].qualifier, QString("None"));
        QCOMPARE(requests[0].enImpCalcType, QString("DirectIE"));

        // At the first visit this measure opened on Tier1_2013. Tier2 was picked afterwards and
        // must survive the visit to CCASE-001, which has no qualifier to choose.
        QVERIFY(clickRow(page.grid(), "MeasureID", "RHPUMP-001"));
        // The qualifier chosen last is preferred for the next measure too.
        QCOMPARE(box->currentText(), QString("Tier2"));
        QTest::qWait(50);
        saveShot(page, "measures_page");
        QVERIFY(prompts.messages.isEmpty());
    }

    void measureQualifierGroupLookUpFiltersTheSupportTable() {
        ScriptedPrompter prompts;
        MeasuresPage page(services());
        page.show();
        page.showPage();
        QVector<SupportTableRequest> shown;
        connect(&page, &MeasuresPage::supportTableRequested, this,
                [&](const SupportTableRequest& r) { shown << r; });
        QVERIFY(clickRow(page.grid(), "MeasureID", "RHPUMP-001"));
        prompts.answerNext(MsgAnswer::Yes);
        doubleClick(page.field("ledMeasQual"));
        // value(0) yields an empty string when no message came, so the comparison fails with a
        // readable difference instead of an index out of range.
        QCOMPARE(
            prompts.messages.value(0),
            QString("Table Name: MeasQual\nfor MeasQualifierGroup = RHPUMP-001-Q:\nNumber of records = 3\n\n"
                    "Go to filtered Support table for details?"));
        QCOMPARE(shown.size(), 1);
        // Compares the whole request at once. The outer parentheses are needed because the
        // preprocessor would otherwise split the macro's arguments at the commas inside the
        // braces.
        QCOMPARE(shown[0],
                 (SupportTableRequest{"Measure Qualifiers", "MeasQualifierGroup", "RHPUMP-001-Q", true}));
    }

    // Goes from use mode to technology mode and back: a double-click on a sub-category filters the
    // list and switches the tree, and the reset button restores the first mode and its top item.
    void measureTreeFiltersByUseAndTechnology() {
        ScriptedPrompter prompts;
        MeasuresPage page(services());
        page.resize(1500, 950);
        page.show();
        page.showPage();
        auto* tree = child<QTreeWidget>(page, "TreeMeasList");
        QCOMPARE(tree->topLevelItem(0)->text(0), kAllUseCategories);
        // Without the recursive flag findItems looks at top-level items only. value(0) is null
        // when there is no match, which the next check catches before the child is read.
        QTreeWidgetItem* lighting = tree->findItems("Lighting", Qt::MatchExactly).value(0);
        QVERIFY(lighting);
        QTreeWidgetItem* sub = lighting->child(0);
        // Copied before the double-click, since the tree changes its mode then; the item pointer
        // is not used after that.
        const QString subName = sub->text(0);
        // Emitting the signal directly avoids having to expand the parent and find the item's
        // position for a real mouse event.
        Q_EMIT tree->itemDoubleClicked(sub, 0);
        QCOMPARE(page.measureTree().mode(), MeasureTreeMode::Technology);
        QVERIFY(child<QWidget>(page, "panTechTypes")->isVisible());
        for (int r = 0; r < page.list().rowCount(); ++r)
            QCOMPARE(
                RowReader(page.list().measures(), page.list().measures().recordAt(r)).text("UseSubCatName"),
                subName);
        QCOMPARE(child<QLabel>(page, "lblMeasCount")->text(), CountLabelText(page.list().rowCount()));
        QTest::qWait(50);
        saveShot(page, "measures_tree_technology_mode");
        child<QToolButton>(page, "imgResetMeasList")->click();
        QCOMPARE(page.measureTree().mode(), MeasureTreeMode::Use);
        QCOMPARE(tree->topLevelItem(0)->text(0), kAllUseCategories);
    }

    // Runs a search for "RHP", then replaces the text without pressing Return and filters by
    // column. The filter must neither run nor erase the pending text.
    void aColumnFilterKeepsSearchTextNotYetSearched() {
        ScriptedPrompter prompts;
        CatalogPage catalog(services());
        MeasuresPage measures(services());
        // One set of steps serves both pages; each entry holds the page, its grid and the object
        // names that differ. The pointers refer to the local pages above, which outlive the array.
        struct Case {
            QWidget* page;
            DataGridView* grid;
            const char* search;
            const char* count;
            const char* measure;
        };
        // Both measure IDs begin with "RHP", so they remain available after the search that comes
        // before the column filter.
        const Case cases[] = {{&catalog, catalog.grid(), "ledImpSearch", "lblImpCount", "RHPUMP-001"},
                              {&measures, measures.grid(), "ledMeasSearch", "lblMeasCount", "RHPWH-001"}};
        catalog.show();
        catalog.showPage();
        measures.show();
        measures.showPage();
        for (const Case& c : cases) {
            auto* search = child<QLineEdit>(*c.page, c.search);
            search->setText("RHP");
            QTest::keyClick(search, Qt::Key_Return);
            search->setText("typed, not searched");
            filterColumnTo(prompts, c.grid, "MeasureID", c.measure);
            QCOMPARE(search->text(), QString("typed, not searched"));
            QVERIFY(child<QLabel>(*c.page, c.count)->text().startsWith("count: "));
            const DataSet& rows = *c.grid->dataSet();
            // Without this check an empty list would pass the loop below, which then compares
            // nothing.
            QVERIFY(rows.recordCount() > 0);
            for (int row = 0; row < rows.recordCount(); ++row)
                QCOMPARE(rows.field("MeasureID").asString(rows.recordAt(row)), QString(c.measure));
        }
    }

    // Joins the two pages with two lambdas and follows three paths: a measure found, a qualifier
    // the measure lacks, and a cost search that narrows the measure list.
    void catalogLeadsToTheMeasureAndFiltersTheMeasureList() {
        ScriptedPrompter prompts;
        CatalogPage catalog(services());
        MeasuresPage measures(services());
        // Both pages live in one thread, so the lambda runs during the emit. The results are
        // written into the sender's request through the pointer and are ready when the emit
        // returns.
        connect(&catalog, &CatalogPage::measureLoadRequested, &measures, [&](MeasureLoadRequest* request) {
            request->answered = true;
            request->found =
                measures.loadImpMeasure(request->measureId, request->qualifierId, request->message);
        });
        connect(&catalog, &CatalogPage::listFilterRequested, &measures,
                [&](const CatalogListFilter& f) { measures.applyCatalogList(f.measureIds); });
        catalog.show();
        catalog.showPage();

        QVERIFY(clickRow(catalog.grid(), "ImplementationID", "SCE00033"));
        doubleClick(catalog.field("ledImpMeasureID"));
        // The measures page is never shown in this test, so the double-click alone must have
        // opened its list.
        QVERIFY(measures.list().isOpen());
        QCOMPARE(RowReader(measures.list().measures()).text("MeasureID"), QString("RHPUMP-001"));
        QCOMPARE(child<QComboBox>(measures, "cbMeasQual")->currentText(), QString("Tier1_2013"));
        QVERIFY(prompts.messages.isEmpty());

        // This record names qualifier Tier9, which its measure does not have. The message is the
        // first one recorded, as the successful load before it raised none.
        QVERIFY(clickRow(catalog.grid(), "ImplementationID", "SDG00063"));
        doubleClick(catalog.field("ledImpMeasureID"));
        QCOMPARE(prompts.messages.value(0), kQualifierNotInMeasure + "Tier9");

        // The search sets its own field choice and text and leaves three catalog rows. The action
        // below hands their measures to the other page, where only CLEDFIX-002 may remain.
        catalog.findImplementationsForCost("CLEDFIX-002-SC");
        QCOMPARE(child<QComboBox>(catalog, "cbImpSearchField")->currentText(), QString("Cost Fields"));
        QCOMPARE(child<QLineEdit>(catalog, "ledImpSearch")->text(), QString("CLEDFIX-002-SC"));
        QCOMPARE(catalog.list().rowCount(), 3);
        catalog.findChild<QAction*>("miFilterMeasCost")->trigger();
        QCOMPARE(prompts.messages.value(1), kCatalogListFilteredMessage);
        // Guards the loop below against passing on an empty list.
        QVERIFY(measures.list().rowCount() > 0);
        for (int r = 0; r < measures.list().rowCount(); ++r)
            QCOMPARE(RowReader(measures.list().measures(), measures.list().measures().recordAt(r))
                         .text("MeasureID"),
                     QString("CLEDFIX-002"));
    }
};

// Supplies main() with an application object. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CatalogMeasuresPagesTest)
#include "test_catalog_measures_pages.moc"
