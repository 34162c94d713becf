#pragma once

#include "db/dataset.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vanto {

// The five key fields of an impact row, in the order of the key vector.
inline constexpr int kImpactKeyCount = 5;
using KeyVector = std::array<QString, kImpactKeyCount>;
const std::array<QString, kImpactKeyCount>& impactKeyFields(); // PA, BldgType, BldgVint, BldgLoc, BldgHVAC

// The 28 columns of an impact row that exante."EnergyImpact" stores, EnergyImpactID to Flag.
const QStringList& storedImpactColumns();
inline constexpr int kWeightedFlag = 2;
inline constexpr int kUnusableFlag = 3;

// meas."InterMeasWtGroup": the group and the field it averages over.
struct WeightGroup {
    QString name;    // WtGroup
    QString wtField; // "IOU", "BldgType", "BldgVint", "BldgLoc" or "BldgHVAC"
};

// meas."InterMeasWtDef": for which combinations a weighted row is made, with which weight set.
struct WeightDefinition {
    QString wtGroup;
    QString wtSet;
    QString fldCode; // written into the averaged field
    QString newPA;   // written into PA
    KeyVector keys;  // PA (in), BldgType, BldgVint, BldgLoc, BldgHVAC: values or group words
};

// meas."InterMeasWts".
struct Weight {
    QString wtSet;
    QString appFld; // a value of the averaged field, or "SKIP"
    double wtVal = 0;
};

// The three weight tables as the weighting reads them, every row in table order.
struct WeightTables {
    std::vector<WeightGroup> groups;
    std::vector<WeightDefinition> definitions;
    std::vector<Weight> weights;

    const WeightGroup* group(const QString& name) const;
    std::vector<WeightDefinition> definitionsOf(const QString& group) const;
    std::vector<Weight> weightsOf(const QString& wtSet) const;
};

// Reads every row of the three tables, whatever filter they show (restored afterwards).
WeightTables readWeightTables(DataSet& groups, DataSet& definitions, DataSet& weights);

// The tables of the weights tab: the groups in their Index order, the definitions and weights in
// table order.
void setUpWeightTables(TableDataSet& groups, TableDataSet& definitions, TableDataSet& weights);
// The three tables read from the server (without a window). Throws DbError.
WeightTables loadWeightTables(Connection& connection);
// The group names in their Index order, as the check list clbWtGrps offers them.
QStringList weightGroupNames(const WeightTables& tables);

// The key position a group's WtField averages: "IOU" is the PA; the field names their own
// position, in exact letter case. Nothing for any other text.
std::optional<int> averagedPosition(const QString& wtField);

// A definition's key value expanded against the values the loaded impacts hold in that field
// (distinct, sorted as the grid's pick lists are): "ANY" every value, "ANYEX" (vintage) every
// vintage but "New" and "Ex", "HEATCOOL" and "HEATONLY" (HVAC) those of their three types that
// occur; words in any letter case. Any other text stands for itself.
QStringList expandKeyValue(const QString& value, int position, const QStringList& present);

struct WeightingCounts {
    int made = 0;
    int added = 0;
    int updated = 0;
};

// What a group's weighting shows while it runs; unset hooks do nothing.
struct WeightingHooks {
    std::function<void(const QString&)> message; // a message box
    std::function<void(const QString&)> logLine; // a line of the SQL log memo
    // The group's definitions shown with their count, the progress maximum, edCurrWtGrp.
    std::function<void(const QString& group, int definitions, const QString&)> start;
    std::function<void(int made)> rowMade; // ledAdded; pending events
    std::function<void()> definitionDone;  // the progress bar advances
    // Before each group: every impact row visible in the reset sort order (ResetImpactFilters);
    // unset: the data set's filter off and its sort reset.
    std::function<void()> resetFilters;
};

// The weighting of the impacts loaded for one measure, one weight group at a time. Weighted rows
// land in the impact data set as cached changes (overwriting the row made for the same ID, PA
// and keys, else inserted), so a later definition or group sees them; nothing is written to
// the server here (see saveWeightedImpacts).
class ImpactWeighting {
public:
    ImpactWeighting(DataSet& impacts, WeightingHooks hooks = {});

    enum class Outcome { EmptyName, GroupNotFound, NoDefinitions, Applied };
    struct Result {
        Outcome outcome = Outcome::EmptyName;
        WeightingCounts counts;
    };

    // ApplyWeightGroup for group G over the loaded impacts of measure measureID. The data set
    // must be open and show every row (the impact filters reset).
    Result ApplyWeightGroup(const QString& G, const WeightTables& tables, const QString& measureID,
                            const QDateTime& now = QDateTime::currentDateTime());

    // One definition over the present rows: the weighted rows it makes.
    WeightingCounts applyDefinition(const WeightDefinition& definition, int averaged,
                                    const std::vector<Weight>& weights, const QDateTime& now);

private:
    struct Kept;
    void indexRows();
    void collectPresentValues();
    QString inputKey(const KeyVector& keys) const;
    QString outputKey(const QString& id, const KeyVector& keys) const;
    void weighCombination(const WeightDefinition& definition, int averaged,
                          const std::vector<Weight>& weights, KeyVector keys, const QDateTime& now,
                          WeightingCounts& counts);
    void writeRow(int record, const Kept& kept, const KeyVector& keys, const std::vector<double>& sums,
                  const QDateTime& now);
    void say(const QString& text) const;

    DataSet& m_impacts;
    WeightingHooks m_hooks;
    std::array<int, kImpactKeyCount> m_keyColumns{};
    std::vector<int> m_sumColumns; // NumUnit, MeasArea and the twelve values
    std::array<QStringList, kImpactKeyCount> m_present;
    QHash<QString, int> m_firstByKey;      // the first visible row of each key vector
    QHash<QString, int> m_firstByIdAndKey; // the same with the EnergyImpactID in front
};

// The report lines of a group's weighting in the SQL log memo.
QStringList weightingReport(const WeightingCounts& counts, const QString& measureID, const QString& group,
                            qint64 elapsedMs);
// "hh:nn:ss:zzz".
QString elapsedText(qint64 ms);

// Writes the impact data set's cached changes to exante."EnergyImpact" in one transaction. On any
// error the changes stay unwritten as they were, the transaction is rolled back and the DbError
// passed on. Does nothing without changes.
void saveWeightedImpacts(DataSet& impacts);

// "Apply Weights" works on impacts of these calculation types only.
bool weightsApplyTo(const QString& enImpCalcType);

struct ApplyWeightsResult {
    bool applied = false; // the calculation type takes weights
    WeightingCounts counts;
    int groupsStored = 0;   // groups whose rows were written to the server
    int groupsNotFound = 0; // names the groups table lacks
};

// btnAddStdWtsClick without its window: ApplyWeightGroup for each group in order, each followed,
// when store is set (the operator level) and rows changed, by saveWeightedImpacts. Throws the
// DbError of a failed save (the rows of that group stay unwritten in the cache).
ApplyWeightsResult applyWeights(DataSet& impacts, const QString& enImpCalcType, const QStringList& groups,
                                const WeightTables& tables, const QString& measureID, bool store,
                                const WeightingHooks& hooks = {});

// The changed rows of a data set (inserted and modified, in view order) as a local data set of the
// same fields, for writing what a save would store.
std::unique_ptr<DataSet> pendingRows(const DataSet& dataSet);

} // namespace vanto
