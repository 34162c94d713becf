/*
 * Sends links to the desktop through a replaceable DesktopLinks object, and scrolls a view to
 * anchors within its own page.
 */
#include "widgets/desktop_links_qt.h"

#include "model/prompter.h"
#include "session/web_links.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

namespace vanto {

namespace {

class DesktopLinksQt : public DesktopLinks {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopLinks* installed = nullptr;

} // namespace

DesktopLinks& desktopLinks() {
    static DesktopLinksQt desktop;
    return installed != nullptr ? *installed : desktop;
}

// The object stays the caller's and must outlive its use here; nullptr brings the real desktop
// back.
void setDesktopLinks(DesktopLinks* links) {
    installed = links;
}

void openLinkFromServer(const QString& link) {
    if (const auto refused = openWebLink(link, desktopLinks()))
        prompter().message(*refused, MsgIcon::Warning);
}

void followBrowserLink(QTextBrowser& view, const QUrl& url) {
    // "#notes" has a fragment and no path, so it scrolls; "page.html#notes" has a path and is
    // handed on.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        view.scrollToAnchor(url.fragment());
        return;
    }
    openLinkFromServer(url.toString());
}

} // namespace vanto
