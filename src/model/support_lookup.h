#pragma once

#include "db/dataset.h"

#include <QString>

namespace vanto {

class Connection;

// A look-up of one value in a support table (spt."SupportTables" lists them by TableName):
// the column searched, the column whose value is reported ("na": none, "filter": the number of
// rows holding the value) and the description column.
struct SupportLookupRequest {
    QString tableName;
    QString findCol;
    QString findVal;
    QString descCol;
    QString resCol;
    bool quiet = false;

    bool filters() const { return resCol == QLatin1String("filter"); }
};

// The labelled fields whose double-click looks their value up in a support table.
enum class SupportLookupField {
    DeliveryType,     // "Delivery Type:" (catalog)
    MeasAppType,      // "Measure Application Type:" (catalog)
    PA,               // "PA:" (catalog)
    NTG,              // "NTGR ID:" (catalog)
    GSIA,             // "GSIA ID:" (catalog)
    EUL,              // "EUL ID:" (catalog), the measure's "EUL/RUL ID: " field
    RUL,              // "RUL ID:" (catalog), the pre-existing "EUL/RUL ID: " field
    CatalogQualifier, // "Measure Qualifier/Version:" (catalog)
    QualifierGroup,   // " Qualifier:" and "Qualifier Group:" (measures): the group's value
    SAT,              // "SAT:" (measures)
    EnergyImpactType, // "Energy Impact Type: " (measures)
    NormUnit,         // "Normalizing Units" (impacts)
    BldgHVAC,         // "Building HVAC Type" (impacts)
    ImpactQualifier,  // "Qualifier" (impacts)
};

// The look-up of a field's value; none of them is quiet.
SupportLookupRequest supportLookupFor(SupportLookupField field, const QString& value);

// What the support tab shows after a confirmed look-up: the table by its label, on the row
// found, filtered to the value when the look-up filters.
struct SupportTableRequest {
    QString label;
    QString findCol;
    QString findVal;
    bool filtered = false;

    bool operator==(const SupportTableRequest&) const = default;
};

// What a look-up found and what to tell the user.
struct SupportLookupOutcome {
    enum class Kind { TableNotListed, RecordNotFound, Found };
    Kind kind = Kind::TableNotListed;
    // The not-found message, or the confirmation question (Yes, No) for a found record.
    QString message;
    bool showMessage = true;  // false for a quiet look-up
    QString label;            // the support table's label, by which the support tab opens it
    int filteredCount = 0;    // "filter": the rows holding the value
    SupportTableRequest show; // for the support tab when the user says Yes
};

// FindSupportTableEntry without the window: reads the support-table list once, loads the named
// table through its own statement, filters it to the value when asked, locates the value and
// words the answer. The support tab is asked to show the table only when the user says Yes.
class SupportLookup {
public:
    explicit SupportLookup(Connection* connection);

    // Throws DbError when the list or the table cannot be read.
    SupportLookupOutcome find(const SupportLookupRequest& request);
    // The list is read again by the next look-up (after the measure list was reloaded).
    void resetList() { m_list.close(); }

    // The support table of the last look-up, filtered and positioned as it was searched.
    const DataSet& table() const { return m_table; }

private:
    void openList();
    SupportLookupOutcome recordOutcome(const SupportLookupRequest& request, const QString& label);

    DataSet m_list;
    DataSet m_table;
};

QString supportTableNotFoundMessage(const QString& tableName);
QString supportRecordNotFoundMessage(const SupportLookupRequest& request);

} // namespace vanto
