/*
 * Reads the register of program versions and turns it into a verdict: whether the program may go
 * on, what to tell the user, and whether an update is offered or demanded. checkProgramVersion
 * fetches the rows and judgeVersion, which needs no connection, compares them with the program's
 * own version string. The row order matters throughout, because the last row is taken as the
 * latest version.
 */
#include "session/version_check.h"

#include "db/connection.h"
#include "settings/settings.h"

#include <algorithm>

namespace vanto {

namespace {

QString quoted(const QString& text) {
    return '"' + text + '"';
}

QString notRegistered(const QString& own, const QString& latest) {
    return "The version of VANTO you are using (" + quoted(own) +
           ") is not registered with the central database\n\nYou are either using a beta-version or you will "
           "need "
           "to update the program. The latest registered version is: " +
           quoted(latest) + ".";
}

QString tooOld(const QString& own, const QString& oldestCompatible) {
    return "The oldest VANTO that is compatible with this database is " + quoted(oldestCompatible) +
           ".\n\nThis program is version " + quoted(own) + ". You will need to update the program.";
}

QString newerAvailable(const QString& own, const QString& latest, const QString& ownComment) {
    return "There is a newer version of VANTO registered with the central database: " + quoted(latest) +
           ": " + ownComment + "\n\nThis program (version " + quoted(own) +
           ") is compatible with this database, but you should update soon, as some features may not fully "
           "function. (see " +
           quoted("Help") + " on the main menu)";
}

} // namespace

// Example with rows (version, index, compIndex) 1.0/1/1, 1.1/2/2 and 1.2/3/2: 1.0 is refused and
// told that 1.1 is the oldest compatible, 1.1 is allowed with a hint about 1.2, and 1.2 is allowed
// without a message.
VersionVerdict judgeVersion(const std::vector<VersionRow>& rows, const QString& own) {
    VersionVerdict v;
    if (rows.empty()) {
        v.allowed = true;
        v.message = notRegistered(own, QString());
        return v;
    }
    const VersionRow& latest = rows.back();
    v.downloadLink = latest.updateUrl;
    // The first row sharing the latest compIndex. The search cannot fail, as the latest row itself
    // matches, so oldest may be dereferenced below.
    const auto oldest = std::find_if(rows.begin(), rows.end(),
                                     [&](const VersionRow& r) { return r.compIndex == latest.compIndex; });
    const auto mine =
        std::find_if(rows.begin(), rows.end(), [&](const VersionRow& r) { return r.version == own; });
    // An unregistered version is let through with a message; updateEnabled stays false because
    // there is no index to compare.
    if (mine == rows.end()) {
        v.allowed = true;
        v.message = notRegistered(own, latest.version);
        return v;
    }
    v.updateEnabled = mine->index < latest.index;
    if (mine->compIndex < latest.compIndex) {
        v.updateRequired = true;
        v.message = tooOld(own, oldest->version);
        return v;
    }
    v.allowed = true;
    if (mine->index < latest.index)
        v.message = newerAvailable(own, latest.version, mine->comment);
    return v;
}

VersionVerdict checkProgramVersion(Connection& connection) {
    // The default verdict has allowed false and an empty message, so the caller gets a refusal
    // without a text.
    if (!connection.isConnected())
        return {};
    std::vector<VersionRow> rows;
    connection.stream(
        R"(SELECT "version", "index", "compindex", "updateURL", "comment" FROM spt."rezavavev" ORDER BY "index")",
        {}, [&](const ResultRow& r) {
            rows.push_back({r.text(0), r.text(1).toInt(), r.text(2).toInt(), r.text(3), r.text(4)});
            return true;
        });
    return judgeVersion(rows, programVersion);
}

} // namespace vanto
