#pragma once

#include "comments/comment_list.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vanto {

// What the comments window asks of the main window.
struct ReviewCommentsHooks {
    // The record of the active tab (catalog, measures or costs); nothing on any other tab.
    std::function<std::optional<CommentedRecord>()> followedRecord;
    // "lock": the followed tab moves to its next row and the main window takes the focus.
    std::function<void()> advanceFollowed;
};

// The tool window "Reviewer Comments" (TReviewComments): the comments of the record the main
// window's catalog, measure or cost tab shows, and for writers the "New Comment" area.
class ReviewCommentsWindow : public QWidget {
    Q_OBJECT
public:
    ReviewCommentsWindow(CommentList& list, ReviewCommentsHooks hooks, QWidget* parent = nullptr);

    // Row synchronisation: the record's key labels and comments.
    void follow(const CommentedRecord& record);
    // "Add Comment".
    void btnAddCommentClick();

    QListWidget* commentList() const { return m_lines; }

Q_SIGNALS:
    void shown();
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildStatusPanels();
    QGroupBox* buildNewCommentArea();
    void fillCategories();
    void clearNewComment();
    void toggleOnTop();
    void showRights();

    CommentList& m_list;
    ReviewCommentsHooks m_hooks;
    QLabel* m_userPanel = nullptr;
    QLabel* m_readPanel = nullptr;
    QLabel* m_modePanel = nullptr;
    QLabel* m_keyLabel = nullptr;
    QLabel* m_paLabel = nullptr;
    QListWidget* m_lines = nullptr;
    QGroupBox* m_newComment = nullptr;
    QComboBox* m_category = nullptr;
    QCheckBox* m_public = nullptr;
    QCheckBox* m_lock = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_onTop = nullptr;
};

} // namespace vanto
