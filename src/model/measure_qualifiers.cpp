/*
 * Decides which qualifiers of a measure's group apply and which one to start with. Filtering
 * narrows the shared qualifier data set in place, and the functions that list or look up
 * qualifiers then work on the records it presents, so the group filter has to be set before them.
 * Validity periods treat an invalid date as open-ended, and PreferredQualifiers remembers earlier
 * choices so that a new list can start on the latest one it contains.
 */
#include "model/measure_qualifiers.h"

#include "db/dataset.h"
#include "model/catalog_row.h"

namespace vanto {

namespace {

// An open start lies before every date, an open expiry after every date.
bool startsBefore(const QDate& start, const QDate& end) {
    // The comparison is strict, so a period that starts on the day another expires does not
    // overlap it.
    return !start.isValid() || !end.isValid() || start < end;
}

ValidityPeriod periodOf(const RowReader& row) {
    return {row.date("StartDate"), row.date("ExpiryDate")};
}

QStringList columnValues(const DataSet& qualifiers, const char* field) {
    QStringList values;
    for (int r = 0; r < qualifiers.recordCount(); ++r)
        values << RowReader(qualifiers, qualifiers.recordAt(r)).text(field);
    return values;
}

// The option of the group's default qualifier: the first with an option and Order 1.
QString defaultOption(const DataSet& qualifiers) {
    for (int r = 0; r < qualifiers.recordCount(); ++r) {
        const RowReader row(qualifiers, qualifiers.recordAt(r));
        if (!row.isNull("MeasOption") && row.number("Order") == 1)
            return row.text("MeasOption");
    }
    return {};
}

} // namespace

void PreferredQualifiers::choose(const QString& qualifier) {
    // Choosing the latest qualifier again changes nothing. Any other choice moves to the end, so
    // each name is held once and a later position means a more recent choice.
    if (!m_list.isEmpty() && m_list.last() == qualifier)
        return;
    m_list.removeAll(qualifier);
    m_list << qualifier;
}

int PreferredQualifiers::pick(const QStringList& items) const {
    if (items.isEmpty())
        return -1;
    int best = 0;
    // A name never chosen ranks -1 and cannot beat this start value, so the first item wins when
    // none is known. With choices A, C, B and items A, B, C the ranks are 0, 2, 1, and index 1 is
    // returned.
    qsizetype bestRank = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype rank = m_list.lastIndexOf(items[i]);
        if (rank > bestRank) {
            bestRank = rank;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool periodsOverlap(const ValidityPeriod& qualifier, const ValidityPeriod& measure) {
    return startsBefore(measure.start, qualifier.expiry) && startsBefore(qualifier.start, measure.expiry);
}

QDate earlierExpiry(const QDate& qualifier, const QDate& measure) {
    // An open expiry gives way to the other date; when both are open the result is an invalid
    // date.
    if (!qualifier.isValid())
        return measure;
    if (!measure.isValid())
        return qualifier;
    return qualifier < measure ? qualifier : measure;
}

void filterQualifiers(DataSet& qualifiers, const QString& group, const QString& option) {
    const int groupColumn = qualifiers.fieldIndex(QStringLiteral("MeasQualifierGroup"));
    const int optionColumn = qualifiers.fieldIndex(QStringLiteral("MeasOption"));
    // The column numbers are captured by value because the filter runs after this function's
    // locals are gone. A missing group column rejects every record, and so does a missing option
    // column when an option is asked for.
    qualifiers.setFilter(QString(), [=](const DataSet& q, int record) {
        if (groupColumn < 0 || q.asString(record, groupColumn) != group)
            return false;
        return option.isEmpty() || (optionColumn >= 0 && q.asString(record, optionColumn) == option);
    });
    qualifiers.setFiltered(true);
}

QStringList overlappingQualifiers(const DataSet& qualifiers, const ValidityPeriod& measure) {
    QStringList items;
    for (int r = 0; r < qualifiers.recordCount(); ++r) {
        const RowReader row(qualifiers, qualifiers.recordAt(r));
        if (periodsOverlap(periodOf(row), measure))
            items << row.text("MeasQualifier");
    }
    return items;
}

QualifierDetails findQualifier(DataSet& qualifiers, const QString& qualifier) {
    QualifierDetails details;
    // A successful locate makes the match the current row, which the RowReader below then reads.
    if (!qualifiers.isOpen() || !qualifiers.locate(QStringLiteral("MeasQualifier"), qualifier))
        return details;
    const RowReader row(qualifiers);
    details.found = true;
    details.energyImpactId = row.text("EnergyImpactID");
    details.version = row.text("Version");
    details.startDate = row.date("StartDate");
    details.qualifierExpiry = row.date("ExpiryDate");
    details.description = row.text("MeasQualifierDesc");
    return details;
}

bool meansNoQualifier(const QString& qualifier) {
    // Ignores case and surrounding blanks, so " None " and "na" both count as no qualifier.
    const QString upper = qualifier.trimmed().toUpper();
    return upper.isEmpty() || upper == QLatin1String("0") || upper == QLatin1String("NA") ||
           upper == QLatin1String("NONE");
}

// Tries an exact qualifier name first, then a group with a single qualifier, then an option name.
// The first two return without checking the catalog period.
QualifierChoice chooseGroupQualifiers(DataSet& qualifiers, const QString& group, const QString& qualifier,
                                      const ValidityPeriod& catalog) {
    const QStringList names = columnValues(qualifiers, "MeasQualifier");
    if (names.contains(qualifier))
        return {{qualifier}, {}};
    if (names.size() == 1)
        return {names, kSingleQualifierMessage + names.first()};
    // A text that is no qualifier name may still name an option; if not, the group's default
    // option is used.
    const QString option =
        columnValues(qualifiers, "MeasOption").contains(qualifier) ? qualifier : defaultOption(qualifiers);
    // Without an option the records stay as they are and the period alone decides. Otherwise the
    // narrower filter remains on the data set after the return.
    if (!option.isEmpty())
        filterQualifiers(qualifiers, group, option);
    QualifierChoice choice;
    for (int r = 0; r < qualifiers.recordCount(); ++r) {
        const RowReader row(qualifiers, qualifiers.recordAt(r));
        if (periodsOverlap(periodOf(row), catalog))
            choice.qualifiers << row.text("MeasQualifier");
    }
    return choice;
}

} // namespace vanto
