/*
 * Builds the check-list window and carries ticks between the caller and the list. The caller fills
 * it with setValues(), runs it, then reads button() and ticks() or tickedValues(). The ticks live
 * only in the list items, so they can be read after closing, whichever button was used. Every
 * button ends in close(), which notes the button before it finishes the dialog.
 */
#include "widgets/select_check_list_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Buttons in a dialog are auto-default, so Enter would press the focused one. Switching this
    // off leaves Enter to Okay, the default button.
    button->setAutoDefault(false);
    return button;
}

// Takes the widgets over: they become children of the strip, in list order from left to right, and
// are deleted with it.
QWidget* Strip(QWidget* parent, const QList<QWidget*>& widgets) {
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    for (QWidget* widget : widgets) {
        widget->setParent(strip);
        row->addWidget(widget);
    }
    return strip;
}

} // namespace

SelectCheckListDialog::SelectCheckListDialog(Top top, const QString& heading, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // With the Sort button on top, the heading is not used.
    if (top == Top::SortButton) {
        QPushButton* sort = Button(QStringLiteral("Sort"), QStringLiteral("btnSort"), frame);
        connect(sort, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Sort); });
        m_topStrip = Strip(frame, {sort});
    } else {
        auto* label = new QLabel(heading, frame);
        label->setObjectName(QStringLiteral("lblHeading"));
        label->setAlignment(Qt::AlignCenter);
        m_topStrip = Strip(frame, {label});
    }

    m_selectAll = new QCheckBox(QStringLiteral("Select All"), frame);
    m_selectAll->setObjectName(QStringLiteral("chkSelectAll"));
    // Connected to clicked, which setChecked() does not send, so selectAll() can set the box
    // without calling itself again.
    connect(m_selectAll, &QCheckBox::clicked, this, [this] { selectAll(); });
    m_reset = Button(QStringLiteral("Reset"), QStringLiteral("btnReset"), frame);
    connect(m_reset, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Reset); });
    m_selectStrip = Strip(frame, {m_selectAll, m_reset});

    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("clbValues"));
    // Lets the view measure one row for all, which matches itemHeight() taking row 0 as the
    // measure.
    m_list->setUniformItemSizes(true);

    QPushButton* okay = Button(QStringLiteral("Okay"), QStringLiteral("btnOkay"), frame);
    okay->setDefault(true);
    connect(okay, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Okay); });
    QPushButton* cancel = Button(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), frame);
    connect(cancel, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Cancel); });
    m_buttonStrip = Strip(frame, {okay, cancel});

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_topStrip);
    column->addWidget(m_selectStrip);
    column->addWidget(m_list, 1);
    column->addWidget(m_buttonStrip);
}

void SelectCheckListDialog::setValues(const QStringList& values, const std::vector<bool>& ticked,
                                      bool showsList) {
    m_list->clear();
    for (qsizetype i = 0; i < values.size(); ++i) {
        auto* item = new QListWidgetItem(values[i], m_list);
        // Rows are not selectable; the check mark is the only state a row has.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The tick list may be shorter than the values: three values with {true} give one ticked
        // row and two unticked.
        const bool tick = static_cast<std::size_t>(i) < ticked.size() && ticked[static_cast<std::size_t>(i)];
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
    // A hidden list still holds its items, so ticks() and tickedValues() go on working.
    m_list->setVisible(showsList);
}

// One entry per row, in the order of the values given to setValues(), so both can be read by the
// same index.
std::vector<bool> SelectCheckListDialog::ticks() const {
    std::vector<bool> ticks;
    for (int i = 0; i < m_list->count(); ++i) {
        ticks.push_back(m_list->item(i)->checkState() == Qt::Checked);
    }
    return ticks;
}

QStringList SelectCheckListDialog::tickedValues() const {
    QStringList values;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked) {
            values.append(m_list->item(i)->text());
        }
    }
    return values;
}

// Finds rows by their exact text: duplicates are all changed, and an unknown value changes
// nothing.
void SelectCheckListDialog::setTicked(const QString& value, bool ticked) {
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == value) {
            m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

int SelectCheckListDialog::itemHeight() const {
    // An empty list has no row to measure, so the font decides: a height of 16 gives a row of 20.
    const int row = m_list->count() > 0 ? m_list->sizeHintForRow(0) : -1;
    return row > 0 ? row : m_list->fontMetrics().height() + 4;
}

// Built from size hints, not actual sizes, so the result can be used before the window is shown.
int SelectCheckListDialog::stripsHeight() const {
    return m_topStrip->sizeHint().height() + m_selectStrip->sizeHint().height() +
           m_buttonStrip->sizeHint().height() + 4;
}

// Sort, Reset and Okay all end in accept(), so the result of exec() does not tell them apart;
// button() does. It is stored first because accept() and reject() already notify listeners.
void SelectCheckListDialog::close(FilterDialogButton button) {
    m_button = button;
    if (button == FilterDialogButton::Cancel) {
        reject();
    } else {
        accept();
    }
}

void SelectCheckListDialog::selectAll() {
    // SelectAllTicks() decides the new state from the present ticks; its result is read by row
    // number and must cover every row.
    const std::vector<bool> ticks = SelectAllTicks(this->ticks());
    for (int i = 0; i < m_list->count(); ++i) {
        m_list->item(i)->setCheckState(ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
    // The click has already toggled the box, so it is set again from the first tick to agree with
    // the list. An empty list leaves it unticked.
    m_selectAll->setChecked(!ticks.empty() && ticks.front());
}

} // namespace vanto
