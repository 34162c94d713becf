#pragma once

// Type OIDs of PostgreSQL's catalog (pg_type.dat) that the data-access layer reads natively;
// they are fixed across server versions.
namespace vanto::pgtype {

enum : unsigned {
    kBool = 16,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

} // namespace vanto::pgtype
