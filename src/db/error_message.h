/*
 * Holds the wording for database errors and log-in states in one place. Texts that never vary are
 * constants defined here; those that take in a message, code, detail or user name, and the long
 * information text, are functions that build a new string on each call.
 */
#pragma once

#include <QString>

namespace vanto {

// The standard database-error box's text: the fixed lines, then the error's message, code and detail.
QString pgErrorMessageText(const QString& message, const QString& code, const QString& detail);

// The log-in failure texts.
namespace loginmsg {
// Being inline, each constant is one object shared by all source files that include this header; a
// plain const would give every file its own copy.
inline const QString notConnectedSummary =
    QStringLiteral("Server: <not connected>;   Double-Click to Log-In");
inline const QString initialHint = QStringLiteral("Double Click status bar to Log-In");
inline const QString unableToConnect = QStringLiteral("Unable to connect to the database.");
inline const QString problem = QStringLiteral("PROBLEM: Not able to establish a connection to the database.");
inline const QString secure = QStringLiteral("Secure and encrypted connection to the database established.");
inline const QString standard = QStringLiteral("Standard remote connection to the database established.");
inline const QString updateRequired = QStringLiteral("Notice: Program update is available and required!");
inline const QString connectionLost = QStringLiteral("connection lost");
inline const QString reconnecting = QStringLiteral("Attempting to reconnect to the database....");
inline const QString unableToRetrieveUser = QStringLiteral("VANTO (unable to retrieve user information)");
QString refused(const QString& message, const QString& code, const QString& detail);
QString information();
QString rightsServerError(const QString& message);
QString invalidCredentials(const QString& typedUser);
inline const QString rightsNeedEncryption = QStringLiteral(
    "The rights look-up needs an encrypted connection; tick SSL or ask for the server's SSL set-up.");
// The adjacent literals join into one string without line breaks, so each piece has to end with
// its own blank where a word follows.
inline const QString preliminaryQuestion = QStringLiteral(
    "The Preliminary Review database contains updates to the exisiting Official Ex Ante data as well as "
    "additional data being considered for inclusion.  Not all data can currently be used for claims. Do you "
    "want "
    "to connect to this database?");
} // namespace loginmsg

} // namespace vanto
