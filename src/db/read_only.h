#pragma once

#include <functional>

namespace vanto {

class Connection;
class DataSet;

// Runs work in a read-only transaction that is always rolled back. Statements stored on the server
// (spt."SupportTables") are data anyone with write access to that table could change, so whatever
// one holds, it cannot write. Inside a transaction the caller opened, a savepoint made read-only
// takes its place and the caller's transaction goes on as before. Throws what work throws.
void runReadOnly(Connection& connection, const std::function<void()>& work);

// Opens the data set, whose statement came from the server, under runReadOnly. Throws DbError.
void openReadOnly(DataSet& dataSet);

} // namespace vanto
