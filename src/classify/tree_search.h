#pragma once

#include "classify/tree_builder.h"

#include <QString>
#include <optional>

namespace vanto {

inline const QString kNoTreeMatches = QStringLiteral("No matches found in the tree.");

struct TreeSearchResult {
    int found = -1;                 // the node now selected, -1 when none matched
    std::optional<QString> message; // what to tell the user when nothing matched
};

// Finds the next node after the selected one whose text contains the search text, letter case
// ignored, and selects it (made visible). When none follows, the search wraps once from the
// first node (which is selected but not tested); when the first node was already selected it
// reports "No matches found in the tree.".
TreeSearchResult TreeSearch(ClassTree& tree, const QString& searchText);

// Selects the member node whose text is childText under a group node whose text is parentText
// (both compared without regard to case) and returns it, -1 when there is none. With collapseFirst,
// a hit whose group is collapsed collapses the whole tree first; the hit's group is then expanded.
int SelectTreeNode(ClassTree& tree, const QString& parentText, const QString& childText, bool collapseFirst);

// The first group node whose text equals the text, letter case ignored; -1 when there is none.
int FindGroupNode(const ClassTree& tree, const QString& text);

} // namespace vanto
