#pragma once

class QObject;

namespace vanto {

// For tests that drive the program from outside under a real X server: when the environment
// variable VANTO_WIDGET_MAP names a file, the program keeps a plain-text map there of its shown
// windows and their named widgets (screen rectangles, texts, tab captions, the current tab and
// row counts of grids), rewritten whenever it changes. A test finds what to click in it the way
// a screen reader finds controls; what it checks it checks on the X server or in the database.
void StartWidgetMap(QObject* parent);

} // namespace vanto
