/*
 * Turns the current row of the catalog data set into the texts, hints and enabled flags that the
 * detail panels show. catalogPanelFor opens one RowReader, fills the simple fields itself and
 * passes the same reader to helpers for status, cost IDs and program costs, each writing its own
 * part of the panel. The column names read here are the output names of measureCatalogStatement,
 * so an alias changed there must be changed here too. The data set is only read.
 */
#include "browse/catalog_panel.h"

#include "model/hint_text.h"
#include "model/selection_options.h"

#include <QLocale>

namespace vanto {

namespace {

DetailField plain(const RowReader& row, const char* field) {
    return {row.text(field), {}, true};
}

QString shownDate(const RowReader& row, const char* field) {
    const QDate date = row.date(field);
    return date.isValid() ? formatShortDate(date) : QString();
}

// NULL stays blank while a stored zero is shown, so the two remain distinguishable: with a US
// English locale, 0 gives "0.00" and 1234.5 gives "1,234.50".
QString money(const RowReader& row, const char* field) {
    return row.isNull(field) ? QString() : QLocale().toString(row.number(field), 'f', 2);
}

struct CostPair {
    DetailField catalog;
    DetailField measure;
};

// Only the source named fills its field; the other one is cleared and disabled.
CostPair costFields(const QString& source, const RowReader& row, const char* impId, const char* impDesc,
                    const char* measId, const char* measDesc) {
    const DetailField off{{}, {}, false};
    if (source == QLatin1String("ImpSrc"))
        return {{row.text(impId), row.text(impDesc), true}, off};
    if (source == QLatin1String("MsrSrc"))
        return {off, {row.text(measId), row.text(measDesc), true}};
    // Reached for 'NoSrc' and for an unknown source: both fields are then empty and disabled.
    return {off, off};
}

// The status is compared exactly, including case. A status other than these two keeps the Normal
// look and gets no hint.
void fillStatus(CatalogPanel& panel, const RowReader& row) {
    panel.status.text = row.text("Status");
    if (panel.status.text == QLatin1String("Proposed")) {
        panel.statusLook = StatusLook::Review;
        panel.status.hint = "ReviewStatus: " + row.text("ReviewStatus");
    } else if (panel.status.text == QLatin1String("NotAvailable")) {
        panel.statusLook = StatusLook::Greyed;
    }
}

// The two sources are judged separately, so one row can show its measure cost from the catalog
// record and its standard cost from the measure.
void fillCostIds(CatalogPanel& panel, const RowReader& row) {
    const CostPair msr = costFields(row.text("MsrCostIDSrc"), row, "ImpMsrCostID", "ImpMsrCostDesc",
                                    "MeasMsrCostID", "MeasMsrCostDesc");
    const CostPair std = costFields(row.text("StdCostIDSrc"), row, "ImpStdCostID", "ImpStdCostDesc",
                                    "MeasStdCostID", "MeasStdCostDesc");
    panel.impMsrCostId = msr.catalog;
    panel.measMsrCostId = msr.measure;
    panel.impStdCostId = std.catalog;
    panel.measStdCostId = std.measure;
}

void fillProgramCosts(CatalogPanel& panel, const RowReader& row) {
    panel.progNonInc = money(row, "ProgNonInc$");
    panel.otherInc = money(row, "OtherInc$");
    panel.otherLab = money(row, "OtherLab$");
    panel.otherMat = money(row, "OtherMat$");
    panel.otherAdmin = money(row, "OtherAdmin$");
    panel.custReb = money(row, "CustReb$");
    panel.custOBF = money(row, "CustOBF$");
    panel.rpGen = money(row, "RPGen$");
    panel.rpLab = money(row, "RPLab$");
    panel.rpMat = money(row, "RPMat$");
}

} // namespace

QString measureIdHint(const QString& msrDesc, const QString& preTech, const QString& stdTech,
                      const QString& msrTech) {
    QString hint = msrDesc;
    const std::pair<const char*, const QString*> lines[] = {
        {"PreTech: ", &preTech}, {"StdTech: ", &stdTech}, {"MsrTech: ", &msrTech}};
    // Exactly 5 characters is still too short: "None" adds no line, "Boiler" with its 6 adds one.
    // The description comes first even when empty, and each added line brings its own leading line
    // break.
    for (const auto& [label, text] : lines)
        if (text->size() > 5)
            hint += '\n' + QString::fromLatin1(label) + *text;
    return hint;
}

CatalogPanel catalogPanelFor(const DataSet& catalog) {
    CatalogPanel panel;
    const RowReader row(catalog);
    if (!row.hasRow())
        return panel;
    panel.catalogId = {row.text("ImplementationID"), row.text("id"), true};
    panel.description = {row.text("Description"), "Comment: " + row.text("ReviewComment"), true};
    fillStatus(panel, row);
    // Only the text is set for the dates; hint and enabled flag keep the defaults of DetailField.
    panel.startDate.text = shownDate(row, "StartDate");
    panel.expiryDate.text = shownDate(row, "ExpiryDate");
    panel.delivType = plain(row, "DelivType");
    panel.measAppType = plain(row, "MeasAppType");
    panel.ntgId = plain(row, "NTG_ID");
    panel.gsiaId = plain(row, "GSIA_ID");
    panel.eulId = plain(row, "EUL_ID");
    panel.rulId = plain(row, "RUL_ID");
    panel.measureId = {row.text("MeasureID"),
                       measureIdHint(row.text("MsrDesc"), row.text("PreTechDesc"), row.text("StdTechDesc"),
                                     row.text("MsrTechDesc")),
                       true};
    fillCostIds(panel, row);
    panel.pa = plain(row, "PA");
    panel.source = {row.text("VersionSource"), row.text("SourceDesc"), true};
    const QString sourceDesc = row.text("SourceDesc");
    panel.sourceDesc = {sourceDesc, sourceDesc.size() > 5 ? sourceDesc : QString(), true};
    panel.costQualifier = plain(row, "CostQualifier");
    panel.measQualifier = plain(row, "MeasQualifier");
    fillProgramCosts(panel, row);
    return panel;
}

DetailField catalogCommentFor(const DataSet& catalog, CatalogComment choice) {
    // Indexed by the value of CatalogComment, so the order must match the enum: Review is 1 and
    // picks "ReviewComment". A new choice needs an entry at the same position.
    static const char* const fields[] = {"Comment", "ReviewComment", "CEVComment"};
    const QString text = RowReader(catalog).text(fields[static_cast<int>(choice)]);
    return {text, CommentHint(text), true};
}

} // namespace vanto
