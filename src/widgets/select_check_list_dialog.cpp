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
    button->setAutoDefault(false);
    return button;
}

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

    if (top == Top::SortButton) {
        QPushButton* sort = Button(QStringLiteral("Sort"), QStringLiteral("btnSort"), frame);
        connect(sort, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Sort); });
        topStrip_ = Strip(frame, {sort});
    } else {
        auto* label = new QLabel(heading, frame);
        label->setObjectName(QStringLiteral("lblHeading"));
        label->setAlignment(Qt::AlignCenter);
        topStrip_ = Strip(frame, {label});
    }

    selectAll_ = new QCheckBox(QStringLiteral("Select All"), frame);
    selectAll_->setObjectName(QStringLiteral("chkSelectAll"));
    connect(selectAll_, &QCheckBox::clicked, this, [this] { selectAll(); });
    reset_ = Button(QStringLiteral("Reset"), QStringLiteral("btnReset"), frame);
    connect(reset_, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Reset); });
    selectStrip_ = Strip(frame, {selectAll_, reset_});

    list_ = new QListWidget(frame);
    list_->setObjectName(QStringLiteral("clbValues"));
    list_->setUniformItemSizes(true);

    QPushButton* okay = Button(QStringLiteral("Okay"), QStringLiteral("btnOkay"), frame);
    okay->setDefault(true);
    connect(okay, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Okay); });
    QPushButton* cancel = Button(QStringLiteral("Cancel"), QStringLiteral("btnCancel"), frame);
    connect(cancel, &QPushButton::clicked, this, [this] { close(FilterDialogButton::Cancel); });
    buttonStrip_ = Strip(frame, {okay, cancel});

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(topStrip_);
    column->addWidget(selectStrip_);
    column->addWidget(list_, 1);
    column->addWidget(buttonStrip_);
}

void SelectCheckListDialog::setValues(const QStringList& values, const std::vector<bool>& ticked,
                                      bool showsList) {
    list_->clear();
    for (qsizetype i = 0; i < values.size(); ++i) {
        auto* item = new QListWidgetItem(values[i], list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool tick = static_cast<std::size_t>(i) < ticked.size() && ticked[static_cast<std::size_t>(i)];
        item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    }
    list_->setVisible(showsList);
}

std::vector<bool> SelectCheckListDialog::ticks() const {
    std::vector<bool> ticks;
    for (int i = 0; i < list_->count(); ++i) {
        ticks.push_back(list_->item(i)->checkState() == Qt::Checked);
    }
    return ticks;
}

QStringList SelectCheckListDialog::tickedValues() const {
    QStringList values;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->checkState() == Qt::Checked) {
            values.append(list_->item(i)->text());
        }
    }
    return values;
}

void SelectCheckListDialog::setTicked(const QString& value, bool ticked) {
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->text() == value) {
            list_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

int SelectCheckListDialog::itemHeight() const {
    const int row = list_->count() > 0 ? list_->sizeHintForRow(0) : -1;
    return row > 0 ? row : list_->fontMetrics().height() + 4;
}

int SelectCheckListDialog::stripsHeight() const {
    return topStrip_->sizeHint().height() + selectStrip_->sizeHint().height() +
           buttonStrip_->sizeHint().height() + 4;
}

void SelectCheckListDialog::close(FilterDialogButton button) {
    button_ = button;
    if (button == FilterDialogButton::Cancel) {
        reject();
    } else {
        accept();
    }
}

void SelectCheckListDialog::selectAll() {
    const std::vector<bool> ticks = SelectAllTicks(this->ticks());
    for (int i = 0; i < list_->count(); ++i) {
        list_->item(i)->setCheckState(ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
    selectAll_->setChecked(!ticks.empty() && ticks.front());
}

} // namespace vanto
