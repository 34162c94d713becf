#include "cli/cli_comments.h"

#include "comments/comment_statements.h"

#include <cstdio>

namespace vanto::cli {

namespace {

// The look-up's messages on stderr; it never asks anything on the command line.
class CliSessionView : public SessionView {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "vanto-cli: %s\n", text.simplified().toLocal8Bit().constData());
    }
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
