#pragma once

#include "settings/screen_layout.h"

class QWidget;

namespace vanto {

// A widget's own background colour, 0xAARRGGBB.
void SetBackground(QWidget* widget, unsigned argb);

// The root and every widget under it whose dynamic property "vantoBackground" names a role of the
// scheme ("light", "dark", "applicability", "classification") take that role's colour.
void ApplyColorScheme(QWidget& root, const ColorScheme& colors);

// Widgets under the root with the dynamic property "vantoOperatorOnly" set are shown at the
// operator level only.
void ShowOperatorTools(QWidget& root, bool operatorLevel);

} // namespace vanto
