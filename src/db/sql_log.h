#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vanto {

// The SQL statement log shown on the "SQL Statements" page: the latest main statement under its
// header line, and any notes appended after it. Not saved.
class SqlLog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Clears the log, adds the header line, then the statement line by line as it is sent.
    void logStatement(const QString& header, const QString& sql);
    // Adds one statement below what is there, without clearing (a second statement of one load).
    void appendStatement(const QString& header, const QString& sql);
    void appendLine(const QString& line);
    void clear();

    const QStringList& lines() const { return m_lines; }
    QString text() const { return m_lines.join('\n'); }

Q_SIGNALS:
    void changed();

private:
    QStringList m_lines;
};

// The header lines of the logged loads.
namespace sqlheader {
inline const QString implementation = QStringLiteral("-- SQL for retrieving the Implementation table");
inline const QString comments = QStringLiteral("-- SQL for retrieving the Comments table");
inline const QString measures = QStringLiteral("-- SQL for retrieving the extended Measure table");
inline const QString measureCost = QStringLiteral("-- SQL for retrieving the MeasureCost table");
inline const QString editComments = QStringLiteral("-- SQL for editing the Comments table");
inline QString energyImpacts(const QString& id) {
    return "-- SQL for retrieving EnergyImpacts for " + id;
}
inline QString supportTable(const QString& name) {
    return "-- SQL for retrieving SupportTable " + name;
}
inline QString techParams(const QString& index) {
    return "-- SQL for retrieving TechParams for TechIndex" + index;
}
inline QString technology(const QString& index) {
    return "-- SQL for retrieving Technology info for TechIndex" + index;
}
} // namespace sqlheader

} // namespace vanto
