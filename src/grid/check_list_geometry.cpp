/*
 * Computes where two check-list dialogs open, one at the mouse and one centred, sized to their
 * items but limited by the work area.
 */
#include "grid/check_list_geometry.h"

#include <algorithm>

namespace vanto {

QRect FilterDialogRect(int columnWidth, QPoint mouse, const QRect& workArea, int valueCount, bool showsList,
                       int itemHeight, int stripsHeight) {
    const int width = std::max(columnWidth, kCheckListMinimumSize);
    const int left =
        std::max(workArea.left(), std::min(mouse.x(), workArea.left() + workArea.width() - width));
    const int roomBelow = workArea.top() + workArea.height() - mouse.y();
    int height = showsList ? (valueCount + 1) * itemHeight + stripsHeight : stripsHeight;
    height = std::min(height, roomBelow);
    if (showsList) {
        // This minimum can exceed the room below the mouse, and `top` then moves up: with 80
        // pixels below and a height of 200, the dialog opens 120 higher.
        height = std::max(height, kCheckListMinimumSize);
    }
    height = std::min(height, workArea.height());
    const int top =
        std::max(workArea.top(), std::min(mouse.y(), workArea.top() + workArea.height() - height));
    return {left, top, width, height};
}

QRect SelectColumnsDialogRect(const QRect& workArea, int columnCount, int itemHeight, int stripsHeight) {
    const int width = kCheckListMinimumSize;
    // Leaves at least 20 pixels above and below: a work area 600 high caps the height at 560.
    const int height = std::min(itemHeight * columnCount + stripsHeight + 10, workArea.height() - 40);
    return {workArea.left() + (workArea.width() - width) / 2,
            workArea.top() + (workArea.height() - height) / 2, width, height};
}

} // namespace vanto
