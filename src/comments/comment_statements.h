#pragma once

#include "model/statement_text.h"

#include <QDateTime>
#include <QString>

namespace vanto {

// The kinds of record a comment is written on, as its "table" column names them.
inline const QString kCommentOnCatalog = QStringLiteral("Implementation");
inline const QString kCommentOnMeasure = QStringLiteral("Measure");
inline const QString kCommentOnCost = QStringLiteral("MeasureCost");

// A comment has no key of its own: it is found again by these values as they were read.
struct CommentKey {
    QString user; // compared trimmed and without regard to letter case, as the server compares authors
    QString comment;
    QString table;
    QString timestamp;
    QString fn1val;
    QString fn2val; // an empty text also finds a missing value
};

// A new comment row; timestamp and user are filled in by the writer. The server records the author
// itself: user is what the window shows for the new line.
struct NewComment {
    QString table;
    QString fn1val;
    QString fn2val;
    QString timestamp;
    QString user;
    bool isPublic = false;
    QString comment;
    int flag = 0;
};

// The comments the user may read with their categories; the author only for readers of all
// comments, and only public ones for everybody else. Withdrawn comments (flag -1) never.
StatementText LoadCommentsStatement(bool readAllComments);
StatementText CommentCategoriesStatement();

// The edit of "Update": the row's text, category and public flag. Every value is a parameter.
StatementText EditCommentStatement(const CommentKey& key, const QString& text, int flag, bool isPublic);
// A withdrawal: flag -1, so the comment is no longer listed.
StatementText WithdrawCommentStatement(const CommentKey& key);
StatementText AddCommentStatement(const NewComment& comment);

// The timestamp text of a new comment; fixed, so that edits find the row they were read from.
QString CommentTimestamp(const QDateTime& time);

} // namespace vanto
