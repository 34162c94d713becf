#include "cli/cli_comments.h"

#include "comments/comment_statements.h"
#include "db/db_error.h"
#include "db/error_message.h"

#include <cstdio>

namespace vanto::cli {

namespace {

// The look-up's messages on stderr; it never asks anything on the command line. It notes when the
// rights could not be read at all (no link to the look-up, no encryption, the look-up failing),
// which the window answers with public rights.
class CliSessionView : public SessionView {
public:
    void showMessage(const QString& text) override {
        if (text == loginmsg::unableToConnect || text == loginmsg::rightsNeedEncryption ||
            text.startsWith(loginmsg::rightsServerError(QString()).section(QLatin1Char('\n'), 0, 0)))
            failure = text.simplified();
        std::fprintf(stderr, "vanto-cli: %s\n", text.simplified().toLocal8Bit().constData());
    }
    void showTitle(const QString& title) override {
        if (title == loginmsg::unableToRetrieveUser)
            failure = QStringLiteral("the look-up of the rights failed");
    }
    QString failure;
    bool confirm(const QString&) override { return false; }
    bool runLoginDialog(LoginDialogValues&) override { return false; }
    void showPGError(const QString& message, const QString& code, const QString&) override {
        showMessage(message + QStringLiteral(" (") + code + QLatin1Char(')'));
    }
};

} // namespace

Rights lookUpCommentRights(CliSession& cli) {
    const std::optional<QString> password = cli.rememberedPassword();
    if (cli.user() == publicUserName || !password)
        return {};
    DeploySettings deploy = cli.deploy();
    deploy.servers[0] = cli.serverEntry();
    CliSessionView view;
    Session session(deploy, view);
    session.user = cli.user();
    session.password = *password;
    session.hostIndex = 0;
    session.requireSSL = cli.requireSSL();
    session.checkUserCreds();
    // Public rights in place of a reviewer's would export other rows than he may read.
    if (!view.failure.isEmpty())
        throw DbError(
            QStringLiteral("the comment rights of %1 cannot be read: %2").arg(cli.user(), view.failure),
            QStringLiteral("08001"));
    const Connection& decided = session.connection();
    if (decided.userName() != cli.user() || decided.password() != *password)
        cli.useAccount(decided.userName(), decided.password());
    return session.rights();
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
