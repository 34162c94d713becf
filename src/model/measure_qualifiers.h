#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vanto {

class DataSet;

// The qualifiers the user chose, most recent last, kept while the program runs. A measure's
// qualifier box starts on the qualifier that was chosen most recently.
class PreferredQualifiers {
public:
    // Moves the qualifier to the end, adding it when absent.
    void choose(const QString& qualifier);
    // The item of the box standing latest in the list; the first item when none of them is
    // listed; -1 for an empty box.
    int pick(const QStringList& items) const;
    const QStringList& list() const { return m_list; }

private:
    QStringList m_list;
};

// A validity period; an invalid date leaves that end open.
struct ValidityPeriod {
    QDate start;
    QDate expiry;
};

// Whether a qualifier's period overlaps the measure's: the qualifier expires after the measure
// starts and starts before the measure expires. A missing date is an open end, so a qualifier
// that never expires overlaps a measure that never expires.
bool periodsOverlap(const ValidityPeriod& qualifier, const ValidityPeriod& measure);

// The earlier of two expiry dates, a missing one never expiring; on a tie the measure's.
QDate earlierExpiry(const QDate& qualifier, const QDate& measure);

// Filters the qualifier data set to one group (exact), and to one MeasOption when given.
void filterQualifiers(DataSet& qualifiers, const QString& group, const QString& option = {});

// The qualifiers of the filtered data set, in its order, whose period overlaps the measure's.
QStringList overlappingQualifiers(const DataSet& qualifiers, const ValidityPeriod& measure);

// What the qualifier field and the fields it overrides show for a chosen qualifier, found in
// the group-filtered qualifier data set (which it makes current).
struct QualifierDetails {
    bool found = false;
    QString energyImpactId; // empty: keep the measure's (a NULL value replaces nothing)
    QString version;
    QDate startDate; // invalid: keep the measure's
    QDate qualifierExpiry;
    QString description; // the qualifier field's hint
};

QualifierDetails findQualifier(DataSet& qualifiers, const QString& qualifier);

inline const QString kUnknownQualifier = QStringLiteral("Unknown");

// A qualifier text that stands for no qualifier: empty, "0", "NA" or "NONE" in any case.
bool meansNoQualifier(const QString& qualifier);

// GetMeasureQuals for a measure with a qualifier group, over the qualifier data set already
// filtered to that group: which qualifiers apply to a catalog record with this qualifier and
// period, and the message to go with them. The data set keeps the filter it ends with.
struct QualifierChoice {
    QStringList qualifiers;
    QString message;
};
QualifierChoice chooseGroupQualifiers(DataSet& qualifiers, const QString& group, const QString& qualifier,
                                      const ValidityPeriod& catalog);

inline const QString kQualifierIgnoredMessage = QStringLiteral(
    "measure qualifier specified, but none exist for the measure.  Not using specified qualifier.");
inline const QString kSingleQualifierMessage = QStringLiteral(
    "measure qualifier does not agree with single available measure qualifier.  Using qualifier = ");

} // namespace vanto
