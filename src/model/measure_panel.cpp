/*
 * Turns the current row of the measure data set into the texts, hints and enabled states of the
 * detail panels, and turns a filled panel into the request for the energy-impact query. One
 * MeasurePanel passes through a chain of fill steps whose order matters, because later steps read
 * what earlier ones wrote: the qualifier group decides the qualifier box, and the calculation type
 * and technology values decide the scale factors. The chosen qualifier's ID, version and dates are
 * laid over the measure's own, both during the first fill and when applyQualifier is called again.
 */
#include "model/measure_panel.h"

#include "db/dataset.h"
#include "model/hint_text.h"
#include "model/selection_options.h"

namespace vanto {

namespace {

constexpr int kMeasureHintLineLength = 80;

const QString kLocalMeasure = QStringLiteral("LocalMeasure");
// Stands in for the technology cost IDs until overwriteTechCostIds finds an ID on the measure
// itself.
const QString kNotAvailable = QStringLiteral("not available");

// The braces give text, hint and enabled state in that order, so this field is enabled and has no
// hint.
DetailField plain(const RowReader& row, const char* field) {
    return {row.text(field), {}, true};
}

DetailField selfHinted(const QString& text) {
    return {text, text, true};
}

// An invalid date, which stands for an open start or expiry, shows as an empty text.
QString shownDate(const QDate& date) {
    return date.isValid() ? formatShortDate(date) : QString();
}

// A case-sensitive substring test: "Scaled" and "ScaledDirectIE" pass, while "Standard",
// "CrossMeasWtd" and "DirectIE" do not.
bool isScaled(const QString& calcType) {
    return calcType.contains(QLatin1String("Scale"));
}

// A baseline technology that is not given shows "na" with a hint saying so.
DetailField baselineTech(const QString& id, const char* missingHint) {
    // The text "NULL" counts as missing just like an empty ID. The "na" returned here is also what
    // fillDatabaseScales tests for later.
    if (id.isEmpty() || id == QLatin1String("NULL"))
        return {kNotApplicable, QString::fromLatin1(missingHint), true};
    return selfHinted(id);
}

void fillGeneral(MeasurePanel& panel, const RowReader& row) {
    panel.techBased = row.boolean("TechBased");
    panel.status = row.text("Status");
    panel.localMeasure = panel.status == kLocalMeasure;
    const QString description = row.text("Description");
    panel.description = {description, WrapHintText(description, kMeasureHintLineLength), true};
    panel.measureId = plain(row, "MeasureID");
    panel.source = plain(row, "VersionSource");
    panel.pa = plain(row, "PA");
    panel.sourceDesc = plain(row, "SourceDesc");
    panel.sat = plain(row, "SupportedAppType");
    panel.qualVersion = plain(row, "Version");
    panel.startDate.text = shownDate(row.date("StartDate"));
    panel.expiryDate.text = shownDate(row.date("ExpiryDate"));
    const QString group = row.text("MeasQualifierGroup");
    // An empty group is stored as "None", the value fillQualifierBox compares with to decide
    // whether the measure has qualifiers.
    panel.qualifierGroup.text = group.isEmpty() ? kNoQualifierGroup : group;
}

// Needs the qualifier group from fillGeneral. It sets up the box and its selection; the details of
// the selected qualifier are filled in later by applyQualifier.
void fillQualifierBox(MeasurePanel& panel, const RowReader& row, DataSet& qualifiers,
                      const PreferredQualifiers& preferred) {
    QualifierBox& box = panel.qualifiers;
    box.visible = panel.qualifierGroup.text != kNoQualifierGroup;
    if (!box.visible) {
        box.stripLabel = kNoQualifierStripLabel;
        box.groupEnabled = false;
        box.qualifier = {kNoQualifierGroup, kNoQualifierHint, false};
        box.versionLabel = QStringLiteral("Version:");
        // The single item "None" is selected, so selectedQualifier() returns "None" and that text
        // reaches the impact request as its qualifier.
        box.items = QStringList{kNoQualifierGroup};
        box.selected = 0;
        panel.qualifierGroup.enabled = false;
        return;
    }
    box.stripLabel = kQualifierStripLabel;
    box.groupEnabled = true;
    box.qualifier.enabled = true;
    box.versionLabel = QStringLiteral("Qual Ver:");
    box.versionHint = kQualifierVersionHint;
    // With the data set closed the list stays empty, so there is no selection and
    // selectedQualifier() returns an empty text.
    if (qualifiers.isOpen()) {
        // The group filter has to be set first, since the next call walks the records of the data
        // set without looking at their group.
        filterQualifiers(qualifiers, panel.qualifierGroup.text);
        box.items = overlappingQualifiers(qualifiers, {row.date("StartDate"), row.date("ExpiryDate")});
    }
    box.loadImpactsVisible = box.items.size() > 1;
    box.selected = preferred.pick(box.items);
}

void fillDescriptions(MeasurePanel& panel, const RowReader& row) {
    const std::pair<DetailField*, const char*> descriptions[] = {
        {&panel.preDesc, "PreDesc"}, {&panel.stdDesc, "StdDesc"}, {&panel.measDesc, "MeasDesc"}};
    for (const auto& [field, name] : descriptions) {
        const QString text = row.text(name);
        *field = {text, descriptionHint(text), true};
    }
    panel.eulId = plain(row, "EUL_ID");
    panel.rulId = plain(row, "RUL_ID");
    panel.measCostId = selfHinted(row.text("MeasCostID"));
    panel.stdCostId = selfHinted(row.text("StdCostID"));
    panel.enImpCalcType = plain(row, "EnImpCalcType");
    // This is the measure's own impact ID; applyQualifier may replace it, so it has to be written
    // before that call.
    panel.energyImpactId = plain(row, "EnergyImpactID");
}

void setScaleFields(TechnologyPanel& tech, const QString& text) {
    for (QString* field : {&tech.msScaleBas, &tech.msScaleVal, &tech.exScaleBas, &tech.exScaleVal,
                           &tech.cdScaleBas, &tech.cdScaleVal})
        *field = text;
}

// The measure's technology scale values; a baseline that is not given shows "na".
void fillDatabaseScales(TechnologyPanel& tech, const RowReader& row) {
    tech.msScaleBas = row.text("MsScaleBas");
    tech.msScaleVal = row.text("MsScaleVal");
    // Relies on baselineTech having already put "na" into the technology IDs; testing before that
    // would miss an absent baseline.
    const bool noPre = tech.preTechId.text == kNotApplicable;
    tech.exScaleBas = noPre ? kNotApplicable : row.text("ExScaleBas");
    tech.exScaleVal = noPre ? kNotApplicable : row.text("ExScaleVal");
    const bool noStd = tech.stdTechId.text == kNotApplicable;
    tech.cdScaleBas = noStd ? kNotApplicable : row.text("CdScaleBas");
    tech.cdScaleVal = noStd ? kNotApplicable : row.text("CdScaleVal");
}

void fillTechnology(MeasurePanel& panel, const RowReader& row) {
    TechnologyPanel& tech = panel.tech;
    // Without a technology basis every ID, code and scale text reads "na", and the row's
    // technology columns are not read.
    if (!panel.techBased) {
        const DetailField na{kNotApplicable, {}, true};
        tech.enabled = false;
        tech.msrTechId = tech.preTechId = tech.stdTechId = tech.msrCostId = tech.stdCostId = na;
        tech.lookupVisible = false;
        tech.msrEulCode = tech.preEulCode = kNotApplicable;
        setScaleFields(tech, kNotApplicable);
        return;
    }
    const bool scaled = isScaled(panel.enImpCalcType.text);
    tech.enabled = true;
    tech.msrTechId = selfHinted(row.text("MeasTechID"));
    tech.preTechId = baselineTech(row.text("PreTechID"), "no Pre-Existing technology specified");
    tech.stdTechId = baselineTech(row.text("StdTechID"), "no Code/Standard technology specified");
    tech.lookupVisible = panel.localMeasure;
    // A local measure takes no scale values or EUL codes from the row. When scaled, its six scale
    // texts start empty; otherwise they read "na".
    if (panel.localMeasure) {
        setScaleFields(tech, scaled ? QString() : kNotApplicable);
    } else {
        tech.msrEulCode = row.text("MsrEULCode");
        tech.preEulCode = row.text("PreEULCode");
        if (scaled)
            fillDatabaseScales(tech, row);
        else
            setScaleFields(tech, kNotApplicable);
    }
    tech.msrCostId = {kNotAvailable, {}, true};
    tech.stdCostId = {kNotAvailable, {}, true};
}

// Whatever the technology basis, the measure's own cost IDs are shown when they are given.
void overwriteTechCostIds(MeasurePanel& panel) {
    // Texts of three characters or fewer, such as an empty one or "na", do not count as a cost ID
    // and leave the technology field as it is. Just the text is replaced, not the hint.
    if (panel.measCostId.text.size() > 3)
        panel.tech.msrCostId.text = panel.measCostId.text;
    if (panel.stdCostId.text.size() > 3)
        panel.tech.stdCostId.text = panel.stdCostId.text;
}

// Runs after fillTechnology, because the scale values it hands to measureScaleFactors are the
// texts of the technology panel.
void fillScale(MeasurePanel& panel, const RowReader& row, bool addMeasureGranted) {
    const bool scaled = isScaled(panel.enImpCalcType.text);
    panel.impScaleBasis = row.text("ImpScaleBasis");
    // The shown basis reads "none" for an unscaled type, while impScaleBasis keeps the row's value
    // for the impact request.
    panel.scaleBasis = scaled ? panel.impScaleBasis : QStringLiteral("none");
    MeasureScaleInputs in;
    in.enImpCalcType = panel.enImpCalcType.text;
    in.impScaleBasis = panel.impScaleBasis;
    in.techBased = panel.techBased;
    in.localMeasure = panel.localMeasure;
    in.msrScaleVal = panel.tech.msScaleVal;
    in.stdScaleVal = panel.tech.cdScaleVal;
    in.preScaleVal = panel.tech.exScaleVal;
    // The measure row's own baseline scale values go along with those of the technology panel;
    // measureScaleFactors gets both.
    in.stdScaleValField = row.text("StdScaleVal");
    in.preScaleValField = row.text("PreScaleVal");
    panel.scale = measureScaleFactors(in);
    panel.codeStdScale = {scaleFactorText(panel.scale.codeStd), scaleFactorHint(panel.scale.codeStd), true};
    panel.preScale = {scaleFactorText(panel.scale.preExisting), scaleFactorHint(panel.scale.preExisting),
                      true};
    // Creating a scaled measure takes all three: a scaled calculation type, the granted right to
    // add measures, and a technology basis.
    panel.createScaledEnabled = scaled && addMeasureGranted && panel.techBased;
}

void fillWeightsAndIE(MeasurePanel& panel, const RowReader& row) {
    const QString group = row.text("WeightGroupID");
    panel.weightGroup.text = group.isEmpty() ? kNotApplicable : group;
    // The table name is kept for the impact request even when the field below shows "na".
    panel.ieTableName = row.text("IETableName");
    // The substring "DirectIE" matches both "DirectIE" and "ScaledDirectIE".
    panel.ieTable.text =
        panel.enImpCalcType.text.contains(QLatin1String("DirectIE")) ? panel.ieTableName : kNotApplicable;
}

} // namespace

QString descriptionHint(const QString& text) {
    return text.size() > 3 ? WrapHintText(text, kMeasureHintLineLength) : QString();
}

MeasurePanel measurePanelFor(const DataSet& measures, DataSet& qualifiers,
                             const PreferredQualifiers& preferred, bool addMeasureGranted) {
    MeasurePanel panel;
    const RowReader row(measures);
    // Without a current row the caller gets a default panel: no qualifier box, no selection and
    // empty texts.
    if (!row.hasRow())
        return panel;
    fillGeneral(panel, row);
    fillQualifierBox(panel, row, qualifiers, preferred);
    fillDescriptions(panel, row);
    // Has to follow fillGeneral and fillDescriptions, which would otherwise overwrite the
    // qualifier's version, dates and impact ID with the measure's. The expiry is passed as a date
    // because the panel holds it just as text.
    if (panel.qualifiers.visible && qualifiers.isOpen())
        applyQualifier(panel, qualifiers, panel.qualifiers.selectedQualifier(), row.date("ExpiryDate"));
    fillTechnology(panel, row);
    // Comes after fillTechnology, which sets both technology cost fields to a placeholder and
    // would undo this step.
    overwriteTechCostIds(panel);
    fillScale(panel, row, addMeasureGranted);
    fillWeightsAndIE(panel, row);
    return panel;
}

void applyQualifier(MeasurePanel& panel, DataSet& qualifiers, const QString& qualifier,
                    const QDate& measureExpiry) {
    panel.qualifiers.qualifier.text = qualifier;
    const QualifierDetails details = findQualifier(qualifiers, qualifier);
    // An unknown qualifier leaves the start and expiry dates as they were.
    if (!details.found) {
        panel.energyImpactId.text = kUnknownQualifier;
        panel.qualVersion.text = kUnknownQualifier;
        panel.qualifiers.qualifier.hint = kUnknownQualifier;
        return;
    }
    // An empty ID or version, or an invalid start date, leaves the shown value in place.
    if (!details.energyImpactId.isEmpty())
        panel.energyImpactId.text = details.energyImpactId;
    if (!details.version.isEmpty())
        panel.qualVersion.text = details.version;
    if (details.startDate.isValid())
        panel.startDate.text = shownDate(details.startDate);
    // Compares with the measure's own expiry, not the text shown, so an earlier choice does not
    // shorten the next one. A qualifier ending 30 June under a measure ending 31 December shows 30
    // June.
    panel.expiryDate.text = shownDate(earlierExpiry(details.qualifierExpiry, measureExpiry));
    panel.qualifiers.qualifier.hint = details.description;
}

DetailField measureCommentFor(const DataSet& measures, bool reviewComment) {
    const RowReader row(measures);
    if (reviewComment)
        return {row.text("ReviewComment"), {}, true};
    const QString comment = row.text("Comment");
    return {comment, descriptionHint(comment), true};
}

// Reads the panel as it stands, so after applyQualifier the impact ID and version are those of the
// chosen qualifier. Scale factors come as numbers from panel.scale, not from their displayed
// texts.
ImpactRequest impactRequestFor(const MeasurePanel& panel, const SelectionOptions& options) {
    ImpactRequest request;
    request.measureID = panel.measureId.text;
    request.qualifier = panel.qualifiers.selectedQualifier();
    request.energyImpactID = panel.energyImpactId.text;
    request.version = panel.qualVersion.text;
    request.measurePA = panel.pa.text;
    request.enImpCalcType = panel.enImpCalcType.text;
    request.ieTableName = panel.ieTableName;
    request.impScaleBasis = panel.impScaleBasis;
    request.measScaleValue = panel.tech.msScaleVal;
    request.preScale = panel.scale.preExisting;
    request.codeScale = panel.scale.codeStd;
    request.options = options;
    return request;
}

} // namespace vanto
