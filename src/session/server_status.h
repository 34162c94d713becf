#pragma once

#include <QString>

namespace vanto {

inline const QString statusPageFileName = QStringLiteral("VANTO_Current_Status.html");
inline const QString statusPageSeen =
    QStringLiteral("See TARN database server status message on home screen.");
inline constexpr int statusPageTimeoutMs = 10000;
// A status message is a short page; anything bigger is not one.
inline constexpr qint64 statusPageMaxBytes = 2 * 1024 * 1024;

struct StatusPageResult {
    bool saved = false;
    QString report; // one line for the splash window
};

// Downloads the server status page into file (written under a temporary name, renamed when complete),
// asking for a fresh copy with the program's name as agent. Any HTTP or network error, an address that
// is not a web address, a page bigger than statusPageMaxBytes and a fetch that has not finished within
// timeoutMs end it with a one-line report; the file is then left as it was. Runs the event loop while it
// waits.
StatusPageResult fetchStatusPage(const QString& address, const QString& file,
                                 int timeoutMs = statusPageTimeoutMs);

} // namespace vanto
