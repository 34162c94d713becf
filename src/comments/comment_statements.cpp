/*
 * Builds the SQL for listing, editing, withdrawing and adding comments, and leaves running it to
 * the caller. A builder fills a StatementText line by line; the values of a key or a new comment
 * go in through addParam, whose returned text takes their place in the line. The edit and the
 * withdrawal share addKeyCondition, so both find their row by the same rule.
 */
#include "comments/comment_statements.h"

#include "db/sql_log.h"

namespace vanto {

namespace {

// Whole seconds on a 24-hour clock: five seconds past two in the afternoon ends in "14:00:05".
const QString kTimestampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString boolParam(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The WHERE clause that finds the comment of the key.
void addKeyCondition(StatementText& s, const CommentKey& key) {
    // Apart from the user, the values must equal the stored ones exactly, so a key whose comment
    // text differs by one space finds no row. The coalesce turns a missing fn2val into an empty
    // text before the comparison.
    s.lines << "WHERE lower(btrim(\"user\")) = lower(btrim(" + s.addParam(key.user) + "))"
            << "  AND \"comment\" = " + s.addParam(key.comment)
            << "  AND \"table\" = " + s.addParam(key.table)
            << "  AND \"timestamp\" = " + s.addParam(key.timestamp)
            << "  AND fn1val = " + s.addParam(key.fn1val)
            << "  AND coalesce(fn2val, '') = " + s.addParam(key.fn2val);
}

} // namespace

StatementText LoadCommentsStatement(bool readAllComments) {
    StatementText s;
    s.logHeader = sqlheader::comments;
    QStringList columns{"\"Comments\".\"table\"", "\"Comments\".\"fn1val\"", "\"Comments\".\"timestamp\""};
    // The author is put in as the fourth column, so "public" and the columns after it stand one
    // place further on for readers of all comments.
    if (readAllComments)
        columns << "\"Comments\".\"user\"";
    columns << "\"Comments\".\"public\""
            << "\"Comments\".\"ipaddress\""
            << "\"Comments\".\"fn2val\""
            << "\"Comments\".\"comment\""
            << "\"Comments\".\"flag\""
            << "\"CommentCategory\".\"Category\"";
    // The inner join also drops a comment whose flag has no category row.
    s.lines << "SELECT " + columns.join(QStringLiteral(", ")) << QStringLiteral("FROM comment.\"Comments\"")
            << QStringLiteral("INNER JOIN comment.\"CommentCategory\" ON \"Comments\".\"flag\" = "
                              "\"CommentCategory\".\"flag\"")
            << QStringLiteral("WHERE \"Comments\".\"flag\" >= 0");
    if (!readAllComments)
        s.lines << QStringLiteral("  AND \"Comments\".\"public\"");
    return s;
}

StatementText CommentCategoriesStatement() {
    StatementText s;
    s.lines << QStringLiteral("SELECT * from comment.\"CommentCategory\" ORDER BY \"flag\"");
    return s;
}

StatementText EditCommentStatement(const CommentKey& key, const QString& text, int flag, bool isPublic) {
    StatementText s;
    s.logHeader = sqlheader::editComments;
    s.lines << QStringLiteral("UPDATE comment.\"Comments\"") << "SET \"comment\" = " + s.addParam(text) + ","
            << "    \"flag\" = " + s.addParam(QString::number(flag)) + ","
            << "    \"public\" = " + s.addParam(boolParam(isPublic));
    // The key must hold the old text as it was read: the WHERE clause tests the row before SET
    // changes it.
    addKeyCondition(s, key);
    return s;
}

StatementText WithdrawCommentStatement(const CommentKey& key) {
    StatementText s;
    s.logHeader = sqlheader::editComments;
    // The row stays in the table; flag -1 fails the "flag >= 0" test of LoadCommentsStatement.
    s.lines << QStringLiteral("UPDATE comment.\"Comments\"") << QStringLiteral("SET \"flag\" = -1");
    addKeyCondition(s, key);
    return s;
}

StatementText AddCommentStatement(const NewComment& c) {
    StatementText s;
    s.logHeader = QStringLiteral("-- SQL for adding a comment to the Comments table");
    // The server fills in the author (the session's own role) and the address.
    s.lines << QStringLiteral(
        "INSERT INTO comment.\"Comments\" (\"table\", fn1val, fn2val, \"timestamp\", \"public\", "
        "\"comment\", \"flag\")");
    QStringList values;
    // The order must follow the column list above, since VALUES are assigned by position. The user
    // of the new comment is left out on purpose.
    for (const QString& v : {c.table, c.fn1val, c.fn2val, c.timestamp, boolParam(c.isPublic), c.comment,
                             QString::number(c.flag)})
        values << s.addParam(v);
    s.lines << "VALUES (" + values.join(QStringLiteral(", ")) + ")";
    return s;
}

QString CommentTimestamp(const QDateTime& time) {
    return time.toString(kTimestampFormat);
}

} // namespace vanto
