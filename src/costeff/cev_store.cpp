/*
 * Replaces, reads back and exports the stored cost-effectiveness rows of catalog records.
 * AddToCEVTable prepares one INSERT text from cevTableColumns and a default record, sends it with
 * the values of each row in turn, and asks CevRowRefused whether a failure costs that row or the
 * whole store. UpdateImplementationWithCEV writes status and comment in a transaction of its own,
 * so it neither commits nor undoes stored rows. Both writers return early unless the user has the
 * operator level; the reading functions don't check it.
 */
#include "costeff/cev_store.h"

#include "costeff/cev_table.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "export/csv_file.h"
#include "export/csv_writer.h"

#include <QDateTime>
#include <QVariant>

namespace vanto {

namespace {

// An invalid date becomes a null variant, so an open-ended ExpiryDate is stored as NULL.
QVariant dateParam(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

// The order must match cevTableColumns: 11 leading values, the 56 of cevDataValues, then the key,
// 68 in all. The key is taken from impKey; cev.imp_id is not read here.
SqlParams insertParams(const CEVrec& cev, const QString& impKey) {
    SqlParams p{cev.ImplementationID,
                dateParam(cev.StartDate),
                dateParam(cev.ExpiryDate),
                cev.DelivType,
                cev.MeasAppType,
                cev.PA,
                cev.BldgType,
                cev.BldgVint,
                cev.BldgLoc,
                cev.BldgHVAC,
                cev.CostQualifier};
    p << cevDataValues(cev) << impKey;
    return p;
}

// Every value a typed parameter; an empty text is stored as NULL.
QString insertStatement(const SqlParams& example) {
    QStringList columns;
    QStringList values;
    int n = 0;
    for (const QString& column : cevTableColumns())
        columns << QLatin1Char('"') + column + QLatin1Char('"');
    for (const QVariant& value : example) {
        ++n;
        if (value.typeId() == QMetaType::Double)
            values << QStringLiteral("$%1::double precision").arg(n);
        else
            values << QStringLiteral("NULLIF($%1::text, '')").arg(n);
    }
    // The loop types by variant, which gives dates and the key a text cast, so these three
    // positions are overwritten afterwards. With 68 values the last one becomes "$68::numeric".
    values[1] = QStringLiteral("$2::date");
    values[2] = QStringLiteral("$3::date");
    values.last() = QStringLiteral("$%1::numeric").arg(n);
    return QStringLiteral("INSERT INTO costeff.\"CEV\" (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(")\nVALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

// The cancel is tested before the code, so a cancelled statement is not taken for a refused row
// whatever code it carries.
bool CevRowRefused(const DbError& error) {
    if (error.cancelled())
        return false;
    const QString& code = error.code();
    // Class 22: a value the column cannot take; class 23: a constraint; P0001: a trigger's
    // exception, the way a table refuses a row by its own rule.
    return code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23")) ||
           code == QLatin1String("P0001");
}

// With 2 rows failed and 5 stored the text starts "2 of 7 rows not stored: ".
QString CevPartialStoreMessage(const CevStoreResult& result) {
    return QStringLiteral("%1 of %2 rows not stored: ")
               .arg(result.failed)
               .arg(result.failed + result.stored) +
           result.firstRefusal;
}

int storedCevRowCount(Connection& connection, const QString& impKey) {
    return connection
        .queryValue(
            QStringLiteral(
                "SELECT Count(*) AS \"RecCount\" FROM costeff.\"CEV\" WHERE \"imp_id\" = $1::numeric"),
            {impKey})
        .toInt();
}

// A data set that is still open may be passed in, as it is closed before its statement changes.
// The field order is the table's own; cevCellsOf finds the fields by name.
void LoadCEValuesFromDB(Connection& connection, const QString& impKey, DataSet& stored) {
    stored.close();
    stored.setConnection(&connection);
    stored.setSql(QStringLiteral("SELECT *\nFROM costeff.\"CEV\"\nWHERE \"imp_id\" = $1::numeric"));
    stored.setParams({impKey});
    stored.open();
}

CevStoreResult AddToCEVTable(Connection& connection, int userLevel, const QString& impKey,
                             const std::vector<CEVrec>& rows, CevRun& run) {
    CevStoreResult result;
    if (userLevel != kCevOperatorLevel)
        return result;
    result.attempted = true;
    run.logTime(QStringLiteral("AddToCEVTable Start"));
    // The statement depends on the types of the values, not on their contents, so a default record
    // gives a text that fits each row.
    const QString insert = insertStatement(insertParams(CEVrec{}, impKey));
    Transaction transaction(connection);
    result.deleted =
        connection.exec(QStringLiteral("DELETE FROM costeff.\"CEV\" WHERE imp_id = $1::numeric"), {impKey});
    for (const CEVrec& row : rows) {
        // PostgreSQL rejects further statements in a transaction after one fails, until a
        // rollback. The savepoint limits that rollback to this row and keeps the DELETE and the
        // earlier inserts.
        connection.exec(QStringLiteral("SAVEPOINT cev_row"));
        try {
            connection.exec(insert, insertParams(row, impKey));
            connection.exec(QStringLiteral("RELEASE SAVEPOINT cev_row"));
            ++result.stored;
        } catch (const DbError& error) {
            // Only the server refusing this row's values skips it; a full disk, a cancel, a lost
            // link or a time-out gives the whole store up, and the transaction rolls back.
            if (!CevRowRefused(error))
                throw;
            // This must run before the next statement is sent. The savepoint itself survives the
            // rollback, and the next row's savepoint of the same name hides it.
            connection.exec(QStringLiteral("ROLLBACK TO SAVEPOINT cev_row"));
            if (result.failed++ == 0) {
                result.firstRefusal = error.message();
                run.logMessage(QStringLiteral("first Error inserting into db for this measure: ") +
                                   error.message(),
                               false);
            }
        }
    }
    // Nothing new to keep: the transaction rolls back and the old rows stay.
    if (result.stored > 0 || rows.empty()) {
        // An empty row list commits too, which leaves the record without stored rows. With three
        // rows and one refused, the other two are kept.
        transaction.commit();
        result.committed = true;
    } else {
        // The DELETE is undone with the transaction, so its count must not be reported.
        result.deleted = 0;
    }
    run.logTime(QStringLiteral("AddToCEVTable End"));
    return result;
}

bool UpdateImplementationWithCEV(Connection& connection, int userLevel, const QString& impKey,
                                 const QString& status, const QString& comment) {
    if (userLevel != kCevOperatorLevel)
        return false;
    // One transaction for both updates keeps a new status from being stored beside an old comment.
    Transaction transaction(connection);
    connection.exec(
        QStringLiteral("UPDATE exante.\"Implementation\" SET \"CEVStatus\" = $1 WHERE \"id\" = $2::numeric"),
        {status, impKey});
    connection.exec(
        QStringLiteral("UPDATE exante.\"Implementation\" SET \"CEVComment\" = $1 WHERE \"id\" = $2::numeric"),
        {comment, impKey});
    transaction.commit();
    return true;
}

int DownloadCevTableForList(Connection& connection, const QStringList& impKeys, const QString& fileName,
                            const CevListHeader& header) {
    DataSet stored(&connection);
    stored.setSql(QStringLiteral("SELECT *\nFROM costeff.\"CEV\"\nWHERE \"imp_id\" = ANY ($1::numeric[])"));
    // Keys 12 and 15 become the array text "{12,15}". An empty list becomes "{}", which matches no
    // row, so the file holds just its header lines and the result is 0.
    stored.setParams({QLatin1Char('{') + impKeys.join(QLatin1Char(',')) + QLatin1Char('}')});
    stored.open();
    // Opened after the query has succeeded, so a failed query leaves an existing file of that name
    // untouched.
    CsvOutputFile file(fileName, false);
    file.writeLine(
        (header.databaseName + QStringLiteral(" Ex Ante Cost-Effectiveness Values")).toStdString());
    file.writeLine((QStringLiteral("This file created on ") + csvTimestampText(QDateTime::currentDateTime()) +
                    QStringLiteral(" while connected to ") + header.serviceLabel + QStringLiteral(" as ") +
                    header.userName + QLatin1Char('.'))
                       .toStdString());
    QString caption = QStringLiteral("Program/Database Description: ") + header.programCaption;
    // The caption is put in quotes below whatever it contains, so its own quotes are doubled
    // first.
    caption.replace(QLatin1String("\""), QLatin1String("\"\""));
    file.writeLine((QLatin1Char('"') + caption + QStringLiteral("\",")).toStdString());
    file.writeLine({});
    QStringList names;
    // The titles are the stored column names, not the grid titles that DownLoadTable writes.
    for (const FieldInfo& field : stored.fields())
        names << field.name;
    file.writeLine(names.join(QLatin1Char(',')).toStdString());
    for (int row = 0; row < stored.recordCount(); ++row) {
        const int r = stored.recordAt(row);
        std::string& line = file.text();
        for (int c = 0; c < stored.fieldCount(); ++c) {
            if (c > 0)
                line += ',';
            line += cevCsvField(stored.isNull(r, c) ? QString() : stored.asString(r, c)).toStdString();
        }
        file.endLine();
    }
    file.close();
    return stored.recordCount();
}

} // namespace vanto
