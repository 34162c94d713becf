/*
 * Checks the start-up version verdict and the choice of help page against real tables in the
 * scratch database. SetUp rebuilds both tables for each test, the fill helpers replace their rows,
 * and the functions under test then read them through the shared connection. The version tests
 * compare whole verdicts, message text included. The help tests pass a section, and sometimes a
 * table name, through decideHelp, whose answer is to open a link, ask first, tell the user there
 * is no help, or do nothing. HelpPages keeps what it has read, so rows must be filled in before
 * the first decision or followed by a reload.
 */
#include "db/scratch_db.h"
#include "session/help_index.h"
#include "session/version_check.h"

#include <gtest/gtest.h>

using namespace vanto;

namespace {

// A register of program versions and a help table of the test's own, in the scratch database.
class ScratchRegister : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectScratch(db);
        db.exec("CREATE SCHEMA IF NOT EXISTS spt");
        // Dropping first matters because the scratch schema outlives a test: one test removes the
        // register itself, and rows left by another would change the verdicts.
        db.exec("DROP TABLE IF EXISTS spt.\"rezavavev\", spt.helpconfig");
        // The unique index column gives the register one unambiguous order. Several versions may
        // share a compindex, which is how compatible releases are grouped.
        db.exec("CREATE TABLE spt.\"rezavavev\" (\"version\" text PRIMARY KEY, \"index\" integer NOT NULL "
                "UNIQUE, \"compindex\" integer NOT NULL, \"updateURL\" text, \"comment\" text)");
        // The key is the pair, so a section can have one row under 'na' and further rows for
        // single tables, as Support has with 'NTG' below.
        db.exec("CREATE TABLE spt.helpconfig (section text NOT NULL, suptable text NOT NULL DEFAULT 'na', "
                "link text NOT NULL, PRIMARY KEY (section, suptable))");
    }

    // Rows as "version,index,compindex,comment"; the download link is made from the version.
    void fillRegister(const QStringList& rows) {
        // One test fills the register several times in a loop, so the rows of the case before must
        // go first. With an empty list this leaves an empty register.
        db.exec("TRUNCATE spt.\"rezavavev\"");
        for (const QString& row : rows) {
            // The row text is cut at every comma, so a comment may not contain one and all four
            // parts must be present. "2.4.9,7,2,Bug fixes" gives version 2.4.9, index 7, compindex
            // 2 and a link ending in VANTO-2.4.9.zip.
            const QStringList f = row.split(',');
            db.exec("INSERT INTO spt.\"rezavavev\" VALUES ($1, $2, $3, $4, $5)",
                    {f[0], f[1].toInt(), f[2].toInt(), "https://example.org/VANTO-" + f[0] + ".zip", f[3]});
        }
    }

    void fillHelp(const std::vector<HelpRow>& rows) {
        db.exec("TRUNCATE spt.helpconfig");
        for (const HelpRow& r : rows)
            db.exec("INSERT INTO spt.helpconfig VALUES ($1, $2, $3)", {r.section, r.supTable, r.link});
    }

    Connection db;
};

} // namespace

TEST_F(ScratchRegister, TheVerdictOfEachRegister) {
    // One register and the complete verdict expected from it. The expected messages name 2.4.7 as
    // the running program, so a change of the program's version changes these cases too.
    struct Case {
        const char* name;
        QStringList rows; // inserted out of index order: the register is read by index
        bool allowed;
        bool updateEnabled;
        bool updateRequired;
        QString downloadLink;
        QString message;
    };
    // Index decides what is newer and compindex what is compatible. Against 2.4.7 (index 5,
    // compindex 2), 2.4.9 (7, 2) only offers an update, while 2.5.1 (8, 3) requires one and
    // refuses the program. A program that is not registered is still allowed, with a message.
    const Case cases[] = {
        {"the latest is ours",
         {"2.4.7,5,2,Current release", "2.4.0,3,2,Review columns", "2.2.0,1,1,First"},
         true,
         false,
         false,
         "https://example.org/VANTO-2.4.7.zip",
         ""},
        {"a newer one of the same compindex",
         {"2.4.9,7,2,Bug fixes", "2.4.7,5,2,Current release", "2.4.0,3,2,Review columns"},
         true,
         true,
         false,
         "https://example.org/VANTO-2.4.9.zip",
         "There is a newer version of VANTO registered with the central database: \"2.4.9\": Current release"
         "\n\nThis program (version \"2.4.7\") is compatible with this database, but you should update soon, "
         "as some features may not fully function. (see \"Help\" on the main menu)"},
        {"a newer compindex",
         {"2.5.1,8,3,Later", "2.4.7,5,2,Current release", "2.5.0,6,3,New layout", "2.4.9,7,2,Fixes"},
         false,
         true,
         true,
         "https://example.org/VANTO-2.5.1.zip",
         // The oldest compatible one is the first in index order with the latest compindex: 2.5.0
         // (index 6), although 2.4.9 (index 7, compindex 2) lies between it and the latest.
         "The oldest VANTO that is compatible with this database is \"2.5.0\".\n\nThis program is version "
         "\"2.4.7\". You will need to update the program."},
        {"ours is missing",
         {"2.4.8,6,2,Next", "2.4.5,4,2,Cross weights"},
         true,
         false,
         false,
         "https://example.org/VANTO-2.4.8.zip",
         "The version of VANTO you are using (\"2.4.7\") is not registered with the central database\n\nYou "
         "are either using a beta-version or you will need to update the program. The latest registered "
         "version is: \"2.4.8\"."},
        {"an empty register",
         {},
         true,
         false,
         false,
         "",
         "The version of VANTO you are using (\"2.4.7\") is not registered with the central database\n\nYou "
         "are either using a beta-version or you will need to update the program. The latest registered "
         "version is: \"\"."},
    };
    for (const Case& c : cases) {
        // The expectations below are shared by all cases, so the trace is what tells which
        // register a failure belongs to.
        SCOPED_TRACE(c.name);
        fillRegister(c.rows);
        const VersionVerdict v = checkProgramVersion(db);
        EXPECT_EQ(v.allowed, c.allowed);
        EXPECT_EQ(v.updateEnabled, c.updateEnabled);
        EXPECT_EQ(v.updateRequired, c.updateRequired);
        EXPECT_EQ(v.downloadLink, c.downloadLink);
        EXPECT_EQ(v.message, c.message);
    }
}

TEST_F(ScratchRegister, WithoutAConnectionTheVersionIsNotAllowed) {
    // This connection is never opened. The refusal comes back as a verdict with an empty message
    // and not as an exception, unlike the missing table in the next test.
    Connection closed;
    const VersionVerdict v = checkProgramVersion(closed);
    EXPECT_FALSE(v.allowed);
    EXPECT_EQ(v.message, QString());
}

TEST_F(ScratchRegister, AMissingRegisterIsADatabaseError) {
    // The connection is good here and only the table is gone, so the error must reach the caller
    // as DbError. The next SetUp creates the table again.
    db.exec("DROP TABLE spt.\"rezavavev\"");
    EXPECT_THROW(checkProgramVersion(db), DbError);
}

TEST_F(ScratchRegister, EveryPageOpensItsOwnHelpPage) {
    // The main page is present on purpose: a page mapped to an unknown section would then give
    // AskThenOpen with this link, and the check for Open would fail.
    std::vector<HelpRow> rows{{"Default", "na", "https://h/index.html"}};
    const std::pair<const char*, const char*> pages[] = {
        {"TabMeasImp", "https://h/Implement.html"},  {"TabMeasures", "https://h/Measure.html"},
        {"TabImpacts", "https://h/Impacts.html"},    {"TabComments", "https://h/Comment.html"},
        {"TabCosts", "https://h/Cost.html"},         {"TabClass", "https://h/Class.html"},
        {"TabTech", "https://h/Technology.html"},    {"TabSupport", "https://h/Support.html"},
        {"TabWeights", "https://h/IMWts.html"},      {"TabXMWeights", "https://h/XMWts.html"},
        {"TabAddMeas", "https://h/AddMeasure.html"}, {"TabIntro", "https://h/VANTOabout.html"},
    };
    // Each link is built from its section name, so the link a page opens shows which section it
    // was mapped to: TabWeights must reach IMWts and TabXMWeights must reach XMWts.
    for (const char* section : {"Implement", "Measure", "Impacts", "Comment", "Cost", "Class", "Technology",
                                "Support", "IMWts", "XMWts", "AddMeasure", "VANTOabout"})
        rows.push_back({section, "na", QString("https://h/%1.html").arg(section)});
    fillHelp(rows);
    HelpPages help(db, [] { return true; });
    for (const auto& [page, link] : pages) {
        const HelpDecision d = decideHelp(help, helpSectionOfPage(page));
        EXPECT_EQ(d.action, HelpDecision::Action::Open) << page;
        EXPECT_EQ(d.link, link) << page;
    }
}

TEST_F(ScratchRegister, ASubjectWithoutARowOfItsOwnAsksBeforeTheMainPage) {
    // Support has a general row and one for NTG. The general row does not stand in for other
    // tables: Support with EUL is a miss and leads to the question.
    fillHelp({{"Default", "na", "https://h/index.html"},
              {"Support", "na", "https://h/support.html"},
              {"Support", "NTG", "https://h/support.html#ntg"}});
    HelpPages help(db, [] { return true; });
    const HelpDecision ntg = decideHelp(help, "Support", "NTG");
    EXPECT_EQ(ntg.action, HelpDecision::Action::Open);
    EXPECT_EQ(ntg.link, "https://h/support.html#ntg");
    // Two kinds of miss: a known section with an unknown table, and a section with no row at all.
    for (const auto& [section, table] : {std::pair{"Support", "EUL"}, std::pair{"Cost", "na"}}) {
        const HelpDecision d = decideHelp(help, section, table);
        EXPECT_EQ(d.action, HelpDecision::Action::AskThenOpen) << section << "/" << table;
        EXPECT_EQ(d.text, "No context specific help found for this subject.  Do you want to go to the main "
                          "VANTO help web page??");
        EXPECT_EQ(d.link, "https://h/index.html");
    }
}

TEST_F(ScratchRegister, WithoutTheMainPageASubjectWithoutARowHasNoHelp) {
    // There is no Default row, so a miss has no page to offer and the answer is Tell instead of
    // AskThenOpen.
    fillHelp({{"Cost", "na", "https://h/costs.html"}, {"Support", "NTG", "https://h/support.html#ntg"}});
    HelpPages help(db, [] { return true; });
    for (const auto& [section, table] :
         {std::pair{"Class", "na"}, std::pair{"Support", "EUL"}, std::pair{"VANTOabout", "na"}}) {
        const HelpDecision d = decideHelp(help, section, table);
        EXPECT_EQ(d.action, HelpDecision::Action::Tell) << section;
        EXPECT_EQ(d.text, "On-line help has not yet been added for this subject.");
    }
    // Rows that do exist open without the main page, with the table name left out for Cost and
    // given for Support.
    EXPECT_EQ(decideHelp(help, "Cost").link, "https://h/costs.html");
    EXPECT_EQ(decideHelp(help, "Support", "NTG").link, "https://h/support.html#ntg");
}

TEST_F(ScratchRegister, TheHelpTableIsReadOnceAndOnlyWithAConnection) {
    fillHelp({{"Default", "na", "https://h/index.html"}, {"Cost", "na", "https://h/costs.html"}});
    int checks = 0;
    bool connected = false;
    // The callback counts its calls and reports a state the test can switch, although db itself is
    // connected throughout. What stops the first read is therefore the callback's answer.
    HelpPages help(db, [&] {
        ++checks;
        return connected;
    });
    // A refused check leaves the index closed, so the next decision tries again and succeeds once
    // the connection is reported.
    EXPECT_EQ(decideHelp(help, "Cost").action, HelpDecision::Action::Nothing);
    EXPECT_FALSE(help.index().isOpen());
    connected = true;
    EXPECT_EQ(decideHelp(help, "Cost").link, "https://h/costs.html");
    const int checksWhenOpened = checks;
    // Once read, the table answers without the connection check; a new row shows after a reload.
    db.exec("UPDATE spt.helpconfig SET link = 'https://h/costs-new.html' WHERE section = 'Cost'");
    // The old link proves that the answer comes from memory, and the unchanged count that the
    // check was not asked again.
    EXPECT_EQ(decideHelp(help, "Cost").link, "https://h/costs.html");
    EXPECT_EQ(checks, checksWhenOpened);
    help.reload();
    EXPECT_EQ(decideHelp(help, "Cost").link, "https://h/costs-new.html");
}
