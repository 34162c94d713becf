/*
 * Keeps the review comments window in step with the current record of the catalog, measure and
 * cost tabs, and leads back from a comment to its record. The pages' recordChanged signals flow
 * into followInCommentsWindow, which passes them on only while UpdateCommentTable is set and the
 * window exists. The window in turn reaches the current tab through two hooks, one to read its
 * record and one to step to the next. Going back to a record clears the tab's filters before
 * searching.
 */
#include "app/comments_host_qt.h"

#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "comments/comments_page.h"
#include "comments/comments_window.h"
#include "model/prompter.h"
#include "widgets/error_guard_qt.h"

#include <QTabWidget>

namespace vanto {

// The main window is the QObject parent and deletes this host with itself. The pages must exist by
// now, because their signals are connected at once.
CommentsHost::CommentsHost(MainWindow& window, PageHub& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    connectPages();
}

void CommentsHost::showTab(MainTab tab) {
    m_window.pageControl()->setCurrentWidget(m_window.tab(tab));
}

void CommentsHost::connectPages() {
    // The signal carries only the ID and PA; the table constant added here tells later code which
    // kind of record it is.
    connect(m_pages.catalog(), &CatalogPage::recordChanged, this,
            [this](const QString& id, const QString& pa) {
                followInCommentsWindow({kCommentOnCatalog, id, pa});
            });
    connect(m_pages.measures(), &MeasuresPage::recordChanged, this,
            [this](const QString& id, const QString& pa) {
                followInCommentsWindow({kCommentOnMeasure, id, pa});
            });
    connect(m_pages.costs(), &CostsPage::recordChanged, this, [this](const QString& id, const QString& pa) {
        followInCommentsWindow({kCommentOnCost, id, pa});
    });
}

void CommentsHost::followInCommentsWindow(const CommentedRecord& record) {
    // Both tests are needed: a closed window can still exist for reuse with the flag off, and the
    // QPointer turns null once the window is destroyed.
    if (!m_window.UpdateCommentTable || !m_comments)
        return;
    // After a change of database the comments are read again for the window.
    CommentList& comments = m_pages.comments()->list();
    // A user without canReadComments gets no reload, but the window is still told to follow the
    // record.
    if (!comments.isOpen() && comments.user().rights.canReadComments)
        Guarded([this] { m_pages.comments()->showPage(); });
    m_comments->follow(record);
}

void CommentsHost::menViewCommentsClick() {
    // The window is built once and reused while it exists, so its shown and closed signals are not
    // connected twice.
    if (!m_comments) {
        ReviewCommentsHooks hooks;
        hooks.followedRecord = [this] { return commentableRecord(); };
        hooks.advanceFollowed = [this] { advanceCommentedTab(); };
        m_comments = new ReviewCommentsWindow(m_pages.comments()->list(), std::move(hooks), &m_window);
        connect(m_comments, &ReviewCommentsWindow::shown, this,
                [this] { m_window.UpdateCommentTable = true; });
        connect(m_comments, &ReviewCommentsWindow::closed, this,
                [this] { m_window.UpdateCommentTable = false; });
    }
    m_comments->show();
    m_comments->raise();
    // The setting has to be on before SetUpProgramScreenTab is called, so that the tabs are set up
    // with Comments included.
    m_window.settings().customTabs[MainTab::Comments] = true;
    m_window.SetUpProgramScreenTab();
    Guarded([this] { m_pages.comments()->showPage(); });
    m_window.UpdateCommentTable = true;
    // The signals report only later changes, so the record that is already current is handed over
    // here.
    if (const std::optional<CommentedRecord> record = commentableRecord())
        m_comments->follow(*record);
}

std::optional<CommentedRecord> CommentsHost::commentableRecord() const {
    const auto recordOf = [](const DataSet& data, const QString& table,
                             const QString& idField) -> std::optional<CommentedRecord> {
        // A closed or empty data set has no current row to read an ID from.
        if (!data.isOpen() || data.isEmpty())
            return std::nullopt;
        return CommentedRecord{table, data.field(idField).asString(),
                               data.field(QStringLiteral("PA")).asString()};
    };
    // The tab index is cast straight to MainTab, so the order of the tabs must match the enum.
    // With no current tab the index is -1, which ends in the default branch.
    switch (static_cast<MainTab>(m_window.pageControl()->currentIndex())) {
    case MainTab::Implementations:
        return recordOf(m_pages.catalog()->list().dataSet(), kCommentOnCatalog,
                        QStringLiteral("ImplementationID"));
    case MainTab::Measures:
        return recordOf(m_pages.measures()->list().measures(), kCommentOnMeasure,
                        QStringLiteral("MeasureID"));
    case MainTab::TechnologyCosts:
        return recordOf(m_pages.costs()->list().dataSet(), kCommentOnCost, QStringLiteral("MeasCostID"));
    default:
        return std::nullopt;
    }
}

void CommentsHost::advanceCommentedTab() {
    switch (static_cast<MainTab>(m_window.pageControl()->currentIndex())) {
    case MainTab::Implementations:
        m_pages.catalog()->list().dataSet().next();
        break;
    case MainTab::Measures:
        m_pages.measures()->list().measures().next();
        break;
    case MainTab::TechnologyCosts:
        m_pages.costs()->list().dataSet().next();
        break;
    default:
        break;
    }
    // Runs on every tab, also where no record was advanced, and brings the main window to the
    // front.
    m_window.activateWindow();
}

void CommentsHost::goToCommentedRecord(const CommentedRecord& record) {
    if (record.table == kCommentOnCatalog) {
        showTab(MainTab::Implementations);
        // A row hidden by a filter could not be located, so the filters go first. They stay
        // cleared even when the record is not found.
        m_pages.catalog()->removeFilters();
        if (!m_pages.catalog()->list().dataSet().locate(QStringLiteral("ImplementationID"), record.id))
            m_window.prompter().message(kCommentedRecordNotFound);
    } else if (record.table == kCommentOnMeasure) {
        showTab(MainTab::Measures);
        m_pages.measures()->resetFilters();
        if (!m_pages.measures()->list().measures().locate(QStringLiteral("MeasureID"), record.id))
            m_window.prompter().message(kCommentedRecordNotFound);
    } else if (record.table == kCommentOnCost) {
        goToCommentedCost(record.id);
    } else {
        // An unrecognised table name leaves the current tab and its filters alone.
        m_window.prompter().message(CommentedTableNotRecognized(record.table));
    }
}

void CommentsHost::goToCommentedCost(const QString& costId) {
    showTab(MainTab::TechnologyCosts);
    CostList& list = m_pages.costs()->list();
    m_pages.costs()->removeFilters();
    const QString field = QStringLiteral("MeasCostID");
    // The first search keeps the current scope of the cost list. If the ID is only among the
    // records normally left out, it fails, the scope is widened and the second search finds it;
    // the list then stays wide so that the record remains visible.
    if (list.dataSet().locate(field, costId))
        return;
    // With all cost records already shown there is nothing to widen, so this miss is final.
    if (list.showAllCostRecords()) {
        m_window.prompter().message(kCommentedRecordNotFound);
        return;
    }
    list.setShowAllCostRecords(true);
    m_pages.costs()->removeFilters();
    if (list.dataSet().locate(field, costId))
        return;
    m_window.prompter().message(kCommentedCostNotFound);
    // A failed wide search puts the narrower scope back; filters are removed again after each
    // change of scope.
    list.setShowAllCostRecords(false);
    m_pages.costs()->removeFilters();
}

} // namespace vanto
