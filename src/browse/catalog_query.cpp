/*
 * Builds the SQL that loads the measure catalog. Output columns are kept as pairs of expression
 * and alias, so that one list yields both the select items and the matching GROUP BY items. The
 * grouping is needed because a catalog record can join several cost records; it folds them back
 * into one row, and an aggregate per cost ID picks out each description. catalogConditions
 * supplies the WHERE part from the selection options.
 */
#include "browse/catalog_query.h"

#include "db/sql_log.h"
#include "model/option_conditions.h"

#include <utility>
#include <vector>

namespace vanto {

namespace {

// A selected expression and the name the grid knows it by; plain columns keep their own name.
struct OutputColumn {
    QString expression;
    QString alias;

    QString selectItem() const { return alias.isEmpty() ? expression : expression + " AS " + quoted(alias); }
    static QString quoted(const QString& name) { return '"' + name + '"'; }
};

// The double quotes keep the mixed case of the names and allow a column such as "ProgNonInc$".
QString impl(const char* column) {
    return QStringLiteral("\"Implementation\".\"%1\"").arg(column);
}
QString measure(const char* column) {
    return QStringLiteral("\"Measure\".\"%1\"").arg(column);
}
QString qual(const char* column) {
    return QStringLiteral("\"MeasQual\".\"%1\"").arg(column);
}

// The first date that is not NULL wins: the catalog record's own, then the qualifier's, then the
// measure's. With no catalog date and 2020-01-01 on the qualifier, the result is 2020-01-01
// whatever the measure says; if all three are NULL, so is the result.
QString combinedDate(const char* column) {
    return QStringLiteral("COALESCE(%1, %2, %3)").arg(impl(column), qual(column), measure(column));
}

// Neither NULL nor empty.
QString given(const QString& column) {
    return "COALESCE(" + column + ", '') <> ''";
}

std::vector<OutputColumn> ownColumns(std::initializer_list<const char*> names) {
    std::vector<OutputColumn> columns;
    for (const char* name : names)
        columns.push_back({impl(name), {}});
    return columns;
}

std::vector<OutputColumn> leadingColumns() {
    auto columns = ownColumns({"id", "ImplementationID", "Description", "Version", "VersionSource", "LastMod",
                               "SourceDesc", "PA", "MeasureID", "GSIA_ID", "NTG_ID", "MeasAppType",
                               "MeasImpactType", "DelivType", "ImplementerID", "CostQualifier"});
    // Aliased because the measure has columns with the same two names, which trailingColumns adds
    // under aliases of its own.
    columns.push_back({impl("MeasCostID"), "ImpMsrCostID"});
    columns.push_back({impl("StdCostID"), "ImpStdCostID"});
    return columns;
}

// The catalog's cost ID has precedence over the measure's. An empty catalog ID with 'C12' on the
// measure gives 'MsrSrc'; both empty give 'NoSrc'. costFields compares these literals, so both
// places must agree.
OutputColumn msrCostSource() {
    return {"CASE WHEN " + given(impl("MeasCostID")) + " THEN 'ImpSrc' WHEN " + given(measure("MeasCostID")) +
                " THEN 'MsrSrc' ELSE 'NoSrc' END",
            "MsrCostIDSrc"};
}

// "None" in the catalog's StdCostID means no standard cost at all, also none from the measure.
OutputColumn stdCostSource() {
    // COALESCE lets a NULL catalog ID pass this test. A plain NULL <> 'None' would not be true,
    // and the measure's ID could then never be chosen for such a row. With 'None' in the catalog
    // and 'S7' on the measure, both branches fail and the result is 'NoSrc'.
    const QString notNone = "COALESCE(" + impl("StdCostID") + ", '') <> 'None'";
    return {"CASE WHEN " + given(impl("StdCostID")) + " AND " + notNone + " THEN 'ImpSrc' WHEN " +
                given(measure("StdCostID")) + " AND " + notNone + " THEN 'MsrSrc' ELSE 'NoSrc' END",
            "StdCostIDSrc"};
}

std::vector<OutputColumn> trailingColumns() {
    auto columns =
        ownColumns({"ProgNonInc$", "OtherInc$", "OtherLab$", "OtherMat$", "OtherAdmin$", "CustReb$",
                    "CustOBF$", "RPGen$", "RPLab$", "RPMat$", "Status", "ReviewStatus", "ReviewComment",
                    "SubmittedDate", "AvailableDate", "Comment", "CEVComment", "CEVStatus"});
    // Falls back from the catalog's qualifier to the measure's qualifier group and then to 'None'.
    // Only NULL falls through; an empty string is kept.
    columns.push_back({"CAST(COALESCE(" + impl("MeasQualifier") + ", " + measure("MeasQualifierGroup") +
                           ", 'None') AS varchar(128))",
                       "MeasQualifier"});
    columns.push_back({combinedDate("StartDate"), "StartDate"});
    columns.push_back({combinedDate("ExpiryDate"), "ExpiryDate"});
    // A null alias keeps the column's own name. The renamed columns would otherwise clash with the
    // catalog's columns or hide that they come from the measure.
    const std::pair<const char*, const char*> fromMeasure[] = {{"Description", "MsrDesc"},
                                                               {"PreDesc", "PreTechDesc"},
                                                               {"StdDesc", "StdTechDesc"},
                                                               {"MeasDesc", "MsrTechDesc"},
                                                               {"MeasCostID", "MeasMsrCostID"},
                                                               {"StdCostID", "MeasStdCostID"},
                                                               {"EUL_ID", nullptr},
                                                               {"RUL_ID", nullptr},
                                                               {"UseCategory", nullptr},
                                                               {"UseSubCategory", nullptr},
                                                               {"TechGroup", nullptr},
                                                               {"TechType", nullptr}};
    for (const auto& [column, alias] : fromMeasure)
        columns.push_back({measure(column), alias ? QString::fromLatin1(alias) : QString()});
    return columns;
}

// The description of the joined cost record whose ID is the given one.
QString costDescription(const QString& costId, const char* alias) {
    // MAX skips NULL, so only the joined cost record with this ID counts. If a catalog record
    // names C1 and its measure C2, two cost rows are joined; the expression for C1 sees one
    // description and one NULL and returns the description. Without a matching record the result
    // is NULL.
    return "MAX(CASE WHEN \"MeasureCost\".\"MeasCostID\" = " + costId +
           " THEN \"MeasureCost\".\"Description\" END) AS \"" + alias + '"';
}

QStringList selectItems(const std::vector<OutputColumn>& columns) {
    QStringList items;
    for (const OutputColumn& c : columns)
        items << c.selectItem();
    return items;
}

// GROUP BY takes the bare expressions, since AS is not allowed there.
QStringList groupItems(const std::vector<OutputColumn>& columns) {
    QStringList items;
    for (const OutputColumn& c : columns)
        items << c.expression;
    return items;
}

// Each item on its own line followed by a comma, more items following in the list.
QStringList continuedLines(const QStringList& items) {
    // The last item gets a comma too, so this cannot end a select list: the comma would stand
    // directly before FROM.
    QStringList lines;
    for (const QString& item : items)
        lines << item + QLatin1Char(',');
    return lines;
}

} // namespace

QStringList catalogConditions(const SelectionOptions& options) {
    QStringList conditions;
    // No selected status means no restriction by status; the check also avoids an empty IN list,
    // which is not valid SQL.
    const QStringList statuses = selectedStatuses(options);
    if (!statuses.isEmpty())
        conditions << impl("Status") + " IN " + literalList(statuses);
    if (paConditionApplies(options))
        conditions << impl("PA") + " IN " + literalList(selectedPAs(options));
    conditions << validDateConditions(options, impl("StartDate"), combinedDate("ExpiryDate"));
    // Drops records whose ID is empty and also those where it is NULL, as NULL <> '' is not true.
    // Being added unconditionally, it keeps the condition list from ever being empty.
    conditions << QStringLiteral("exante.\"Implementation\".\"ImplementationID\" <> ''");
    return conditions;
}

StatementText measureCatalogStatement(const SelectionOptions& options) {
    std::vector<OutputColumn> grouped = leadingColumns();
    const OutputColumn sources[] = {msrCostSource(), stdCostSource()};
    const std::vector<OutputColumn> trailing = trailingColumns();

    StatementText s;
    s.logHeader = sqlheader::implementation;
    s.lines << QStringLiteral("SELECT");
    s.lines << continuedLines(selectItems(grouped));
    // An SQL comment runs to the end of its line, so it must stay a separate line; joined to the
    // next one it would swallow the columns there.
    s.lines << QStringLiteral(
        "-- determine which set of cost specifications are to be used (from Implementation "
        "or from Measure Definition): ");
    s.lines << continuedLines(selectItems({std::begin(sources), std::end(sources)}));
    s.lines << continuedLines(selectItems(trailing));
    s.lines << QStringLiteral(
        "-- descriptions of the cost records named by the catalog record and its measure: ");
    s.lines << commaSeparatedLines({costDescription(impl("MeasCostID"), "ImpMsrCostDesc"),
                                    costDescription(impl("StdCostID"), "ImpStdCostDesc"),
                                    costDescription(measure("MeasCostID"), "MeasMsrCostDesc"),
                                    costDescription(measure("StdCostID"), "MeasStdCostDesc")});
    // Left joins keep catalog records that have no measure, qualifier or cost record. The
    // qualifier is matched by the measure's group together with the catalog's qualifier, so it
    // depends on the measure being joined first. The cost join accepts any of four IDs and may
    // therefore multiply a record's rows until the grouping reunites them.
    s.lines
        << QStringLiteral("FROM exante.\"Implementation\"")
        << QStringLiteral("LEFT JOIN exante.\"Measure\" ON \"Measure\".\"MeasureID\" = \"Implementation\"."
                          "\"MeasureID\" AND \"Measure\".\"Version\" = \"Implementation\".\"MeasureVersion\"")
        << QStringLiteral("LEFT JOIN meas.\"MeasQual\" ON \"MeasQual\".\"MeasQualifierGroup\" = \"Measure\"."
                          "\"MeasQualifierGroup\" AND \"MeasQual\".\"MeasQualifier\" = \"Implementation\"."
                          "\"MeasQualifier\"")
        << "LEFT JOIN exante.\"MeasureCost\" ON \"MeasureCost\".\"MeasCostID\" IN (" + impl("StdCostID") +
               ", " + impl("MeasCostID") + ", " + measure("MeasCostID") + ", " + measure("StdCostID") + ")";
    const QStringList conditions = catalogConditions(options);
    s.lines << whereLines(conditions);
    // Sources and trailing columns were kept apart only for the comment lines between them. They
    // join the list here because each selected expression outside an aggregate must be grouped;
    // the cost descriptions are aggregates and stay out.
    grouped.insert(grouped.end(), std::begin(sources), std::end(sources));
    grouped.insert(grouped.end(), trailing.begin(), trailing.end());
    s.lines << QStringLiteral("GROUP BY");
    s.lines << commaSeparatedLines(groupItems(grouped));
    // The unqualified "StartDate" is the output alias, so rows sort by the combined date and not
    // by the catalog's own column.
    s.lines << "ORDER BY " + impl("PA") + ", " + impl("ImplementationID") + ", \"StartDate\", " +
                   measure("UseCategory") + ", " + measure("UseSubCategory") + ", " + measure("TechGroup") +
                   ", " + measure("TechType");
    return s;
}

} // namespace vanto
