#pragma once

#include "model/selection_options.h"
#include "settings/screen_layout.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace vanto {

// The five TARN vintage boxes of the start-up dialog, TARN2011/14 first.
struct VintageBoxes {
    std::array<bool, 5> checked{true, true, true, true, true};
    std::array<bool, 5> enabled{true, true, true, true, true};
};

struct Period {
    QDate start;
    QDate end;
    bool operator==(const Period&) const = default;
};

// A click on a vintage box: the period the boxes imply, and the middle boxes kept contiguous.
Period applyVintageRule(VintageBoxes& boxes);
// A user click on box index (0..4): toggles it and applies the rule; a disabled box does not change.
std::optional<Period> clickVintageBox(VintageBoxes& boxes, int index);

// Filling the dialog from the loaded period: ValidDates is switched on when the period is narrower
// than the full range.
bool validDatesOnFill(const SelectionOptions& loaded);

struct VintageFill {
    VintageBoxes boxes;
    Period period; // the pickers' dates: the loaded ones unless a box changed
};
// Sets the boxes from the loaded dates; when any changed, the rule gives the pickers' period.
VintageFill fillVintageBoxes(const Period& loaded);

// The exclusive database boxes and the "Proposed Data" box that follows them.
struct DatabaseBoxes {
    bool official = true;
    bool preliminary = false;
    bool proposed = false;

    void setOfficial(bool checked);
    void setPreliminary(bool checked);
};

// What the start-up dialog hands back on "Okay".
struct StartupChoices {
    Period period;
    bool preliminary = false;
    bool proposed = false;
    bool nonTARN = true;
    bool pge = true;
    bool sce = true;
    bool scg = true;
    bool sdg = true;
    bool paOther = true;
    bool ignorePrefs = false;
};

void takeStartupChoices(const StartupChoices& choices, SelectionOptions& options, CustomTabs& custom);

// What the options dialog edits.
struct OptionsState {
    FontSize fontSize = FontSize::Medium;
    TabMode tabMode = TabMode::Standard;
    CustomTabs customTabs;
    SelectionOptions selection;
};

void resetOptionsToDefaults(OptionsState& state);
void setShowEverything(OptionsState& state);

inline const QString showEverythingQuestion =
    QStringLiteral("This option temporarily sets VANTO to show all available data. The next time VANTO is "
                   "started all options "
                   "will be reset to Default settings. Do you want to use Show Everything now?");

// Whether the saved grid layouts are loaded after the start-up dialog, and what the user is told when not.
struct LayoutDecision {
    bool load = false;
    QString message; // empty: no message
};
// A first start has no saved layouts and no last run to warn about.
LayoutDecision decideSavedLayouts(const QString& lastVersion, bool cleanShutdown, bool ignorePrefs,
                                  bool firstStart);

inline const QString notClosedMessage = QStringLiteral(
    "Because VANTO did not close as expected last time, some saved configuration data will not be used.\n\n"
    "Table settings such as columns widths and selected columns will need to be respecified.");
inline const QString otherVersionMessage = QStringLiteral(
    "Because you are using a different version of VANTO, some saved configuration data will not be used.\n\n"
    "Table settings such as columns widths and selected columns will need to be respecified.");

// Whether the title bar starts shown and measure panel 2 starts shown on a work area of this height.
inline bool roomyWorkArea(int workAreaHeight) {
    return workAreaHeight >= 900;
}

// The main window's title after a data selection.
QString programCaption(const QString& dbComment, const SelectionOptions& options);

} // namespace vanto
