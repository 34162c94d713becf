/*
 * Builds the SQL that reads the energy impacts of one request, together with its busy message,
 * result type and possible warning. energyImpactStatement chooses by calculation type between a
 * single select, whose values are stored, scaled or rebuilt, and a union of nine selects against
 * an interactive-effects table. In both, the impact ID and version are added as parameters first,
 * because the texts name them as $1 and $2; only then may impactPAFilter add another. The select
 * lists are put together from fragments whose order yields the columns of impactResultColumns.
 */
#include "model/impact_query.h"

#include "db/sql_log.h"
#include "db/sql_quote.h"
#include "model/rounding.h"
#include "model/scale_factor.h"

#include <vector>

namespace vanto {

namespace {

// The impact table as it qualifies columns.
const QString kE = QStringLiteral("\"EnergyImpact\"");
// Added when allVintages is off. It tests the vintage of the impact row, so in the union an IE row
// of some other vintage can still come through by matching an impact row with 'Any'.
const QString kAllVintagesOff = QStringLiteral("\"EnergyImpact\".\"BldgVint\" in ('New','Ex','Any')");

QString e(const QString& column) {
    return "\"EnergyImpact\".\"" + column + '"';
}

// The IE table as the statement names it: its quoted name qualifies its columns, ie.name
// reaches it.
struct IETable {
    // Already quoted by quoteIdentifier, so it can stand in front of a column as it is.
    QString name;
    QString column(const QString& c) const { return name + ".\"" + c + '"'; }
    QString factor(const char* c) const { return "CAST(" + column(QString::fromLatin1(c)) + " AS float)"; }
};

QStringList keyColumns() {
    QStringList lines;
    for (const char* c : {"EnergyImpactID", "Version", "VersionSource", "LastMod", "PA", "BldgType",
                          "BldgVint", "BldgHVAC", "BldgLoc", "NormUnit", "NumUnit", "MeasArea", "ScaleBasis"})
        lines << e(QString::fromLatin1(c)) + ", ";
    return lines;
}

// The last line opens the FROM clause, so this fragment must end the select list and the joins
// must follow at once. The description columns come from the tables that descriptionJoins adds.
QStringList tailColumns() {
    return {
        QStringLiteral("\"EnergyImpact\".\"ElecImpactProfileID\", \"EnergyImpact\".\"GasImpactProfileID\","
                       "\"EnergyImpact\".\"Flag\", "),
        QStringLiteral("\"BldgType\".\"BldgTypeDesc\" AS \"BldgType_desc\", \"BldgVint\".\"BldgVintDesc\" AS "
                       "\"BldgVint_desc\","),
        QStringLiteral("\"BldgLoc\".\"BldgLocDesc\" AS \"BldgLoc_desc\", \"PA\".\"Name\" AS \"IOUname\""),
        QStringLiteral("FROM exante.\"EnergyImpact\" ")};
}

// These are inner joins, so a row whose code is missing from a description table drops out of the
// result. The vintage has its own source because some parts of the union show the impact row's
// vintage instead of the IE row's, and the description must belong to the vintage shown.
QStringList descriptionJoins(const QString& from, const QString& vintageFrom) {
    auto join = [](const char* table, const QString& source, const char* column) {
        // One arg call with three texts replaces all markers in a single pass, so a percent sign
        // inside the IE table name is not taken for a marker. Table and key column share one name,
        // hence %3 twice.
        return QStringLiteral("INNER JOIN %1 on %2 = \"%3\".\"%3\" ")
            .arg(QLatin1String(table), source, QLatin1String(column));
    };
    auto qualified = [](const QString& table, const char* column) {
        return table + ".\"" + QLatin1String(column) + '"';
    };
    return {QStringLiteral("INNER JOIN spt.\"PA\" on %1 = \"PA\".\"PA\" ").arg(qualified(from, "PA")),
            join("applic.\"BldgLoc\"", qualified(from, "BldgLoc"), "BldgLoc"),
            join("applic.\"BldgType\"", qualified(from, "BldgType"), "BldgType"),
            join("applic.\"BldgVint\"", qualified(vintageFrom, "BldgVint"), "BldgVint")};
}

QStringList storedValues() {
    QStringList lines;
    // Each group gives three columns, 4 x 3 = 12 values, in the same order as scaledValues,
    // osValues and ieValues give them.
    for (const char* group : {"APreEU", "APreWB", "AStdEU", "AStdWB"})
        lines << QStringLiteral("%1, %2,  %3,")
                     .arg(e(group + QStringLiteral("kWh")), e(group + QStringLiteral("kW")),
                          e(group + QStringLiteral("therm")));
    return lines;
}

// The alias gives the product its column name back, which a computed column does not keep. With
// "APreEUkW" and factor 2.00000000 the line selects the stored value times 2 AS "APreEUkW".
QString scaled(const QString& column, const QString& factor) {
    return "(" + e(column) + "   * " + factor + ") AS \"" + column + "\", ";
}

QStringList scaledValues(const QString& groupPrefix, const QString& factor) {
    QStringList lines;
    for (const char* kind : {"EU", "WB"})
        for (const char* unit : {"kWh", "kW", "therm"})
            lines << scaled(groupPrefix + QLatin1String(kind) + QLatin1String(unit), factor);
    return lines;
}

struct OSTotals {
    QString total;    // T: pre-existing factor as shown + measure scale value
    QString preShown; // P': the pre-existing factor as shown
    QString warning;
};

// The pre-existing factor is read back from its display text, so the sum uses the number as shown
// and not the unrounded one. If either text is no number, both literals become 0: the statement
// can still be built, its pre-existing values come out as 0, and the warning tells why.
OSTotals osTotals(const ImpactRequest& r) {
    const QString preText = scaleFactorText(r.preScale);
    double pre = 0;
    double msr = 0;
    if (parseScaleNumber(preText, pre) && parseScaleNumber(r.measScaleValue, msr))
        return {scaleLiteral(pre + msr), scaleLiteral(pre), {}};
    const QString quote = QStringLiteral("\"");
    return {
        scaleLiteral(0), scaleLiteral(0),
        "Unable to calculate the Pre-Existing total Watts for this measure using above pre-existing delta "
        "Watts:" +
            quote + preText + quote + " and the Measure Scale: " + quote + r.measScaleValue + quote};
}

// T x (APreEU - AStdEU) + P' x AStdEU for kWh or kW.
QString osRebuilt(const OSTotals& t, const QString& unit) {
    // With a shown factor of 40 and a measure scale of 10, T is 50 and P' is 40. Stored values of
    // 3 (pre-existing) and 2 (standard) then give 50 * (3 - 2) + 40 * 2 = 130, the same as 40 * 3
    // plus 10 times the difference of 1.
    return "(" + t.total + " * (" + e("APreEU" + unit) + " - " + e("AStdEU" + unit) + ") + " + t.preShown +
           " * " + e("AStdEU" + unit) + ")";
}

// A whole-building value scaled by the rebuilt end-use value over the stored one; rows whose
// stored end-use value is 0 get 0 rather than failing the statement.
QString osWholeBuilding(const QString& rebuilt, const QString& wb, const QString& eu, const char* alias) {
    // Keeps the stored ratio of whole building to end use: a rebuilt 130 with stored values of 3.3
    // and 3 gives 130 * 3.3 / 3 = 143. The CASE has to test the same column that is divided by.
    return "CASE WHEN " + e(eu) + " = 0 THEN 0 ELSE " + rebuilt + " * " + e(wb) + " / " + e(eu) +
           " END AS \"" + alias + "\", ";
}

QStringList osValues(const OSTotals& t, const QString& codeFactor) {
    const QString kWh = osRebuilt(t, QStringLiteral("kWh"));
    const QString kW = osRebuilt(t, QStringLiteral("kW"));
    // The pre-existing end-use therms are fixed at 0, and the whole-building therms follow the
    // rebuilt kWh instead: stored therms of 6 over stored kWh of 3, times 130, give 260. The
    // standard values are not rebuilt; they take the code factor as in the plain scaled statement.
    QStringList lines{
        kWh + " AS \"APreEUkWh\", ",
        kW + " AS \"APreEUkW\", ",
        QStringLiteral("CAST(0.0 AS float) AS \"APreEUtherm\", "),
        osWholeBuilding(kWh, QStringLiteral("APreWBkWh"), QStringLiteral("APreEUkWh"), "APreWBkWh"),
        osWholeBuilding(kW, QStringLiteral("APreWBkW"), QStringLiteral("APreEUkW"), "APreWBkW"),
        "CASE WHEN " + e("APreEUkWh") + " = 0 THEN 0 ELSE (" + e("APreWBtherm") + " / " + e("APreEUkWh") +
            ") * " + kWh + " END AS \"APreWBtherm\", "};
    return lines + scaledValues(QStringLiteral("AStd"), codeFactor);
}

// Rows whose Flag is NULL, 0 or negative are left out here, a test that unionSelect does not make.
// The statement must already hold the parameters for $1 and $2.
void appendDirectConditions(StatementText& s, const ImpactRequest& r, const ImpactPAFilter& pa) {
    s.lines << "WHERE " + e("EnergyImpactID") + " = $1 "
            << "  AND " + e("Version") + " = $2 "
            << "  AND " + e("Flag") + " > 0 ";
    if (pa.on)
        s.lines << "  AND " + e("PA") + " in " + pa.list + " ";
    if (!r.options.allVintages)
        s.lines << "  AND " + kAllVintagesOff + " ";
}

// Uses bare output names because the ORDER BY of a union can only refer to result columns, not to
// those of a table in one part. The semicolon ends the statement, so nothing may be appended after
// it.
QString orderClause() {
    return QStringLiteral("ORDER BY \"PA\", \"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\"; ");
}

StatementText directOrScaled(const ImpactRequest& r, const QStringList& values) {
    StatementText s;
    s.addParam(r.energyImpactID);
    s.addParam(r.version);
    const ImpactPAFilter pa = impactPAFilter(r, s);
    s.lines << QStringLiteral("SELECT ") << keyColumns() << values << tailColumns()
            << descriptionJoins(kE, kE);
    appendDirectConditions(s, r, pa);
    s.lines << orderClause();
    return s;
}

// --- The interactive-effects union.

enum class PAUse { OnImpact, InJoin, None };

// One select of the union. OnImpact puts the PA filter on the impact row in the WHERE clause,
// InJoin puts it on the IE row in the join, and None leaves it out of that part.
struct UnionPart {
    QStringList joinColumns; // equal in E and I
    QStringList conditions;  // further conditions, I written as %I
    PAUse pa;
    bool vintageLimited;    // by the AllVintages option
    bool vintageFromImpact; // the vintage column and its description come from E
};

// In the first five parts, each key that is not joined must be 'Any' in the impact row, and the IE
// row supplies the actual value: an impact with vintage 'Any' meets an IE row with 'Ex' in the
// second part and is shown as 'Ex'. The last four need PA 'Any' in the impact and show the
// impact's own vintage: IE rows with 'Ex' serve every vintage but 'New', and 'New' is joined to
// 'New'. The columns of PA, type, location and HVAC always come from the IE row.
const std::vector<UnionPart>& unionParts() {
    static const std::vector<UnionPart> parts{
        {{"BldgType", "BldgLoc", "PA", "BldgVint"}, {}, PAUse::OnImpact, true, false},
        {{"BldgType", "BldgLoc", "PA"},
         {"\"EnergyImpact\".\"BldgVint\" = 'Any'"},
         PAUse::OnImpact,
         true,
         false},
        {{"BldgType", "BldgLoc"},
         {"\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgVint\" = 'Any'"},
         PAUse::InJoin,
         true,
         false},
        {{"BldgType"},
         {"\"EnergyImpact\".\"BldgLoc\" = 'Any'", "\"EnergyImpact\".\"PA\" = 'Any'",
          "\"EnergyImpact\".\"BldgVint\" = 'Any'"},
         PAUse::InJoin,
         false,
         false},
        {{},
         {"\"EnergyImpact\".\"BldgLoc\" = 'Any'", "\"EnergyImpact\".\"BldgType\" = 'Any'",
          "\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgVint\" = 'Any'"},
         PAUse::InJoin,
         true,
         false},
        {{"BldgType"},
         {"\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgLoc\" = 'Any'",
          "\"EnergyImpact\".\"BldgVint\" <> 'New'", "%I.\"BldgVint\" = 'Ex'"},
         PAUse::None,
         false,
         true},
        {{"BldgType", "BldgVint"},
         {"\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgLoc\" = 'Any'",
          "\"EnergyImpact\".\"BldgVint\" = 'New'"},
         PAUse::None,
         false,
         true},
        {{"BldgType", "BldgLoc"},
         {"\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgVint\" <> 'New'",
          "%I.\"BldgVint\" = 'Ex'"},
         PAUse::None,
         false,
         true},
        {{"BldgType", "BldgLoc", "BldgVint"},
         {"\"EnergyImpact\".\"PA\" = 'Any'", "\"EnergyImpact\".\"BldgVint\" = 'New'"},
         PAUse::None,
         false,
         true},
    };
    return parts;
}

// An end-use value, multiplied by the scale factor when there is one.
QString endUse(const QString& group, const char* unit, const QString& factor) {
    // An empty factor means unscaled, which is how DirectIE differs from ScaledDirectIE.
    const QString stored = e(group + "EU" + QLatin1String(unit));
    return factor.isEmpty() ? stored : stored + "   * " + factor;
}

// The twelve values of the union: the end-use values (scaled by the factor of their group when
// one is given) and the whole-building values computed from them through the IE factors.
QStringList ieValues(const IETable& ie, const QString& preFactor, const QString& codeFactor) {
    // Stored whole-building values are not read here. With an end use of 10 kWh, a factor of 2 and
    // a kWh/kWh of 1.1, the whole building gets 10 * 2 * 1.1 = 22. Its therms also start from the
    // end-use kWh, through therm/kWh, not from the end-use therms. Only scaled end uses need an
    // alias, since a plain column keeps its name.
    QStringList lines;
    for (const auto& [group, factor] :
         {std::pair{QStringLiteral("APre"), preFactor}, std::pair{QStringLiteral("AStd"), codeFactor}}) {
        for (const char* unit : {"kWh", "kW", "therm"})
            lines << (factor.isEmpty() ? endUse(group, unit, factor) + ", "
                                       : "(" + endUse(group, unit, factor) + ") AS \"" + group + "EU" +
                                             QLatin1String(unit) + "\", ");
        lines << "(" + endUse(group, "kWh", factor) + " * " + ie.factor("kWh/kWh") + ")   AS \"" + group +
                     "WBkWh\", "
              << "(" + endUse(group, "kW", factor) + " * " + ie.factor("kW/kW") + ")   AS \"" + group +
                     "WBkW\", "
              << "(" + endUse(group, "kWh", factor) + " * " + ie.factor("therm/kWh") + ")   AS \"" + group +
                     "WBtherm\", ";
    }
    return lines;
}

// Opens a parenthesis that unionSelect closes. No part joins on BldgHVAC, so one impact row yields
// a result row for each IE row that matches on the other keys, with the HVAC type of that IE row.
QStringList unionColumnBlock(const IETable& ie, const QStringList& values, bool vintageFromImpact) {
    QStringList lines{QStringLiteral("(SELECT "), e("EnergyImpactID") + ", ",
                      e("Version") + " As \"Version\", ", e("VersionSource") + ", ", e("LastMod") + ", "};
    for (const char* c : {"PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc"}) {
        const QString column = QString::fromLatin1(c);
        if (vintageFromImpact && column == QLatin1String("BldgVint"))
            lines << e(column) + " AS \"BldgVint\", ";
        else
            lines << ie.column(column) + " as \"" + column + "\", ";
    }
    for (const char* c : {"NormUnit", "NumUnit", "MeasArea", "ScaleBasis"})
        lines << e(QString::fromLatin1(c)) + ", ";
    return lines + values + tailColumns();
}

QString ieJoin(const IETable& ie, const UnionPart& part, const ImpactPAFilter& pa) {
    QStringList on;
    for (const QString& c : part.joinColumns)
        on << e(c) + " = " + ie.column(c);
    if (part.pa == PAUse::InJoin && pa.on)
        on << ie.column(QStringLiteral("PA")) + " in " + pa.list;
    // The fifth part joins on no column, and without a PA filter it has no condition at all; TRUE
    // then keeps the ON clause valid and pairs every impact row with every IE row, leaving the
    // selection to WHERE.
    return "INNER JOIN ie." + ie.name + " on " + (on.isEmpty() ? QStringLiteral("TRUE") : on.join(" AND ")) +
           " ";
}

QStringList unionSelect(const ImpactRequest& r, const IETable& ie, const QStringList& values,
                        const UnionPart& part, const ImpactPAFilter& pa) {
    QStringList lines = unionColumnBlock(ie, values, part.vintageFromImpact);
    lines << ieJoin(ie, part, pa) << descriptionJoins(ie.name, part.vintageFromImpact ? kE : ie.name);
    lines << "WHERE " + e("EnergyImpactID") + " = $1 "
          << "  AND " + e("Version") + " = $2 ";
    // Taken by value on purpose: replace changes the string in place, and the parts are shared by
    // all requests.
    for (QString c : part.conditions)
        lines << "  AND " + c.replace(QLatin1String("%I"), ie.name) + " ";
    if (part.pa == PAUse::OnImpact && pa.on)
        lines << "  AND " + e("PA") + " in " + pa.list + " ";
    if (part.vintageLimited && !r.options.allVintages)
        lines << "  AND " + kAllVintagesOff + " ";
    lines << QStringLiteral(" ) ");
    return lines;
}

StatementText interactiveEffectsUnion(const ImpactRequest& r, bool scaledType) {
    StatementText s;
    s.addParam(r.energyImpactID);
    s.addParam(r.version);
    // Called once for the whole union; a PA parameter it adds is named by the same placeholder in
    // each part that uses the filter.
    const ImpactPAFilter pa = impactPAFilter(r, s);
    QString table = r.ieTableName;
    // Leading spaces must go before quoting, as inside the quotes they would count as part of the
    // table name.
    while (table.startsWith(QLatin1Char(' ')))
        table.remove(0, 1);
    const IETable ie{quoteIdentifier(table)};
    const QStringList values =
        scaledType ? ieValues(ie, scaleLiteral(r.preScale), scaleLiteral(r.codeScale)) : ieValues(ie, {}, {});
    const auto& parts = unionParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Plain UNION, not UNION ALL, since parts overlap: an impact with PA 'Any' and vintage
        // 'New' that meets an IE row with equal keys matches both the first and the last part, and
        // the identical rows merge into one.
        if (i > 0)
            s.lines << QStringLiteral("Union");
        s.lines << unionSelect(r, ie, values, parts[i], pa);
    }
    s.lines << orderClause();
    return s;
}

// The separator appears only after a prefix that is not empty, so a message without prefix does
// not start with ": ".
QString withPrefix(const QString& prefix, const QString& separator, const char* text) {
    return prefix + (prefix.isEmpty() ? QString() : separator) + QLatin1String(text);
}

} // namespace

// Fixed notation with a decimal point, whatever the locale, so SQL can read it and no exponent
// appears. 2/3 is first rounded to 0.666666666667 and then written as 0.66666667; a factor below
// about 0.000000005 becomes 0.00000000.
QString scaleLiteral(double factor) {
    return QString::number(RoundToSignificant(12, factor), 'f', 8);
}

// Case-sensitive, and "_OS" may stand anywhere in the qualifier. ScaledDirectIE never takes this
// variant, even with such a qualifier.
bool usesOSVariant(const ImpactRequest& request) {
    return request.enImpCalcType == QLatin1String("Scaled") &&
           request.qualifier.contains(QLatin1String("_OS"));
}

// Uses the same parse as osTotals, so a true result means that building the statement with this
// request would give the zero literals and the warning.
bool osNeedsScaleLookup(const ImpactRequest& request) {
    double value = 0;
    return usesOSVariant(request) && !parseScaleNumber(request.measScaleValue, value);
}

// A specific measure PA wins over the options and goes in as a parameter, together with 'Any'. For
// "All" or "Any" the options decide: PGE and SCG alone give ('Any','PGE','SCG'). Call it only
// after the parameters for $1 and $2 have been added.
ImpactPAFilter impactPAFilter(const ImpactRequest& request, StatementText& statement) {
    const QString& pa = request.measurePA;
    if (pa != QLatin1String("All") && pa != QLatin1String("Any"))
        return {true, "(" + statement.addParam(pa) + ",'Any')"};
    const SelectionOptions& o = request.options;
    // All five options on means no restriction. With the four codes on and paOther off, the list
    // of the four and 'Any' does apply.
    if (o.pge && o.sce && o.sdg && o.scg && o.paOther)
        return {};
    QString list = QStringLiteral("'Any'");
    const std::pair<bool, const char*> codes[] = {
        {o.pge, "PGE"}, {o.sce, "SCE"}, {o.sdg, "SDG"}, {o.scg, "SCG"}};
    for (const auto& [selected, code] : codes)
        if (selected)
            list += QStringLiteral(",'%1'").arg(QLatin1String(code));
    // None of the four codes selected also means no filter, rather than one that lets only 'Any'
    // through.
    if (list == QLatin1String("'Any'"))
        return {};
    return {true, "(" + list + ")"};
}

// Must stay in step with keyColumns, the value fragments, tailColumns and unionColumnBlock: 13 key
// columns, 12 values and 7 closing columns. A union matches its parts by position, so a column
// moved in one fragment has to move in the others too.
const QStringList& impactResultColumns() {
    static const QStringList columns{"EnergyImpactID",
                                     "Version",
                                     "VersionSource",
                                     "LastMod",
                                     "PA",
                                     "BldgType",
                                     "BldgVint",
                                     "BldgHVAC",
                                     "BldgLoc",
                                     "NormUnit",
                                     "NumUnit",
                                     "MeasArea",
                                     "ScaleBasis",
                                     "APreEUkWh",
                                     "APreEUkW",
                                     "APreEUtherm",
                                     "APreWBkWh",
                                     "APreWBkW",
                                     "APreWBtherm",
                                     "AStdEUkWh",
                                     "AStdEUkW",
                                     "AStdEUtherm",
                                     "AStdWBkWh",
                                     "AStdWBkW",
                                     "AStdWBtherm",
                                     "ElecImpactProfileID",
                                     "GasImpactProfileID",
                                     "Flag",
                                     "BldgType_desc",
                                     "BldgVint_desc",
                                     "BldgLoc_desc",
                                     "IOUname"};
    return columns;
}

// An empty impact ID is turned away before the type is looked at, so it yields NoImpactID even
// with an unknown type. Both failures return early with no SQL; on success the outcome keeps its
// initial value.
ImpactStatement energyImpactStatement(const ImpactRequest& request, const QString& progressPrefix) {
    ImpactStatement result;
    if (request.energyImpactID.isEmpty()) {
        result.outcome = ImpactStatement::Outcome::NoImpactID;
        return result;
    }
    const QString& type = request.enImpCalcType;
    if (type == QLatin1String("ScaledDirectIE") || type == QLatin1String("DirectIE")) {
        result.statement = interactiveEffectsUnion(request, type == QLatin1String("ScaledDirectIE"));
        result.busyMessage = withPrefix(progressPrefix, ": ", "Loading IE table and Energy Impact data ...");
        result.resultType = type;
    } else if (type == QLatin1String("Scaled")) {
        const QString code = scaleLiteral(request.codeScale);
        if (usesOSVariant(request)) {
            // A failed total does not stop the statement; the warning travels with it for noticeOf
            // to hand out.
            const OSTotals totals = osTotals(request);
            result.statement = directOrScaled(request, osValues(totals, code));
            result.warning = totals.warning;
            result.resultType = QStringLiteral("Scaled");
        } else {
            result.statement =
                directOrScaled(request, scaledValues(QStringLiteral("APre"), scaleLiteral(request.preScale)) +
                                            scaledValues(QStringLiteral("AStd"), code));
            // The leading space makes this text differ from the "Scaled" of the OS variant, so the
            // two do not compare equal.
            result.resultType = QStringLiteral(" Scaled");
        }
        result.busyMessage = progressPrefix + QStringLiteral("Loading and Scaling Energy Impact data ...");
    } else if (type == QLatin1String("Standard") || type == QLatin1String("CrossMeasWtd")) {
        result.statement = directOrScaled(request, storedValues());
        result.busyMessage = progressPrefix + QStringLiteral("Loading Energy Impact data ...");
        result.resultType = QStringLiteral(" Direct");
    } else {
        result.outcome = ImpactStatement::Outcome::UnknownType;
        result.error = "Energy Impact Calculation Type not recognized: " + type;
        return result;
    }
    // Reached only by types that produced a statement, so each of them gets the log header here
    // and a new branch needs none of its own.
    result.statement.logHeader = sqlheader::energyImpacts(request.energyImpactID);
    return result;
}

// The warning is filled only by the OS variant with unreadable numbers; in the other cases the
// result is empty, for a missing impact ID too.
QString noticeOf(const ImpactStatement& statement) {
    return statement.outcome == ImpactStatement::Outcome::UnknownType ? statement.error : statement.warning;
}

// Callers must expect nullopt for a missing ID or an unknown type. A statement with a warning is
// still handed on, so the warning has to be fetched separately through noticeOf.
std::optional<BatchStatement> batchStatementOf(const ImpactStatement& statement) {
    if (statement.outcome != ImpactStatement::Outcome::Ready)
        return std::nullopt;
    return BatchStatement{statement.statement.sql(), statement.statement.paramValues()};
}

} // namespace vanto
