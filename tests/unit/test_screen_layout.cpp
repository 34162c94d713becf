/*
 * Pins down rules of the main screen: which tabs are shown, how colours are stored and reported,
 * font sizes, the height of a stack of sections and the cutting of long lines. The tab tests and
 * the button test walk tables of cases and build fresh input for each row, so rows can't affect
 * one another. The section test instead runs its steps on one object, so each expected value
 * depends on the steps before it.
 */
#include "settings/screen_layout.h"

#include <gtest/gtest.h>

using namespace vanto;

namespace {

// Aggregate initialisation follows declaration order, so an option added to the struct needs its
// own true here to count as switched on.
ProgramOptions allOptions() {
    return {true, true, true, true, true, true, true};
}

} // namespace

// Mode, flag, option and read right act together. All mode overrides a cleared flag, but not a
// missing option or read right. Standard mode ignores the flag for Intro yet follows it for
// Technologies, Implementations and Comments. Measures and EnergyImpacts show with everything off,
// and AddMeasure stays hidden with everything on.
TEST(TabVisibility, ByModeCustomFlagsProgramOptionsAndCommentRights) {
    struct Case {
        const char* name;
        TabMode mode;
        MainTab tab;
        bool flag;
        bool option;
        bool canRead;
        bool shown;
    };
    using M = TabMode;
    using T = MainTab;
    const Case cases[] = {
        {"intro standard, flag off", M::Standard, T::Intro, false, true, false, true},
        {"intro custom, flag off", M::Custom, T::Intro, false, true, false, false},
        {"intro custom, flag on", M::Custom, T::Intro, true, true, false, true},
        {"classification custom off", M::Custom, T::Classification, false, true, false, false},
        {"support all", M::All, T::SupportTables, false, true, false, true},
        {"support custom off", M::Custom, T::SupportTables, false, true, false, false},
        {"measures always", M::Custom, T::Measures, false, false, false, true},
        {"impacts always", M::Custom, T::EnergyImpacts, false, false, false, true},
        {"add measure left to the wizard", M::All, T::AddMeasure, true, true, true, false},
        {"technologies standard, flag cleared", M::Standard, T::Technologies, false, true, false, false},
        {"technologies all", M::All, T::Technologies, false, true, false, true},
        {"technologies standard, flag set", M::Standard, T::Technologies, true, true, false, true},
        {"catalog standard, flag on", M::Standard, T::Implementations, true, true, false, true},
        {"catalog standard, flag off", M::Standard, T::Implementations, false, true, false, false},
        {"catalog all, option off", M::All, T::Implementations, true, false, false, false},
        {"costs all", M::All, T::TechnologyCosts, false, true, false, true},
        {"costs, option off", M::Standard, T::TechnologyCosts, true, false, false, false},
        {"inter-measure all", M::All, T::InterMeasureWeights, false, true, false, true},
        {"inter-measure option off", M::All, T::InterMeasureWeights, true, false, false, false},
        {"cross-measure custom on", M::Custom, T::CrossMeasureWeights, true, true, false, true},
        {"cross-measure option off", M::Custom, T::CrossMeasureWeights, true, false, false, false},
        {"comments, reader, all", M::All, T::Comments, false, true, true, true},
        {"comments, no read right, all", M::All, T::Comments, true, true, false, false},
        {"comments, reader, option off", M::All, T::Comments, true, false, true, false},
        {"comments, reader, standard, flag off", M::Standard, T::Comments, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabVisibilityInput in;
        in.mode = c.mode;
        in.custom[c.tab] = c.flag;
        // Options are set or cleared together here, so a row can't tell which one hides its tab;
        // EachOptionGatesOnlyItsOwnTab separates them.
        in.options = c.option ? allOptions() : ProgramOptions{};
        in.userCanReadComments = c.canRead;
        EXPECT_EQ(tabVisible(c.tab, in), c.shown);
    }
}

// Clears one option at a time in All mode with the read right granted, so the cleared option is
// the only reason left for a tab to vanish. Checking the other tabs too catches an option wired to
// the wrong one.
TEST(TabVisibility, EachOptionGatesOnlyItsOwnTab) {
    struct Case {
        bool ProgramOptions::*option;
        MainTab tab;
    };
    const Case cases[] = {{&ProgramOptions::screenOptionsImp, MainTab::Implementations},
                          {&ProgramOptions::screenOptionsCost, MainTab::TechnologyCosts},
                          {&ProgramOptions::screenOptionsIM, MainTab::InterMeasureWeights},
                          {&ProgramOptions::screenOptionsXM, MainTab::CrossMeasureWeights},
                          {&ProgramOptions::screenOptionsCom, MainTab::Comments}};
    for (const Case& c : cases) {
        TabVisibilityInput in;
        in.mode = TabMode::All;
        in.userCanReadComments = true;
        in.options = allOptions();
        in.options.*c.option = false;
        // The cast needs the MainTab values to run from 0 to mainTabCount - 1 without gaps.
        for (int t = 0; t < mainTabCount; ++t) {
            const auto tab = static_cast<MainTab>(t);
            // Hidden even in All mode with every option set, so the expectation below would fail
            // for it.
            if (tab == MainTab::AddMeasure)
                continue;
            EXPECT_EQ(tabVisible(tab, in), tab != c.tab) << qPrintable(customTabCaption(tab));
        }
        EXPECT_FALSE(customTabEditable(c.tab, in.options));
    }
    // Editable is not the same as shown: Measures is shown whatever its flag says, so it is not
    // editable, while Technologies is editable without any option.
    EXPECT_FALSE(customTabEditable(MainTab::Measures, allOptions()));
    EXPECT_FALSE(customTabEditable(MainTab::AddMeasure, allOptions()));
    EXPECT_TRUE(customTabEditable(MainTab::Technologies, ProgramOptions{}));
}

// A colour number is laid out 0xBBGGRR and an ARGB value 0xAARRGGBB, so red and blue swap places
// and the alpha byte is added as 0xFF or dropped. 15790320 is 0xF0F0F0 and reads the same both
// ways; 14150872 is 0xD7ECD8, which means red 0xD8, green 0xEC and blue 0xD7.
TEST(Colours, NumbersKeepRedInTheLowByteAndDefaultsMatchTheSettings) {
    EXPECT_EQ(argbFromColorNumber(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(argbFromColorNumber(0xFF0000), 0xFF0000FFu);
    EXPECT_EQ(colorNumberFromArgb(0xFF123456), 0x563412);
    const ColorScheme d = ColorScheme::defaults();
    EXPECT_EQ(colorNumberFromArgb(d.topMenu), 15790320);
    EXPECT_EQ(colorNumberFromArgb(d.topMenuBP), 14150872);
    EXPECT_EQ(colorNumberFromArgb(d.lightBackground), 16578548);
    EXPECT_EQ(colorNumberFromArgb(d.excludeRecords), 13092860);
}

TEST(Colours, HeaderColourFollowsTheDatabase) {
    ColorScheme c = ColorScheme::defaults();
    EXPECT_EQ(headerColor(c, "exante"), c.topMenu);
    EXPECT_EQ(headerColor(c, "currentbp"), c.topMenuBP);
    // A database name that is neither of the two above gets the same colour as currentbp.
    EXPECT_EQ(headerColor(c, "anything"), c.topMenuBP);
}

TEST(Colours, ButtonsStoreTheColourAndSomeTellTheUser) {
    struct Case {
        ColorButton button;
        const char* database;
        // Points to the one field the button must change, which lets a single loop check them all;
        // for Title the field depends on the database.
        unsigned ColorScheme::*slot;
        const char* tail; // nullptr: no message
    };
    const Case cases[] = {
        {ColorButton::LightBackground, "exante", &ColorScheme::lightBackground, " for the light background."},
        {ColorButton::Applicability, "exante", &ColorScheme::applicabilityFields,
         " for the applicability fields."},
        {ColorButton::Review, "exante", &ColorScheme::reviewRecords, " for the Proposed records."},
        {ColorButton::Title, "exante", &ColorScheme::topMenu, " for the menu."},
        {ColorButton::Title, "currentbp", &ColorScheme::topMenuBP, " for the menu."},
        {ColorButton::DarkBackground, "exante", &ColorScheme::darkBackground, nullptr},
        {ColorButton::Classification, "exante", &ColorScheme::classificationFields, nullptr},
    };
    for (const Case& c : cases) {
        ColorScheme scheme = ColorScheme::defaults();
        const auto message = applyChosenColor(scheme, c.button, 0xFF0A0B0C, c.database);
        EXPECT_EQ(scheme.*c.slot, 0xFF0A0B0Cu);
        EXPECT_EQ(currentColor(scheme, c.button, c.database), 0xFF0A0B0Cu);
        if (c.tail == nullptr) {
            EXPECT_FALSE(message.has_value());
        } else {
            // ASSERT leaves the test at once, so the empty optional is not dereferenced below.
            ASSERT_TRUE(message.has_value());
            // The message gives the colour number in decimal, not the ARGB value: 0xFF0A0B0C
            // becomes 0x0C0B0A, shown as 789258.
            EXPECT_EQ(*message, QString("you've chosen color index: ") + QString::number(0x0C0B0A) + c.tail);
        }
    }
}

TEST(FontSizes, NamesAndPoints) {
    EXPECT_EQ(basePointSize(fontSizeFromText("Small")), 8);
    EXPECT_EQ(basePointSize(fontSizeFromText("Medium")), 9);
    EXPECT_EQ(basePointSize(fontSizeFromText("Large")), 10);
    // An unknown name falls back to Medium, so it ends up at 9 points.
    EXPECT_EQ(fontSizeFromText("huge"), FontSize::Medium);
    EXPECT_EQ(fontSizeText(FontSize::Large), "Large");
}

// The height is the base plus the visible sections plus 6, however many are visible: 100 + 40 + 6
// = 146, with the second section 196, with all three 256. showNext returns the index it has shown,
// or -1 when nothing is hidden. hide(3) fails because the indexes end at 2.
TEST(SectionStack, HidingAndShowingSections) {
    SectionStack s{100, {40, 50, 60}, {true, false, false}};
    EXPECT_EQ(s.areaHeight(), 146);
    EXPECT_EQ(s.showNext(), 1);
    EXPECT_EQ(s.areaHeight(), 196);
    // Leaves 0 and 2 hidden while 1 is visible, so the next showNext must start again from the
    // front and not go on to 2.
    EXPECT_TRUE(s.hide(0));
    EXPECT_EQ(s.showNext(), 0) << "the first hidden in the order 2, 3, 4";
    EXPECT_FALSE(s.hide(3));
    s.showAll();
    EXPECT_TRUE(s.allVisible());
    EXPECT_EQ(s.showNext(), -1);
    EXPECT_EQ(s.areaHeight(), 256);
}

// The limit of 300 characters includes the dots: a text of exactly 300 is unchanged, a longer one
// keeps its first 297 plus three dots. The end of the line is what gets lost, here the visit date.
TEST(ShownLine, LongTextsAreCutToAFewHundredCharacters) {
    EXPECT_EQ(shownLine("kmorgan last visited on 3/5/2024"), "kmorgan last visited on 3/5/2024");
    const QString limit(300, 'a');
    EXPECT_EQ(shownLine(limit), limit);
    const QString cut = shownLine(QString(300000, 'u') + " last visited on 3/5/2024");
    EXPECT_EQ(cut.size(), 300);
    EXPECT_EQ(cut, QString(297, 'u') + "...");
}
