/*
 * Prints the program's version and then the database register's verdict on it, with the exit code
 * following the verdict. The version needs no connection and comes first, so it is shown even when
 * the log-in fails.
 */
#include "cli/cli_version.h"

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "session/version_check.h"
#include "settings/settings.h"

#include <cstdio>

namespace vanto::cli {

QString versionHelp() {
    return QStringLiteral(
               "usage: vanto-cli version [OPTIONS]\n"
               "\n"
               "Prints this program's version, then the verdict of the database's register of\n"
               "program versions: \"usable\" or \"locked out\", and the register's message when it\n"
               "has one. Exit code 0 when the program may be used with this database, 2 when the\n"
               "register requires a newer version or there is no connection.\n"
               "\n") +
           optionHelp(connectionOptions());
}

int runVersion(const ParsedArgs& args) {
    if (!args.positionals.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument ") + args.positionals[0]};
    std::printf("VANTO %s\n", programVersion.toLocal8Bit().constData());
    // Flushed before connecting, so the version is out ahead of a password prompt or a connection
    // error, also when stdout is a pipe.
    std::fflush(stdout);
    CliSession session(args);
    const VersionVerdict verdict = checkProgramVersion(session.connect());
    QString text = QStringLiteral("verdict: ") +
                   (verdict.allowed ? QStringLiteral("usable") : QStringLiteral("locked out")) + '\n';
    if (!verdict.message.isEmpty())
        text += verdict.message + '\n';
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // The exit code carries the verdict for scripts; a lock-out shares kDatabase with database
    // failures.
    return verdict.allowed ? kDone : kDatabase;
}

} // namespace vanto::cli
