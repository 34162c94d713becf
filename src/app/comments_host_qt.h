#pragma once

#include "comments/comment_list.h"
#include "widgets/tab_page.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace vanto {

class MainWindow;
class PageHub;
class ReviewCommentsWindow;

// The review comments window of the main window: "View Comments Window", the catalog, measure and
// cost tabs' current record followed in it while it is open, and a comment's record found again
// on its tab.
class CommentsHost : public QObject {
    Q_OBJECT
public:
    CommentsHost(MainWindow& window, PageHub& pages);

    // The comments window while it is open.
    ReviewCommentsWindow* window() const { return m_comments.data(); }
    void menViewCommentsClick();
    void goToCommentedRecord(const CommentedRecord& record);

private:
    void connectPages();
    void showTab(MainTab tab);
    void followInCommentsWindow(const CommentedRecord& record);
    std::optional<CommentedRecord> commentableRecord() const;
    void advanceCommentedTab();
    void goToCommentedCost(const QString& costId);

    MainWindow& m_window;
    PageHub& m_pages;
    QPointer<ReviewCommentsWindow> m_comments;
};

} // namespace vanto
