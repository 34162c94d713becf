#pragma once

#include <QString>

class QTextBrowser;
class QUrl;

namespace vanto {

// Hands a link that came from the server to the desktop, or tells why it is not (only web addresses go).
void openLinkFromServer(const QString& link);

// A link clicked in a view of HTML from the server: a link within the page scrolls to it, any other is
// handed on as above. For views whose own link handling is switched off.
void followBrowserLink(QTextBrowser& view, const QUrl& url);

} // namespace vanto
