/*
 * Copies the catalog data set's current row into an IMPdata, reading it by field name through one
 * RowReader. Plain texts are trimmed on the way and dates become display strings. Each of the two
 * cost IDs is picked from one of two columns by the value of a third.
 */
#include "costeff/cev_catalog_record.h"

#include "model/catalog_row.h"
#include "model/selection_options.h"

namespace vanto {

namespace {

QString shownDate(const RowReader& row, const char* field) {
    const QDate date = row.date(field);
    return date.isValid() ? formatShortDate(date) : QString();
}

// The catalog's own cost ID or the one linked from its measure, as the source field says.
QString costId(const RowReader& row, const char* source, const char* catalogField, const char* measureField) {
    // The match is case-sensitive, and a source other than the two names below leaves the ID
    // empty.
    const QString from = row.text(source);
    QString id;
    if (from == QLatin1String("ImpSrc"))
        id = row.text(catalogField);
    else if (from == QLatin1String("MsrSrc"))
        id = row.text(measureField);
    // Trimming comes before the comparison, so " none " also ends up as an empty ID.
    id = id.trimmed();
    return id.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 ? QString() : id;
}

} // namespace

IMPdata impDataFor(const DataSet& catalog) {
    const RowReader row(catalog);
    IMPdata imp;
    // Without a row the record goes back as constructed, before a field is read.
    if (!row.hasRow())
        return imp;
    auto text = [&](const char* field) { return row.text(field).trimmed(); };
    imp.ImpID = text("ImplementationID");
    imp.ImpPA = text("PA");
    imp.StartDateStr = shownDate(row, "StartDate");
    imp.ExpiryDateStr = shownDate(row, "ExpiryDate");
    imp.DelivType = text("DelivType");
    imp.MeasAppType = text("MeasAppType");
    imp.MeasureID = text("MeasureID");
    imp.MeasQual = text("MeasQualifier");
    imp.NTG_ID = text("NTG_ID");
    imp.GSIA_ID = text("GSIA_ID");
    imp.MsrCostID = costId(row, "MsrCostIDSrc", "ImpMsrCostID", "MeasMsrCostID");
    imp.StdCostID = costId(row, "StdCostIDSrc", "ImpStdCostID", "MeasStdCostID");
    imp.CostQual = text("CostQualifier");
    imp.EUL_ID = text("EUL_ID");
    imp.RUL_ID = text("RUL_ID");
    imp.ImpKey = text("id");
    imp.Source = text("VersionSource");
    return imp;
}

} // namespace vanto
