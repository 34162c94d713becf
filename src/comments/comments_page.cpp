/*
 * Shows the comment list as a tab with a search strip, a grid and an edit area. The page owns the
 * CommentList, which holds the data, the filters and the user's rights; the widgets mirror its
 * state. Commands change the list first and then call afterListChange, which brings the widgets up
 * to date and ends in showRow. Moving to another row of the data set calls showRow alone. Database
 * errors are shown here for a reload or a write, while showPage lets them pass to its caller.
 */
#include "comments/comments_page.h"

#include "db/db_error.h"
#include "model/prompter.h"
#include "widgets/data_grid_view.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

// The grid shows each comment on one line: its line breaks as spaces.
class OneLineCommentDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the columns and no copy, so the columns passed in must stay alive as
    // long as the grid paints.
    OneLineCommentDelegate(const GridColumns& columns, QObject* parent)
        : QStyledItemDelegate(parent), m_columns(columns) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class runs first because it fills option->text, which is then rewritten.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto column = static_cast<std::size_t>(index.column());
        // The cast above turns a column of -1 into a huge number, so this one bound check covers
        // both ends. simplified() also trims the text and joins runs of spaces; the stored comment
        // is untouched, and the edit box still shows its line breaks.
        if (column < m_columns.size() && m_columns[column].field == QLatin1String("comment"))
            option->text = option->text.simplified();
    }

private:
    const GridColumns& m_columns;
};

} // namespace

CommentsPage::CommentsPage(CommentServices services, QWidget* parent)
    : QWidget(parent), m_list(std::move(services)) {
    setObjectName(QStringLiteral("CommentsPage"));
    // The widgets must exist before the signals are connected, because showRow and afterListChange
    // use their pointers without a check.
    buildLayout();
    connect(&m_list.dataSet(), &DataSet::afterScroll, this, &CommentsPage::showRow);
    connect(&m_list, &CommentList::loaded, this, &CommentsPage::afterListChange);
}

void CommentsPage::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildEditArea());
    // The strip is built before the grid, since buildGrid hands the grid the count label that is
    // created here.
    layout->addWidget(buildSearchStrip());
    buildGrid();
    layout->addWidget(m_grid, 1);
    // Hidden until afterListChange has asked the list whether this user edits in the tab.
    m_editArea->hide();
}

QWidget* CommentsPage::buildEditArea() {
    m_editArea = new QWidget(this);
    m_editArea->setObjectName(QStringLiteral("panCommentEdit"));
    auto* row = new QHBoxLayout(m_editArea);
    row->setContentsMargins(0, 0, 0, 0);
    m_comment = new QPlainTextEdit(m_editArea);
    m_comment->setObjectName(QStringLiteral("memComment"));
    m_comment->setMaximumHeight(90);
    auto* side = new QVBoxLayout;
    m_public = new QCheckBox(QStringLiteral("Public"), m_editArea);
    m_public->setObjectName(QStringLiteral("chkComPublic"));
    m_category = new QComboBox(m_editArea);
    m_category->setObjectName(QStringLiteral("cbComCategory"));
    m_category->setMinimumWidth(140);
    auto* buttons = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("Delete"), m_editArea);
    m_delete->setObjectName(QStringLiteral("btnDelComment"));
    m_update = new QPushButton(QStringLiteral("Update"), m_editArea);
    m_update->setObjectName(QStringLiteral("btnEditComment"));
    connect(m_delete, &QPushButton::clicked, this, &CommentsPage::menDelCommentClick);
    connect(m_update, &QPushButton::clicked, this, &CommentsPage::menEditCommentClick);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_update);
    side->addWidget(m_public);
    side->addWidget(m_category);
    side->addLayout(buttons);
    side->addStretch();
    row->addWidget(m_comment, 1);
    row->addLayout(side);
    return m_editArea;
}

QWidget* CommentsPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("ledCommentSearch"));
    m_search->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    m_search->setMinimumWidth(200);
    connect(m_search, &QLineEdit::returnPressed, this, &CommentsPage::applySearch);
    auto* search = new QPushButton(QStringLiteral("Search"), strip);
    search->setObjectName(QStringLiteral("btnCommentSearch"));
    connect(search, &QPushButton::clicked, this, &CommentsPage::applySearch);
    m_removeFilters = new QToolButton(strip);
    m_removeFilters->setObjectName(QStringLiteral("imgRemoveCommentFilt"));
    m_removeFilters->setText(QStringLiteral("X"));
    m_removeFilters->setToolTip(QStringLiteral("Remove Filters and display all results"));
    m_removeFilters->setAutoRaise(true);
    connect(m_removeFilters, &QToolButton::clicked, this, &CommentsPage::removeFilters);
    m_count = new QLabel(CountLabelText(0), strip);
    m_count->setObjectName(QStringLiteral("lblCommentCount"));
    row->addWidget(new QLabel(QStringLiteral("Search:"), strip));
    row->addWidget(m_search);
    row->addWidget(search);
    row->addStretch();
    row->addWidget(m_removeFilters);
    row->addWidget(m_count);
    return strip;
}

void CommentsPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbg_Comment"));
    m_grid->setDataSet(&m_list.dataSet(), &m_list.columns());
    m_grid->setCommentsGrid(true);
    // setItemDelegate takes no ownership, so the grid is made the delegate's parent and deletes
    // it.
    m_grid->setItemDelegate(new OneLineCommentDelegate(m_list.columns(), m_grid));
    m_grid->setCountLabel(m_count);
    m_grid->setResetLayoutCaption(QStringLiteral("Reset Column formats"));
    // The list has to take in the changed column filter before the widgets are refreshed from it.
    m_grid->setAfterFilterChange([this] {
        m_list.columnFilterChange();
        afterListChange();
    });
    m_grid->setAfterColumnChoice([this] { removeFilters(); });
    addGridCommands();
}

// Creates a grid command that calls the slot, and returns it so that the caller can keep those it
// must enable or disable later. The object name is the name under which the action can be found.
QAction* CommentsPage::addCommand(const char* name, const char* caption, void (CommentsPage::*slot)()) {
    auto* action = new QAction(QString::fromLatin1(caption), m_grid);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    m_grid->addAction(action);
    return action;
}

void CommentsPage::addGridCommands() {
    addCommand("menGoToComment", "Go to commented record", &CommentsPage::menGoToCommentClick);
    // downloadRequested is a signal, so triggering this action just passes the request on to
    // whoever is connected to the page.
    addCommand("menDownComments", "Download Table as CSV", &CommentsPage::downloadRequested);
    m_editAction = addCommand("menEditComment", "Edit Comment", &CommentsPage::menEditCommentClick);
    m_deleteAction = addCommand("menDelComment", "Delete Comment", &CommentsPage::menDelCommentClick);
    addCommand("menReloadComments", "Reload Table", &CommentsPage::reload);
}

// The list takes the user before the refresh, because the edit area and the commands are set from
// the rights stored there.
void CommentsPage::setUser(const CommentUser& user) {
    m_list.setUser(user);
    afterListChange();
}

void CommentsPage::showPage() {
    // Read before loading, so that the comment column is stretched only by the showing that opens
    // the data; later showings keep the widths. If load throws, neither the refresh nor the
    // stretch takes place.
    const bool wasOpen = m_list.isOpen();
    m_list.load();
    afterListChange();
    // Once the tab has its size: the first showing lays the page out after this load.
    if (!wasOpen && m_list.isOpen())
        QMetaObject::invokeMethod(
            this, [this] { m_grid->stretchColumnToFit(kCommentColumnTitle, kCommentColumnMinimum); },
            Qt::QueuedConnection);
}

void CommentsPage::reload() {
    try {
        m_list.reload();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    // Runs after a failure as well, so the widgets match whatever the list holds then.
    afterListChange();
}

void CommentsPage::databaseChanged() {
    m_list.closeData();
    afterListChange();
}

void CommentsPage::removeFilters() {
    m_list.removeFilters();
    afterListChange();
}

void CommentsPage::applySearch() {
    m_list.applySearch(m_search->text());
    afterListChange();
}

// Runs a write of the list and reports its outcome. The refresh at the end follows in all cases,
// also after an error, and fills the edit fields from the current row again.
template <typename Write> void CommentsPage::write(Write&& write) {
    try {
        // The name write means the callable parameter here, which hides the method.
        switch (write()) {
        case CommentWrite::NotPermitted:
        case CommentWrite::Done:
            break;
        case CommentWrite::NotFound:
            prompter().message(kCommentNotChanged, MsgIcon::Warning);
            break;
        }
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    afterListChange();
}

void CommentsPage::menEditCommentClick() {
    // Asked here so that a reader who uses the menu command gets a message; write shows none for
    // NotPermitted.
    if (!m_list.user().rights.canWriteComments) {
        prompter().message(kNoCommentPermission);
        return;
    }
    write([this] {
        // The position in the category box serves as the flag, so the item at position n must be
        // the category with flag n. showRow relies on the same match in the other direction.
        return m_list.edit(m_comment->toPlainText(), m_category->currentIndex(), m_public->isChecked());
    });
}

void CommentsPage::menDelCommentClick() {
    // No rights are tested here: a refusal comes back from the list as NotPermitted.
    write([this] { return m_list.withdraw(); });
}

void CommentsPage::menGoToCommentClick() {
    // Without a current record the command does nothing.
    if (const std::optional<CommentedRecord> record = m_list.currentRecord())
        Q_EMIT goToRecordRequested(*record);
}

void CommentsPage::showCategories() {
    // Fills the box when the list has more categories than it shows: 0 against 5 fills it, 5
    // against 5 leaves it and its selection alone.
    if (m_category->count() >= m_list.categories().size())
        return;
    // Keeps the box from announcing index changes while it is emptied and filled.
    const QSignalBlocker blocker(m_category);
    m_category->clear();
    m_category->addItems(m_list.categories());
    // Adding items to an empty box selects the first one, which would look like the category of a
    // row.
    m_category->setCurrentIndex(-1);
}

// The categories come before showRow, which selects one of them by index; in a box that is still
// empty that selection would be lost.
void CommentsPage::afterListChange() {
    m_editArea->setVisible(m_list.user().editsInTab());
    showCategories();
    m_grid->columnsChanged();
    m_grid->updateCountLabel();
    showRow();
}

void CommentsPage::showRow() {
    // While the data set has its controls disabled, the row changes are passed over and the fields
    // keep their contents.
    if (m_list.dataSet().controlsDisabled())
        return;
    const CommentRowView row = m_list.current();
    m_comment->setPlainText(row.comment);
    m_public->setChecked(row.isPublic);
    // Index -1 clears the box when there is no row.
    m_category->setCurrentIndex(row.hasRow ? row.flag : -1);
    for (QWidget* button : {static_cast<QWidget*>(m_update), static_cast<QWidget*>(m_delete)})
        button->setEnabled(row.editable);
    // Writers edit their own rows only, and only where the edit areas show them; for readers the
    // commands answer with the permission rules of the edit and the withdrawal.
    const bool menuEnabled = row.editable || !m_list.user().rights.canWriteComments;
    m_editAction->setEnabled(menuEnabled);
    m_deleteAction->setEnabled(menuEnabled);
}

} // namespace vanto
