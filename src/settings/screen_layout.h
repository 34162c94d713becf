#pragma once

#include "model/program_options.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vanto {

// A text for one line of the splash screen or the status bar: long texts (a user name of any length
// comes from the settings file) are cut to maxShownCharacters with "...", so laying them out stays quick.
inline constexpr int maxShownCharacters = 300;
QString shownLine(const QString& text);

enum class TabMode { Standard = 0, All = 1, Custom = 2 };

// Stored as "Standard", "All" or "Custom"; anything else reads as Standard.
QString tabModeText(TabMode mode);
TabMode tabModeFromText(const QString& text);

// The twelve main tabs in the order of the options dialog's custom list.
enum class MainTab {
    Intro,
    Classification,
    Implementations,
    Measures,
    AddMeasure,
    EnergyImpacts,
    TechnologyCosts,
    Technologies,
    SupportTables,
    InterMeasureWeights,
    CrossMeasureWeights,
    Comments
};
inline constexpr int mainTabCount = 12;

// The custom list's item texts, in MainTab order.
QString customTabCaption(MainTab tab);

struct CustomTabs {
    std::array<bool, mainTabCount> flags{true, true, false, true,  true,  true,
                                         true, true, true,  false, false, false};

    bool operator[](MainTab tab) const { return flags[static_cast<int>(tab)]; }
    bool& operator[](MainTab tab) { return flags[static_cast<int>(tab)]; }
    // Measures, Add Measure and Energy Impacts are always selected.
    void forceFixed();
};

// Whether a tab's item in the custom list may be changed by the user.
bool customTabEditable(MainTab tab, const ProgramOptions& options);

struct TabVisibilityInput {
    TabMode mode = TabMode::Standard;
    CustomTabs custom;
    ProgramOptions options;
    bool userCanReadComments = false;
};

// Whether a main tab is shown; Add Measure is left to the new-measure wizard and is never shown here.
bool tabVisible(MainTab tab, const TabVisibilityInput& input);

// Colours as 0xAARRGGBB.
struct ColorScheme {
    unsigned lightBackground;
    unsigned darkBackground;
    unsigned topMenu;
    unsigned topMenuBP;
    unsigned applicabilityFields;
    unsigned classificationFields;
    unsigned reviewRecords;
    unsigned excludeRecords;

    static ColorScheme defaults();
    bool operator==(const ColorScheme&) const = default;
};

// The settings file keeps colours as decimal numbers whose low byte is red, then green, then blue.
unsigned argbFromColorNumber(int number);
int colorNumberFromArgb(unsigned argb);

// The header takes TopMenu with the official database and TopMenuBP otherwise.
unsigned headerColor(const ColorScheme& colors, const QString& database);

enum class ColorButton { Title, DarkBackground, LightBackground, Applicability, Classification, Review };

// Stores the chosen colour in the scheme; returns the message to show, or nothing for buttons without one.
std::optional<QString> applyChosenColor(ColorScheme& colors, ColorButton button, unsigned argb,
                                        const QString& database);
unsigned currentColor(const ColorScheme& colors, ColorButton button, const QString& database);

enum class FontSize { Small, Medium, Large };
QString fontSizeText(FontSize size);
// "Small", "Medium" or "Large"; anything else reads as Medium.
FontSize fontSizeFromText(const QString& text);
int basePointSize(FontSize size);

// A detail area made of one fixed section and optional sections below it, each with a height.
struct SectionStack {
    int fixedHeight = 0;
    std::vector<int> heights;
    std::vector<bool> visible;

    // Height of the detail area: the fixed section, the visible optional sections and 6 pixels.
    int areaHeight() const;
    // Hides one optional section; false when there is no such section.
    bool hide(int index);
    // Shows the first hidden section; returns its index, or -1 when all are visible.
    int showNext();
    void showAll();
    bool allVisible() const;
};

inline const QString unknownPanelMessage = QStringLiteral("attempting to hide unknown panel");

} // namespace vanto
