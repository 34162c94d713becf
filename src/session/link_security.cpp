/*
 * Chooses the SSL mode, root certificate and channel binding for a log-in, puts them on a
 * connection and words the message when the link is refused. The settings must be applied before
 * connecting. After a failure the same LinkSecurity goes to unsafeLinkMessage, so that the reason
 * fits the mode that was used.
 */
#include "session/link_security.h"

#include "session/session.h"

namespace vanto {

LinkSecurity linkSecurityFor(const QString& host, const QString& user, bool requireSSL,
                             const QString& rootCert) {
    LinkSecurity link;
    link.mode = requireSSL ? SslMode::Require : SslMode::Prefer;
    // For a socket directory or the public account requireSSL alone decides, and the root
    // certificate is not used.
    if (isSocketDirectory(host) || user == publicUserName)
        return link;
    if (!rootCert.isEmpty()) {
        link.mode = SslMode::VerifyFull;
        link.rootCert = rootCert;
    } else {
        // Require even when requireSSL is false, because channel binding needs an SSL link.
        link.mode = SslMode::Require;
        link.channelBinding = true;
    }
    return link;
}

void applyLinkSecurity(Connection& connection, const LinkSecurity& link) {
    // All three are set each time, so nothing lingers from an earlier log-in under another
    // account.
    connection.setSslMode(link.mode);
    connection.setSslRootCert(link.rootCert);
    connection.setChannelBindingRequired(link.channelBinding);
}

namespace {

bool mentions(const DbError& error, const char* text) {
    return error.message().contains(QLatin1String(text), Qt::CaseInsensitive);
}

} // namespace

bool isUnsafeLinkRefusal(const DbError& error) {
    // Any message that mentions SSL matches, so the callers first check that the mode is stricter
    // than Prefer.
    return mentions(error, "SSL") || mentions(error, "certificate") || mentions(error, "channel binding");
}

QString unsafeLinkMessage(const QString& user, const LinkSecurity& link, const DbError& error) {
    QString reason;
    // The narrower text is tested first: it also contains "channel binding", so in the other order
    // a failed check would be reported as a missing offer.
    if (mentions(error, "channel binding check failed"))
        reason = QStringLiteral("The SCRAM channel binding check failed: something between the server and "
                                "this computer ended the encrypted connection.");
    else if (mentions(error, "channel binding"))
        reason = QStringLiteral("The server did not offer SCRAM channel binding, so it could not prove that "
                                "nothing stands between it and this computer.");
    else if (mentions(error, "does not support SSL") || mentions(error, "SSL was required"))
        reason = QStringLiteral("The server (or something between it and this computer) offered no "
                                "encrypted connection.");
    else if (link.mode == SslMode::VerifyFull)
        reason = QStringLiteral("The server's certificate could not be verified against the root "
                                "certificate ") +
                 link.rootCert + QStringLiteral(".");
    else
        reason = QStringLiteral("The encrypted connection could not be set up.");
    return QStringLiteral("The log-in as ") + user +
           QStringLiteral(" was stopped before any password was sent.\n\n") + reason +
           QStringLiteral("\n\nA log-in other than the public one needs a server verified against the root "
                          "certificate named in the deployment settings ([LogIn] RootCert=) or, when none "
                          "is named, an SSL connection with SCRAM channel binding.\n\neMessage: ") +
           error.message();
}

} // namespace vanto
