#include "cli/cli_comments.h"

#include "comments/comment_statements.h"
#include "db/db_error.h"

namespace vanto::cli {

Rights lookUpCommentRights(Connection& connection) {
    if (connection.userName() == publicUserName)
        return {};
    // Public rights in place of a reviewer's would export other rows than he may read.
    try {
        return readUserRights(connection);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("the comment rights of %1 cannot be read: %2")
                          .arg(connection.userName(), e.message()),
                      e.code(), e.detail());
    }
}

Rights applyCommentSwitch(Connection& connection, Rights rights) {
    const QVariant enabled =
        connection.queryValue(R"(SELECT "Enabled" FROM spt."ProgramOptions" WHERE "Option" = $1)",
                              {QStringLiteral("ScreenOptionsCom")});
    if (!enabled.isValid() || !enabled.toBool())
        return {};
    return rights;
}

StatementText commentsExportStatement(const Rights& rights) {
    return LoadCommentsStatement(rights.canReadAllComments);
}

} // namespace vanto::cli
