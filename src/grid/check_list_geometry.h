#pragma once

#include <QPoint>
#include <QRect>

namespace vanto {

inline constexpr int kCheckListMinimumSize = 200;

// The "Filter Column" dialog at the mouse: at least 200 wide (the column's width when wider),
// kept inside the work area; as tall as its values (one row spare) and strips, at most the room
// below the mouse but at least 200 (moved up when that does not fit). Without a value list it
// is only as tall as its strips.
QRect FilterDialogRect(int columnWidth, QPoint mouse, const QRect& workArea, int valueCount, bool showsList,
                       int itemHeight, int stripsHeight);

// The "Select Columns" dialog: the minimum width, one item per column plus the strips and 10,
// at most the work-area height less 40, centred.
QRect SelectColumnsDialogRect(const QRect& workArea, int columnCount, int itemHeight, int stripsHeight);

} // namespace vanto
