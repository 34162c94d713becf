#pragma once

#include "db/connection.h"
#include "db/db_error.h"

#include <QString>

namespace vanto {

// How a log-in meets the server. A password other than the public account's travels only over a
// link the client has checked: a server verified against the deployment's root certificate
// (sslmode verify-full), or, without one, a TLS link with SCRAM channel binding, so that no
// clear-text or MD5 password is ever sent and a middlebox with its own certificate fails the
// authentication. A socket folder is a link on this machine, with no network in between: it is
// taken as it is (the server's SCRAM keeps the password off the socket too).
struct LinkSecurity {
    SslMode mode = SslMode::Prefer;
    QString rootCert;
    bool channelBinding = false;
};

LinkSecurity linkSecurityFor(const QString& host, const QString& user, bool requireSSL,
                             const QString& rootCert);
void applyLinkSecurity(Connection& connection, const LinkSecurity& link);

// Whether a failed connection attempt was the client refusing a link that was not safe for the
// password (no SSL offered, a certificate that did not verify, no channel binding).
bool isUnsafeLinkRefusal(const DbError& error);
// The message that says why such a log-in was stopped.
QString unsafeLinkMessage(const QString& user, const LinkSecurity& link, const DbError& error);

} // namespace vanto
