/*
 * Answers what a support table says about one value. A field is first turned into a request naming
 * table and columns; the look-up then finds the table's entry in the list, runs the SQL stored
 * there and words the result from the row it locates. The list stays open between look-ups, while
 * the table data set is reloaded by each look-up that finds its entry.
 */
#include "model/support_lookup.h"

#include "db/read_only.h"
#include "model/catalog_row.h"

#include <QStringList>

namespace vanto {

namespace {

struct LookupColumns {
    const char* table;
    const char* findCol;
    const char* resCol;
    const char* descCol;
};

// EUL and RUL both search EUL_ID in the table EUL and differ only in the column reported, EUL_Yrs
// or RUL_Yrs.
LookupColumns columnsOf(SupportLookupField field) {
    switch (field) {
    case SupportLookupField::DeliveryType:
        return {"DeliveryType", "DeliveryType", "na", "DeliveryTypeDesc"};
    case SupportLookupField::MeasAppType:
        return {"MeasAppType", "MeasAppType", "na", "MeasAppTypeDesc"};
    case SupportLookupField::PA:
        return {"PA", "PA", "na", "PADesc"};
    case SupportLookupField::NTG:
        return {"NTG", "NTG", "NTGR_kWh", "NTG_Measure_Type"};
    case SupportLookupField::GSIA:
        return {"GSIA", "GSIA_ID", "GSIAValue", "Description"};
    case SupportLookupField::EUL:
        return {"EUL", "EUL_ID", "EUL_Yrs", "Description"};
    case SupportLookupField::RUL:
        return {"EUL", "EUL_ID", "RUL_Yrs", "Description"};
    case SupportLookupField::CatalogQualifier:
    case SupportLookupField::QualifierGroup:
        return {"MeasQual", "MeasQualifierGroup", "filter", "Comment"};
    case SupportLookupField::SAT:
        return {"SupportedAppType", "SupportedAppType", "na", "SupportedAppTypeDesc"};
    case SupportLookupField::EnergyImpactType:
        return {"MeasImpactCalcType", "MeasImpactCalcType", "na", "MeasImpactCalcDesc"};
    case SupportLookupField::NormUnit:
        return {"NormUnit", "NormUnit", "na", "NormUnitDesc"};
    case SupportLookupField::BldgHVAC:
        return {"BldgHVAC", "BldgHVAC", "na", "BldgHVACDesc"};
    case SupportLookupField::ImpactQualifier:
        return {"MeasQualDesc", "MeasQualifier", "na", "MeasQualifierDesc"};
    }
    // Each enumerator returns above, so only a value from outside the enumeration gets here.
    return {"", "", "na", ""};
}

// Reads the current record, so the table must be positioned first; a missing column or no current
// record gives an empty string, and the message is still built.
QString valueOf(const DataSet& table, const QString& field) {
    const int column = table.fieldIndex(field);
    const int record = table.currentRecord();
    return column < 0 || record < 0 ? QString() : table.asString(record, column);
}

} // namespace

SupportLookupRequest supportLookupFor(SupportLookupField field, const QString& value) {
    const LookupColumns c = columnsOf(field);
    SupportLookupRequest request;
    request.tableName = QString::fromLatin1(c.table);
    request.findCol = QString::fromLatin1(c.findCol);
    request.findVal = value;
    request.descCol = QString::fromLatin1(c.descCol);
    request.resCol = QString::fromLatin1(c.resCol);
    return request;
}

QString supportTableNotFoundMessage(const QString& tableName) {
    return "Support Table: " + tableName + " not found.";
}

QString supportRecordNotFoundMessage(const SupportLookupRequest& request) {
    return "Record for " + request.findCol + ":" + request.findVal +
           " not found in support table: " + request.tableName + ".";
}

SupportLookup::SupportLookup(Connection* connection) : m_list(connection), m_table(connection) {}

// An open list is reused, so changes to it show only after resetList().
void SupportLookup::openList() {
    if (m_list.isOpen())
        return;
    m_list.setSql(QStringLiteral(
        "SELECT \"Label\", \"TableName\", \"SQL\", \"Group\" FROM spt.\"SupportTables\" ORDER BY \"Group\", "
        "\"Order\" DESC"));
    m_list.open();
}

SupportLookupOutcome SupportLookup::find(const SupportLookupRequest& request) {
    openList();
    SupportLookupOutcome outcome;
    outcome.showMessage = !request.quiet;
    // A miss returns before m_table is touched: the kind keeps its default, TableNotListed, and
    // table() still holds the previous look-up.
    if (!m_list.locate(QStringLiteral("TableName"), request.tableName)) {
        outcome.message = supportTableNotFoundMessage(request.tableName);
        return outcome;
    }
    const RowReader entry(m_list);
    m_table.close();
    // Turned off before the new statement, since the filter of an earlier look-up tests a column
    // number and a value chosen for that look-up's table.
    m_table.setFiltered(false);
    m_table.setSql(entry.text("SQL"));
    openReadOnly(m_table);
    return recordOutcome(request, entry.text("Label"));
}

SupportLookupOutcome SupportLookup::recordOutcome(const SupportLookupRequest& request, const QString& label) {
    SupportLookupOutcome outcome;
    outcome.showMessage = !request.quiet;
    outcome.label = label;
    outcome.show = {label, request.findCol, request.findVal, request.filters()};
    const int column = m_table.fieldIndex(request.findCol);
    // The filter goes on before the search, so the row located lies among the filtered ones. Three
    // rows equal to the value give a filteredCount of 3; without the column no filter is set and
    // the count stays 0.
    if (request.filters() && column >= 0) {
        const QString value = request.findVal;
        // Captures copies, because the filter stays on m_table after this call returns.
        m_table.setFilter({}, [column, value](const DataSet& t, int record) {
            return t.asString(record, column) == value;
        });
        m_table.setFiltered(true);
        outcome.filteredCount = m_table.recordCount();
    }
    // The column is tested first, so no search runs on a column the table lacks; both cases give
    // the same message.
    if (column < 0 || !m_table.locate(request.findCol, request.findVal)) {
        outcome.kind = SupportLookupOutcome::Kind::RecordNotFound;
        outcome.message = supportRecordNotFoundMessage(request);
        return outcome;
    }
    QStringList lines{"Table Name: " + request.tableName,
                      "for " + request.findCol + " = " + request.findVal + ":"};
    // Left out when filtering, where a row count takes its place. For a RUL look-up the answer has
    // "RUL_Yrs = " with its value, then this line.
    const QString description = "Description: " + valueOf(m_table, request.descCol);
    if (request.filters())
        lines << "Number of records = " + QString::number(outcome.filteredCount);
    else if (request.resCol == QLatin1String("na"))
        lines << description;
    else
        lines << request.resCol + " = " + valueOf(m_table, request.resCol) << description;
    lines << QString()
          << (request.filters() ? QStringLiteral("Go to filtered Support table for details?")
                                : QStringLiteral("Go to Support table for details?"));
    outcome.kind = SupportLookupOutcome::Kind::Found;
    outcome.message = lines.join('\n');
    return outcome;
}

} // namespace vanto
