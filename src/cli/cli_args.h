#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace vanto::cli {

// An option a command accepts: "--name VALUE" (or "--name=VALUE") when it takes a value, else a
// switch.
struct OptionSpec {
    QString name;
    bool takesValue = false;
    QString help;
};

struct ParsedArgs {
    QStringList positionals;
    QHash<QString, QString> values;        // the last value of each option
    QHash<QString, QStringList> allValues; // every value of each option, in order
    QSet<QString> switches;
    bool help = false;

    bool has(const QString& name) const { return values.contains(name) || switches.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const {
        return values.value(name, fallback);
    }
    QStringList valuesOf(const QString& name) const { return allValues.value(name); }
};

// A command line that cannot be run: the message says why (never echoing a value).
struct UsageError {
    QString message;
};

// Parses the arguments after the command name. Throws UsageError for an unknown option, a
// missing value or a password given on the command line.
ParsedArgs parseArgs(const QStringList& args, const std::vector<OptionSpec>& specs);

// The option lines of a help text.
QString optionHelp(const std::vector<OptionSpec>& specs);

} // namespace vanto::cli
