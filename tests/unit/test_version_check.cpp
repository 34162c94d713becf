/*
 * Runs judgeVersion over small version registers, with the running program fixed at 2.4.7, and
 * compares the whole verdict: flags, exact message and download link. Each case is one register
 * with its outcome, and row() derives a link from the version, so the entry a link came from can
 * be told.
 */
#include "session/version_check.h"

#include <gtest/gtest.h>

using namespace vanto;

namespace {

VersionRow row(const char* version, int index, int comp, const char* comment = "") {
    return {version, index, comp, QString("https://example.org/") + version, comment};
}

} // namespace

TEST(VersionCheck, TheRegisterDecides) {
    struct Case {
        const char* name;
        std::vector<VersionRow> rows;
        bool allowed;
        bool updateEnabled;
        bool updateRequired;
        QString message;
    };
    // Rows run from oldest to newest. In the third case 2.4.7 has level 3 and the last row level
    // 4, so the program is refused, and the message names 2.5.0, the first row of level 4, not
    // 2.5.1.
    const Case cases[] = {
        {"latest", {row("2.3.0", 1, 2), row("2.4.7", 2, 3)}, true, false, false, ""},
        {"newer of the same compatibility",
         {row("2.4.0", 1, 3), row("2.4.7", 2, 3, "fixes"), row("2.4.9", 3, 3)},
         true,
         true,
         false,
         "There is a newer version of VANTO registered with the central database: \"2.4.9\": fixes\n\n"
         "This program (version \"2.4.7\") is compatible with this database, but you should update soon, as "
         "some "
         "features may not fully function. (see \"Help\" on the main menu)"},
        {"newer compatibility level",
         {row("2.4.7", 1, 3), row("2.5.0", 2, 4), row("2.5.1", 3, 4)},
         false,
         true,
         true,
         "The oldest VANTO that is compatible with this database is \"2.5.0\".\n\n"
         "This program is version \"2.4.7\". You will need to update the program."},
        {"not registered",
         {row("2.4.5", 1, 3), row("2.4.6", 2, 3)},
         true,
         false,
         false,
         "The version of VANTO you are using (\"2.4.7\") is not registered with the central database\n\n"
         "You are either using a beta-version or you will need to update the program. The latest registered "
         "version is: \"2.4.6\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VersionVerdict v = judgeVersion(c.rows, "2.4.7");
        EXPECT_EQ(v.allowed, c.allowed);
        EXPECT_EQ(v.updateEnabled, c.updateEnabled);
        EXPECT_EQ(v.updateRequired, c.updateRequired);
        EXPECT_EQ(v.message, c.message);
        // The link is the last row's even when no update is offered. A case needs at least one
        // row, since back() on an empty vector is undefined.
        EXPECT_EQ(v.downloadLink, c.rows.back().updateUrl);
    }
}
