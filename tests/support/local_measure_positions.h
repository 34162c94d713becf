/*
 * Gives the tests a fixed table from column position to field name, so that a value can be placed
 * by looking up its field's index and the unnamed columns can be left blank.
 */
#pragma once

#include <QStringList>

namespace vanto::test {

// The measure list's fields in the first 39 positions of a local measure file, written out for the
// tests that build such files; empty where the list keeps no value.
inline const QStringList& localMeasurePositions() {
    // The order carries the meaning: an entry's index is its position counted from 0, so MeasureID
    // is 1 and MeasTechID is 38. The empty entries hold places; without the one after
    // VersionSource, SourceDesc would move from 6 to 5 and every later name would shift with it.
    // Several entries are empty, so an empty name does not identify a position.
    static const QStringList positions{"Index",
                                       "MeasureID",
                                       "Description",
                                       "Version",
                                       "VersionSource",
                                       "",
                                       "SourceDesc",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "SupportedAppType",
                                       "EnergyImpactID",
                                       "MeasType",
                                       "EnImpCalcType",
                                       "ImpScaleBasis",
                                       "StdScaleVal",
                                       "PreScaleVal",
                                       "",
                                       "WeightGroupID",
                                       "",
                                       "IETableName",
                                       "TechBased",
                                       "",
                                       "PA",
                                       "UseCategory",
                                       "UseSubCategory",
                                       "TechGroup",
                                       "TechType",
                                       "MeasCostID",
                                       "StdCostID",
                                       "EUL_ID",
                                       "RUL_ID",
                                       "PreDesc",
                                       "StdDesc",
                                       "MeasDesc",
                                       "PreTechID",
                                       "StdTechID",
                                       "MeasTechID"};
    // The list is built once, on the first call, and the source files that include this header
    // share it, because the function is inline with external linkage.
    return positions;
}

} // namespace vanto::test
