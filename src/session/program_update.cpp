/*
 * Words the outcome of an update command without opening anything: an empty link gives two empty
 * texts, a link refused by isWebLink fills only the refusal, and any other fills only the notice.
 */
#include "session/program_update.h"

#include "session/web_links.h"

namespace vanto {

UpdateSteps updateSteps(const QString& downloadLink, const QString& helpSite) {
    if (downloadLink.isEmpty())
        return {};
    if (!isWebLink(downloadLink))
        return {{}, linkRefusedMessage(downloadLink)};
    QString notice = "VANTO will attempt to download \"" + downloadLink +
                     "\". If that is unsuccessful, please visit the VANTO help web site";
    if (!helpSite.isEmpty())
        notice += " (" + helpSite + ")";
    return {notice + " for the latest version of VANTO.", {}};
}

} // namespace vanto
