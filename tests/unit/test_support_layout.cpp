/*
 * Checks how three comma-separated texts shape grid columns, and how a list of table buttons is
 * spread over panels. In the first half ParseSupportLayout splits the width, alignment and format
 * texts into entries by column position, and LayOutSupportColumns applies them to the columns with
 * a title-measuring callback and a client width. In the second half BuildSupportGroups sorts list
 * rows into a fixed set of panels, which the tests find by name through SupportGroupIndex.
 * TitleWidth replaces real font metrics, so every expected pixel width is plain arithmetic.
 */
#include "tech/support_tables.h"
#include "unit/test_measure_rows.h"

#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// Titles 7 pixels a character, 8 when bold.
int TitleWidth(const QString& title, bool bold) {
    return static_cast<int>(title.size()) * (bold ? 8 : 7);
}

GridColumns Columns(const QStringList& titles) {
    GridColumns columns;
    for (const QString& title : titles)
        columns.push_back({title, title});
    return columns;
}

constexpr int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kAlignCenter = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int kAlignRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// The three texts may differ in length. Alignment has two entries here, so column 2 falls back to
// L while its width 120 and format C still apply. Index 40 lies far past all entries and must
// yield the defaults rather than fail.
TEST(SupportLayout, ParsesOneEntryPerColumnAndKeepsDefaultsBeyond) {
    const SupportLayout layout = ParseSupportLayout("80,x,120", "C,R", "#,S,C");
    EXPECT_EQ(layout.width(0), 80);
    EXPECT_EQ(layout.width(1), kStretchSupportWidth);
    EXPECT_EQ(layout.width(2), 120);
    EXPECT_EQ(layout.width(3), kDefaultSupportWidth);
    EXPECT_EQ(layout.alignment(0), QChar('C'));
    EXPECT_EQ(layout.alignment(1), QChar('R'));
    EXPECT_EQ(layout.alignment(2), QChar('L'));
    EXPECT_EQ(layout.format(0), QChar('#'));
    EXPECT_EQ(layout.format(2), QChar('C'));
    EXPECT_EQ(layout.format(40), QChar('S'));
    EXPECT_EQ(layout.width(40), kDefaultSupportWidth);
}

// A text of a single character counts as no layout at all: even "x", "C" or "#", valid entries in
// a longer text, leave column 0 at the default width, L and S. Tests that need one letter to count
// therefore pass at least two entries.
TEST(SupportLayout, ShortTextsLeaveTheDefaults) {
    const struct {
        const char* widths;
        const char* aligns;
        const char* formats;
    } cases[] = {{"", "", ""}, {"x", "C", "I"}, {"9", "R", "#"}};
    for (const auto& c : cases) {
        const SupportLayout layout = ParseSupportLayout(c.widths, c.aligns, c.formats);
        EXPECT_EQ(layout.width(0), kDefaultSupportWidth) << c.widths;
        EXPECT_EQ(layout.alignment(0), QChar('L')) << c.aligns;
        EXPECT_EQ(layout.format(0), QChar('S')) << c.formats;
    }
}

TEST(SupportLayout, EntriesBeyondTheThirtyFirstAreIgnored) {
    QStringList widths;
    for (int i = 0; i < 35; ++i)
        widths << QString::number(100 + i);
    // Entry i holds 100 + i, so a width tells which entry it came from: index 30 gives 130, the
    // last one kept, and index 31 gives the default instead of 131.
    const SupportLayout layout = ParseSupportLayout(widths.join(','), "R,R", "S,S");
    EXPECT_EQ(layout.width(30), 130);
    EXPECT_EQ(layout.width(31), kDefaultSupportWidth);
    EXPECT_EQ(layout.widths.size(), 31u);
}

TEST(SupportLayout, AlignmentLettersSetTitleAndCells) {
    GridColumns columns = Columns({"A", "B", "C"});
    // The empty width and format texts leave those settings at their defaults. Column C has no
    // alignment entry and so ends up left aligned.
    LayOutSupportColumns(columns, ParseSupportLayout("", "C,R", ""), TitleWidth, 800);
    const int expected[] = {kAlignCenter, kAlignRight, kAlignLeft};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].alignment, expected[i]) << i;
        EXPECT_EQ(columns[i].titleAlignment, expected[i]) << i;
    }
}

TEST(SupportLayout, WidthIsTheEntryUnlessTheTitleNeedsMore) {
    // "Description" is 77 pixels wide: 77 + 4 < 90 keeps 90, 77 + 4 < 80 fails and gives 78.
    const struct {
        const char* widths;
        int shown;
    } cases[] = {{"90", 90}, {"81", 78}, {"82", 82}, {"80", 78}, {"20", 78}};
    // The comparison is strict, so 81 fails against 77 + 4 and drops to 78 while 82 is kept. The
    // fallback is the title width plus 1, not plus 4, which is why asking for 81 gives a narrower
    // column than asking for 82.
    for (const auto& c : cases) {
        GridColumns columns = Columns({"Description", "Other"});
        LayOutSupportColumns(columns, ParseSupportLayout(QString(c.widths) + ",60", "", ""), TitleWidth, 800);
        EXPECT_EQ(columns[0].width, c.shown) << c.widths;
    }
}

TEST(SupportLayout, StretchColumnFillsTheClientWidthAtLeastSeventyPixels) {
    GridColumns columns = Columns({"ID", "Description", "Amount"});
    LayOutSupportColumns(columns, ParseSupportLayout("80,x,120", "", ""), TitleWidth, 600);
    // 600 - (80 + 120 + 3 columns + 11) + 1
    EXPECT_EQ(columns[1].width, 387);
    // Laying out the same columns again recomputes the width from the new client width. 250 - 214
    // + 1 would leave only 37, so the minimum of 70 plus the same 1 applies. The 77 pixel title
    // does not widen a stretch column.
    LayOutSupportColumns(columns, ParseSupportLayout("80,x,120", "", ""), TitleWidth, 250);
    EXPECT_EQ(columns[1].width, 71);
}

TEST(SupportLayout, FormatLettersMarkIndexDropDownAndHighlightedColumns) {
    GridColumns columns = Columns({"Index", "Sector", "Value", "Note", "HTMLtext"});
    LayOutSupportColumns(columns, ParseSupportLayout("50,60,80,100,100", "", "I,#,C,S,S"), TitleWidth, 800);
    EXPECT_FALSE(columns[0].visible);
    EXPECT_EQ(columns[0].dropDownRows, kSupportDropDownRows);
    EXPECT_EQ(columns[0].font.color, kGreyTitle);
    EXPECT_TRUE(columns[1].visible);
    EXPECT_EQ(columns[1].dropDownRows, kSupportDropDownRows);
    // Format C marks a column by a bold title and a green background. The bold title also changes
    // how its width is measured.
    EXPECT_TRUE(columns[2].titleFont.bold);
    EXPECT_EQ(columns[2].color, kMoneyGreen);
    EXPECT_EQ(columns[3].dropDownRows, kDefaultDropDownRows);
    EXPECT_EQ(columns[3].color, 0u);
    // Hidden although its format is the ordinary S, so here the column's own name decides.
    // Columns() uses the same text for both column strings, so this case does not tell which of
    // the two is matched.
    EXPECT_FALSE(columns[4].visible);
}

TEST(SupportLayout, BoldTitlesAreMeasuredBold) {
    // "Value" is 40 pixels bold: 40 + 4 < 43 fails and gives 41; measured plain (35) it would keep 43.
    GridColumns columns = Columns({"Value"});
    // The second entries belong to no column. They make the format text longer than one character,
    // since a lone "C" would be ignored and the title would stay plain.
    LayOutSupportColumns(columns, ParseSupportLayout("43,x", "", "C,S"), TitleWidth, 800);
    EXPECT_EQ(columns[0].width, 41);
}

namespace {

FieldSpec ListFields() {
    FieldSpec spec = TextFields({"Group", "Label"});
    spec.emplace_back("Order", FieldType::Integer);
    spec.emplace_back("Display", FieldType::Boolean);
    return spec;
}

// The keys are the field names of ListFields. Being a map, the entry may name them in another
// order than the specification does.
QVariantMap Entry(const char* group, int order, const char* label, bool display = true) {
    return {{"Group", group}, {"Order", order}, {"Label", label}, {"Display", display}};
}

// Only for names that SupportGroupIndex knows: an unknown name gives -1, which the cast turns into
// a huge index that operator[] does not check. The reference points into the vector passed in and
// ends with it or with its next reassignment.
const SupportGroup& Group(const std::vector<SupportGroup>& groups, const char* name) {
    return groups[static_cast<std::size_t>(SupportGroupIndex(name))];
}

QStringList Labels(const SupportGroup& group) {
    QStringList labels;
    for (const SupportTableButton& button : group.buttons)
        labels << button.label;
    return labels;
}

} // namespace

TEST(SupportGroups, ButtonsLandInTheirPanelInAscendingOrder) {
    // The list as the server orders it: "Group", then "Order" descending (capitals first).
    const auto list =
        RowsOf(ListFields(), {Entry("CPCOSTEFF", 1, "Hours of Use"), Entry("cpCostEff", 3, "NTG"),
                              Entry("cpCostEff", 2, "EUL", false), Entry("cpMeasCost", 2, "Labor Rates"),
                              Entry("cpMeasCost", 1, "Cost Adjustments"), Entry("cpNowhere", 1, "Lost")});
    const std::vector<SupportGroup> groups = BuildSupportGroups(*list);
    ASSERT_EQ(groups.size(), static_cast<std::size_t>(kSupportGroupCount));
    // Reversing the rows would not be enough. CPCOSTEFF and cpCostEff share a panel but arrive as
    // separate runs with Order 1, 3, 2, so the buttons must be placed by their Order value across
    // both spellings.
    EXPECT_EQ(Labels(Group(groups, "cpCostEff")), (QStringList{"Hours of Use", "EUL", "NTG"}));
    EXPECT_FALSE(Group(groups, "cpCostEff").buttons[1].enabled);
    // 52 pixels for each button plus 2, so 158 for three. The disabled EUL button takes its place
    // like the others.
    EXPECT_EQ(Group(groups, "cpCostEff").clientHeight, 2 + 3 * 52);
    EXPECT_EQ(Labels(Group(groups, "cpMeasCost")), (QStringList{"Cost Adjustments", "Labor Rates"}));
    int buttons = 0;
    for (const SupportGroup& group : groups)
        buttons += static_cast<int>(group.buttons.size());
    // Three buttons in cpCostEff and two in cpMeasCost; the row for cpNowhere matches no panel and
    // is dropped without an error.
    EXPECT_EQ(buttons, 5);
}

TEST(SupportGroups, EmptyGroupsStayCollapsedAndTheTwoOptionalOnesHide) {
    const auto list =
        RowsOf(ListFields(), {Entry("cpTrack", 1, "Tracking codes"), Entry("cpOther", 1, "Misc")});
    std::vector<SupportGroup> groups = BuildSupportGroups(*list);
    // Having no buttons collapses a panel but normally leaves it visible. Only cpTrack and
    // cpKESTRA disappear when empty, so cpTrack shows here because of its one button.
    EXPECT_EQ(Group(groups, "cpApplic").clientHeight, kEmptySupportGroupHeight);
    EXPECT_TRUE(Group(groups, "cpApplic").visible);
    EXPECT_TRUE(Group(groups, "cpTrack").visible);
    EXPECT_FALSE(Group(groups, "cpKESTRA").visible);
    EXPECT_FALSE(Group(groups, "cpKESTRA").enabled);
    // With no rows at all the full set of panels is still built, so the lookup by name works and
    // cpTrack is now hidden.
    groups = BuildSupportGroups(*RowsOf(ListFields(), {}));
    EXPECT_FALSE(Group(groups, "cpTrack").visible);
}

TEST(SupportGroups, GroupNamesMatchWithoutRegardToCase) {
    EXPECT_EQ(SupportGroupIndex("CPCOSTEFF"), 0);
    EXPECT_EQ(SupportGroupIndex("cpimplement"), 7);
    EXPECT_EQ(SupportGroupIndex("cpKESTRA"), 8);
    // The whole name has to match, apart from case; other text gives -1, which callers must check
    // before indexing.
    EXPECT_EQ(SupportGroupIndex("Cost Effectiveness"), -1);
}
