/*
 * Works out the comment rights a command may use and turns them into the export statement; the
 * server's switch can only take rights away.
 */
#include "cli/cli_comments.h"

#include "comments/comment_statements.h"

namespace vanto::cli {

Rights lookUpCommentRights(Connection& connection) {
    if (connection.userName() == publicUserName)
        return {};
    return readUserRights(connection);
}

Rights applyCommentSwitch(Connection& connection, Rights rights) {
    const QVariant enabled =
        connection.queryValue(R"(SELECT "Enabled" FROM spt."ProgramOptions" WHERE "Option" = $1)",
                              {QStringLiteral("ScreenOptionsCom")});
    // A missing row gives an invalid variant and counts as off.
    if (!enabled.isValid() || !enabled.toBool())
        return {};
    return rights;
}

StatementText commentsExportStatement(const Rights& rights) {
    return LoadCommentsStatement(rights.canReadAllComments);
}

} // namespace vanto::cli
