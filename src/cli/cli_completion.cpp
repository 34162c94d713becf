/*
 * Builds the bash completion script as text from the option tables handed in. Each command becomes
 * one branch of a shell case statement that sets two word lists, and the fixed tail of the script
 * chooses between them and file names.
 */
#include "cli/cli_completion.h"

#include <QStringList>

namespace vanto::cli {

namespace {

// Keeps table order and lists a name once, even if joined tables repeat it.
QStringList optionNames(const std::vector<OptionSpec>& specs, bool valued) {
    QStringList names;
    for (const OptionSpec& spec : specs)
        if (spec.takesValue == valued && !names.contains(spec.name))
            names << spec.name;
    return names;
}

} // namespace

QString bashCompletionScript(const std::vector<CommandOptions>& commands) {
    QStringList names;
    QString cases;
    for (const CommandOptions& command : commands) {
        names << command.name;
        const QStringList switches = optionNames(command.options, false) << QStringLiteral("--help");
        const QStringList valued = optionNames(command.options, true);
        // For a command with --out FILE and --update this gives options='--out --update --help'
        // and valued='--out'.
        cases +=
            QStringLiteral("        %1)\n"
                           "            options='%2'\n"
                           "            valued='%3'\n"
                           "            ;;\n")
                .arg(command.name, (valued + switches).join(QLatin1Char(' ')), valued.join(QLatin1Char(' ')));
    }
    // The order of the shell tests matters: the word after a valued option completes as a file
    // name even if it starts with a dash, and only then does a dash offer the options. An unknown
    // command gets no suggestions. A percent sign followed by a digit in this text is a
    // placeholder for arg().
    return QStringLiteral("# bash completion for vanto-cli, written by 'vanto-cli completion bash' from its "
                          "option tables\n"
                          "_vanto_cli() {\n"
                          "    local cur prev options valued\n"
                          "    cur=${COMP_WORDS[COMP_CWORD]}\n"
                          "    prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                          "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                          "        COMPREPLY=($(compgen -W '%1 --help --version' -- \"$cur\"))\n"
                          "        return\n"
                          "    fi\n"
                          "    case ${COMP_WORDS[1]} in\n"
                          "%2"
                          "        *)\n"
                          "            return\n"
                          "            ;;\n"
                          "    esac\n"
                          "    if [[ \" $valued \" == *\" $prev \"* ]]; then\n"
                          "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                          "    elif [[ $cur == -* ]]; then\n"
                          "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
                          "    else\n"
                          "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                          "    fi\n"
                          "}\n"
                          "complete -o filenames -F _vanto_cli vanto-cli\n")
        .arg(names.join(QLatin1Char(' ')), cases);
}

} // namespace vanto::cli
