#pragma once

#include <QString>

namespace vanto {

// btnGetUpdateClick, without the window: what the update commands say and open.
struct UpdateSteps {
    QString notice;  // shown before the link is handed on; empty when nothing happens
    QString refusal; // shown instead when the link is not a web address
};

// Nothing for an empty link; the refusal for a link that is not a web address (nothing is downloaded or
// run then); else the notice that VANTO will attempt the download.
UpdateSteps updateSteps(const QString& downloadLink, const QString& helpSite);

} // namespace vanto
