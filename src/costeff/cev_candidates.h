#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vanto {

inline const QString kAny = QStringLiteral("Any");

// A validity period; an invalid date is an open end (a record without an expiry date never
// expires, one without a start date has always applied).
struct CevPeriod {
    QDate start;
    QDate expiry;
};

// Whether a candidate valid over `candidate` applies to the row period: the row ends after the
// candidate starts and starts before the candidate expires.
bool appliesDuring(const CevPeriod& candidate, const CevPeriod& row);

// Candidate energy impact record.
struct CevImpact {
    CevPeriod period;
    QString PA, Bldg, Vint, Loc, HVAC;
    double PrekWh = 0, PrekW = 0, PreThm = 0, StdkWh = 0, StdkW = 0, StdThm = 0;
    QString ElecID, GasID, NormU;
};

// Candidate cost record (measure or code/standard, told apart by CostID).
struct CevCost {
    QString CostID;
    CevPeriod period;
    QString PA, Bldg, Vint, Loc, CQual, DType, CType;
    double Gen = 0, Labor = 0, Matl = 0, InHrs = 0, MConst = 0, LConst = 0;
    QString LRate;   // labour category
    QString LCAdj;   // location adjustment type
    QString LabRat;  // base labour rate, text
    QString CostAdj; // "material,labour" multipliers
    QString NormU;
};

struct CevNTG {
    CevPeriod period;
    QString Bldg, Vint;
    double NTGkWh = 0, NTGthm = 0;
};

struct CevGSIA {
    CevPeriod period;
    QString PA, Bldg, Vint;
    double GSIAval = 0;
};

struct CevEUL {
    CevPeriod period;
    QString EULID, Bldg, Loc;
    double EULval = 0, RULval = 0;
};

// Distinct texts in the order first met.
class DistinctList {
public:
    void add(const QString& value) {
        if (!m_seen.contains(value)) {
            m_seen.insert(value);
            m_values << value;
        }
    }
    const QStringList& values() const { return m_values; }
    void clear() {
        m_values.clear();
        m_seen.clear();
    }

private:
    QStringList m_values;
    QSet<QString> m_seen;
};

// The applicability lists the combinations run over, and beside them the same values labelled by
// their source ("EnImp: Com") for the window's map. The containers grow with the candidates: no
// record is ever dropped for want of room.
struct CevCandidates {
    std::vector<CevImpact> impacts;
    std::vector<CevCost> costs;
    std::vector<CevNTG> ntg;
    std::vector<CevGSIA> gsia;
    std::vector<CevEUL> eul;

    QList<QDate> startDates;
    DistinctList pas, bldgTypes, vintages, locations, hvacTypes, costQualifiers;
    DistinctList sourceStarts, sourcePAs, sourceBldgs, sourceVints, sourceLocs, sourceHVACs, sourceCQuals;
};

// The row periods: the start dates sorted, those before the catalog start dropped, each ending the
// day before the next one, the last at the catalog expiry.
std::vector<CevPeriod> cevPeriods(QList<QDate> startDates, const QDate& catalogStart,
                                  const QDate& catalogExpiry);

// Indices into a candidate table, ascending.
using CevSubset = std::vector<std::size_t>;

// Whether a candidate's key value serves the wanted one: "Any" or equal. A cost candidate's
// vintage "Ex" also serves every vintage but "New"; its empty cost qualifier serves every one.
bool cevKeyFits(const QString& candidate, const QString& wanted);
bool cevVintageFits(const QString& candidate, const QString& wanted);
bool cevCostQualifierFits(const QString& candidate, const QString& wanted);

// The best candidate for the wanted values (index into the table): among those that apply, the
// fewest "Any" key fields; on a tie the earlier. A subset, when given, holds every candidate that
// could apply (the batch narrows the tables loop by loop); the result is the same as over the
// whole table.
std::optional<std::size_t> FindEnergyImpactMatch(const std::vector<CevImpact>& table, const QString& pa,
                                                 const QString& bldg, const QString& hvac, const QString& loc,
                                                 const QString& vint, const CevPeriod& period,
                                                 const CevSubset* subset = nullptr);
// A candidate vintage "Ex" matches every wanted vintage but "New", and counts like "Any".
std::optional<std::size_t> FindCostMatch(const std::vector<CevCost>& table, const QString& pa,
                                         const QString& bldg, const QString& costId, const QString& costQual,
                                         const QString& loc, const QString& vint, const CevPeriod& period,
                                         const CevSubset* subset = nullptr);
std::optional<std::size_t> FindNTGMatch(const std::vector<CevNTG>& table, const QString& bldg,
                                        const QString& vint, const CevPeriod& period);
std::optional<std::size_t> FindGSIAMatch(const std::vector<CevGSIA>& table, const QString& pa,
                                         const QString& bldg, const QString& vint, const CevPeriod& period);
std::optional<std::size_t> FindEULMatch(const std::vector<CevEUL>& table, const QString& eulId,
                                        const QString& bldg, const QString& loc, const CevPeriod& period);

// The unit cost of a cost candidate: negative amounts count as 0; general + material x material
// multiplier + (labour + hours x base rate) x labour multiplier, to cents. Nothing when a rate or
// multiplier is not a number.
std::optional<double> CalcUnitCost(const CevCost& cost);

// The multipliers of a "m,l" text: 0 for a missing part, both 1 for an empty text; nothing when a
// part is not a number.
struct CevMultipliers {
    double material = 1;
    double labor = 1;
};
std::optional<CevMultipliers> parseCostMultipliers(const QString& text);

// Rounded to cents (or hours to two decimals).
double roundTo2(double value);

} // namespace vanto
