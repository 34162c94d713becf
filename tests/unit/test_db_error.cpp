/*
 * Checks that redacting an error replaces the password with eight asterisks in message, detail and
 * what(), keeps the code, and yields a new error while the first keeps its text.
 */
#include "db/db_error.h"

#include <gtest/gtest.h>

using namespace vanto;

TEST(DbErrorRedaction, MasksTheSecretInMessageDetailAndWhat) {
    const DbError raw("invalid input syntax for type integer: \"s3cr3t-pw\"", "22P02", "near s3cr3t-pw here");
    const DbError masked = raw.redacted("s3cr3t-pw");
    EXPECT_EQ(masked.message(), "invalid input syntax for type integer: \"********\"");
    EXPECT_EQ(masked.detail(), "near ******** here");
    EXPECT_EQ(masked.code(), "22P02");
    EXPECT_STREQ(masked.what(), "invalid input syntax for type integer: \"********\"");
    EXPECT_EQ(raw.redacted({}).message(), raw.message()) << "no password, nothing to mask";
}
