/*
 * Passes web links to the desktop's URL handler unless setDesktopLinks has put another receiver in
 * place; setting null brings the built-in one back.
 */
#include "session/web_links.h"

#include <QDesktopServices>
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

void setDesktopLinks(DesktopLinks* links) {
    installed = links;
}

} // namespace vanto
