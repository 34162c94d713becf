#pragma once

#include "comments/comment_list.h"
#include "widgets/tab_page.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vanto {

class DataGridView;

// The tab " Comments " (TabComments): the grid dbg_Comment of every comment the user may read,
// its search strip and, for reviewers who write and read all comments, the edit areas where
// they update or withdraw their own comments.
class CommentsPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit CommentsPage(CommentServices services, QWidget* parent = nullptr);

    CommentList& list() { return m_list; }
    DataGridView* grid() const { return m_grid; }

    // After each log-in: the user's name and comment rights.
    void setUser(const CommentUser& user);
    // TabPage. The tab dispatcher and the comments window: LoadComments. Throws DbError.
    void showPage() override;
    void closeData() override { databaseChanged(); }
    QList<DataGridView*> layoutGrids() const override { return {m_grid}; }
    void applyAccess(const PageAccess& access) override { setUser({access.userName, access.rights}); }
    // "Reload Table" (errors shown here).
    void reload();
    void databaseChanged();

    // "Remove Filters and display all results".
    void removeFilters();
    // "Search" and Enter in the search box.
    void applySearch();
    // "Update" and "Edit Comment".
    void menEditCommentClick();
    // "Delete" and "Delete Comment".
    void menDelCommentClick();
    // "Go to commented record".
    void menGoToCommentClick();

Q_SIGNALS:
    void goToRecordRequested(const CommentedRecord& record);
    void downloadRequested();

private:
    void buildLayout();
    QWidget* buildEditArea();
    QWidget* buildSearchStrip();
    void buildGrid();
    void addGridCommands();
    QAction* addCommand(const char* name, const char* caption, void (CommentsPage::*slot)());
    void showRow();
    void showCategories();
    void afterListChange();
    template <typename Write> void write(Write&& write);

    CommentList m_list;
    QWidget* m_editArea = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QCheckBox* m_public = nullptr;
    QComboBox* m_category = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_delete = nullptr;
    QAction* m_editAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_removeFilters = nullptr;
    DataGridView* m_grid = nullptr;
};

} // namespace vanto
