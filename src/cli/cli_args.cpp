/*
 * Sorts command-line arguments into positionals, switches and option values, checked against a
 * list of accepted options. parseArgs goes through them once from left to right and throws
 * UsageError at the first one it cannot accept; optionHelp turns the same list into text.
 */
#include "cli/cli_args.h"

namespace vanto::cli {

namespace {

const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const QString& name) {
    for (const OptionSpec& spec : specs)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

// A password on the command line would show in process lists and shell histories.
bool isPasswordOption(const QString& name) {
    return name.startsWith(QLatin1String("--pass")) || name == QLatin1String("--pw");
}

} // namespace

ParsedArgs parseArgs(const QStringList& args, const std::vector<OptionSpec>& specs) {
    ParsedArgs parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        // A lone dash counts as a positional; other arguments starting with one, such as -5, are
        // looked up as options.
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            parsed.positionals << arg;
            continue;
        }
        // The first equals sign splits: --a=b=c gives the name --a and the value b=c.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        // Tested before the lookup, so a listed option with such a name is refused too.
        if (isPasswordOption(name))
            throw UsageError{
                QStringLiteral("a password is never taken from the command line; vanto-cli uses the "
                               "remembered password of the settings, the password file of libpq "
                               "(PGPASSFILE or ~/.pgpass) or asks on the terminal")};
        const OptionSpec* spec = findSpec(specs, name);
        if (!spec)
            throw UsageError{QStringLiteral("unknown option %1").arg(name)};
        if (!spec->takesValue) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("%1 takes no value").arg(name)};
            parsed.switches.insert(name);
            continue;
        }
        if (equals < 0 && i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
        // The next argument is taken whatever it looks like, even --help, and ++i keeps it from
        // being parsed again.
        const QString value = equals >= 0 ? arg.mid(equals + 1) : args[++i];
        parsed.values.insert(name, value);
        parsed.allValues[name] << value;
    }
    return parsed;
}

QString optionHelp(const std::vector<OptionSpec>& specs) {
    QString text;
    for (const OptionSpec& spec : specs) {
        QString left =
            QStringLiteral("  ") + spec.name + (spec.takesValue ? QStringLiteral(" VALUE") : QString());
        // A left part longer than 26 characters is not cut; its help text just starts further
        // right.
        text += left.leftJustified(26) + QLatin1Char(' ') + spec.help + QLatin1Char('\n');
    }
    return text;
}

} // namespace vanto::cli
