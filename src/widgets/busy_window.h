#pragma once

#include <QString>

class QLabel;

namespace vanto {

// The busy message shown around long operations: at most one exists at a time.
// Returns false and does nothing when one is already shown.
bool ShowBusyMessage(const QString& text);
void UpdateBusyMessage(const QString& text);
// Hides and destroys the message; returns whether there was one.
bool HideBusyMessage();
// The label of the message shown now, or nullptr.
QLabel* busyMessageLabel();

} // namespace vanto
