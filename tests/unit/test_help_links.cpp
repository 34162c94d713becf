/*
 * Checks which links may leave the program and how a help page finds its address. Link text goes
 * through isWebLink; openWebLink then hands an accepted address to a DesktopLinks object or
 * returns the refusal text, and updateSteps gives a notice or that same refusal wording for a
 * download link. On the help side a page name becomes a section through helpSectionOfPage, and
 * HelpIndex turns section and table into a link. The tests share no state and start no browser.
 */
#include "session/help_index.h"
#include "session/program_update.h"
#include "session/web_links.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The one stand-in of the desktop: it records what it is handed instead of starting a browser.
struct RecordingLinks : DesktopLinks {
    // Addresses in order of arrival, so a test can check both that nothing was passed on and
    // exactly what was.
    QStringList opened;
    bool openUrl(const QUrl& url) override {
        opened << url.toString();
        // Plays a desktop that opens whatever it is given, so a refusal seen by a test comes from
        // the link check itself.
        return true;
    }
};

} // namespace

TEST(WebLinks, OnlyAbsoluteHttpAndHttpsAddressesGoToTheDesktop) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/vanto/help/index.html", true},
        {"http://example.org/VANTO-2.5.0.zip", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"  https://example.org/padded.html  ", true},
        {"file:///usr/bin/xterm", false},
        {"file://server/share/setup.exe", false},
        {"help/index.html", false},
        {"/usr/bin/xterm", false},
        {"C:\\Program Files\\VANTO\\setup.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/VANTO.zip", false},
        {"https://", false},
        {"http:relative/path", false},
        {"", false},
    };
    for (const auto& [link, web] : cases)
        EXPECT_EQ(isWebLink(QString::fromLatin1(link)), web) << link;
}

TEST(WebLinks, ARefusedLinkIsNeverHandedOnAndSaysWhy) {
    RecordingLinks links;
    // One link has a scheme that is not a web scheme, the other has no scheme at all.
    for (const char* link : {"file:///etc/passwd", "download/VANTO.exe"}) {
        const auto refused = openWebLink(QString::fromLatin1(link), links);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(refused.has_value()) << link;
        EXPECT_EQ(*refused, QString("This link cannot be opened: ") + link);
    }
    // Has to stand before the accepted link below: the recorder collects over the whole test.
    EXPECT_TRUE(links.opened.isEmpty());
    EXPECT_FALSE(openWebLink("https://example.org/vanto/help/costs.html", links).has_value());
    EXPECT_EQ(links.opened, QStringList{"https://example.org/vanto/help/costs.html"});
}

TEST(ProgramUpdate, TheNoticeNamesTheLinkAndTheHelpSite) {
    // An empty link means there is no update to announce, which is not an error: both texts stay
    // empty.
    EXPECT_EQ(updateSteps("", "https://example.org/help/").notice, QString());
    EXPECT_EQ(updateSteps("", "https://example.org/help/").refusal, QString());
    const UpdateSteps web = updateSteps("https://example.org/VANTO-2.5.0.zip", "https://example.org/help/");
    EXPECT_EQ(web.notice,
              "VANTO will attempt to download \"https://example.org/VANTO-2.5.0.zip\". If that is "
              "unsuccessful, please visit the VANTO help web site (https://example.org/help/) for the "
              "latest version of VANTO.");
    EXPECT_EQ(web.refusal, QString());
    // A refused link yields a refusal and no notice, the reverse of the web link above.
    const UpdateSteps program = updateSteps("file:///tmp/VANTO-setup.exe", "https://example.org/help/");
    EXPECT_EQ(program.notice, QString());
    EXPECT_EQ(program.refusal, "This link cannot be opened: file:///tmp/VANTO-setup.exe");
}

TEST(HelpSections, EveryPageHasItsSubject) {
    const std::pair<const char*, const char*> cases[] = {
        {"TabMeasImp", "Implement"}, {"TabMeasures", "Measure"},   {"TabImpacts", "Impacts"},
        {"TabComments", "Comment"},  {"TabCosts", "Cost"},         {"TabClass", "Class"},
        {"TabTech", "Technology"},   {"TabSupport", "Support"},    {"TabWeights", "IMWts"},
        {"TabXMWeights", "XMWts"},   {"TabAddMeas", "AddMeasure"}, {"TabIntro", "VANTOabout"},
    };
    // Called without a button section here, so TabIntro falls back to its own "VANTOabout".
    for (const auto& [page, section] : cases)
        EXPECT_EQ(helpSectionOfPage(page), section) << page;
    // On the intro page a link button names its section; on a data page the page decides.
    EXPECT_EQ(helpSectionOfPage("TabIntro", "TARNchangelog"), "TARNchangelog");
    // The second argument is ignored on a data page, so the result stays "Cost".
    EXPECT_EQ(helpSectionOfPage("TabCosts", "TARNchangelog"), "Cost");
}

TEST(HelpSections, TheLinkButtonsOfTheAboutPage) {
    // Caption and section are joined into one string, so a single comparison covers text, order
    // and number of the buttons.
    QStringList pairs;
    for (const HelpLinkButton& b : helpLinkButtons)
        pairs << QString("%1=%2").arg(b.caption, b.section);
    EXPECT_EQ(pairs, QStringList({"VANTO version info=VANTOabout", "TARN Change-log=TARNchangelog",
                                  "Preliminary Review log=PEARchangelog",
                                  "Preliminary Review db=PrelimReview", "Download Data=Download",
                                  "Browse Tables=Browse", "List of all Help subjects=VANTOhelp"}));
}

TEST(HelpIndex, ARowOfItsOwnElseTheMainPageElseNoUrl) {
    HelpIndex withMain;
    // A row is section, table, link. The "Default"/"na" row supplies the main page for lookups
    // that match nothing else.
    withMain.setRows({{"Default", "na", "https://h/index.html"},
                      {"Support", "na", "https://h/support.html"},
                      {"Support", "NTG", "https://h/support.html#ntg"},
                      {"Cost", "na", "https://h/costs.html"}});
    HelpIndex withoutMain;
    // Without a "Default" row a failed lookup has no page to fall back on and returns the text
    // "NoURL".
    withoutMain.setRows({{"Cost", "na", "https://h/costs.html"}});
    struct Case {
        const HelpIndex* index;
        const char* section;
        const char* table;
        const char* link;
    };
    const Case cases[] = {
        {&withMain, "Cost", "na", "https://h/costs.html"},
        {&withMain, "Support", "NTG", "https://h/support.html#ntg"},
        // A support table without a row of its own gets the main page, not the support page.
        {&withMain, "Support", "EUL", "https://h/index.html"},
        {&withMain, "Support", "na", "https://h/support.html"},
        // Section and table are matched exactly.
        {&withMain, "cost", "na", "https://h/index.html"},
        {&withMain, "Class", "na", "https://h/index.html"},
        {&withoutMain, "Class", "na", "NoURL"},
        {&withoutMain, "Cost", "na", "https://h/costs.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index->lookUp(c.section, c.table), c.link) << c.section << "/" << c.table;
}
