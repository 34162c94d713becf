#pragma once

#include <QString>
#include <vector>

namespace vanto {

class Connection;

// One row of the register of program versions, spt."rezavavev".
struct VersionRow {
    QString version;
    int index = 0;
    int compIndex = 0;
    QString updateUrl;
    QString comment;
};

struct VersionVerdict {
    bool allowed = false;
    QString message;             // shown when not empty
    bool updateEnabled = false;  // "Get Program Update"
    bool updateRequired = false; // header panel and "Get Program Update!" shown
    QString downloadLink;        // the latest version's updateURL
};

// The comparison of this program's version with the register, rows in index order.
VersionVerdict judgeVersion(const std::vector<VersionRow>& rowsByIndex, const QString& ownVersion);

// Reads the register and judges this program's version; false (not allowed) when not connected.
// A database error propagates to the caller.
VersionVerdict checkProgramVersion(Connection& connection);

} // namespace vanto
