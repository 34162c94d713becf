/*
 * Builds the captioned read-only fields of detail panels and fills in default window hooks for the
 * browse services. AddDetail ties each caption to its field as a buddy, and CaptionOf later
 * follows that tie back, so the link between the two lives in the widgets themselves.
 */
#include "widgets/detail_field_widget.h"

#include "model/prompter.h"
#include "widgets/busy_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace vanto {

DetailEdit::DetailEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setMinimumWidth(kDetailFieldWidth);
}

void DetailEdit::showField(const DetailField& field) {
    showText(field.text);
    setToolTip(field.hint);
    setEnabled(field.enabled);
}

void DetailEdit::showText(const QString& text) {
    setText(text);
    // setText leaves the cursor at the end, which would scroll a long value to its tail; position
    // 0 shows its beginning.
    setCursorPosition(0);
}

void DetailEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

DetailEdit* AddDetail(QGridLayout* layout, int row, int column, const QString& caption,
                      const QString& objectName, QLabel** captionLabel) {
    // Detail panels sit above the grids: tight rows leave the grids their room.
    layout->setVerticalSpacing(kDetailRowSpacing);
    layout->setContentsMargins(6, 3, 6, 3);
    auto* label = new QLabel(caption);
    auto* edit = new DetailEdit;
    edit->setObjectName(objectName);
    label->setBuddy(edit);
    // Each pair takes two grid columns: with column 2 the caption is in 2 and the field in 3, so
    // the next pair starts at 4.
    layout->addWidget(label, row, column, Qt::AlignRight);
    layout->addWidget(edit, row, column + 1);
    if (captionLabel)
        *captionLabel = label;
    return edit;
}

QLabel* CaptionOf(const QWidget* edit) {
    // A field has no parent until its layout is installed on a widget, and the search for its
    // caption runs over that parent's children.
    if (!edit->parentWidget())
        return nullptr;
    for (QLabel* label : edit->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == edit)
            return label;
    return nullptr;
}

QWidget* DetailPanel(const QString& objectName, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::StyledPanel);
    // Detail and filter panels take the dark background, the panels holding grids the light one.
    panel->setProperty("vantoBackground", QStringLiteral("dark"));
    panel->setAutoFillBackground(true);
    return panel;
}

// Works on a copy, so the caller's object is untouched; a hook that is already set is kept.
BrowseServices WithWindowHooks(BrowseServices s) {
    if (!s.showBusy)
        s.showBusy = [](const QString& text) { ShowBusyMessage(text); };
    if (!s.updateBusy)
        s.updateBusy = [](const QString& text) { UpdateBusyMessage(text); };
    if (!s.hideBusy)
        s.hideBusy = [] { HideBusyMessage(); };
    if (!s.report)
        s.report = [](const QString& text) { prompter().message(text); };
    return s;
}

} // namespace vanto
