#include "settings/screen_layout.h"

#include <algorithm>
#include <numeric>

namespace vanto {

QString shownLine(const QString& text) {
    if (text.size() <= maxShownCharacters)
        return text;
    return text.left(maxShownCharacters - 3) + QStringLiteral("...");
}

QString tabModeText(TabMode mode) {
    switch (mode) {
    case TabMode::All:
        return QStringLiteral("All");
    case TabMode::Custom:
        return QStringLiteral("Custom");
    case TabMode::Standard:
        break;
    }
    return QStringLiteral("Standard");
}

TabMode tabModeFromText(const QString& text) {
    if (text.compare("All", Qt::CaseInsensitive) == 0)
        return TabMode::All;
    if (text.compare("Custom", Qt::CaseInsensitive) == 0)
        return TabMode::Custom;
    return TabMode::Standard;
}

QString customTabCaption(MainTab tab) {
    static const std::array<const char*, mainTabCount> captions{
        "Intro & Help",   "Classification Trees",  "Implementations",       "Measures",
        "Add Measure",    "Energy Impacts",        "Technology Costs",      "Technologies",
        "Support Tables", "Inter-Measure Weights", "Cross-Measure Weights", "Comments"};
    return QString::fromLatin1(captions[static_cast<int>(tab)]);
}

void CustomTabs::forceFixed() {
    (*this)[MainTab::Measures] = true;
    (*this)[MainTab::AddMeasure] = true;
    (*this)[MainTab::EnergyImpacts] = true;
}

bool customTabEditable(MainTab tab, const ProgramOptions& options) {
    switch (tab) {
    case MainTab::Measures:
    case MainTab::AddMeasure:
        return false;
    case MainTab::Implementations:
        return options.screenOptionsImp;
    case MainTab::TechnologyCosts:
        return options.screenOptionsCost;
    case MainTab::InterMeasureWeights:
        return options.screenOptionsIM;
    case MainTab::CrossMeasureWeights:
        return options.screenOptionsXM;
    case MainTab::Comments:
        return options.screenOptionsCom;
    default:
        return true;
    }
}

bool tabVisible(MainTab tab, const TabVisibilityInput& in) {
    const bool notCustom = in.mode != TabMode::Custom;
    const bool all = in.mode == TabMode::All;
    const bool flag = in.custom[tab];
    switch (tab) {
    case MainTab::Intro:
    case MainTab::Classification:
    case MainTab::SupportTables:
        return flag || notCustom;
    case MainTab::Measures:
    case MainTab::EnergyImpacts:
        return true;
    case MainTab::AddMeasure:
        return false;
    case MainTab::Implementations:
        return in.options.screenOptionsImp && (flag || all);
    case MainTab::TechnologyCosts:
        return in.options.screenOptionsCost && (flag || all);
    case MainTab::Technologies:
        return flag || all;
    case MainTab::InterMeasureWeights:
        return in.options.screenOptionsIM && (flag || all);
    case MainTab::CrossMeasureWeights:
        return in.options.screenOptionsXM && (flag || all);
    case MainTab::Comments:
        return in.options.screenOptionsCom && (flag || all) && in.userCanReadComments;
    }
    return false;
}

unsigned argbFromColorNumber(int number) {
    const auto n = static_cast<unsigned>(number);
    const unsigned red = n & 0xFFu;
    const unsigned green = (n >> 8) & 0xFFu;
    const unsigned blue = (n >> 16) & 0xFFu;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

int colorNumberFromArgb(unsigned argb) {
    const unsigned red = (argb >> 16) & 0xFFu;
    const unsigned green = (argb >> 8) & 0xFFu;
    const unsigned blue = argb & 0xFFu;
    return static_cast<int>(red | (green << 8) | (blue << 16));
}

ColorScheme ColorScheme::defaults() {
    return {argbFromColorNumber(16578548), argbFromColorNumber(15918295), argbFromColorNumber(15790320),
            argbFromColorNumber(14150872), argbFromColorNumber(16711401), argbFromColorNumber(15463422),
            argbFromColorNumber(15724527), argbFromColorNumber(13092860)};
}

unsigned headerColor(const ColorScheme& colors, const QString& database) {
    return database == QLatin1String("exante") ? colors.topMenu : colors.topMenuBP;
}

namespace {

unsigned& colorSlot(ColorScheme& colors, ColorButton button, const QString& database) {
    switch (button) {
    case ColorButton::Title:
        return database == QLatin1String("exante") ? colors.topMenu : colors.topMenuBP;
    case ColorButton::DarkBackground:
        return colors.darkBackground;
    case ColorButton::LightBackground:
        return colors.lightBackground;
    case ColorButton::Applicability:
        return colors.applicabilityFields;
    case ColorButton::Classification:
        return colors.classificationFields;
    case ColorButton::Review:
        break;
    }
    return colors.reviewRecords;
}

std::optional<QString> colorMessageTail(ColorButton button) {
    switch (button) {
    case ColorButton::LightBackground:
        return QStringLiteral(" for the light background.");
    case ColorButton::Applicability:
        return QStringLiteral(" for the applicability fields.");
    case ColorButton::Review:
        return QStringLiteral(" for the Proposed records.");
    case ColorButton::Title:
        return QStringLiteral(" for the menu.");
    default:
        return std::nullopt;
    }
}

} // namespace

unsigned currentColor(const ColorScheme& colors, ColorButton button, const QString& database) {
    ColorScheme copy = colors;
    return colorSlot(copy, button, database);
}

std::optional<QString> applyChosenColor(ColorScheme& colors, ColorButton button, unsigned argb,
                                        const QString& database) {
    const unsigned opaque = argb | 0xFF000000u;
    colorSlot(colors, button, database) = opaque;
    const auto tail = colorMessageTail(button);
    if (!tail)
        return std::nullopt;
    return QStringLiteral("you've chosen color index: ") + QString::number(colorNumberFromArgb(opaque)) +
           *tail;
}

QString fontSizeText(FontSize size) {
    switch (size) {
    case FontSize::Small:
        return QStringLiteral("Small");
    case FontSize::Large:
        return QStringLiteral("Large");
    case FontSize::Medium:
        break;
    }
    return QStringLiteral("Medium");
}

FontSize fontSizeFromText(const QString& text) {
    if (text.compare("Small", Qt::CaseInsensitive) == 0)
        return FontSize::Small;
    if (text.compare("Large", Qt::CaseInsensitive) == 0)
        return FontSize::Large;
    return FontSize::Medium;
}

int basePointSize(FontSize size) {
    switch (size) {
    case FontSize::Small:
        return 8;
    case FontSize::Large:
        return 10;
    case FontSize::Medium:
        break;
    }
    return 9;
}

int SectionStack::areaHeight() const {
    int height = fixedHeight + 6;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (visible[i])
            height += heights[i];
    }
    return height;
}

bool SectionStack::hide(int index) {
    if (index < 0 || index >= static_cast<int>(visible.size()))
        return false;
    visible[index] = false;
    return true;
}

int SectionStack::showNext() {
    const auto hidden = std::find(visible.begin(), visible.end(), false);
    if (hidden == visible.end())
        return -1;
    *hidden = true;
    return static_cast<int>(hidden - visible.begin());
}

void SectionStack::showAll() {
    std::fill(visible.begin(), visible.end(), true);
}

bool SectionStack::allVisible() const {
    return std::all_of(visible.begin(), visible.end(), [](bool v) { return v; });
}

} // namespace vanto
