#include "classify/classification_navigation.h"

namespace vanto {

QString TargetPageName(NavTarget target) {
    switch (target) {
    case NavTarget::Catalog:
        return QStringLiteral("TabMeasImp");
    case NavTarget::Measures:
        return QStringLiteral("TabMeasures");
    case NavTarget::Costs:
        break;
    }
    return QStringLiteral("TabCosts");
}

QString TargetPageCaption(NavTarget target) {
    switch (target) {
    case NavTarget::Catalog:
        return QStringLiteral("Measure Catalog");
    case NavTarget::Measures:
        return QStringLiteral("   Measures   ");
    case NavTarget::Costs:
        break;
    }
    return QStringLiteral("Technology Costs");
}

std::vector<std::pair<QString, QString>> NavigationRequest::columnFilters() const {
    const std::pair<QString, const QString*> columns[] = {
        {QStringLiteral("UseCategory"), &useCategory},
        {QStringLiteral("UseSubCategory"), &useSubCategory},
        {QStringLiteral("TechGroup"), &techGroup},
        {QStringLiteral("TechType"), &techType},
    };
    std::vector<std::pair<QString, QString>> filters;
    for (const auto& [field, value] : columns) {
        if (*value != kAnyClass)
            filters.emplace_back(field, *value);
    }
    return filters;
}

QString NavigationMissMessage(NavTarget target) {
    if (target == NavTarget::Measures)
        return QStringLiteral("With the existing Status Options, no records meet the criteria.");
    return QStringLiteral("With the existing Date & Status Options, no records meet the criteria.");
}

namespace navigation_detail {
std::optional<QString> listedValue(const QStringList& pickList, const QString& value) {
    for (const QString& listed : pickList) {
        if (listed.compare(value, Qt::CaseInsensitive) == 0)
            return listed;
    }
    return std::nullopt;
}
} // namespace navigation_detail

std::optional<QString> ApplyNavigationFilters(const NavigationRequest& request, GridColumns& columns) {
    std::vector<std::pair<int, QString>> narrowed;
    for (const auto& [field, value] : request.columnFilters()) {
        const int column = FindColumnByField(columns, field);
        const std::optional<QString> listed =
            column >= 0 ? navigation_detail::listedValue(columns[column].pickList, value) : std::nullopt;
        if (!listed)
            return NavigationMissMessage(request.target);
        narrowed.emplace_back(column, *listed);
    }
    for (const auto& [column, value] : narrowed) {
        columns[column].pickList = QStringList{value};
        columns[column].titleState = TitleState::Filtered;
    }
    return std::nullopt;
}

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
    if (row.count(*kind) <= 0)
        return {};
    if (*kind == CountKind::Technologies) {
        FindOutcome outcome{FindOutcome::Kind::ShowTechnologies, {}, {}, {}};
        outcome.technology = {TechnologyRequest::Kind::ShowType, row.techGroup, row.techType, row.typeIndex};
        return outcome;
    }
    return {FindOutcome::Kind::Navigate, {}, requestFor(grid, *kind, row), {}};
}

int CountPosition(ClassGrid grid, CountKind kind) {
    const ClassGridSpec& spec = GridSpec(grid);
    for (int position : spec.countPositions()) {
        if (spec.columns[position].count == kind)
            return position;
    }
    return -1;
}

} // namespace vanto
