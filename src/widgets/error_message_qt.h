#pragma once

#include <QString>

namespace vanto {

// The standard database-error box; it changes nothing and the program carries on.
void ShowPGErrorMsg(const QString& message, const QString& code, const QString& detail);

class DbError;
// A database error in the standard box; a statement the user cancelled is no failure and is only
// named in the main window's status bar ("Cancelled").
void ShowDbError(const DbError& error);

} // namespace vanto
