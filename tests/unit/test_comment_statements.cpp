// The statements of the reviewer comments: their text, and every typed value as a parameter.
#include "comments/comment_list.h"
#include "comments/comment_statements.h"

#include <gtest/gtest.h>

using namespace vanto;

namespace {

// One flag decides two things together: whether the author column is selected and whether the rows
// are limited to public ones.
TEST(CommentStatements, TheLoadNamesAuthorsAndNonPublicCommentsOnlyForReadersOfAll) {
    // Both variants share this tail. The inner join drops comments whose flag has no category row,
    // and flag >= 0 leaves out withdrawn comments, which carry -1.
    const QString common = "INNER JOIN comment.\"CommentCategory\" ON \"Comments\".\"flag\" = "
                           "\"CommentCategory\".\"flag\"\nWHERE \"Comments\".\"flag\" >= 0";
    EXPECT_EQ(LoadCommentsStatement(true).sql(),
              "SELECT \"Comments\".\"table\", \"Comments\".\"fn1val\", \"Comments\".\"timestamp\", "
              "\"Comments\".\"user\", \"Comments\".\"public\", \"Comments\".\"ipaddress\", "
              "\"Comments\".\"fn2val\", "
              "\"Comments\".\"comment\", \"Comments\".\"flag\", \"CommentCategory\".\"Category\"\n"
              "FROM comment.\"Comments\"\n" +
                  common);
    // Without the author the later columns move up: fn2val is seventh above and sixth here, so a
    // position read from one result does not fit the other.
    EXPECT_EQ(LoadCommentsStatement(false).sql(),
              "SELECT \"Comments\".\"table\", \"Comments\".\"fn1val\", \"Comments\".\"timestamp\", "
              "\"Comments\".\"public\", \"Comments\".\"ipaddress\", \"Comments\".\"fn2val\", "
              "\"Comments\".\"comment\", \"Comments\".\"flag\", \"CommentCategory\".\"Category\"\n"
              "FROM comment.\"Comments\"\n" +
                  common + "\n  AND \"Comments\".\"public\"");
    EXPECT_EQ(LoadCommentsStatement(false).logHeader, "-- SQL for retrieving the Comments table");
}

TEST(CommentStatements, EditsFindTheRowByAuthorTextTableTimestampAndBothValues) {
    // The quotes in the key and the SQL in the new text must arrive unchanged as parameters and
    // not show up in the statement.
    const CommentKey key{"KMorgan", "it's \"old\"", "Measure", "2024-01-02 03:04:05", "M-1", ""};
    const StatementText edit = EditCommentStatement(key, "new'; DROP TABLE x;--", 3, false);
    EXPECT_EQ(edit.logHeader, "-- SQL for editing the Comments table");
    // $1 to $3 are the new values and $4 to $9 find the row. The author is compared trimmed and in
    // lower case. The coalesce lets an empty second value match a NULL, which a plain = would not.
    EXPECT_EQ(edit.sql(),
              "UPDATE comment.\"Comments\"\nSET \"comment\" = $1,\n    \"flag\" = $2,\n"
              "    \"public\" = $3\nWHERE lower(btrim(\"user\")) = lower(btrim($4))\n  AND \"comment\" = $5\n"
              "  AND \"table\" = $6\n  AND \"timestamp\" = $7\n  AND fn1val = $8\n"
              "  AND coalesce(fn2val, '') = $9");
    EXPECT_EQ(edit.params,
              (std::vector<QString>{"new'; DROP TABLE x;--", "3", "FALSE", "KMorgan", "it's \"old\"",
                                    "Measure", "2024-01-02 03:04:05", "M-1", ""}));
    const StatementText withdraw = WithdrawCommentStatement(key);
    // Withdrawing keeps the row and sets its flag to -1, which the load then skips. The -1 is part
    // of the text, so the parameters are just the six key values.
    EXPECT_TRUE(withdraw.sql().startsWith("UPDATE comment.\"Comments\"\nSET \"flag\" = -1\nWHERE "));
    EXPECT_EQ(withdraw.params.size(), 6u);
}

// The author is not among them: the server writes the session's own role.
TEST(CommentStatements, ANewCommentGoesAsSevenParametersWithoutItsAuthor) {
    // The fifth value is the author. Eight values go in and seven parameters come out.
    NewComment c{"MeasureCost", "C-1", "PGE", "2024-07-04 10:00:00", "jdelgado", true, "a\nb \\ c", 2};
    const StatementText add = AddCommentStatement(c);
    EXPECT_FALSE(add.sql().contains("\"user\""));
    EXPECT_EQ(add.lines.last(), "VALUES ($1, $2, $3, $4, $5, $6, $7)");
    EXPECT_EQ(add.params, (std::vector<QString>{"MeasureCost", "C-1", "PGE", "2024-07-04 10:00:00", "TRUE",
                                                "a\nb \\ c", "2"}));
    // Single digits are padded, so 9:05:07 on 4 July gives 07-04 09:05:07.
    EXPECT_EQ(CommentTimestamp(QDateTime(QDate(2024, 7, 4), QTime(9, 5, 7))), "2024-07-04 09:05:07");
}

TEST(CommentStatements, WindowLabelsAndHeaderLines) {
    const struct {
        const char* table;
        const char* label;
    } cases[] = {{"Implementation", "ImplementationID: X1"},
                 {"Measure", "MeasureID: X1"},
                 {"MeasureCost", "MeasCostID: X1"}};
    // MeasureCost is the case to watch: its label is MeasCostID, not the table name with ID added.
    for (const auto& c : cases)
        EXPECT_EQ(CommentKeyLabel(c.table, "X1"), c.label);
    EXPECT_EQ(CommentHeaderLine("2024-01-02 03:04", "kmorgan", true),
              "   on 2024-01-02 03:04, kmorgan commented:");
    // The name is passed here too, but the line must not show it.
    EXPECT_EQ(CommentHeaderLine("2024-01-02 03:04", "kmorgan", false),
              "   comment added on 2024-01-02 03:04:");
}

} // namespace
