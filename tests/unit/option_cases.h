#pragma once

#include "model/selection_options.h"

#include <QStringList>

// Option sets and condition look-ups shared by the statement tests.
namespace vanto::test {

inline SelectionOptions withStatuses(bool available, bool proposed, bool notAvailable, bool other) {
    SelectionOptions o;
    o.available = available;
    o.proposed = proposed;
    o.notAvailable = notAvailable;
    o.statusOther = other;
    return o;
}

inline SelectionOptions withPAs(bool pge, bool sce, bool sdg, bool scg, bool other) {
    SelectionOptions o;
    o.pge = pge;
    o.sce = sce;
    o.sdg = sdg;
    o.scg = scg;
    o.paOther = other;
    o.recomputeAllPAs();
    return o;
}

// The first condition that begins with the prefix; empty when there is none.
inline QString conditionStartingWith(const QStringList& conditions, const QString& prefix) {
    for (const QString& c : conditions)
        if (c.startsWith(prefix))
            return c;
    return {};
}

} // namespace vanto::test
