#pragma once

#include <QString>
#include <optional>

class QUrl;

namespace vanto {

// The hand-over of an address to the desktop's default handler (a web browser).
class DesktopLinks {
public:
    virtual ~DesktopLinks() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// The hand-over the program uses; the desktop's own until a test installs another.
DesktopLinks& desktopLinks();
void setDesktopLinks(DesktopLinks* links);

// Whether a link taken from the server may be handed to the desktop: only an absolute http or https
// address with a host. A file, a program path or a script would be run or opened locally instead.
bool isWebLink(const QString& link);

inline QString linkRefusedMessage(const QString& link) {
    return QStringLiteral("This link cannot be opened: ") + link;
}

// Hands a web link to the desktop; otherwise nothing is opened and the message to show is returned.
std::optional<QString> openWebLink(const QString& link, DesktopLinks& links);

} // namespace vanto
