/*
 * Composes the multi-line texts shown for database and log-in failures. Each function puts fixed
 * wording first and then the variable parts handed in by the caller; nothing is looked up or kept
 * between calls. The server's message goes through shown(), so a blank one is replaced, while
 * codes, details and user names are inserted exactly as they come.
 */
#include "db/error_message.h"

namespace vanto {

namespace {

// A failure without a message of its own (a link that broke before the server answered) still
// says something after "eMessage:".
QString shown(const QString& message) {
    // A message of only blanks or line ends counts as missing. Trimming also removes a trailing
    // line end, which would otherwise push the ";" that callers append onto a line of its own.
    return message.trimmed().isEmpty() ? QStringLiteral("(no message from the server or the link)")
                                       : message.trimmed();
}

} // namespace

QString pgErrorMessageText(const QString& message, const QString& code, const QString& detail) {
    return QStringLiteral("There was a problem loading the table.\n"
                          "The database connection may have timed-out.\n"
                          "Double-click on the status bar to log in or try loading the table again.\n"
                          "\n") +
           "eMessage: " + shown(message) + ";\n" + "error code: " + code + "\n" + "eDetail: " + detail;
}

namespace loginmsg {

// The tail resembles that of pgErrorMessageText, but the label here is "eErrorCode:" rather than
// "error code:", so the two cannot share one tail without changing a visible text. An empty code
// or detail leaves its label standing with nothing after it.
QString refused(const QString& message, const QString& code, const QString& detail) {
    return QStringLiteral(
               "This program needs internet access to connect to the database server. Currently, the "
               "program is not able to connect to the remote database using port 5432.\n"
               "\n"
               "The database may be temporarily off-line. You can try logging in again by "
               "double-clicking on the status bar. You can also try a changing the SSL connection type "
               "using the \"Require SSL connection\" checkbox on the log-in screen.\n"
               "\n"
               "Otherwise, check your internet connection and try again later.\n"
               "\n") +
           "eMessage: " + shown(message) + ";\n" + "eErrorCode: " + code + "\n" + "eDetail: " + detail;
}

QString information() {
    return QStringLiteral(
        "The default user name and password can be used to view and download the ex ante data "
        "tables.\n"
        "\n"
        "An SSL connection establishes a secure and encrypted connection between the user's "
        "computer and the database server.");
}

QString rightsServerError(const QString& message) {
    return "Error connecting to the remote server\n\neMessage: " + shown(message);
}

QString invalidCredentials(const QString& typedUser) {
    return "The UserName:PassWord being used is not valid: " + typedUser +
           "\n\nStandard public access being granted.";
}

} // namespace loginmsg

} // namespace vanto
