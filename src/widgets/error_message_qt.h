#pragma once

#include <QString>

namespace vanto {

// The standard database-error box; it changes nothing and the program carries on.
void ShowPGErrorMsg(const QString& message, const QString& code, const QString& detail);

} // namespace vanto
