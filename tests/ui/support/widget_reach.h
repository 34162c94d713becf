#pragma once

#include "scripted_prompter.h"
#include "widgets/data_grid_view.h"

#include <QHeaderView>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QtTest>

namespace vanto::test {

// A named child widget; the test ends at once when the window has none.
template <typename T> T* child(QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (found == nullptr)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// A click, then a double-click, on the first cell of a grid row, as a user opens a row.
inline void doubleClickRow(DataGridView* grid, int row) {
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// A click on the middle of a column's title (after scrolling it into view), as a user opens the
// "Filter Column" dialog.
inline void clickTitle(DataGridView* grid, const QString& field) {
    QHeaderView* header = grid->horizontalHeader();
    const int section = grid->findColumnByField(field);
    grid->scrollTo(grid->model()->index(0, section));
    const QPoint inside(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, inside);
}

// In the "Filter Column" dialog: each value ticked when it is one of the values (or, with ticked
// false, when it is not), then "Okay".
inline ScriptedPrompter::DialogHandler tickAndOkay(const QStringList& values, bool ticked = true) {
    return [values, ticked](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("clbValues");
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(values.contains(list->item(i)->text()) == ticked ? Qt::Checked
                                                                                          : Qt::Unchecked);
        dialog.findChild<QPushButton*>("btnOkay")->click();
        return dialog.result();
    };
}

} // namespace vanto::test
