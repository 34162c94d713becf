#pragma once

#include "db/dataset.h"
#include "model/statement_text.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The technology table of one technology type: its parameter definitions, the entries of its
// list-valued parameters, and the pivot of the technology/parameter/value rows into one row per
// technology and one column per parameter. The technologies page, its table window, the CLI
// export and the technology workbook all read a type through this.
namespace vanto {

class Connection;
class SqlLog;

// The fixed columns of the pivoted table around the parameter columns.
inline const QString kTechIdField = QStringLiteral("TechID");
inline const QString kTechSourceField = QStringLiteral("TechSource");
inline const QString kTechDescField = QStringLiteral("Tech Desc");

inline const QString kListValueType = QStringLiteral("List");
inline const QString kTechIdValueType = QStringLiteral("TechID");

// The column a parameter gets in the pivoted table: its code trimmed, every blank and "/" made
// "_", every "(" and ")" removed ("EER w/NEHS" gives EER_w_NEHS).
QString ParamColumnName(const QString& code);

// One row of the parameter definitions (tech."ParamDefn" joined to tech."TypeID2ParamID").
struct TechParameter {
    int paramId = 0;
    int order = 0;
    QString code;
    QString display;
    QString units;
    QString valueType;
    QString list;
    bool required = false;

    QString columnName() const { return ParamColumnName(code); }
    bool isList() const { return valueType == kListValueType; }
    bool isTechId() const { return valueType == kTechIdValueType; }
};

// The technology types by index, with their group: Index, TechGroup, TechType, TechTypeDesc,
// TechGroupDesc.
StatementText TechTypeListStatement();
// The parameter definitions of a type, ordered by "ParamOrd"; the index is the parameter $1.
StatementText TechParamsStatement(int typeIndex);
// The names of the lists the parameters take their values from: one per list-valued parameter
// with a list name, so a name two parameters share comes twice.
QStringList ParameterListNames(const std::vector<TechParameter>& parameters);
// The entries of those lists, the names as string literals; nothing for no names.
std::optional<StatementText> ParamListStatement(const QStringList& listNames);
// The pivot: one row per technology of the type with a column per parameter, in the order given.
StatementText TechnologyPivotStatement(const std::vector<TechParameter>& parameters, int typeIndex);
// The type's description and code, its group's description and code (as "TTCode", "TechGroup").
StatementText TechTypeDescriptionStatement(int typeIndex);
// The type index of a technology by its name ($1).
StatementText TechnologyTypeStatement(const QString& techName);

// The parameter rows of an open parameter data set, in its order.
std::vector<TechParameter> TechParametersOf(const DataSet& parameters);
// The parameter whose column name is the field; nullptr when none.
const TechParameter* ParameterOfColumn(const std::vector<TechParameter>& parameters, const QString& field);

// The entries of the parameters' lists, held as two parallel lists: "List|Code" and the code's
// description, in the order the server returned them.
class ParamListEntries {
public:
    struct Entry {
        QString code;
        QString description;
        bool operator==(const Entry&) const = default;
    };

    void clear();
    void add(const QString& list, const QString& code, const QString& description);
    bool isEmpty() const { return m_keys.isEmpty(); }
    int size() const { return static_cast<int>(m_keys.size()); }
    const QStringList& keys() const { return m_keys; }
    const QStringList& descriptions() const { return m_descriptions; }

    // The entries of one list, in order.
    std::vector<Entry> entriesOf(const QString& list) const;
    // The description of a code among a list's entries; nothing when the code is not there.
    std::optional<QString> description(const QString& list, const QString& code) const;

private:
    QStringList m_keys;
    QStringList m_descriptions;
};

// The type's descriptions, and its codes (which the page shows as hints).
struct TechTypeInfo {
    QString typeDesc;
    QString typeCode;
    QString groupDesc;
    QString groupCode;
};

// "Export this Technology Type to CSV": the file "TechTable-" + group code + "-" + type code +
// ".csv", the header's label "Technology: " + group description + ": " + type description.
QString TechnologyCsvFileName(const TechTypeInfo& type);
QString TechnologyCsvLabel(const TechTypeInfo& type);

inline const QString kGettingStructure = QStringLiteral("Getting technology structure data ...");
inline const QString kGettingTechnologies = QStringLiteral("Getting the individual technology data ...");
inline const QString kGettingDescriptions =
    QStringLiteral("Getting the technology group and type descriptions ...");
inline const QString kSettingPickLists = QStringLiteral("Setting the column filter lists ...");

// One technology type loaded: the parameter definitions (PgQ_TechParams), the list entries, the
// pivoted technologies (PgQ_Technology) and the type's descriptions.
class TechnologyTable {
public:
    explicit TechnologyTable(Connection* connection);

    // The statements of a load, logged when a log is given: the parameters (the log cleared
    // first), then the pivot below an empty line. `progress` receives the busy messages of the
    // steps after the first. A new load replaces everything. Throws DbError.
    void load(int typeIndex, SqlLog* log = nullptr, const std::function<void(const QString&)>& progress = {});
    void close();
    bool isOpen() const { return m_technologies.isOpen(); }

    int typeIndex() const { return m_typeIndex; }
    DataSet& parameterSet() { return m_parameterSet; }
    const DataSet& parameterSet() const { return m_parameterSet; }
    DataSet& technologies() { return m_technologies; }
    const DataSet& technologies() const { return m_technologies; }
    const std::vector<TechParameter>& parameters() const { return m_parameters; }
    const ParamListEntries& listEntries() const { return m_entries; }
    const TechTypeInfo& type() const { return m_type; }

    // The parameter whose column name is the field; nullptr when none.
    const TechParameter* parameterOfColumn(const QString& field) const;

private:
    void readListEntries();
    void readTypeInfo();

    Connection* m_connection;
    int m_typeIndex = 0;
    DataSet m_parameterSet;
    DataSet m_technologies;
    std::vector<TechParameter> m_parameters;
    ParamListEntries m_entries;
    TechTypeInfo m_type;
};

// The technology table window's rows for the current technology: one per parameter, in order.
struct TechSheetRow {
    QString parameter;
    QString value;
    QString description;
    bool operator==(const TechSheetRow&) const = default;
};

inline const QString kListCodeNotFound = QStringLiteral("... not found ...");
inline const QString kLinkedTechnology = QStringLiteral("linked Technology ID");

// The value is the technology's cell in the parameter's column; the description is a list
// value's entry ("... not found ..." for a code not among its entries), "linked Technology ID"
// for a technology reference, else the units when there is a value.
std::vector<TechSheetRow> TechnologySheetRows(const std::vector<TechParameter>& parameters,
                                              const ParamListEntries& entries, const DataSet& technologies);
std::vector<TechSheetRow> TechnologySheetRows(const TechnologyTable& table);

} // namespace vanto
