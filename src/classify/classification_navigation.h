#pragma once

#include "classify/classification_columns.h"
#include "grid/column_navigation.h"

#include <QString>

namespace vanto {

// The values of a classification row that finding its data reads. Codes are empty when the row
// has no such column.
struct ClassRowValues {
    QString useCategory;
    QString useSubCategory;
    QString techGroup;
    QString techType;
    int typeIndex = 0;
    qint64 numImp = 0;
    qint64 numMeas = 0;
    qint64 numCost = 0;
    qint64 numTechs = 0;

    qint64 count(CountKind kind) const;
};

// The outcome of a double-click or a find command on a count position of a classification grid.
struct FindOutcome {
    enum class Kind { Nothing, Hint, Navigate, ShowTechnologies };
    Kind kind = Kind::Nothing;
    QString message;              // Hint
    NavigationRequest navigation; // Navigate
    TechnologyRequest technology; // ShowTechnologies
};

inline const QString kTechCountHint =
    QStringLiteral("To view Ex Ante data, double-click on a cell that is displaying the number of uses.");
inline const QString kUseCountHint =
    QStringLiteral("To view the Ex Ante data, double-click on a cell that is displaying the number of uses.");

// A position outside the grid's count columns gives the hint; a count of 0 does nothing; otherwise
// the table of the count filtered to the row's class (or its technologies).
FindOutcome FindDataFor(ClassGrid grid, int position, const ClassRowValues& row);

// The count position of a find command ("Find Measure for this row" and the like) in a grid;
// -1 when the grid has no such count.
int CountPosition(ClassGrid grid, CountKind kind);

} // namespace vanto
