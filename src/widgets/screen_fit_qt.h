#pragma once

#include "settings/settings.h"

class QWidget;

namespace vanto {

// The frame a window manager puts around a top-level window: the real one once the window is
// mapped, before that the style's title bar over a thin border.
QMargins WindowFrame(const QWidget* window);

// The available area of the screen the window is on (the primary screen before it is shown).
QRect AvailableArea(const QWidget* window);

// Gives a top-level window the placement fitted onto its screen's available area.
void PlaceOnScreen(QWidget* window, const WindowPlacement& placement);

// Moves and shrinks a shown top-level window so that it lies wholly on its screen.
void KeepOnScreen(QWidget* window);

// KeepOnScreen once more when the window manager has put its real frame around the just shown
// window (the frame is only estimated before that).
void KeepOnScreenWhenFramed(QWidget* window);

} // namespace vanto
