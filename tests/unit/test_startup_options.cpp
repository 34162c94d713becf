/*
 * Checks the rules behind the start-up and options dialogs, without opening a window. The vintage
 * functions turn five check boxes into one unbroken period and a loaded period back into boxes.
 * Other functions carry the user's choices into SelectionOptions, reset them, and word the caption
 * and validity text from them. The last tests decide whether saved table layouts are used and
 * whether a screen is roomy. Texts with dates depend on the default locale, so tests that compare
 * them exactly set it first.
 */
#include "settings/startup_options.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

using Checks = std::array<bool, 5>;

// The short dates of a user with US settings for the length of a test.
struct UsLocale {
    UsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Goes back to the system locale, not to whatever default was set before, so two of these must
    // not be nested.
    ~UsLocale() { QLocale::setDefault(QLocale::system()); }
    // A copy would reset the locale when it was destroyed, while the original was still in use.
    UsLocale(const UsLocale&) = delete;
    UsLocale& operator=(const UsLocale&) = delete;
};

// Gives the boxes the enabled flags that the rule sets for this selection, but with the checks
// exactly as passed in. The rule may fill gaps, so the checks are put back after it has run.
VintageBoxes boxesWith(Checks checked) {
    VintageBoxes b;
    b.checked = checked;
    applyVintageRule(b);
    b.checked = checked;
    return b;
}

// One click and its expected outcome. The boxes stand for 2011/14, 2015, 2016, 2017 and 2018 in
// that order, and click is an index into them.
struct VintageCase {
    const char* name;
    Checks before;
    int click;
    Checks checkedAfter;
    Checks enabledAfter;
    QDate start;
    QDate end;
};

} // namespace

TEST(VintageRule, ClicksGiveThePeriodAndKeepTheRangeContiguous) {
    const bool T = true;
    const bool F = false;
    // In a run of three or more boxes the inner ones are disabled, so it can shrink only at its
    // ends. After 2011/14 is unchecked, 2016 and 2017 are locked while 2015 and 2018 stay free.
    // The first box starts the period in 2013 despite its label, and the last ends it on
    // 2020-01-01, not at a year's end. With no box left the period is the full one.
    const VintageCase cases[] = {
        {"unchecking 2011/14 of all",
         {T, T, T, T, T},
         0,
         {F, T, T, T, T},
         {T, T, F, F, T},
         {2015, 1, 1},
         {2020, 1, 1}},
        {"unchecking 2018 of all",
         {T, T, T, T, T},
         4,
         {T, T, T, T, F},
         {T, F, F, T, T},
         {2013, 1, 1},
         {2017, 12, 31}},
        {"checking 2017 beside 2011/14 fills the middle",
         {T, F, F, F, F},
         3,
         {T, T, T, T, F},
         {T, F, F, T, T},
         {2013, 1, 1},
         {2017, 12, 31}},
        {"only 2018 left", {F, F, F, T, T}, 3, {F, F, F, F, T}, {T, T, T, T, T}, {2018, 1, 1}, {2020, 1, 1}},
        {"no box left: middle boxes checked and disabled",
         {T, F, F, F, F},
         0,
         {F, T, T, T, F},
         {T, F, F, F, T},
         {2013, 1, 1},
         {2020, 1, 1}},
        {"only 2015", {T, T, F, F, F}, 0, {F, T, F, F, F}, {T, T, T, T, T}, {2015, 1, 1}, {2015, 12, 31}},
        {"2016 and 2017", {F, F, T, F, F}, 3, {F, F, T, T, F}, {T, T, T, T, T}, {2016, 1, 1}, {2017, 12, 31}},
        {"only 2011/14", {T, T, F, F, F}, 1, {T, F, F, F, F}, {T, T, T, T, T}, {2013, 1, 1}, {2014, 12, 31}},
    };
    for (const VintageCase& c : cases) {
        SCOPED_TRACE(c.name);
        VintageBoxes boxes = boxesWith(c.before);
        const auto period = clickVintageBox(boxes, c.click);
        // Has to be an ASSERT, because the period is dereferenced below.
        ASSERT_TRUE(period.has_value());
        EXPECT_EQ(boxes.checked, c.checkedAfter);
        EXPECT_EQ(boxes.enabled, c.enabledAfter);
        EXPECT_EQ(period->start, c.start);
        EXPECT_EQ(period->end, c.end);
    }
}

TEST(VintageRule, UncheckingTheMiddleOfARangeIsImpossible) {
    VintageBoxes boxes = boxesWith({true, false, false, true, false});
    // boxesWith has put the gap back, so the rule runs once more here to fill 2015 and 2016.
    applyVintageRule(boxes);
    EXPECT_EQ(boxes.checked, (Checks{true, true, true, true, false}));
    EXPECT_FALSE(boxes.enabled[1]);
    EXPECT_FALSE(boxes.enabled[2]);
    // A click on a disabled box gives no period and leaves the checks as they were.
    EXPECT_FALSE(clickVintageBox(boxes, 1).has_value());
    EXPECT_TRUE(boxes.checked[1]);
}

TEST(StartupDialogFill, BoxesFollowTheLoadedPeriodAndTheFullRangeKeepsItsDates) {
    struct Case {
        Period loaded;
        Checks checked;
        Period pickers;
    };
    // A year touched only in part counts as a whole one: June 2015 to June 2016 checks both boxes
    // and widens the pickers to 2015-01-01 through 2016-12-31. The full range is the exception and
    // keeps its end in 2025, although the last box alone would end it on 2020-01-01.
    const Case cases[] = {
        {{{2013, 1, 1}, {2025, 12, 31}}, {true, true, true, true, true}, {{2013, 1, 1}, {2025, 12, 31}}},
        {{{2018, 1, 1}, {2020, 1, 1}}, {false, false, false, false, true}, {{2018, 1, 1}, {2020, 1, 1}}},
        {{{2015, 6, 1}, {2016, 6, 1}}, {false, true, true, false, false}, {{2015, 1, 1}, {2016, 12, 31}}},
        {{{2013, 1, 1}, {2014, 6, 30}}, {true, false, false, false, false}, {{2013, 1, 1}, {2014, 12, 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded.start.toString(Qt::ISODate).toStdString());
        const VintageFill fill = fillVintageBoxes(c.loaded);
        EXPECT_EQ(fill.boxes.checked, c.checked);
        EXPECT_EQ(fill.period, c.pickers);
    }
}

TEST(StartupDialogFill, ValidDatesIsSwitchedOnForANarrowerPeriodOnly) {
    SelectionOptions o;
    EXPECT_FALSE(validDatesOnFill(o)) << "2013-2025 is the full range";
    // One day off the full range is already enough to count as narrower.
    o.startDate = QDate(2013, 1, 2);
    EXPECT_TRUE(validDatesOnFill(o));
    o.startDate = QDate(2013, 1, 1);
    o.endDate = QDate(2019, 12, 31);
    EXPECT_TRUE(validDatesOnFill(o));
    o.endDate = QDate(2020, 1, 1);
    // With the flag already set the answer is true whatever the dates are.
    o.validDates = true;
    EXPECT_TRUE(validDatesOnFill(o)) << "never switched off";
}

TEST(DatabaseBoxes, OfficialAndPreliminaryAreExclusiveAndProposedFollows) {
    DatabaseBoxes b;
    EXPECT_TRUE(b.official);
    EXPECT_FALSE(b.preliminary || b.proposed);
    b.setPreliminary(true);
    EXPECT_TRUE(b.preliminary && b.proposed);
    EXPECT_FALSE(b.official);
    b.setPreliminary(false);
    EXPECT_TRUE(b.official);
    EXPECT_FALSE(b.preliminary || b.proposed);
    // Clearing one box selects the other, so there is no state with neither. Proposed follows
    // Preliminary in both directions.
    b.setOfficial(false);
    EXPECT_TRUE(b.preliminary && b.proposed);
    b.setOfficial(true);
    EXPECT_FALSE(b.preliminary || b.proposed);
}

TEST(StartupChoices, TakingThemSwitchesOffWhatTheDialogCannotShow) {
    SelectionOptions o;
    // These four are set beforehand so that the check below proves they are cleared, not merely
    // left at false.
    o.notAvailable = o.statusOther = o.basis = o.measTypeOther = true;
    o.available = false;
    o.component = true;
    CustomTabs custom;
    StartupChoices c;
    c.period = {{2016, 1, 1}, {2017, 12, 31}};
    c.proposed = true;
    c.nonTARN = false;
    c.sce = false;
    takeStartupChoices(c, o, custom);
    EXPECT_EQ(o.startDate, QDate(2016, 1, 1));
    EXPECT_EQ(o.endDate, QDate(2017, 12, 31));
    EXPECT_TRUE(o.proposed);
    EXPECT_FALSE(o.srcNonTARN);
    EXPECT_FALSE(o.sce);
    // One utility switched off is enough to clear allPAs.
    EXPECT_FALSE(o.allPAs);
    EXPECT_FALSE(o.notAvailable || o.statusOther || o.basis || o.measTypeOther);
    EXPECT_FALSE(o.available) << "kept as loaded";
    EXPECT_TRUE(o.component) << "kept as loaded";
    EXPECT_FALSE(custom[MainTab::Implementations]);
}

TEST(OptionsDialogRules, ResetAndShowEverything) {
    OptionsState s;
    s.fontSize = FontSize::Large;
    s.tabMode = TabMode::Custom;
    // validThru and the start date are set before both calls, so the last two checks cover showing
    // everything as well as the reset.
    s.selection.validThru = true;
    s.selection.startDate = QDate(2016, 2, 2);
    setShowEverything(s);
    EXPECT_EQ(s.tabMode, TabMode::All);
    EXPECT_EQ(s.fontSize, FontSize::Medium);
    EXPECT_TRUE(s.selection.showEverything && s.selection.allVintages && s.selection.allHVAC);
    EXPECT_TRUE(s.selection.notAvailable && s.selection.statusOther && s.selection.basis);
    // Works on the state left by setShowEverything, so the flags checked below had really been
    // switched on.
    resetOptionsToDefaults(s);
    EXPECT_EQ(s.tabMode, TabMode::Standard);
    EXPECT_FALSE(s.selection.showEverything || s.selection.allVintages || s.selection.allHVAC);
    EXPECT_FALSE(s.selection.notAvailable || s.selection.component || s.selection.validDates);
    EXPECT_TRUE(s.selection.available && s.selection.proposed && s.selection.allPAs);
    EXPECT_TRUE(s.selection.validThru) << "dates and ValidThru are not changed";
    EXPECT_EQ(s.selection.startDate, QDate(2016, 2, 2));
}

TEST(ProgramCaption, NamesTheDatabaseAndTheOptions) {
    struct Case {
        bool nonTARN;
        bool proposed;
        const char* middle;
    };
    const Case cases[] = {{true, true, "include Non-TARN and Proposed data; "},
                          {false, true, "include Proposed data; "},
                          {true, false, "include Non-TARN data; "},
                          {false, false, ""}};
    // The caption contains dates in the short form of the default locale; without this the
    // expected 1/1/2015 would hold only on some machines.
    const UsLocale us;
    for (const Case& c : cases) {
        SelectionOptions o;
        o.srcNonTARN = c.nonTARN;
        o.proposed = c.proposed;
        o.startDate = QDate(2015, 1, 1);
        o.endDate = QDate(2020, 1, 1);
        EXPECT_EQ(programCaption("Current Ex Ante data", o),
                  QString("VANTO v.2.4.7 (Current Ex Ante data) options: ") + c.middle +
                      "1/1/2015 - 1/1/2020");
    }
}

TEST(ShortDates, AlwaysCarryFourDigitYearsAndReadBack) {
    const QDate d(2025, 12, 31);
    // No locale is set here, so the exact text is unknown; only the full year and the way back can
    // be checked. Two-digit years would leave the century open when read.
    EXPECT_TRUE(formatShortDate(d).contains("2025"));
    EXPECT_EQ(parseShortDate(formatShortDate(d)), d);
    EXPECT_EQ(parseShortDate("2019-04-05"), QDate(2019, 4, 5));
    EXPECT_FALSE(parseShortDate("garbage").isValid());
}

TEST(ValidityText, ThreeForms) {
    const UsLocale us;
    SelectionOptions o;
    o.startDate = QDate(2015, 1, 1);
    o.endDate = QDate(2017, 12, 31);
    EXPECT_EQ(validityPeriodText(o), "(not filtered by StartDate and ExpiryDate)");
    o.validDates = true;
    EXPECT_EQ(validityPeriodText(o), "valid for some period between: 1/1/2015 and 12/31/2017");
    // Set on top of validDates, this changes the wording from an overlap with the period to the
    // whole of it.
    o.validThru = true;
    EXPECT_EQ(validityPeriodText(o), "valid for entire period: 1/1/2015 through 12/31/2017");
}

// Layouts are loaded only after a clean close of the same version, with the ignore box off and not
// on a first start.
TEST(SavedLayouts, VersionCleanShutdownFirstStartAndTheIgnoreBoxDecide) {
    struct Case {
        const char* version;
        bool clean;
        bool ignore;
        bool first;
        bool load;
        QString message;
    };
    const QString notClosed =
        "Because VANTO did not close as expected last time, some saved configuration data will not be "
        "used.\n\n"
        "Table settings such as columns widths and selected columns will need to be respecified.";
    const QString otherVersion =
        "Because you are using a different version of VANTO, some saved configuration data will not be "
        "used.\n\n"
        "Table settings such as columns widths and selected columns will need to be respecified.";
    // The order of the reasons matters. A first start stays silent even though its flag is false
    // and its version differs. After that an unclean close wins over another version, as for
    // 2.1.0, and is reported even with the ignore box on. That box does silence the message about
    // the version.
    const Case cases[] = {
        {"2.4.7", true, false, false, true, ""},
        {"2.4.7", false, false, false, false, notClosed},
        {"2.1.0", false, false, false, false, notClosed},
        {"2.4.7", false, true, false, false, notClosed},
        {"2.4.6", true, false, false, false, otherVersion},
        {"2.4.6", true, true, false, false, ""},
        {"2.4.7", true, true, false, false, ""},
        {"2.1.0", false, false, true, false, ""},
        {"2.1.0", false, true, true, false, ""},
    };
    for (const Case& c : cases) {
        const LayoutDecision d = decideSavedLayouts(c.version, c.clean, c.ignore, c.first);
        EXPECT_EQ(d.load, c.load) << c.version << c.clean << c.ignore << c.first;
        EXPECT_EQ(d.message, c.message) << c.version << c.clean << c.ignore << c.first;
    }
}

TEST(WorkArea, NineHundredPixelsMakeARoomyScreen) {
    // The limit itself counts as roomy; 899 is the largest height that does not.
    EXPECT_TRUE(roomyWorkArea(900));
    EXPECT_TRUE(roomyWorkArea(1400));
    EXPECT_FALSE(roomyWorkArea(899));
}
