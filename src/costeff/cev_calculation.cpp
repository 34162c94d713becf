/*
 * Computes the cost-effectiveness rows of one implementation record. GetCEValues first has
 * ApplicLoader collect the candidate records for impacts, costs, NTG, GSIA and EUL, together with
 * the distinct key values found in them. Combinations then crosses these values with the periods
 * and keeps a row where the required records are found. RecCalcE3values derives the savings, years
 * and unit costs of the first and second period for that row. The CevRun passed through the steps
 * gathers the messages, from which the final status is partly drawn. The candidates must not
 * change once Combinations exists, as it refers to them by index.
 */
#include "costeff/cev_calculation.h"

#include "model/rounding.h"
#include "model/selection_options.h"

#include <QDateTime>
#include <array>
#include <cmath>

namespace vanto {

namespace {

double sig3(double value) {
    return RoundToSignificant(3, value);
}

// Field readers over the visible records of a data set.
class Columns {
public:
    explicit Columns(const DataSet& dataSet) : m_dataSet(dataSet) {}
    // The record is a stored record number, not a visible row; callers that count visible rows
    // convert them with recordAt. An unknown field gives an empty text, and the value is trimmed,
    // so padded keys still match.
    QString text(int record, const char* field) const {
        const int column = index(field);
        return column < 0 ? QString() : m_dataSet.asString(record, column).trimmed();
    }
    // An unknown field and a null both read as 0, so callers cannot tell them from a stored zero.
    double number(int record, const char* field) const {
        const int column = index(field);
        return column < 0 || m_dataSet.isNull(record, column) ? 0 : m_dataSet.asFloat(record, column);
    }
    // An unknown field or a null gives an invalid date, which addStart keeps out of the start
    // dates.
    QDate date(int record, const char* field) const {
        const int column = index(field);
        return column < 0 || m_dataSet.isNull(record, column) ? QDate() : m_dataSet.asDate(record, column);
    }
    CevPeriod period(int record) const { return {date(record, "StartDate"), date(record, "ExpiryDate")}; }

private:
    int index(const char* field) const { return m_dataSet.fieldIndex(QString::fromLatin1(field)); }
    const DataSet& m_dataSet;
};

// Used for log messages; the records themselves are selected by comparing fields in code.
QString quoted(const QString& value) {
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Whether a location adjustment type names multipliers: two characters or more ("CZ", "Ltg"),
// other than NONE and NA.
bool adjustsByLocation(const QString& type) {
    const QString upper = type.trimmed().toUpper();
    return upper.size() >= 2 && upper != QLatin1String("NONE") && upper != QLatin1String("NA");
}

// Built at the first call and then shared: 17 names, CZ01 to CZ16 and IOU. The number is padded to
// two digits, so zone 3 becomes "CZ03".
const QStringList& expandedLocations() {
    static const QStringList locations = [] {
        QStringList list;
        for (int zone = 1; zone <= 16; ++zone)
            list << QStringLiteral("CZ%1").arg(zone, 2, 10, QLatin1Char('0'));
        list << QStringLiteral("IOU");
        return list;
    }();
    return locations;
}

// Fills the candidates for one implementation record. A failure sets m_ok to false, and nothing
// sets it back to true; the remaining tables are still read, so one run reports the problems of
// all of them.
class ApplicLoader {
public:
    ApplicLoader(const IMPdata& imp, CevInputs& inputs, const CevTables& tables, CevRun& run,
                 CevCandidates& c)
        : m_imp(imp), m_inputs(inputs), m_tables(tables), m_run(run), m_c(c) {}

    bool load() {
        // Starts from empty candidates, so that a second load does not add to the first.
        m_c = CevCandidates{};
        addStart(parseShortDate(m_imp.StartDateStr), QStringLiteral("Start: "));
        addPA(m_imp.ImpPA, QStringLiteral("Cat: "));
        // When the qualifiers cannot be fetched, the impacts are skipped, but costs, NTG, GSIA and
        // EUL are still read for their messages.
        const QStringList qualifiers = measureQualifiers();
        if (m_ok)
            for (const QString& qualifier : qualifiers)
                loadImpacts(qualifier);
        loadCosts();
        loadNTG();
        loadGSIA();
        loadEUL();
        if (!m_ok)
            m_run.logMessage(kCevLoadFailed, false);
        return m_ok;
    }

private:
    void error(const QString& message) {
        m_run.logMessage(message, true);
        m_ok = false;
    }
    // An invalid or repeated date does not enter startDates, from which the periods are cut. The
    // source list is offered the text in any case, so it shows where a missing date came from.
    void addStart(const QDate& date, const QString& source) {
        if (date.isValid() && !m_c.startDates.contains(date))
            m_c.startDates << date;
        m_c.sourceStarts.add(source + formatShortDate(date));
    }
    // The value Any is collected too; Combinations skips it when it goes through the list.
    void addPA(const QString& pa, const QString& source) {
        m_c.pas.add(pa);
        m_c.sourcePAs.add(source + pa);
    }

    QStringList measureQualifiers() {
        QStringList qualifiers;
        QString message;
        if (!m_inputs.getMeasureQuals(m_imp.MeasureID, m_imp.MeasQual, m_imp.StartDateStr,
                                      m_imp.ExpiryDateStr, qualifiers, message)) {
            error(
                QStringLiteral("Did not successfully get the list of Measure Qualifiers associated with this "
                               "measure: ") +
                m_imp.MeasureID);
            return {};
        }
        // A message can also come with a successful answer; it is logged and does not fail the
        // load.
        if (!message.isEmpty())
            m_run.logMessage(message, true);
        // An answer without qualifiers falls back on the record's own, so at least one set of
        // impacts is tried.
        if (qualifiers.isEmpty())
            qualifiers << m_imp.MeasQual;
        return qualifiers;
    }

    // Adds the impact records of one qualifier. A qualifier without a definition or without
    // records fails the whole load, even if others were found.
    void loadImpacts(const QString& qualifier) {
        QString message;
        const QString which = m_imp.MeasureID + QStringLiteral(": ") + qualifier;
        if (!m_inputs.loadImpMeasure(m_imp.MeasureID, qualifier, message)) {
            error(QStringLiteral("Measure definition not found (") + which + QStringLiteral("): ") + message);
            return;
        }
        // measurePeriod and loadEnergyImpacts take no measure as argument: they refer to the one
        // loaded just before, so loadImpMeasure has to come first.
        const CevPeriod period = m_inputs.measurePeriod();
        const DataSet* impacts = m_inputs.loadEnergyImpacts();
        if (!impacts || impacts->recordCount() == 0) {
            error(QStringLiteral("No energy impact records found (") + which + QLatin1Char(')'));
            return;
        }
        addStart(period.start, QStringLiteral("EnImp: "));
        const Columns f(*impacts);
        for (int row = 0; row < impacts->recordCount(); ++row) {
            const int r = impacts->recordAt(row);
            // The values are assigned by position, so their order must follow the members of
            // CevImpact. Two swapped numbers would still compile.
            CevImpact e{period,
                        f.text(r, "PA"),
                        f.text(r, "BldgType"),
                        f.text(r, "BldgVint"),
                        f.text(r, "BldgLoc"),
                        f.text(r, "BldgHVAC"),
                        f.number(r, "APreWBkWh"),
                        f.number(r, "APreWBkW"),
                        f.number(r, "APreWBtherm"),
                        f.number(r, "AStdWBkWh"),
                        f.number(r, "AStdWBkW"),
                        f.number(r, "AStdWBtherm"),
                        f.text(r, "ElecImpactProfileID"),
                        f.text(r, "GasImpactProfileID"),
                        f.text(r, "NormUnit")};
            const QString src = QStringLiteral("EnImp: ");
            addPA(e.PA, src);
            addApplic(m_c.bldgTypes, m_c.sourceBldgs, e.Bldg, src);
            addApplic(m_c.vintages, m_c.sourceVints, e.Vint, src);
            addApplic(m_c.locations, m_c.sourceLocs, e.Loc, src);
            addApplic(m_c.hvacTypes, m_c.sourceHVACs, e.HVAC, src);
            // Moved last, because the calls above still read the keys of e.
            m_c.impacts.push_back(std::move(e));
        }
    }

    // The plain value goes to the list that is later crossed, the prefixed one to the list that
    // tells its origin: a cost for Any adds "Any" and "Cost: Any".
    static void addApplic(DistinctList& list, DistinctList& sourceList, const QString& value,
                          const QString& src) {
        list.add(value);
        sourceList.add(src + value);
    }

    // Describes for the log the test that loadCosts makes in code. For the IDs A and B and
    // delivery type X it reads (MeasCostID = 'A' OR MeasCostID = 'B') AND (DelivType = 'X' OR
    // DelivType = 'Any').
    QString costFilterText() const {
        const QString deliv = QStringLiteral(" AND (DelivType = ") + quoted(m_imp.DelivType) +
                              QStringLiteral(" OR DelivType = 'Any')");
        if (!m_imp.MsrCostID.isEmpty() && !m_imp.StdCostID.isEmpty())
            return QStringLiteral("(MeasCostID = ") + quoted(m_imp.MsrCostID) +
                   QStringLiteral(" OR MeasCostID = ") + quoted(m_imp.StdCostID) + QLatin1Char(')') + deliv;
        return QStringLiteral("MeasCostID = ") +
               quoted(m_imp.MsrCostID.isEmpty() ? m_imp.StdCostID : m_imp.MsrCostID) + deliv;
    }

    void loadCosts() {
        const bool dirInstall = m_imp.DelivType == kDirInstall;
        if (m_imp.MsrCostID.isEmpty() && m_imp.StdCostID.isEmpty()) {
            m_run.logMessage(
                QStringLiteral(
                    "No measure cost records specified; direct costs must be specified as part of claim."),
                true);
            // Missing costs are allowed for direct install, as matchCosts does without a measure
            // cost there too. The "m_ok &&" keeps an earlier failure.
            m_ok = m_ok && dirInstall;
            return;
        }
        const DataSet& costs = m_inputs.costs();
        const Columns f(costs);
        bool any = false;
        // Goes through the stored records by their own numbers, while the other tables are read
        // through visible rows and recordAt.
        for (int r = 0; r < costs.storedRecordCount(); ++r) {
            const QString id = f.text(r, "MeasCostID");
            // The test for an empty ID is needed because one of the two wanted IDs may be empty,
            // and a row without an ID would then match it.
            if (id.isEmpty() || (id != m_imp.MsrCostID && id != m_imp.StdCostID))
                continue;
            const QString deliv = f.text(r, "DelivType");
            if (deliv != m_imp.DelivType && deliv != kAny)
                continue;
            any = true;
            addCostRow(f, r, id);
        }
        if (!any) {
            m_run.logMessage(
                QStringLiteral("No measure cost records matched the criteria:") + costFilterText(), true);
            m_ok = m_ok && dirInstall;
        }
    }

    // A category of fewer than five characters counts as none and gives "0.0" without a message. A
    // longer one that is not found gives the same rate, but is logged. Neither fails the load.
    QString laborRateOf(const QString& category) {
        if (category.size() < 5)
            return QStringLiteral("0.0");
        if (const auto rate = m_inputs.baseLaborRate(category))
            return *rate;
        m_run.logMessage(
            QStringLiteral("Value for Labor Rate: \"") + category + QStringLiteral("\" not found."), true);
        return QStringLiteral("0.0");
    }

    // Returns the material and the labor multiplier as one text, in the order in which priced
    // splits them. "1.0,1.0" leaves the costs unadjusted. The key joins type and location, so
    // "Ltg" at CZ03 is looked up as "LtgCZ03".
    QString multipliersOf(const QString& type, const QString& location) {
        if (!adjustsByLocation(type))
            return QStringLiteral("1.0,1.0");
        if (const auto value = m_inputs.costAdjustment(type + location))
            return *value;
        m_run.logMessage(QStringLiteral("Location Cost Adjustment value not found for: ") + type +
                             QLatin1Char(':') + location,
                         true);
        return QStringLiteral("1.0,1.0");
    }

    void addCostRow(const Columns& f, int r, const QString& id) {
        // Filled by position like CevImpact. The two empty members are placeholders; the labor
        // rate and the multipliers are set further down.
        CevCost cost{id,
                     f.period(r),
                     f.text(r, "PA"),
                     f.text(r, "BldgType"),
                     f.text(r, "BldgVint"),
                     f.text(r, "BldgLoc"),
                     f.text(r, "CostQualifier"),
                     f.text(r, "DelivType"),
                     f.text(r, "CostType"),
                     f.number(r, "GenCost"),
                     f.number(r, "LaborCost"),
                     f.number(r, "MatlCost"),
                     f.number(r, "InstallHrs"),
                     f.number(r, "MatlCostConst"),
                     f.number(r, "LaborCostConst"),
                     f.text(r, "LaborRate"),
                     f.text(r, "LocCostAdj"),
                     {},
                     {},
                     f.text(r, "NormUnit")};
        // The rate depends on the row and not on the location, so it is looked up once, before the
        // row is copied per location.
        cost.LabRat = laborRateOf(cost.LRate);
        QStringList locations{cost.Loc};
        // A row for Any location whose adjustment depends on the place has no single price. With
        // type "CZ" it becomes 17 records, each with its own multipliers; with "NA" it stays one
        // record for Any, and so does a row with a location of its own.
        if (cost.Loc == kAny && adjustsByLocation(cost.LCAdj))
            locations = expandedLocations();
        for (const QString& location : locations) {
            CevCost record = cost;
            record.Loc = location;
            record.CostAdj = multipliersOf(cost.LCAdj, location);
            addCostValues(record);
            m_c.costs.push_back(std::move(record));
        }
    }

    // Called for the expanded records, so that the added locations take part in the location loop.
    void addCostValues(const CevCost& cost) {
        const QString src = QStringLiteral("Cost: ");
        addStart(cost.period.start, src);
        addPA(cost.PA, src);
        addApplic(m_c.bldgTypes, m_c.sourceBldgs, cost.Bldg, src);
        addApplic(m_c.vintages, m_c.sourceVints, cost.Vint, src);
        addApplic(m_c.locations, m_c.sourceLocs, cost.Loc, src);
        // An empty qualifier is no value to cross. If no cost has one, GetCEValues puts Any in its
        // place.
        if (!cost.CQual.isEmpty())
            addApplic(m_c.costQualifiers, m_c.sourceCQuals, cost.CQual, src);
    }

    void loadNTG() {
        const Columns f(m_tables.ntg);
        for (int r = 0; r < m_tables.ntg.recordCount(); ++r) {
            const int rec = m_tables.ntg.recordAt(r);
            if (f.text(rec, "NTG") != m_imp.NTG_ID)
                continue;
            CevNTG n{f.period(rec), f.text(rec, "BldgType"), f.text(rec, "BldgVint"),
                     f.number(rec, "NTGR_kWh"), f.number(rec, "NTGR_therm")};
            // Keys of NTG records go to the source lists alone. They open no new combinations; the
            // records are merely searched for combinations that impacts and costs have given.
            m_c.sourceBldgs.add(QStringLiteral("NTG: ") + n.Bldg);
            m_c.sourceVints.add(QStringLiteral("NTG: ") + n.Vint);
            m_c.ntg.push_back(std::move(n));
        }
        // Without NTG records lookUps would turn down every combination, so the load fails here
        // with a message that names the ID.
        if (m_c.ntg.empty())
            error(QStringLiteral("No NTG records matched the criteria: NTG = ") + quoted(m_imp.NTG_ID));
    }

    // Works like loadNTG: the records are kept for lookUps, and their keys go to the source lists
    // without widening the combinations. No matching record fails the load.
    void loadGSIA() {
        const Columns f(m_tables.gsia);
        for (int r = 0; r < m_tables.gsia.recordCount(); ++r) {
            const int rec = m_tables.gsia.recordAt(r);
            if (f.text(rec, "GSIA_ID") != m_imp.GSIA_ID)
                continue;
            CevGSIA g{f.period(rec), f.text(rec, "PA"), f.text(rec, "BldgType"), f.text(rec, "BldgVint"),
                      f.number(rec, "GSIAValue")};
            m_c.sourcePAs.add(QStringLiteral("GSIA: ") + g.PA);
            m_c.sourceBldgs.add(QStringLiteral("GSIA: ") + g.Bldg);
            m_c.sourceVints.add(QStringLiteral("GSIA: ") + g.Vint);
            m_c.gsia.push_back(std::move(g));
        }
        if (m_c.gsia.empty())
            error(QStringLiteral("No GSIA records matched the criteria:GSIA_ID = ") + quoted(m_imp.GSIA_ID));
    }

    // Appends the records of one ID to the common EUL list. Those of EUL_ID and RUL_ID lie side by
    // side there, so each record keeps its ID, and lookUps names the one it wants.
    bool appendEUL(const QString& id, const QString& source) {
        const Columns f(m_tables.eul);
        bool any = false;
        for (int r = 0; r < m_tables.eul.recordCount(); ++r) {
            const int rec = m_tables.eul.recordAt(r);
            if (f.text(rec, "EUL_ID") != id)
                continue;
            any = true;
            CevEUL e{f.period(rec),
                     id,
                     f.text(rec, "BldgType"),
                     f.text(rec, "BldgLoc"),
                     f.number(rec, "EUL_Yrs"),
                     f.number(rec, "RUL_Yrs")};
            m_c.sourceBldgs.add(source + e.Bldg);
            m_c.sourceLocs.add(source + e.Loc);
            m_c.eul.push_back(std::move(e));
        }
        if (!any)
            error(QStringLiteral("No EUL records matched the criteria: EUL_ID = ") + quoted(id));
        return any;
    }

    void loadEUL() {
        if (m_imp.EUL_ID.isEmpty()) {
            error(QStringLiteral("No EUL records specified."));
            return;
        }
        appendEUL(m_imp.EUL_ID, QStringLiteral("EUL: "));
        // The RUL ID is optional. When it is empty, lookUps leaves Pre_RUL_Yrs alone, and retrofit
        // puts a proxy in place of a zero.
        if (!m_imp.RUL_ID.isEmpty())
            appendEUL(m_imp.RUL_ID, QStringLiteral("RUL: "));
    }

    const IMPdata& m_imp;
    CevInputs& m_inputs;
    const CevTables& m_tables;
    CevRun& m_run;
    CevCandidates& m_c;
    bool m_ok = true;
};

// Fills the Msr or Std cost fields of the row from a cost candidate.
struct CostFields {
    // The members point into a CEVrec, so that fillCost can serve both the Msr and the Std side.
    // They are valid only while that record stays where it is.
    QString* costType;
    double *gen, *labor, *matl, *hrs;
    QString* laborRate;
    double *laborConst, *matlConst;
    QString* locCostAdj;
    double *rateVal, *matlMult, *laborMult, *unitCost;
};

// The pointers are assigned by position: labor stands before material for the costs and constants,
// but after it for the multipliers. Most of them share one type, so the compiler would not notice
// a swap.
CostFields msrFields(CEVrec& c) {
    return {&c.Msr_CostType,   &c.Msr_GenCost,     &c.Msr_LaborCost,      &c.Msr_MatlCost,
            &c.Msr_InstallHrs, &c.Msr_LaborRate,   &c.Msr_LaborCostConst, &c.Msr_MatlCostConst,
            &c.Msr_LocCostAdj, &c.Msr_LaborRatVal, &c.Msr_MatlMult,       &c.Msr_LaborMult,
            &c.Msr_UnitCost};
}

CostFields stdFields(CEVrec& c) {
    return {&c.Std_CostType,   &c.Std_GenCost,     &c.Std_LaborCost,      &c.Std_MatlCost,
            &c.Std_InstallHrs, &c.Std_LaborRate,   &c.Std_LaborCostConst, &c.Std_MatlCostConst,
            &c.Std_LocCostAdj, &c.Std_LaborRatVal, &c.Std_MatlMult,       &c.Std_LaborMult,
            &c.Std_UnitCost};
}

// The numbers of a cost candidate, read from its texts once per run.
struct PricedCost {
    double rate = 0;
    double matlMult = 0; // 0 when the multiplier text lacks the part
    double laborMult = 0;
    // Empty when CalcUnitCost gives no result; fillCost then writes 0 and logs the cost ID.
    std::optional<double> unitCost;
};

// Splits the multiplier text at the comma: "1.1,0.9" gives 1.1 for material and 0.9 for labor,
// while "1.1" alone leaves labor at 0. Text that is not a number also becomes 0.
PricedCost priced(const CevCost& cost) {
    PricedCost p;
    p.rate = cost.LabRat.toDouble();
    const QStringList parts = cost.CostAdj.split(QLatin1Char(','));
    p.matlMult = !parts.isEmpty() ? parts[0].trimmed().toDouble() : 0;
    p.laborMult = parts.size() > 1 ? parts[1].trimmed().toDouble() : 0;
    p.unitCost = CalcUnitCost(cost);
    return p;
}

// Copies one cost candidate into the fields chosen by the caller. The amounts are rounded to two
// places for the row, while the unit cost was worked out from the unrounded candidate and is not
// recomputed here.
void fillCost(const CevCost& cost, const PricedCost& price, const CostFields& to, CEVrec& cev, CevRun& run) {
    *to.gen = roundTo2(cost.Gen);
    *to.labor = roundTo2(cost.Labor);
    *to.matl = roundTo2(cost.Matl);
    *to.hrs = roundTo2(cost.InHrs);
    *to.costType = cost.CType;
    *to.laborRate = cost.LRate;
    *to.locCostAdj = cost.LCAdj;
    *to.rateVal = price.rate;
    *to.matlMult = price.matlMult;
    *to.laborMult = price.laborMult;
    if (const auto unit = price.unitCost) {
        *to.unitCost = *unit;
    } else {
        *to.unitCost = 0;
        run.logMessage(QStringLiteral("Error converting costs to values: ") + cost.CostID, true);
    }
    // One field serves both sides. As matchCosts fills the measure cost first, the unit of a
    // code/standard cost replaces that of the measure cost.
    cev.CostNormUnit = cost.NormU;
}

bool isIncremental(const QString& costType) {
    const QString upper = costType.toUpper();
    return upper == QLatin1String("INCREMENTAL") || upper == QLatin1String("INC");
}

bool isFull(const QString& costType) {
    return costType.toUpper() == QLatin1String("FULL");
}

// Takes the first visible record whose key equals the ID, letter case included. When none is
// found, sector and profile are left as they were, so a caller can try a second key.
bool electricProfile(const DataSet& profiles, const QString& id, QString& sector, QString& profile) {
    const int key = profiles.fieldIndex(QStringLiteral("ElecImpactProfile"));
    const int sectorField = profiles.fieldIndex(QStringLiteral("E3TargetSector"));
    const int profileField = profiles.fieldIndex(QStringLiteral("E3ElecImpactProfile"));
    if (key < 0)
        return false;
    for (int row = 0; row < profiles.recordCount(); ++row) {
        const int r = profiles.recordAt(row);
        if (profiles.asString(r, key) == id) {
            sector = profiles.asString(r, sectorField);
            profile = profiles.asString(r, profileField);
            return true;
        }
    }
    return false;
}

bool e3TargetSector(CEVrec& cev, const QString& sPA, const DataSet& profiles, CevRun& run) {
    const QString id = cev.ElecImpactProfileID;
    // The plain ID is tried first, then the ID with the PA in front: for PA "P1" and ID "X" the
    // second key is "P1:X".
    if (electricProfile(profiles, id, cev.E3TargetSect, cev.E3ImpactProfile) ||
        electricProfile(profiles, sPA + QLatin1Char(':') + id, cev.E3TargetSect, cev.E3ImpactProfile))
        return true;
    cev.E3TargetSect = QStringLiteral("NA");
    cev.E3ImpactProfile = id;
    // The message is written only when the row has electric savings that need the profile. The
    // result is false in either case.
    if (cev.APreWBkWh != 0 || cev.AStdWBkWh != 0) {
        const QString prefix = QStringLiteral(
            "Cannot resolve the E3 Target Sector and E3 impact profile for the ElecImpactProfileID");
        run.logOnce(QStringLiteral("profile"),
                    id.isEmpty() ? prefix + QStringLiteral(" because the profile ID is blank")
                                 : prefix + QStringLiteral(": \"") + id + QStringLiteral("\" or \"") + sPA +
                                       QLatin1Char(':') + id + QLatin1Char('"'));
    }
    return false;
}

// First-period savings for retrofit and early retirement come from the APreWB values.
void preSavings(CEVrec& c) {
    c.E31stkWh = c.APreWBkWh;
    c.E31stkW = c.APreWBkW;
    c.E31sttherm = c.APreWBtherm;
}

// The targets are passed in because replaceOnBurnout writes these savings to the first period and
// earlyRetirement to the second.
void stdSavings(CEVrec& c, double& kWh, double& kW, double& therm) {
    kWh = c.AStdWBkWh;
    kW = c.AStdWBkW;
    therm = c.AStdWBtherm;
}

// One period with the APreWB savings, priced at the full cost of the measure. A false result means
// that something needed was missing; the row is still filled as far as possible.
bool retrofit(CEVrec& c, const IMPdata& imp, CevRun& run) {
    bool ok = true;
    if (c.Pre_RUL_Yrs == 0) {
        run.logOnce(QStringLiteral("rul proxy"),
                    QStringLiteral("RET and REA and RC Application Types require RUL value for pre-existing "
                                   "technololgy; using 1/3 of measure tech EUL value as proxy."));
        // A third of the measure's life, rounded to one decimal: 20 years give 6.67 and then 6.7.
        c.Pre_RUL_Yrs = std::round(c.Msr_EUL_Yrs / 3.0 * 10.0) / 10.0;
    }
    // The period cannot outlast the measure: with 8 remaining years and a measure life of 5, it
    // lasts 5.
    c.E31stYrs = std::min(c.Pre_RUL_Yrs, c.Msr_EUL_Yrs);
    preSavings(c);
    c.E31stMsrUnitCost = isFull(c.Msr_CostType) ? c.Msr_UnitCost : 0;
    // A direct install may go without a cost here, in line with loadCosts and matchCosts.
    if (c.E31stMsrUnitCost == 0 && imp.DelivType != kDirInstall) {
        run.logOnce(QStringLiteral("ret cost"),
                    QStringLiteral("RET, REA and RC Application Types require Full Technology Cost"));
        ok = false;
    }
    return ok;
}

// One period over the whole life of the measure, with the AStdWB savings and the extra cost over
// the standard technology. An incremental cost already is that difference.
bool replaceOnBurnout(CEVrec& c, CevRun& run) {
    c.E31stYrs = c.Msr_EUL_Yrs;
    stdSavings(c, c.E31stkWh, c.E31stkW, c.E31sttherm);
    if (isIncremental(c.Msr_CostType) && c.Msr_UnitCost > 0) {
        c.E31stMsrUnitCost = c.Msr_UnitCost;
        return true;
    }
    if (isFull(c.Msr_CostType) && isFull(c.Std_CostType) && c.Msr_UnitCost > 0 && c.Std_UnitCost > 0) {
        // With two full costs the difference is taken: 500 for the measure and 320 for the
        // standard give 180.
        c.E31stMsrUnitCost = roundTo2(c.Msr_UnitCost - c.Std_UnitCost);
        return true;
    }
    run.logOnce(QStringLiteral("rob cost"),
                QStringLiteral("Technology Cost types not compatible with ROB or NC application."));
    c.E31stMsrUnitCost = 0;
    return false;
}

// Two periods: the APreWB savings hold for the remaining years of the old equipment, the AStdWB
// savings belong to the second. A failed check is logged and the calculation goes on, so one row
// can report both a life and a cost problem.
bool earlyRetirement(CEVrec& c, CevRun& run) {
    bool ok = true;
    c.E31stYrs = c.Pre_RUL_Yrs;
    preSavings(c);
    // Equal lives fail too, since no years would be left for a second period. Unlike retrofit, no
    // proxy replaces a missing RUL.
    if (!(c.Msr_EUL_Yrs > c.Pre_RUL_Yrs && c.Pre_RUL_Yrs > 0)) {
        run.logOnce(QStringLiteral("er life"),
                    QStringLiteral("Early Retirement requires valid EUL and RUL values"));
        ok = false;
    }
    stdSavings(c, c.E32ndkWh, c.E32ndkW, c.E32ndtherm);
    // Both cost forms lead to the same pair. Full costs of 500 and 320 give 500 for the first
    // period and 180 for the second; an incremental 180 with a full standard cost of 320 gives 320
    // + 180 = 500 and again 180.
    if (isFull(c.Msr_CostType) && isFull(c.Std_CostType) && c.Msr_UnitCost > 0 && c.Std_UnitCost > 0) {
        c.E31stMsrUnitCost = c.Msr_UnitCost;
        c.E32ndMsrUnitCost = roundTo2(c.Msr_UnitCost - c.Std_UnitCost);
    } else if (isIncremental(c.Msr_CostType) && isFull(c.Std_CostType)) {
        c.E31stMsrUnitCost = roundTo2(c.Std_UnitCost + c.Msr_UnitCost);
        c.E32ndMsrUnitCost = c.Msr_UnitCost;
    } else {
        run.logOnce(
            QStringLiteral("er cost"),
            QStringLiteral("Technology Cost types not compatible with Early Retirement application."));
        ok = false;
    }
    return ok;
}

// Turns the loaded candidates into result rows. Subsets hold indexes into the candidate tables and
// not copies, so prices and rounded savings can be kept in vectors that run parallel to these
// tables.
class Combinations {
public:
    Combinations(const IMPdata& imp, const CevTables& tables, CevRun& run, CevResult& result)
        : m_imp(imp), m_tables(tables), m_run(run), m_result(result), m_c(result.candidates) {
        // Prices lie at the same index as their cost, and each cost is priced once however many
        // combinations use it.
        for (const CevCost& cost : m_c.costs)
            m_prices.push_back(priced(cost));
        m_savings.resize(m_c.impacts.size());
    }

    // Every combination, the candidate tables narrowed loop by loop to the records whose keys so
    // far still fit, so that the innermost match scans only the few that can apply.
    void run(const std::vector<CevPeriod>& periods, const QStringList& pas, const QStringList& cquals) {
        const CevSubset allImpacts = everyIndex(m_c.impacts.size());
        const CevSubset allCosts = everyIndex(m_c.costs.size());
        for (const CevPeriod& period : periods) {
            // Generic, because impacts and costs are tested by the same rule on their period
            // member.
            const auto during = [&](const auto& c) { return appliesDuring(c.period, period); };
            const CevSubset pImpacts = narrow(m_c.impacts, allImpacts, during);
            const CevSubset pCosts = narrow(m_c.costs, allCosts, during);
            for (const QString& pa : pas) {
                // No row is made for Any itself; it is a value that records may carry, not one to
                // report on.
                if (pa == kAny)
                    continue;
                const auto paFits = [&](const auto& c) { return cevKeyFits(c.PA, pa); };
                const CevSubset aImpacts = narrow(m_c.impacts, pImpacts, paFits);
                const CevSubset aCosts = narrow(m_c.costs, pCosts, paFits);
                for (const QString& bldg : m_c.bldgTypes.values()) {
                    const auto bldgFits = [&](const auto& c) { return cevKeyFits(c.Bldg, bldg); };
                    const CevSubset bImpacts = narrow(m_c.impacts, aImpacts, bldgFits);
                    const CevSubset bCosts = narrow(m_c.costs, aCosts, bldgFits);
                    for (const QString& vint : m_c.vintages.values()) {
                        const CevSubset vImpacts = narrow(m_c.impacts, bImpacts, [&](const CevImpact& c) {
                            return cevKeyFits(c.Vint, vint);
                        });
                        // Costs have a vintage rule of their own, so this test cannot be shared
                        // with the impacts as the others are.
                        const CevSubset vCosts = narrow(m_c.costs, bCosts, [&](const CevCost& c) {
                            return cevVintageFits(c.Vint, vint);
                        });
                        for (const QString& loc : m_c.locations.values()) {
                            const auto locFits = [&](const auto& c) { return cevKeyFits(c.Loc, loc); };
                            const CevSubset lImpacts = narrow(m_c.impacts, vImpacts, locFits);
                            const CevSubset lCosts = narrow(m_c.costs, vCosts, locFits);
                            for (const QString& hvac : m_c.hvacTypes.values()) {
                                // Costs carry no HVAC key, so this loop narrows the impacts alone
                                // and goes on with lCosts.
                                const CevSubset hImpacts =
                                    narrow(m_c.impacts, lImpacts,
                                           [&](const CevImpact& c) { return cevKeyFits(c.HVAC, hvac); });
                                for (const QString& cqual : cquals) {
                                    // Counted before any test, so the number covers combinations
                                    // that yield no row. 2 periods, 1 PA, 3 building types, 1
                                    // vintage, 17 locations, 2 HVAC types and 1 qualifier make
                                    // 204.
                                    ++m_result.checked;
                                    if (hImpacts.empty())
                                        continue;
                                    const CevSubset qCosts = narrow(m_c.costs, lCosts, [&](const CevCost& c) {
                                        return cevCostQualifierFits(c.CQual, cqual);
                                    });
                                    combination(period, {pa, bldg, vint, loc, hvac, cqual}, hImpacts, qCosts);
                                }
                            }
                        }
                    }
                }
            }
        }
    }

private:
    // Holds references to the loop values, so it may be used during the call to combination but
    // not stored.
    struct Applicability {
        const QString& pa;
        const QString& bldg;
        const QString& vint;
        const QString& loc;
        const QString& hvac;
        const QString& cqual;
    };

    // The starting subset with all indexes: for a table of 3 it is 0, 1, 2.
    static CevSubset everyIndex(std::size_t n) {
        CevSubset all(n);
        for (std::size_t i = 0; i < n; ++i)
            all[i] = i;
        return all;
    }

    // The savings of an impact candidate to 3 digits, rounded the first time a row uses them.
    const std::array<double, 6>& roundedSavings(std::size_t i) {
        std::optional<std::array<double, 6>>& rounded = m_savings[i];
        if (!rounded) {
            const CevImpact& e = m_c.impacts[i];
            // combination reads these six by position, pre values before standard ones and kWh,
            // kW, therm within each.
            rounded = std::array<double, 6>{sig3(e.PrekWh), sig3(e.PrekW), sig3(e.PreThm),
                                            sig3(e.StdkWh), sig3(e.StdkW), sig3(e.StdThm)};
        }
        return *rounded;
    }

    // Keeps the indexes in the order of the table, so narrowing does not change which of two
    // records comes first. An empty input gives an empty result.
    template <typename Table, typename Keep>
    static CevSubset narrow(const Table& table, const CevSubset& in, Keep keep) {
        CevSubset out;
        out.reserve(in.size());
        for (std::size_t i : in)
            if (keep(table[i]))
                out.push_back(i);
        return out;
    }

    void combination(const CevPeriod& period, const Applicability& a, const CevSubset& impacts,
                     const CevSubset& costs) {
        const QString& pa = a.pa;
        const QString& bldg = a.bldg;
        const QString& vint = a.vint;
        const QString& loc = a.loc;
        const QString& hvac = a.hvac;
        const QString& cqual = a.cqual;
        // The subset limits the search, but the index returned refers to the whole impact table.
        const auto impact = FindEnergyImpactMatch(m_c.impacts, pa, bldg, hvac, loc, vint, period, &impacts);
        if (!impact)
            return;
        const CevImpact& e = m_c.impacts[*impact];
        CEVrec cev;
        cev.ImplementationID = m_imp.ImpID;
        cev.StartDate = period.start;
        cev.ExpiryDate = period.expiry;
        cev.DelivType = m_imp.DelivType;
        cev.MeasAppType = m_imp.MeasAppType;
        cev.PA = pa;
        cev.BldgType = bldg;
        cev.BldgVint = vint;
        cev.BldgLoc = loc;
        cev.BldgHVAC = hvac;
        cev.CostQualifier = cqual;
        const auto& savings = roundedSavings(*impact);
        cev.APreWBkWh = savings[0];
        cev.APreWBkW = savings[1];
        cev.APreWBtherm = savings[2];
        cev.AStdWBkWh = savings[3];
        cev.AStdWBkW = savings[4];
        cev.AStdWBtherm = savings[5];
        cev.ElecImpactProfileID = e.ElecID;
        cev.GasImpactProfileID = e.GasID;
        cev.EnergyNormUnit = e.NormU;
        // toLongLong gives 0 for a key that is not a number.
        cev.imp_id = m_imp.ImpKey.toLongLong();
        // Both must succeed before the E3 values are worked out, which need the unit costs and the
        // lives. A combination that fails here gives no row but stays in the count.
        if (!matchCosts(cev, period, costs) || !lookUps(cev, period))
            return;
        // Incomplete E3 values do not remove the row. The message is logged under the key "e3",
        // which GetCEValues asks for when it sets the status.
        if (!RecCalcE3values(cev, pa, m_imp, m_tables.profiles, m_run))
            m_run.logOnce(QStringLiteral("e3"), kCevE3Incomplete);
        checkNormUnits(cev);
        m_result.rows.push_back(std::move(cev));
    }

    // A measure cost is required except for direct install. A code/standard cost is looked for
    // when its ID is given; without that ID the measure cost is enough.
    bool matchCosts(CEVrec& cev, const CevPeriod& period, const CevSubset& costs) {
        const bool dirInstall = m_imp.DelivType == kDirInstall;
        auto match = [&](const QString& id) {
            return FindCostMatch(m_c.costs, cev.PA, cev.BldgType, id, cev.CostQualifier, cev.BldgLoc,
                                 cev.BldgVint, period, &costs);
        };
        // An empty ID is not searched for and counts as no match.
        const auto msr = m_imp.MsrCostID.isEmpty() ? std::nullopt : match(m_imp.MsrCostID);
        if (msr)
            fillCost(m_c.costs[*msr], m_prices[*msr], msrFields(cev), cev, m_run);
        else if (!dirInstall)
            return false;
        if (m_imp.StdCostID.isEmpty())
            return true;
        if (const auto std = match(m_imp.StdCostID)) {
            fillCost(m_c.costs[*std], m_prices[*std], stdFields(cev), cev, m_run);
            return true;
        }
        // Without a code/standard record a direct-install row for "Any" location stands only when
        // no location adjustment would have priced it differently.
        return dirInstall && !(cev.BldgLoc == kAny && adjustsByLocation(cev.Msr_LocCostAdj));
    }

    // NTG, GSIA and EUL records must all fit the row's keys and period, or the row is dropped. The
    // values are rounded by sig3 like the savings.
    bool lookUps(CEVrec& cev, const CevPeriod& period) {
        const auto ntg = FindNTGMatch(m_c.ntg, cev.BldgType, cev.BldgVint, period);
        const auto gsia = FindGSIAMatch(m_c.gsia, cev.PA, cev.BldgType, cev.BldgVint, period);
        const auto eul = FindEULMatch(m_c.eul, m_imp.EUL_ID, cev.BldgType, cev.BldgLoc, period);
        if (!ntg || !gsia || !eul)
            return false;
        cev.NTGR_kWh = sig3(m_c.ntg[*ntg].NTGkWh);
        cev.NTGR_therm = sig3(m_c.ntg[*ntg].NTGthm);
        cev.GSIAValue = sig3(m_c.gsia[*gsia].GSIAval);
        cev.Msr_EUL_Yrs = sig3(m_c.eul[*eul].EULval);
        // The remaining life is taken from the RUL value of a separate record, found under RUL_ID.
        // Once that ID is given, the record is required.
        if (!m_imp.RUL_ID.isEmpty()) {
            const auto rul = FindEULMatch(m_c.eul, m_imp.RUL_ID, cev.BldgType, cev.BldgLoc, period);
            if (!rul)
                return false;
            cev.Pre_RUL_Yrs = sig3(m_c.eul[*rul].RULval);
        }
        return true;
    }

    // Differing units give a message and the row is kept. Letter case is ignored, and an empty
    // cost unit, as in a row without cost records, is not compared.
    void checkNormUnits(const CEVrec& cev) {
        if (cev.CostNormUnit.isEmpty() ||
            cev.EnergyNormUnit.compare(cev.CostNormUnit, Qt::CaseInsensitive) == 0)
            return;
        m_run.logOnce(
            QStringLiteral("norm unit"),
            QStringLiteral("Energy Impact Normalizing Unit does not match the Technology Cost Normalizing "
                           "Unit: ") +
                cev.EnergyNormUnit + QStringLiteral(" versus ") + cev.CostNormUnit);
    }

    const IMPdata& m_imp;
    const CevTables& m_tables;
    CevRun& m_run;
    CevResult& m_result;
    // Another name for the candidates inside m_result, so the result must outlive this object.
    CevCandidates& m_c;
    std::vector<PricedCost> m_prices;                            // per cost candidate
    std::vector<std::optional<std::array<double, 6>>> m_savings; // per impact candidate
};

} // namespace

// The candidates are emptied first; on false they hold what could be read, which is not enough to
// build rows from.
bool LoadApplicValues(const IMPdata& imp, CevInputs& inputs, const CevTables& tables, CevRun& run,
                      CevCandidates& candidates) {
    return ApplicLoader(imp, inputs, tables, run, candidates).load();
}

// Expects savings, unit costs, lives and profile ID to be set in the row. An unresolved profile
// makes the result false, but the periods are still calculated.
bool RecCalcE3values(CEVrec& cev, const QString& sPA, const IMPdata& imp, const DataSet& profiles,
                     CevRun& run) {
    bool ok = e3TargetSector(cev, sPA, profiles, run);
    const QString type = cev.MeasAppType.toUpper();
    static const QStringList firstOnly{"RET", "REA", "RC", "ROB", "NC", "ROBNC"};
    // These types have a single period, so the second one is set to zero; only ER fills it.
    if (firstOnly.contains(type)) {
        cev.E32ndkWh = cev.E32ndkW = cev.E32ndtherm = 0;
        cev.E32ndMsrUnitCost = 0;
    }
    // The calculation stands before "&& ok", so it runs even if the profile has already failed.
    if (type == QLatin1String("RET") || type == QLatin1String("REA") || type == QLatin1String("RC"))
        ok = retrofit(cev, imp, run) && ok;
    else if (type == QLatin1String("ROB") || type == QLatin1String("NC") || type == QLatin1String("ROBNC"))
        ok = replaceOnBurnout(cev, run) && ok;
    else if (type == QLatin1String("ER"))
        ok = earlyRetirement(cev, run) && ok;
    else {
        run.logOnce(QStringLiteral("app type"),
                    QStringLiteral("Application Type not recognized: ") + cev.MeasAppType);
        ok = false;
    }
    return ok;
}

// With 12 rows from 204 combinations it reads "Count: 12 of 204 checked".
QString CevResult::countText() const {
    return QStringLiteral("Count: %1 of %2 checked").arg(rows.size()).arg(checked);
}

// The time is taken at the call, so each new context carries a fresh one.
QStringList cevContext(const IMPdata& imp) {
    return {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            imp.ImpPA,
            imp.ImpID,
            imp.StartDateStr,
            imp.DelivType,
            imp.MeasAppType,
            imp.Source};
}

// Runs the whole calculation for one record and reports the outcome in two places: the rows in the
// result and the status in run. A failed load skips the combinations, and a load that gives no
// rows also ends as failed.
CevResult GetCEValues(const IMPdata& imp, CevInputs& inputs, const CevTables& tables, CevRun& run) {
    CevResult result;
    // Reset before anything is logged, because the status below depends on what this run has
    // written.
    run.reset();
    run.setContext(cevContext(imp));
    run.logTime(QStringLiteral("LoadApplicValues Start"));
    result.loaded = LoadApplicValues(imp, inputs, tables, run, result.candidates);
    run.logTime(QStringLiteral("LoadApplicValues End"));
    if (result.loaded) {
        CevCandidates& c = result.candidates;
        QStringList pas = c.pas.values();
        // A record for one PA is calculated for that PA alone, whichever others its costs and
        // impacts name. With Any, the PAs found in the candidates are used.
        if (imp.ImpPA != kAny)
            pas = QStringList{imp.ImpPA};
        QStringList cquals = c.costQualifiers.values();
        // An empty list would keep the innermost loop from running and give no rows at all.
        if (cquals.isEmpty())
            cquals << kAny;
        const auto periods =
            cevPeriods(c.startDates, parseShortDate(imp.StartDateStr), parseShortDate(imp.ExpiryDateStr));
        Combinations(imp, tables, run, result).run(periods, pas, cquals);
        if (!result.rows.empty()) {
            // Set again after the calculation, so that the closing messages carry the time of
            // completion.
            run.setContext(cevContext(imp));
            if (run.quiet())
                run.logMessage(QStringLiteral("Completed"), false);
            // Partial means that rows exist, but at least one of them had incomplete E3 values.
            run.status = run.logged(QStringLiteral("e3")) ? kCevStatusPartial : kCevStatusSuccess;
        } else {
            run.logMessage(kCevNoRows, true);
            run.status = kCevStatusFailed;
        }
    } else {
        run.status = kCevStatusFailed;
    }
    run.logTime(QStringLiteral("GetCEVValues End"));
    return result;
}

} // namespace vanto
