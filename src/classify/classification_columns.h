#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vanto {

// The three sub-pages of " Classification Trees", in tab order.
enum class ClassPage { Technology, Use, Sector };
inline constexpr int kClassPageCount = 3;

// The six grids: a group grid and a member grid per sub-page.
enum class ClassGrid { TechGroup, TechType, UseCategory, UseSubCategory, Sector, SubSector };
inline constexpr int kClassGridCount = 6;

ClassPage PageOf(ClassGrid grid);
ClassGrid GroupGridOf(ClassPage page);
ClassGrid MemberGridOf(ClassPage page);
bool IsMemberGrid(ClassGrid grid);

// The count a count column shows, and the ex-ante table it leads to.
enum class CountKind { Catalog, Measures, Costs, Technologies };

struct ClassColumn {
    QString field;
    QString title; // empty: the field name is shown
    std::optional<CountKind> count;

    QString caption() const { return title.isEmpty() ? field : title; }
};

// A grid's columns in order and how it is laid out after loading.
struct ClassGridSpec {
    QString objectName;
    std::vector<ClassColumn> columns;
    int selectedColumn = 0;        // the column selected after loading
    std::optional<int> firstWidth; // width of the first column in pixels
    QString stretchField;          // the column stretched to fill the grid
    int stretchMinimum = 0;
    bool stateColoured = false; // rows coloured by their State

    int columnOf(const QString& field) const;
    std::optional<CountKind> countAt(int position) const;
    std::vector<int> countPositions() const;
};

const ClassGridSpec& GridSpec(ClassGrid grid);

// Text colours (0xAARRGGBB) of a row by its State: "Proposed" grey, "Legacy" blue, else none.
inline constexpr unsigned kProposedStateColor = 0xFF808080u;
inline constexpr unsigned kLegacyStateColor = 0xFF0000FFu;
std::optional<unsigned> StateTextColor(const QString& state);

// The labels under each pair of grids.
inline const QString kCountLabelPrefix = QStringLiteral("count: ");
inline const QString kTargetLabelCaption = QStringLiteral(" target ex ante table: ");
inline const QString kNoTargetSelected = QStringLiteral("<none selected>");
// The table a double-click in the member grid's selected column would open.
QString TargetTableLabel(ClassPage page, int memberColumn);

// Sub-page captions (a doubled ampersand shows as one) and the shared check box.
QString PageCaption(ClassPage page);
inline const QString kShowAllClassifications = QStringLiteral("Show All Classifications");

} // namespace vanto

Q_DECLARE_METATYPE(vanto::ClassPage)
Q_DECLARE_METATYPE(vanto::ClassGrid)
