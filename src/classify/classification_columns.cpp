/*
 * Holds the fixed description of the classification grids and the mappings between grids,
 * sub-pages, count columns and labels. GridSpec() is the central table: loading, layout, menus and
 * navigation take column positions from it, so the order of columns in a spec is part of its
 * meaning. In the switches over pages and grids, the Sector cases break out to the final return,
 * which gives each function a result on every path.
 */
#include "classify/classification_columns.h"

#include <array>

namespace vanto {

ClassPage PageOf(ClassGrid grid) {
    switch (grid) {
    case ClassGrid::TechGroup:
    case ClassGrid::TechType:
        return ClassPage::Technology;
    case ClassGrid::UseCategory:
    case ClassGrid::UseSubCategory:
        return ClassPage::Use;
    case ClassGrid::Sector:
    case ClassGrid::SubSector:
        break;
    }
    return ClassPage::Sector;
}

ClassGrid GroupGridOf(ClassPage page) {
    switch (page) {
    case ClassPage::Technology:
        return ClassGrid::TechGroup;
    case ClassPage::Use:
        return ClassGrid::UseCategory;
    case ClassPage::Sector:
        break;
    }
    return ClassGrid::Sector;
}

ClassGrid MemberGridOf(ClassPage page) {
    switch (page) {
    case ClassPage::Technology:
        return ClassGrid::TechType;
    case ClassPage::Use:
        return ClassGrid::UseSubCategory;
    case ClassPage::Sector:
        break;
    }
    return ClassGrid::SubSector;
}

// Goes from the grid to its page and back to that page's member grid. TechType leads to Technology
// and back to TechType, so true; TechGroup also ends at TechType, so false.
bool IsMemberGrid(ClassGrid grid) {
    return MemberGridOf(PageOf(grid)) == grid;
}

int ClassGridSpec::columnOf(const QString& field) const {
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].field == field)
            return i;
    }
    return -1;
}

// A position outside the columns, such as -1, yields no count instead of reading past the vector.
std::optional<CountKind> ClassGridSpec::countAt(int position) const {
    if (position < 0 || position >= static_cast<int>(columns.size()))
        return std::nullopt;
    return columns[position].count;
}

std::vector<int> ClassGridSpec::countPositions() const {
    std::vector<int> positions;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[i].count)
            positions.push_back(i);
    }
    return positions;
}

namespace {

// These columns are shared by several grids and copied when GridSpec() is first called. They are
// initialised at program start, so a static initialiser in another source file must not call
// GridSpec().
const ClassColumn numImp{"NumImp", "# Catalog", CountKind::Catalog};
const ClassColumn numMeas{"NumMeas", "# Measure", CountKind::Measures};
const ClassColumn numCost{"NumCost", "# Cost", CountKind::Costs};
const ClassColumn comment{"Comment", {}, std::nullopt};
const ClassColumn state{"State", "Status", std::nullopt};

// The entries must stand in the order of ClassGrid, because GridSpec() uses the enum value as
// index. After the columns come the selected column, first width, stretched field, its minimum and
// the state colouring. The selected column is a position in the list: 3 in dbgTechGroup and 4 in
// dbgTechType both land on NumMeas, so adding a column before it means raising the number.
std::array<ClassGridSpec, kClassGridCount> buildSpecs() {
    return {{
        {"dbgTechGroup",
         {{"TechGroupDesc", "Group Name", std::nullopt},
          {"TechGroup", {}, std::nullopt},
          numImp,
          numMeas,
          numCost,
          comment},
         3,
         220,
         "Comment",
         70,
         true},
        {"dbgTechType",
         {{"TechGroupDesc", "Tech Group", std::nullopt},
          {"TechTypeDesc", "Technology Type", std::nullopt},
          {"TechType", {}, std::nullopt},
          numImp,
          numMeas,
          numCost,
          {"NumTechs", "# Tech", CountKind::Technologies},
          {"NormUnit", "Normalizing Units", std::nullopt},
          {"defEULCode", {}, std::nullopt},
          state},
         4,
         200,
         "TechTypeDesc",
         70,
         true},
        {"DBG_UseCat",
         {{"UseCategoryDesc", "Use Category", std::nullopt},
          {"UseCategory", "UseCat Code", std::nullopt},
          numImp,
          numMeas,
          numCost,
          comment},
         3,
         220,
         "Comment",
         70,
         false},
        {"DBG_UseSubCat",
         {{"UseCategoryDesc", "Use Category", std::nullopt},
          {"UseSubCategoryDesc", "Use Sub-Category", std::nullopt},
          {"UseSubCategory", "UseSubCat Code", std::nullopt},
          numImp,
          numMeas,
          numCost,
          comment,
          state},
         4,
         220,
         "UseSubCategory",
         240,
         true},
        {"dbgSectors",
         {{"SectorDesc", "Sector", std::nullopt}, {"Sector", "Code", std::nullopt}, comment},
         0,
         std::nullopt,
         "SectorDesc",
         80,
         false},
        {"dbgSubSector",
         {{"SectorDesc", "Sector", std::nullopt},
          {"BldgTypeDesc", "Sub-Sector", std::nullopt},
          {"BldgType", {}, std::nullopt},
          {"IsTARNBldg", "TARN Bldg Type", std::nullopt},
          state,
          comment},
         0,
         std::nullopt,
         "Comment",
         70,
         true},
    }};
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const ClassGridSpec& GridSpec(ClassGrid grid) {
    static const std::array<ClassGridSpec, kClassGridCount> specs = buildSpecs();
    return specs[static_cast<int>(grid)];
}

// The match is exact and case-sensitive; any other text gives no colour.
std::optional<unsigned> StateTextColor(const QString& state) {
    if (state == QLatin1String("Proposed"))
        return kProposedStateColor;
    if (state == QLatin1String("Legacy"))
        return kLegacyStateColor;
    return std::nullopt;
}

// The numbers are column positions in the member grids: 3, 4 and 5 are NumImp, NumMeas and NumCost
// in both TechType and UseSubCategory. Position 6 is NumTechs in TechType but Comment in
// UseSubCategory, hence the check of the page. Moving columns in buildSpecs() means changing these
// cases as well.
QString TargetTableLabel(ClassPage page, int memberColumn) {
    switch (memberColumn) {
    case 3:
        return QStringLiteral("Measure Catalog (Implementation)");
    case 4:
        return QStringLiteral("Measure Table");
    case 5:
        return QStringLiteral("Technology Cost Table");
    case 6:
        if (page == ClassPage::Technology)
            return QStringLiteral("Technology Definitions");
        break;
    default:
        break;
    }
    return kNoTargetSelected;
}

QString PageCaption(ClassPage page) {
    switch (page) {
    case ClassPage::Technology:
        return QStringLiteral("Technology Groups && Types ");
    case ClassPage::Use:
        return QStringLiteral("Use Categories");
    case ClassPage::Sector:
        break;
    }
    return QStringLiteral("Sector && Subsector");
}

} // namespace vanto
