#pragma once

#include "costeff/cev_log.h"
#include "costeff/cev_record.h"
#include "db/db_error.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

class Connection;
class DataSet;

// The user level that stores cost-effectiveness values (operators).
inline constexpr int kCevOperatorLevel = 4;

// The number of rows stored for the catalog key. Throws DbError.
int storedCevRowCount(Connection& connection, const QString& impKey);

// LoadCEValuesFromDB: the stored rows of the catalog key, in storage order, into the data set.
// Throws DbError.
void LoadCEValuesFromDB(Connection& connection, const QString& impKey, DataSet& stored);

struct CevStoreResult {
    bool attempted = false; // false: not an operator, nothing sent
    int deleted = 0;        // rows of the record replaced
    int stored = 0;
    int failed = 0;       // rows the server refused, skipped
    QString firstRefusal; // the server's reason for the first of them
    bool committed = false;
};

// Whether the server refused a row for its values (a constraint, a value out of range, a
// trigger's exception): that row is skipped. Anything else (a full disk, a cancel, a lost link, a
// time-out) is no answer about the row and ends the record's store.
bool CevRowRefused(const DbError& error);

// "N of M rows not stored: " + the first reason, for a store that skipped rows.
QString CevPartialStoreMessage(const CevStoreResult& result);

// AddToCEVTable: for operators, the record's stored rows replaced by these in one transaction.
// A row the server refuses (CevRowRefused) is skipped inside its own savepoint (the first refusal
// of the record is logged) while the others are stored. When no row could be stored, or the commit
// fails, the transaction is rolled back and the old rows stay. Any other failure, also of a row
// (a full disk, a cancelled statement, a lost link), rolls the whole store back and throws DbError.
CevStoreResult AddToCEVTable(Connection& connection, int userLevel, const QString& impKey,
                             const std::vector<CEVrec>& rows, CevRun& run);

// UpdateImplementationWithCEV: for operators, the catalog record's CEVStatus and CEVComment, as
// parameters. False when not an operator. Throws DbError.
bool UpdateImplementationWithCEV(Connection& connection, int userLevel, const QString& impKey,
                                 const QString& status, const QString& comment);

// The filtered-list table (the catalog keys given): the header block and every stored row of
// those records, as text. Throws DbError and CsvWriteError.
struct CevListHeader {
    QString databaseName;
    QString serviceLabel;
    QString userName;
    QString programCaption;
};
int DownloadCevTableForList(Connection& connection, const QStringList& impKeys, const QString& fileName,
                            const CevListHeader& header);

} // namespace vanto
