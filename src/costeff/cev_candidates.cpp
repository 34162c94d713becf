/*
 * Matches wanted key values and a period against tables of impact, cost, NTG, GSIA and EUL
 * records, and works out a unit cost from a cost record. Each Find function passes its own key
 * test to one shared search, which drops records outside the period and prefers the fit that leans
 * least on wildcards. The result is an index into the table handed in, or nothing when no record
 * fits. The code also cuts a catalog's lifetime into the periods used for matching. No state is
 * kept between calls.
 */
#include "costeff/cev_candidates.h"

#include <algorithm>
#include <cmath>

namespace vanto {

namespace {

// Whether the candidate's key value serves the wanted one, counting the wildcards it used.
bool keyFits(const QString& candidate, const QString& wanted, int& anyCount) {
    // The wildcard is tested first, so a wildcard candidate costs one point even when the wanted
    // value is the wildcard too.
    if (candidate == kAny) {
        ++anyCount;
        return true;
    }
    return candidate == wanted;
}

// An "Ex" candidate covers each wanted vintage except "New". It is scored like a wildcard, so a
// record naming the exact vintage wins over it.
bool vintageFits(const QString& candidate, const QString& wanted, int& anyCount) {
    if (candidate == QLatin1String("Ex") && wanted != QLatin1String("New")) {
        ++anyCount;
        return true;
    }
    return keyFits(candidate, wanted, anyCount);
}

// The earliest candidate with the fewest wildcards among those `fits` accepts; `fits` returns the
// wildcard count or -1.
template <typename Record, typename Fits>
std::optional<std::size_t> bestMatch(const std::vector<Record>& table, const CevPeriod& period, Fits fits,
                                     const CevSubset* subset = nullptr) {
    std::optional<std::size_t> best;
    int bestAny = 0;
    const std::size_t n = subset ? subset->size() : table.size();
    for (std::size_t k = 0; k < n; ++k) {
        // With a subset, k walks a list of table positions. The result is still a position in the
        // full table, so callers must not use it to index the subset.
        const std::size_t i = subset ? (*subset)[k] : k;
        if (!appliesDuring(table[i].period, period))
            continue;
        const int any = fits(table[i]);
        if (any < 0)
            continue;
        // The strict comparison keeps the earlier record on a tie: with counts 2, 1, 1 the second
        // record wins.
        if (!best || any < bestAny) {
            best = i;
            bestAny = any;
        }
    }
    return best;
}

double notBelowZero(double value) {
    return value < 0 ? 0 : value;
}

} // namespace

// Same test as keyFits without the score, for a plain yes or no.
bool cevKeyFits(const QString& candidate, const QString& wanted) {
    return candidate == kAny || candidate == wanted;
}

bool cevVintageFits(const QString& candidate, const QString& wanted) {
    return (candidate == QLatin1String("Ex") && wanted != QLatin1String("New")) ||
           cevKeyFits(candidate, wanted);
}

// An empty qualifier on the candidate fits whatever is wanted, the same rule FindCostMatch applies
// by reading empty as the wildcard.
bool cevCostQualifierFits(const QString& candidate, const QString& wanted) {
    return candidate.isEmpty() || cevKeyFits(candidate, wanted);
}

// An invalid date means that side is open. Both comparisons are strict, so a candidate starting on
// the very day the row expires does not apply.
bool appliesDuring(const CevPeriod& candidate, const CevPeriod& row) {
    const bool endsAfterStart =
        !row.expiry.isValid() || !candidate.start.isValid() || row.expiry > candidate.start;
    const bool startsBeforeExpiry =
        !row.start.isValid() || !candidate.expiry.isValid() || row.start < candidate.expiry;
    return endsAfterStart && startsBeforeExpiry;
}

std::vector<CevPeriod> cevPeriods(QList<QDate> startDates, const QDate& catalogStart,
                                  const QDate& catalogExpiry) {
    // Sorting must come first: unique only drops adjacent duplicates, and closing each period
    // below relies on ascending dates.
    std::sort(startDates.begin(), startDates.end());
    startDates.erase(std::unique(startDates.begin(), startDates.end()), startDates.end());
    std::vector<CevPeriod> periods;
    for (const QDate& date : startDates) {
        if (!date.isValid() || (catalogStart.isValid() && date < catalogStart))
            continue;
        // Each new start closes the previous period on the day before; only the last one keeps the
        // catalog expiry. Starts of 1 January and 1 July give 1 January to 30 June, then 1 July to
        // the catalog expiry.
        if (!periods.empty())
            periods.back().expiry = date.addDays(-1);
        periods.push_back({date, catalogExpiry});
    }
    return periods;
}

std::optional<std::size_t> FindEnergyImpactMatch(const std::vector<CevImpact>& table, const QString& pa,
                                                 const QString& bldg, const QString& hvac, const QString& loc,
                                                 const QString& vint, const CevPeriod& period,
                                                 const CevSubset* subset) {
    return bestMatch(
        table, period,
        [&](const CevImpact& c) {
            int any = 0;
            // A wanted PA of kAny accepts records of whichever PA. keyFits runs first so that a
            // wildcard record still gets its point, which lets a record with a specific PA win
            // over it.
            const bool paFits = keyFits(c.PA, pa, any) || pa == kAny;
            const bool fits = paFits && keyFits(c.Bldg, bldg, any) && keyFits(c.Vint, vint, any) &&
                              keyFits(c.Loc, loc, any) && keyFits(c.HVAC, hvac, any);
            return fits ? any : -1;
        },
        subset);
}

std::optional<std::size_t> FindCostMatch(const std::vector<CevCost>& table, const QString& pa,
                                         const QString& bldg, const QString& costId, const QString& costQual,
                                         const QString& loc, const QString& vint, const CevPeriod& period,
                                         const CevSubset* subset) {
    // A record without a cost qualifier serves every qualifier.
    return bestMatch(
        table, period,
        [&](const CevCost& c) {
            int any = 0;
            // CostID must match exactly and has no wildcard. Vintage goes through vintageFits
            // here, so "Ex" records can serve other vintages, unlike in the other Find functions.
            const bool fits = c.CostID == costId && keyFits(c.PA, pa, any) && keyFits(c.Bldg, bldg, any) &&
                              vintageFits(c.Vint, vint, any) && keyFits(c.Loc, loc, any) &&
                              keyFits(c.CQual.isEmpty() ? kAny : c.CQual, costQual, any);
            return fits ? any : -1;
        },
        subset);
}

std::optional<std::size_t> FindNTGMatch(const std::vector<CevNTG>& table, const QString& bldg,
                                        const QString& vint, const CevPeriod& period) {
    return bestMatch(table, period, [&](const CevNTG& c) {
        int any = 0;
        return keyFits(c.Bldg, bldg, any) && keyFits(c.Vint, vint, any) ? any : -1;
    });
}

std::optional<std::size_t> FindGSIAMatch(const std::vector<CevGSIA>& table, const QString& pa,
                                         const QString& bldg, const QString& vint, const CevPeriod& period) {
    return bestMatch(table, period, [&](const CevGSIA& c) {
        int any = 0;
        return keyFits(c.PA, pa, any) && keyFits(c.Bldg, bldg, any) && keyFits(c.Vint, vint, any) ? any : -1;
    });
}

std::optional<std::size_t> FindEULMatch(const std::vector<CevEUL>& table, const QString& eulId,
                                        const QString& bldg, const QString& loc, const CevPeriod& period) {
    return bestMatch(table, period, [&](const CevEUL& c) {
        int any = 0;
        // EULID has to be equal and adds nothing to the score; only building type and location may
        // fall back to the wildcard.
        return c.EULID == eulId && keyFits(c.Bldg, bldg, any) && keyFits(c.Loc, loc, any) ? any : -1;
    });
}

// Reads "material,labor", so "1.5,2" gives 1.5 and 2; further parts are ignored. One part that is
// not a number makes the whole result empty, which CalcUnitCost passes on as no cost.
std::optional<CevMultipliers> parseCostMultipliers(const QString& text) {
    if (text.trimmed().isEmpty())
        return CevMultipliers{};
    const QStringList parts = text.split(QLatin1Char(','));
    auto part = [&](int i) -> std::optional<double> {
        if (i >= parts.size() || parts[i].trimmed().isEmpty())
            return 0.0;
        bool ok = false;
        const double value = parts[i].trimmed().toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    const auto material = part(0);
    const auto labor = part(1);
    if (!material || !labor)
        return std::nullopt;
    return CevMultipliers{*material, *labor};
}

std::optional<double> CalcUnitCost(const CevCost& cost) {
    double rate = 0;
    // A blank labor rate counts as 0, so installation hours then add nothing, while a rate that is
    // not a number yields no cost at all.
    if (!cost.LabRat.trimmed().isEmpty()) {
        bool ok = false;
        rate = cost.LabRat.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto multipliers = parseCostMultipliers(cost.CostAdj);
    if (!multipliers)
        return std::nullopt;
    // Gen is left unadjusted, and negative amounts count as 0. With Gen 10, Matl 20, Labor 5,
    // InHrs 2, a rate of 30 and multipliers 1.5 and 2, the cost is 10 + 30 + (5 + 60) * 2 = 170.
    const double unit = notBelowZero(cost.Gen) + notBelowZero(cost.Matl) * multipliers->material +
                        (notBelowZero(cost.Labor) + notBelowZero(cost.InHrs) * rate) * multipliers->labor;
    return roundTo2(unit);
}

// Halves round away from zero, as std::round does: 2.678 becomes 2.68.
double roundTo2(double value) {
    return std::round(value * 100.0) / 100.0;
}

} // namespace vanto
