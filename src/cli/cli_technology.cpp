/*
 * Exports one technology type's table to a CSV file, or prints the types as tab-separated text so
 * that an index can be picked. The run checks the command line first and connects only when it is
 * sound. Then it either lists the types or loads the table, rejects an index that has no type, and
 * hands the table to the CSV export.
 */
#include "cli/cli_technology.h"

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "db/dataset.h"
#include "export/csv_writer.h"

#include <cstdio>

namespace vanto::cli {

namespace {

void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

// The columns are read by position, so the statement must return them in the order of the heading.
// The text is built whole and printed once, after the last row is read.
int listTypes(Connection& connection) {
    const StatementText statement = TechTypeListStatement();
    DataSet types(&connection);
    types.setSql(statement.sql());
    types.open();
    QString text = QStringLiteral("Index\tTechGroup\tTechType\tTechTypeDesc\n");
    for (int row = 0; row < types.recordCount(); ++row) {
        const int record = types.recordAt(row);
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << types.asString(record, column);
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    print(text);
    return kDone;
}

} // namespace

int technologyTypeIndex(const ParsedArgs& args) {
    bool valid = false;
    // toInt takes the whole text or nothing: "12" gives 12, while "12a" or an empty value leaves
    // valid false.
    const int index = args.value(QStringLiteral("--type")).toInt(&valid);
    if (!valid)
        throw UsageError{QStringLiteral("--type needs the technology type's index (see --list)")};
    return index;
}

void loadTechnologyType(TechnologyTable& table, int typeIndex) {
    table.load(typeIndex);
    // An index without a type shows only after the load, as an empty type code.
    if (table.type().typeCode.isEmpty())
        throw UsageError{QStringLiteral("there is no technology type %1 (see --list)").arg(typeIndex)};
}

const std::vector<OptionSpec>& technologyOptions() {
    static const std::vector<OptionSpec> specs{
        {"--type", true, "export technology: the technology type's index"},
        {"--list", false, "export technology: print the technology types instead"},
    };
    return specs;
}

QString technologyHelp() {
    return QStringLiteral(
        "       vanto-cli export technology --type INDEX --out FILE   one technology type, one column per\n"
        "                                                             parameter, as the technologies tab\n"
        "                                                             downloads it\n"
        "       vanto-cli export technology --list                    the types: index, group, type, "
        "description\n");
}

int runExportTechnology(const ParsedArgs& args) {
    if (args.positionals.size() != 1)
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.positionals.value(1))};
    const bool list = args.has(QStringLiteral("--list"));
    // Equal answers mean both flags or neither, so exactly one of the two passes.
    if (list == args.has(QStringLiteral("--type")))
        throw UsageError{QStringLiteral("export technology needs one of --type INDEX and --list")};
    // With --list the 0 is a filler that no code reads.
    const int index = list ? 0 : technologyTypeIndex(args);
    const QString out = args.value(QStringLiteral("--out"));
    if (!list && out.isEmpty())
        throw UsageError{QStringLiteral("--out FILE is required")};

    CliSession session(args);
    Connection& connection = session.connect();
    CancelOnInterrupt cancel(connection);
    if (list)
        return listTypes(connection);
    TechnologyTable table(&connection);
    loadTechnologyType(table, index);
    ExportDataSetToCSV(out, args.has(QStringLiteral("--append")), table.technologies(),
                       TechnologyCsvLabel(table.type()), session.header());
    say(QStringLiteral("%1 technologies written to %2").arg(table.technologies().recordCount()).arg(out));
    return kDone;
}

} // namespace vanto::cli
