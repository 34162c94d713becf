/*
 * Shows the comments of one record in a floating tool window and lets writers add new ones. The
 * record comes in two ways: follow receives it when the comments are to be shown, and
 * btnAddCommentClick asks the followedRecord hook for it at the moment of the click. Reading,
 * writing and user rights belong to the CommentList, which is shared by reference and must outlive
 * the window. A change of user reaches the window through userChanged, and showRights then adapts
 * the panels and the input area.
 */
#include "comments/comments_window.h"

#include "db/db_error.h"
#include "model/prompter.h"
#include "widgets/error_message_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

const QString kNotCommentable = QStringLiteral("Comments cannot be added to this table");

// The object name is set so that the panel can be found by it; the parent owns the label.
QLabel* statusPanel(const char* objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(4, 1, 4, 1);
    return label;
}

} // namespace

ReviewCommentsWindow::ReviewCommentsWindow(CommentList& list, ReviewCommentsHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_list(list), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("TReviewComments"));
    setWindowTitle(QStringLiteral("Reviewer Comments"));
    // Closing deletes the window, so whoever holds a pointer to it must let go when closed is
    // emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(460, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* keys = new QHBoxLayout;
    m_keyLabel = new QLabel(this);
    m_keyLabel->setObjectName(QStringLiteral("lblComKey1"));
    m_paLabel = new QLabel(this);
    m_paLabel->setObjectName(QStringLiteral("lblComKey2"));
    m_onTop = new QPushButton(QStringLiteral("^"), this);
    m_onTop->setObjectName(QStringLiteral("btnOnTop"));
    m_onTop->setToolTip(QStringLiteral("Click to Toggle Chart on Top"));
    m_onTop->setCheckable(true);
    m_onTop->setFixedWidth(28);
    connect(m_onTop, &QPushButton::clicked, this, &ReviewCommentsWindow::toggleOnTop);
    keys->addWidget(m_keyLabel);
    keys->addSpacing(16);
    keys->addWidget(m_paLabel);
    keys->addStretch();
    keys->addWidget(m_onTop);
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("lbComments"));
    m_lines->setWordWrap(true);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addLayout(keys);
    layout->addWidget(m_lines, 1);
    layout->addWidget(buildNewCommentArea());
    layout->addWidget(buildStatusPanels());
    // Both calls need the widgets built above: showRights writes to the panels and the group box,
    // fillCategories to the category box.
    showRights();
    fillCategories();
    connect(&m_list, &CommentList::userChanged, this, &ReviewCommentsWindow::showRights);
}

QWidget* ReviewCommentsWindow::buildStatusPanels() {
    auto* panels = new QWidget(this);
    auto* row = new QHBoxLayout(panels);
    row->setContentsMargins(0, 0, 0, 0);
    m_userPanel = statusPanel("panComUser", panels);
    m_readPanel = statusPanel("panComRead", panels);
    m_modePanel = statusPanel("panComMode", panels);
    row->addWidget(m_userPanel, 1);
    row->addWidget(m_readPanel, 1);
    row->addWidget(m_modePanel, 1);
    return panels;
}

QGroupBox* ReviewCommentsWindow::buildNewCommentArea() {
    m_newComment = new QGroupBox(QStringLiteral("New Comment"), this);
    m_newComment->setObjectName(QStringLiteral("gbNewComment"));
    auto* area = new QVBoxLayout(m_newComment);
    auto* options = new QHBoxLayout;
    m_category = new QComboBox(m_newComment);
    m_category->setObjectName(QStringLiteral("cbNewComCategory"));
    m_category->setMinimumWidth(140);
    m_public = new QCheckBox(QStringLiteral("public"), m_newComment);
    m_public->setObjectName(QStringLiteral("chkNewComPublic"));
    m_public->setToolTip(QStringLiteral("If selected, comment will be visible to public"));
    m_lock = new QCheckBox(QStringLiteral("lock"), m_newComment);
    m_lock->setObjectName(QStringLiteral("chkNewComLock"));
    m_lock->setToolTip(QStringLiteral("Lock the new comment text so it can be added to other records"));
    // Taking the lock off empties the input, as the text was kept only for use on further records.
    // Setting the lock changes nothing in the fields.
    connect(m_lock, &QCheckBox::toggled, this, [this](bool locked) {
        if (!locked)
            clearNewComment();
    });
    options->addWidget(new QLabel(QStringLiteral("Category: "), m_newComment));
    options->addWidget(m_category);
    options->addWidget(m_public);
    options->addWidget(m_lock);
    options->addStretch();
    m_text = new QPlainTextEdit(m_newComment);
    m_text->setObjectName(QStringLiteral("memNewComment"));
    m_text->setMaximumHeight(100);
    m_add = new QPushButton(QStringLiteral("Add Comment"), m_newComment);
    m_add->setObjectName(QStringLiteral("btnAddComment"));
    connect(m_add, &QPushButton::clicked, this, &ReviewCommentsWindow::btnAddCommentClick);
    area->addLayout(options);
    area->addWidget(m_text);
    area->addWidget(m_add, 0, Qt::AlignRight);
    return m_newComment;
}

// Also runs when the user changes while the window is open. For readers the whole input area
// disappears and its button is disabled.
void ReviewCommentsWindow::showRights() {
    const CommentUser& user = m_list.user();
    m_userPanel->setText(user.name);
    m_readPanel->setText(user.rights.canReadAllComments ? QStringLiteral("read all comments")
                                                        : QStringLiteral("read public comments"));
    m_modePanel->setText(user.rights.canWriteComments ? QStringLiteral("mode: read/write")
                                                      : QStringLiteral("mode: read only"));
    m_newComment->setVisible(user.rights.canWriteComments);
    m_add->setEnabled(user.rights.canWriteComments);
}

// After a database error the box is filled with the categories the list holds at that point. If
// there are none, the index becomes -1.
void ReviewCommentsWindow::fillCategories() {
    try {
        m_list.fillCategories();
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    m_category->clear();
    m_category->addItems(m_list.categories());
    m_category->setCurrentIndex(m_category->count() > 0 ? 0 : -1);
}

// Goes back to the first category, or to no selection when the box is empty.
void ReviewCommentsWindow::clearNewComment() {
    m_text->clear();
    m_public->setChecked(false);
    m_category->setCurrentIndex(m_category->count() > 0 ? 0 : -1);
}

void ReviewCommentsWindow::follow(const CommentedRecord& record) {
    // Emptied first, because the early returns below would otherwise leave the lines of the
    // previous record under the new key labels.
    m_lines->clear();
    const CommentThread thread = m_list.threadFor(record);
    m_keyLabel->setText(thread.keyLabel);
    m_paLabel->setText(thread.paLabel);
    // For a skipped record the labels are set, but the category stays as it was.
    if (thread.skipped)
        return;
    // Without a first flag there is no category to show. The box is cleared unless the lock is on,
    // when the reviewer's choice must last for the next records.
    if (!thread.firstFlag) {
        if (!m_lock->isChecked())
            m_category->setCurrentIndex(-1);
        return;
    }
    // The flag is used directly as the position in the box, as the box lists the categories in the
    // list's order.
    m_category->setCurrentIndex(*thread.firstFlag);
    for (qsizetype i = 0; i < thread.lines.size(); ++i) {
        // Giving the list widget as parent appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(thread.lines[i], m_lines);
        // Header lines and texts alternate; the headers are set off in grey.
        if (i % 2 == 0)
            item->setForeground(Qt::darkGray);
    }
}

void ReviewCommentsWindow::btnAddCommentClick() {
    // Tested again although the button is hidden from readers, since this method is public and can
    // be called without the button.
    if (!m_list.user().rights.canWriteComments) {
        prompter().message(kNoCommentPermission);
        return;
    }
    // An unset hook counts as no record, because calling an empty std::function throws.
    const std::optional<CommentedRecord> record =
        m_hooks.followedRecord ? m_hooks.followedRecord() : std::nullopt;
    if (!record) {
        prompter().message(kNotCommentable);
        return;
    }
    // A cleared category box writes the first category: flag -1 would withdraw the new comment.
    const int flag = std::max(0, m_category->currentIndex());
    std::optional<NewComment> written;
    try {
        // The category and the public mark are taken from the boxes as they stand, whether or not
        // the text is locked.
        written = m_list.add(*record, m_text->toPlainText(), flag, m_public->isChecked());
    } catch (const DbError& e) {
        // Nothing is listed and the text stays in the box, so the reviewer can try again.
        ShowDbError(e);
        return;
    }
    // No row was written, so the input is kept and nothing is listed.
    if (!written)
        return;
    // Adds the same pair as follow, a header line and then the text, without reading the record's
    // comments again. Time and user come from the returned row.
    m_lines->addItem(written->timestamp + "; " + written->user);
    m_lines->addItem(written->comment);
    // With the lock on, the text stays and the followed tab moves on, so the next click adds the
    // same comment to the next record.
    if (m_lock->isChecked()) {
        if (m_hooks.advanceFollowed)
            m_hooks.advanceFollowed();
        return;
    }
    clearNewComment();
}

void ReviewCommentsWindow::toggleOnTop() {
    // Read first, because setWindowFlag hides the window. Showing it again only if it was visible
    // keeps a hidden window hidden.
    const bool shownBefore = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, m_onTop->isChecked());
    if (shownBefore)
        show();
}

// Toggling "on top" hides the window and shows it again, so shown can be emitted more than once
// without closed in between.
void ReviewCommentsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Q_EMIT shown();
}

void ReviewCommentsWindow::closeEvent(QCloseEvent* event) {
    // Emitted before the base class handles the event, while the window still exists for the
    // receivers.
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

} // namespace vanto
