/*
 * Lets only http and https addresses with a host through to the desktop, and answers anything else
 * with a refusal text.
 */
#include "session/web_links.h"

#include <QUrl>

namespace vanto {

bool isWebLink(const QString& link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

std::optional<QString> openWebLink(const QString& link, DesktopLinks& links) {
    if (!isWebLink(link))
        return linkRefusedMessage(link);
    // A failed hand-over gives the same message as a refused link, so nullopt means the desktop
    // accepted it.
    if (!links.openUrl(QUrl(link.trimmed(), QUrl::StrictMode)))
        return linkRefusedMessage(link);
    return std::nullopt;
}

} // namespace vanto
