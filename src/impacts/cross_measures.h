#pragma once

#include "db/batch_loads.h"
#include "db/dataset.h"
#include "impacts/impact_weighting.h"
#include "model/statement_text.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vanto {

inline constexpr int kCrossMeasureFlag = 9;

// meas."XMeasDefn": a component of a cross-measure weight group.
struct CrossMeasureComponent {
    QString group;     // XMeasWtGroup
    QString measureID; // the component measure
    QString wtSetID;
    QString enImpVersion; // version of the cross-measure rows replaced; may be empty
};

// meas."XMeasWts": a weight for the component rows whose keys match ("Any" matches every value).
struct CrossMeasureWeight {
    QString wtSetID;
    KeyVector keys; // PA, BldgType, BldgVint, BldgLoc, BldgHVAC
    double weight = 0;
    QString msrQualifier;
};

struct CrossMeasureTables {
    std::vector<CrossMeasureComponent> components; // in Index order
    std::vector<CrossMeasureWeight> weights;       // in Index order

    std::vector<CrossMeasureComponent> componentsOf(const QString& group) const;
    std::vector<CrossMeasureWeight> weightsOf(const QString& wtSetID) const;
};

// The tables of the tab "Cross-Measure Wts", both in Index order.
void setUpCrossMeasureTables(TableDataSet& definitions, TableDataSet& weights);
CrossMeasureTables readCrossMeasureTables(DataSet& definitions, DataSet& weights);
// Throws DbError.
CrossMeasureTables loadCrossMeasureTables(Connection& connection);

// The staging data set PgQ_XMImp: the 28 stored columns of exante."EnergyImpact", no row (no
// impact row carries the flag 99), written to that table. Throws DbError.
void openCrossMeasureStaging(DataSet& staging);
StatementText crossMeasureStagingStatement();

// A cross-measure of the measure list with what "Create Cross-Measures" needs of it.
struct CrossMeasurePair {
    QString measureID;
    QString energyImpactID;
    QString weightGroupID;
};

// Step 1 of "Create Cross-Measures": the CrossMeasWtd measures of the visible rows of the measure
// list whose impact ID and weight group are both set (not empty, not "NA"); each other one is
// reported through message.
std::vector<CrossMeasurePair> crossMeasurePairs(DataSet& measures,
                                                const std::function<void(const QString&)>& message);
QString inadequateCrossMeasureMessage(const QString& measureID, const QString& impactID,
                                      const QString& group);
inline const QString kNoCrossMeasure = QStringLiteral("No Measure with EnImpCalcType = CrossMeasWtd found.");

// The impacts of one component, loaded as LoadEnergyImpacts loads them for the measure panel.
struct ComponentImpacts {
    DataSet* impacts = nullptr;
    QString version; // the version the measure panel showed (ledMsrVersion)
};

struct CrossMeasureHooks {
    std::function<void(const QString&)> message;
    // Locates the component in the measure list (selecting its qualifier when the weight set
    // asks for one) and loads its impacts; nothing when the measure is not in the list. Throws
    // DbError.
    std::function<std::optional<ComponentImpacts>(const CrossMeasureComponent& component,
                                                  bool qualifierRequested)>
        loadComponent;
    // Before each component, i of n (1-based); false stops the run before anything is written.
    std::function<bool(int i, int n)> progress;
    // Loading ahead (all three set): the components' statements go to the batch, the next
    // components' loaded on its extra connections while one is weighted. statement locates the
    // component as loadComponent does and names the statement its load sends (nothing: none);
    // openComponent locates it again and opens its impacts on the rows that statement loaded
    // (nullopt: none), as loadComponent leaves them.
    BatchLoads* batch = nullptr;
    std::function<std::optional<BatchStatement>(const CrossMeasureComponent& component,
                                                bool qualifierRequested)>
        statement;
    std::function<std::optional<ComponentImpacts>(const CrossMeasureComponent& component,
                                                  bool qualifierRequested, std::optional<LoadedRows> rows)>
        openComponent;
};

// One run of CreateCrossMeasureImpacts or CalcCrossMeasureImpacts.
struct CrossMeasureRun {
    QString impactID;
    QString group;
    // The rows replaced: every version of the impact ID when empty ("Create Cross-Measures" with
    // an empty EnImpVersion), else only this one.
    QString replacedVersion;
    bool replaceFirstComponentsVersion = true; // "Create": the first component's EnImpVersion
    // "Calc XM impacts": the cross-measure's version for the staging rows (else each component's).
    QString rowVersion;
};

struct CrossMeasureResult {
    // Incomplete: a component had no weights or no impacts, or no row was computed; nothing is
    // replaced, whatever was asked.
    enum class Outcome { TooFewComponents, Stopped, Incomplete, Staged, Written };
    Outcome outcome = Outcome::TooFewComponents;
    int components = 0;  // components whose impacts were used
    int rows = 0;        // staging rows after averaging
    QStringList missing; // components left out
    QString refusal;     // for Incomplete: why nothing is replaced
};

// The qualifier a component is loaded with (empty: the one its measure shows first). "Create
// Cross-Measures" (no calcQualifier) takes the measure list's MsrQualifier when the weights ask for
// one; "Calc XM impacts" takes its own qualifier Q, and none when Q is "None".
QString componentQualifierFor(const QString& calcQualifier, bool qualifierRequested,
                              const QString& msrQualifier);

// "Cross-measure impacts of <ID> not replaced: ..." naming the missing components, or saying no
// row was computed.
QString crossMeasureNotReplacedMessage(const QString& impactID, const QStringList& missing);

// The staging rows of one cross-measure: accumulated per key combination, then averaged.
class CrossMeasureStaging {
public:
    CrossMeasureStaging(DataSet& staging, const QString& impactID, QDate today = QDate::currentDate());

    // Every component row that passes the weight row's restrictions adds w and w x value to the
    // staging row of its keys (made from it when missing).
    void accumulate(const DataSet& component, const CrossMeasureWeight& weight, const QString& version);
    // Values divided by the weight sum (kept in NumUnit); rows whose sum is 0 or less removed.
    void average();

private:
    QString key(const QString& version, const KeyVector& keys) const;
    void addTo(int record, const DataSet& component, int row, double w);
    void makeRow(const DataSet& component, int row, double w, const QString& version, const KeyVector& keys);

    DataSet& m_staging;
    QString m_impactID;
    QDate m_today;
    QHash<QString, int> m_rows;
};

// CreateCrossMeasureImpacts without its window: at least two components, each component's
// impacts weighted into the staging data set, averaged, then (store: the operator level) the noted
// rows replaced by the staging rows in one transaction. A write that fails is rolled back (the old
// rows stay), the staging rows stay unwritten, and the DbError is passed on.
CrossMeasureResult CreateCrossMeasureImpacts(const CrossMeasureRun& run, const CrossMeasureTables& tables,
                                             DataSet& staging, bool store, const CrossMeasureHooks& hooks);

// The write of step 7: in one transaction the rows of the impact ID (and version, when given)
// deleted and the staging rows inserted. On any error nothing changes on the server and the
// staging rows stay unwritten; the DbError is passed on.
void replaceCrossMeasureImpacts(DataSet& staging, const QString& impactID, const QString& version);

} // namespace vanto
