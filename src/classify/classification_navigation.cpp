/*
 * Decides what a double-click or find command on a classification row leads to, without touching
 * any widget. FindDataFor() looks up which count the position shows, checks the row's value for it
 * and then returns a hint, a request for a filtered table, a request for technologies, or nothing.
 * CountPosition() goes the other way, from a kind of count to its column, so that menu commands
 * can use the same route.
 */
#include "classify/classification_navigation.h"

namespace vanto {

qint64 ClassRowValues::count(CountKind kind) const {
    switch (kind) {
    case CountKind::Catalog:
        return numImp;
    case CountKind::Measures:
        return numMeas;
    case CountKind::Costs:
        return numCost;
    case CountKind::Technologies:
        break;
    }
    return numTechs;
}

namespace {

NavTarget targetOf(CountKind kind) {
    switch (kind) {
    case CountKind::Catalog:
        return NavTarget::Catalog;
    case CountKind::Costs:
        return NavTarget::Costs;
    // FindDataFor() answers Technologies before it builds a request, so that kind does not reach
    // this switch; it shares the Measures result to leave no kind without a target.
    case CountKind::Measures:
    case CountKind::Technologies:
        break;
    }
    return NavTarget::Measures;
}

// The class a row of the grid stands for, the other columns "Any".
NavigationRequest requestFor(ClassGrid grid, CountKind kind, const ClassRowValues& row) {
    NavigationRequest request;
    request.target = targetOf(kind);
    switch (grid) {
    case ClassGrid::TechType:
        request.techType = row.techType;
        request.techGroup = row.techGroup;
        break;
    case ClassGrid::TechGroup:
        request.techGroup = row.techGroup;
        break;
    case ClassGrid::UseSubCategory:
        request.useSubCategory = row.useSubCategory;
        request.useCategory = row.useCategory;
        break;
    case ClassGrid::UseCategory:
        request.useCategory = row.useCategory;
        break;
    case ClassGrid::Sector:
    case ClassGrid::SubSector:
        break;
    }
    return request;
}

QString hintFor(ClassGrid grid) {
    return PageOf(grid) == ClassPage::Technology ? kTechCountHint : kUseCountHint;
}

} // namespace

FindOutcome FindDataFor(ClassGrid grid, int position, const ClassRowValues& row) {
    if (PageOf(grid) == ClassPage::Sector)
        return {};
    const std::optional<CountKind> kind = GridSpec(grid).countAt(position);
    if (!kind)
        return {FindOutcome::Kind::Hint, hintFor(grid), {}, {}};
    // A row without records ends silently, whereas a position that shows no count gets the hint
    // above.
    if (row.count(*kind) <= 0)
        return {};
    if (*kind == CountKind::Technologies) {
        FindOutcome outcome{FindOutcome::Kind::ShowTechnologies, {}, {}, {}};
        outcome.technology = {TechnologyRequest::Kind::ShowType, row.techGroup, row.techType, row.typeIndex};
        return outcome;
    }
    return {FindOutcome::Kind::Navigate, {}, requestFor(grid, *kind, row), {}};
}

// Measures gives 3 in TechGroup and 4 in TechType; Technologies gives -1 in TechGroup, which has
// no such column.
int CountPosition(ClassGrid grid, CountKind kind) {
    const ClassGridSpec& spec = GridSpec(grid);
    for (int position : spec.countPositions()) {
        if (spec.columns[position].count == kind)
            return position;
    }
    return -1;
}

} // namespace vanto
