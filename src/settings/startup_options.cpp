#include "settings/startup_options.h"

#include "settings/settings.h"

namespace vanto {

namespace {

const QDate fullStart{2013, 1, 1};
const QDate fullEnd{2020, 1, 1};

QDate periodEnd(const std::array<bool, 5>& c) {
    if (c[4])
        return {2020, 1, 1};
    if (c[3])
        return {2017, 12, 31};
    if (c[2])
        return {2016, 12, 31};
    if (c[1])
        return {2015, 12, 31};
    if (c[0])
        return {2014, 12, 31};
    return fullEnd;
}

QDate periodStart(const std::array<bool, 5>& c) {
    static const std::array<QDate, 5> starts{QDate{2013, 1, 1}, QDate{2015, 1, 1}, QDate{2016, 1, 1},
                                             QDate{2017, 1, 1}, QDate{2018, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        if (c[i])
            return starts[i];
    }
    return fullStart;
}

// The state a box takes when the dialog is filled from the loaded period.
std::array<bool, 5> boxesForPeriod(const Period& p) {
    return {p.start<QDate(2014, 12, 31), p.start<QDate(2016, 1, 1) && p.end> QDate(2015, 1, 1),
                    p.start<QDate(2017, 1, 1) && p.end> QDate(2016, 1, 1),
                    p.start<QDate(2018, 1, 1) && p.end> QDate(2017, 1, 1), p.end>
                QDate(2018, 1, 1)};
}

} // namespace

Period applyVintageRule(VintageBoxes& boxes) {
    const Period period{periodStart(boxes.checked), periodEnd(boxes.checked)};
    int first = 0;
    int last = 6;
    for (int n = 1; n <= 5; ++n) {
        if (boxes.checked[n - 1]) {
            first = first == 0 ? n : first;
            last = n;
        }
    }
    for (int k = 2; k <= 4; ++k) {
        const bool enabled = first > k - 1 || last < k + 1;
        boxes.enabled[k - 1] = enabled;
        if (!enabled)
            boxes.checked[k - 1] = true;
    }
    return period;
}

std::optional<Period> clickVintageBox(VintageBoxes& boxes, int index) {
    if (index < 0 || index > 4 || !boxes.enabled[index])
        return std::nullopt;
    boxes.checked[index] = !boxes.checked[index];
    return applyVintageRule(boxes);
}

bool validDatesOnFill(const SelectionOptions& loaded) {
    return loaded.validDates || loaded.startDate > fullStart || loaded.endDate < fullEnd;
}

VintageFill fillVintageBoxes(const Period& loaded) {
    VintageFill fill{{}, loaded};
    const std::array<bool, 5> wanted = boxesForPeriod(loaded);
    if (wanted == fill.boxes.checked)
        return fill;
    // All boxes take their state before the rule runs: setting them one by one would let the rule
    // re-check a middle box that a later box clears, widening the loaded period.
    fill.boxes.checked = wanted;
    fill.period = applyVintageRule(fill.boxes);
    return fill;
}

void DatabaseBoxes::setOfficial(bool checked) {
    official = checked;
    preliminary = !checked;
    proposed = !checked;
}

void DatabaseBoxes::setPreliminary(bool checked) {
    preliminary = checked;
    official = !checked;
    proposed = checked;
}

void takeStartupChoices(const StartupChoices& c, SelectionOptions& o, CustomTabs& custom) {
    o.startDate = c.period.start;
    o.endDate = c.period.end;
    o.proposed = c.proposed;
    o.srcNonTARN = c.nonTARN;
    o.pge = c.pge;
    o.sce = c.sce;
    o.scg = c.scg;
    o.sdg = c.sdg;
    o.paOther = c.paOther;
    o.recomputeAllPAs();
    o.notAvailable = false;
    o.statusOther = false;
    o.basis = false;
    o.measTypeOther = false;
    custom[MainTab::Implementations] = c.nonTARN;
}

void resetOptionsToDefaults(OptionsState& s) {
    s.fontSize = FontSize::Medium;
    s.tabMode = TabMode::Standard;
    SelectionOptions& o = s.selection;
    o.standard = true;
    o.component = o.basis = o.measTypeOther = false;
    o.available = o.proposed = true;
    o.notAvailable = o.statusOther = false;
    o.pge = o.sce = o.sdg = o.scg = o.paOther = true;
    o.srcTARN = o.srcNonTARN = true;
    o.validDates = false;
    o.allVintages = false;
    o.allHVAC = false;
    o.showEverything = false;
    o.recomputeAllPAs();
}

void setShowEverything(OptionsState& s) {
    s.fontSize = FontSize::Medium;
    s.tabMode = TabMode::All;
    SelectionOptions& o = s.selection;
    o.standard = o.component = o.basis = o.measTypeOther = true;
    o.available = o.proposed = o.notAvailable = o.statusOther = true;
    o.pge = o.sce = o.sdg = o.scg = o.paOther = true;
    o.srcTARN = o.srcNonTARN = true;
    o.validDates = false;
    o.allVintages = true;
    o.allHVAC = true;
    o.showEverything = true;
    o.recomputeAllPAs();
}

LayoutDecision decideSavedLayouts(const QString& lastVersion, bool cleanShutdown, bool ignorePrefs,
                                  bool firstStart) {
    if (lastVersion == programVersion && cleanShutdown && !ignorePrefs)
        return {true, {}};
    if (firstStart)
        return {false, {}};
    if (!cleanShutdown)
        return {false, notClosedMessage};
    return {false, ignorePrefs ? QString() : otherVersionMessage};
}

QString programCaption(const QString& dbComment, const SelectionOptions& o) {
    QString caption = QStringLiteral("VANTO v.") + programVersion + " (" + dbComment + ")" + " options: ";
    if (o.srcNonTARN && o.proposed)
        caption += "include Non-TARN and Proposed data; ";
    else if (o.proposed)
        caption += "include Proposed data; ";
    else if (o.srcNonTARN)
        caption += "include Non-TARN data; ";
    return caption + formatShortDate(o.startDate) + " - " + formatShortDate(o.endDate);
}

} // namespace vanto
