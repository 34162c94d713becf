#pragma once

#include "widgets/data_grid_view.h"

#include <QObject>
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

} // namespace vanto::test
