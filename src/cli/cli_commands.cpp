/*
 * Turns the command line into the run of one command and an exit code. run finds the entry in the
 * commands() table; runCommand parses the arguments against that entry's options, calls its
 * handler, and turns the exceptions it throws into messages and exit codes. The export, impacts
 * and sql handlers check their arguments first, then open a session, build statements or load
 * lists, and stream, export or print the result. Ctrl+C is seen through the shared flag
 * interrupted(), which long exports poll and the error handling consults. Messages go to standard
 * error through say, so standard output carries only what was asked for.
 */
#include "cli/cli_commands.h"

#include "browse/catalog_query.h"
#include "browse/cost_query.h"
#include "browse/measure_list.h"
#include "browse/measure_query.h"
#include "cli/cli_args.h"
#include "cli/cli_cev.h"
#include "cli/cli_comments.h"
#include "cli/cli_completion.h"
#include "cli/cli_import_check.h"
#include "cli/cli_meas_en_imp.h"
#include "cli/cli_session.h"
#include "cli/cli_technology.h"
#include "cli/cli_version.h"
#include "cli/cli_weight.h"
#include "cli/cli_workbook.h"
#include "db/dataset.h"
#include "db/read_only.h"
#include "db/sql_log.h"
#include "db/sql_quote.h"
#include "export/csv_writer.h"
#include "impacts/impact_list_export.h"
#include "model/impact_query.h"
#include "ops/impact_requests.h"
#include "ops/measure_selection.h"
#include "settings/settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <memory>

namespace vanto::cli {

namespace {

// Control characters from arguments or files are shown escaped, so they cannot move the cursor;
// tabs stay.
QString withControlsEscaped(const QString& text) {
    // The code is written as at least two hex digits: an escape character (27) becomes \x1b and a
    // bell (7) becomes \x07.
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

// The text "a\r\nb\n" gives two lines, "vanto-cli: a" and "vanto-cli:   b": line ends are unified
// first, then trailing blank lines are dropped.
QStringList sayLines(const QString& text) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    // At least one line is kept, so an empty text still gives a line with the program's name.
    while (lines.size() > 1 && lines.last().trimmed().isEmpty())
        lines.removeLast();
    // Escaping has to follow the split, or the line feeds themselves would be shown as \x0a. A
    // carriage return without a line feed is not a line end here and shows as \x0d.
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i] = (i == 0 ? QStringLiteral("vanto-cli: ") : QStringLiteral("vanto-cli:   ")) +
                   withControlsEscaped(lines[i]);
    return lines;
}

void say(const QString& text) {
    // A message of several lines (a server's error text has them) goes out line by line, the
    // later ones indented under the program's name, so that none passes for a message of its own.
    for (const QString& line : sayLines(text))
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

namespace {

// Adds no line end, unlike say; callers bring their own.
void print(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

// Copies the tables one after the other, in the order given and without removing duplicates, so
// two tables joined for one command should not share an option name.
std::vector<OptionSpec> join(std::initializer_list<const std::vector<OptionSpec>*> parts) {
    std::vector<OptionSpec> all;
    for (const std::vector<OptionSpec>* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

const std::vector<OptionSpec>& outputOptions() {
    static const std::vector<OptionSpec> specs{
        {"--out", true, "the CSV file to write"},
        {"--append", false, "append to the file when it exists (an empty line, then the data lines)"},
    };
    return specs;
}

// The table only says which options exist and which take a value. What may be combined is checked
// in checkMeasureChoice.
const std::vector<OptionSpec>& measureOptions() {
    static const std::vector<OptionSpec> specs{
        {"--measure", true, "the measure ID (as the measure list under the options has it)"},
        {"--qualifier", true, "its qualifier or version (default: the first the measure offers)"},
        {"--measures-from", true, "a file of measure IDs, one a line: the measure-list export over them"},
        {"--measure-list", false, "the measure-list export over every measure under the options"},
        {"--all-qualifiers", false, "every qualifier of each measure (the measure-list export)"},
        {"--extended", false, "the extended measure info with every impact row"},
    };
    return specs;
}

// Written by hand and not built from commands(), so a new command needs an entry in both. The exit
// codes listed at the end have to agree with the constants the handlers return.
const QString kGeneralHelp = QStringLiteral(
    "usage: vanto-cli COMMAND [OPTIONS]\n"
    "\n"
    "The VANTO exports on the command line, with the statements, data-selection options and CSV\n"
    "layout of the program.\n"
    "\n"
    "commands:\n"
    "  export catalog|measures|costs|support NAME|comments --out FILE   a table as CSV\n"
    "  export technology --type INDEX --out FILE | --list              a technology type as CSV\n"
    "  impacts --measure ID --out FILE                                  the energy impacts of measures\n"
    "  sql catalog|measures|costs|impacts                               the statement a load sends\n"
    "  import-check FILE --as measures|catalog|impacts                  what a local file would add\n"
    "  workbook exante|classification|support|kestra --out FILE.xlsx    a workbook\n"
    "  weight --measure ID[,ID...] | --all [--groups G1,G2] [--store]   inter-measure weighted impacts\n"
    "  xmeasure --id ID[,ID...] | --all [--store]                       cross-measure impacts\n"
    "  meas-en-imp --update | --out FILE                                the measure energy-impact table\n"
    "  version                                                          the program's version and the "
    "register's verdict\n"
    "  cev --catalog ID | --all                                         cost-effectiveness values\n"
    "\n"
    "'vanto-cli COMMAND --help' describes a command, 'vanto-cli --version' prints the version.\n"
    "The connection comes from the deployment settings (VANTO_DEPLOY) and VANTO.ini; the password\n"
    "from the settings' remembered password, libpq's password file (PGPASSFILE, ~/.pgpass) or the\n"
    "terminal, never from the command line.\n"
    "Exit codes: 0 done, 1 usage, 2 connection or database error, 3 file not written, 130 Ctrl+C.\n");

// The joined tables repeat those of the export entry in commands(). Change both together, or the
// help describes other options than the parser accepts.
QString exportHelp() {
    return QStringLiteral("usage: vanto-cli export catalog|measures|costs|support NAME|comments --out FILE "
                          "[--append] [OPTIONS]\n") +
           technologyHelp() +
           QStringLiteral(
               "\n"
               "Writes the measure catalog, the measure definitions (with their versions and qualifiers), "
               "the\n"
               "technology costs, a support table (by its label, floats unrounded) or the reviewer comments\n"
               "the settings' user may read (his rights looked up as the program does) as the program's\n"
               "download does: header block, column titles, one line per row. Rows go from the server\n"
               "straight to the file.\n\noptions:\n") +
           optionHelp(
               join({&outputOptions(), &technologyOptions(), &selectionOptions(), &connectionOptions()}));
}

QString impactsHelp() {
    return QStringLiteral(
               "usage: vanto-cli impacts --measure ID [--qualifier Q] [--extended] --out FILE [--append]\n"
               "       vanto-cli impacts (--measures-from FILE | --measure-list | --measure ID "
               "--all-qualifiers)\n"
               "                         [--extended] --out FILE [--append]\n\n"
               "With --measure alone: the energy impacts of the measure and qualifier, written as \"Save "
               "Energy\n"
               "Impacts for Current Measure\" writes them. Otherwise the measure-list export (\"Save Energy\n"
               "Impacts for All Selected Measures\"): the impacts of every measure named, of its first\n"
               "qualifier or of all its qualifiers, one after the other.\n\noptions:\n") +
           optionHelp(join({&measureOptions(), &outputOptions(), &batchOptions(), &selectionOptions(),
                            &connectionOptions()}));
}

QString sqlHelp() {
    return QStringLiteral(
               "usage: vanto-cli sql catalog|measures|costs|impacts [--measure ID [--qualifier Q]] "
               "[OPTIONS]\n\n"
               "Prints the statement a load sends under the data-selection options, with its\n"
               "parameters. The impact statement needs --measure and a connection, so does the\n"
               "measure statement with --valid-thru (its valid qualifier groups).\n\noptions:\n") +
           optionHelp(join({&measureOptions(), &selectionOptions(), &connectionOptions()}));
}

// --- Loading

std::unique_ptr<DataSet> openStatement(Connection& connection, const StatementText& statement) {
    // The statement and its parameters must be set before open. The caller owns the data set,
    // which points to the connection and so must not outlive it.
    auto dataSet = std::make_unique<DataSet>(&connection);
    dataSet->setSql(statement.sql());
    dataSet->setParams(statement.paramValues());
    dataSet->open();
    return dataSet;
}

// The distinct qualifier groups of the loaded qualifiers, in order: the measure statement's
// valid groups.
QStringList qualifierGroups(const DataSet& qualifiers) {
    // A list with a linear search keeps the order of first appearance, which a set would lose:
    // groups B, A, B give B, A.
    QStringList groups;
    const int column = qualifiers.fieldIndex(QStringLiteral("MeasQualifierGroup"));
    for (int row = 0; row < qualifiers.recordCount(); ++row) {
        const QString group = qualifiers.asString(qualifiers.recordAt(row), column);
        if (!groups.contains(group))
            groups << group;
    }
    return groups;
}

// LoadImpMeasure: the list on the measure and qualifier; the message when it is not there.
void locateMeasure(MeasureList& list, const ParsedArgs& args) {
    // Without --qualifier an empty text is passed and the list takes the first the measure offers.
    // On success the list stands on the measure, and callers then read its panel, current record
    // or impact request.
    const QString id = args.value(QStringLiteral("--measure"));
    QString message;
    if (!list.loadImpMeasure(id, args.value(QStringLiteral("--qualifier")), message))
        throw UsageError{id + QStringLiteral(": ") + message};
}

// Blank lines and lines starting with # are skipped, and an ID given twice counts once. The set
// does not keep the file's order, so nothing may depend on it.
QSet<QString> readMeasureIDs(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw UsageError{QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString())};
    QSet<QString> ids;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            ids.insert(line);
    }
    return ids;
}

// Two steps are needed: the first sets the condition with its describing text, the second switches
// filtering on.
void keepRecords(DataSet& measures, const QString& text, DataSet::RecordPredicate predicate) {
    measures.setFilter(text, std::move(predicate));
    measures.setFiltered(true);
}

// --- Progress on stderr for work longer than a second

class Progress {
public:
    Progress() { m_timer.start(); }
    void report(const QString& text) {
        // Nothing is shown in the first second, and after that at most one message a second. Calls
        // at 400, 1200, 1900 and 2300 ms show those at 1200 and 2300, since 1900 is only 700 ms
        // after the last one shown.
        if (m_timer.elapsed() < 1000 || (m_last >= 0 && m_timer.elapsed() - m_last < 1000))
            return;
        m_last = m_timer.elapsed();
        say(text);
    }

private:
    QElapsedTimer m_timer;
    // Negative until the first message has been shown; the interval test applies only from then
    // on.
    qint64 m_last = -1;
};

// The callback holds progress by reference, so the caller's object must live until the stream has
// ended. The file name is copied into it.
CsvStreamControl streamControl(Progress& progress, const QString& out) {
    CsvStreamControl control;
    control.stop = &interrupted();
    control.progress = [&progress, out](std::int64_t rows) {
        progress.report(QStringLiteral("%1 rows written to %2").arg(rows).arg(out));
    };
    return control;
}

// A stopped stream is reported as not written, with the rows reached, and gives the interrupt exit
// code instead of the normal one.
int finishStream(const CsvStreamResult& result, const QString& out) {
    if (result.stopped) {
        say(notWritten(out, QStringLiteral("interrupted after %1 rows").arg(result.rows)));
        return kInterrupted;
    }
    say(QStringLiteral("%1 rows written to %2").arg(result.rows).arg(out));
    return kDone;
}

// Callers use this before they open a session, so a forgotten file name is reported without
// connecting first.
QString requiredOut(const ParsedArgs& args) {
    const QString out = args.value(QStringLiteral("--out"));
    if (out.isEmpty())
        throw UsageError{QStringLiteral("--out FILE is required")};
    return out;
}

// --- export

int runExport(const ParsedArgs& args) {
    const QStringList& what = args.positionals;
    if (what.isEmpty())
        throw UsageError{
            QStringLiteral("export needs a table: catalog, measures, costs, support NAME or comments")};
    const QString table = what[0];
    // This branch leaves before the argument count is checked, because the rule below, one table
    // name or support with a label, is not meant for it.
    if (table == QLatin1String("technology"))
        return runExportTechnology(args);
    const bool support = table == QLatin1String("support");
    // Support takes two words, the others one: "export catalog x" is refused with x as the
    // unexpected argument, and "export support" alone asks for the label.
    if (what.size() != (support ? 2 : 1))
        throw UsageError{support ? QStringLiteral("export support needs the support table's label")
                                 : QStringLiteral("unexpected argument %1").arg(what.value(1))};
    static const QStringList tables{"catalog", "measures", "costs", "support", "comments"};
    if (!tables.contains(table))
        throw UsageError{QStringLiteral("unknown table %1").arg(table)};
    const QString out = requiredOut(args);
    const bool append = args.has(QStringLiteral("--append"));

    CliSession session(args);
    Connection& connection = session.connect();
    // The lookup runs only for the comments table. The default value used for the others is never
    // read, as only the comments branch below uses it.
    const Rights commentRights =
        table == QLatin1String("comments") ? lookUpCommentRights(connection) : Rights{};
    CancelOnInterrupt cancel(connection);
    Progress progress;
    const CsvStreamControl control = streamControl(progress, out);
    const CsvHeaderInfo header = session.header();
    const SelectionOptions& options = session.options();
    // The common end of every table: it streams the statement to the file and turns the result
    // into message and exit code. It captures by reference, so it can only be used inside this
    // function.
    auto stream = [&](const StatementText& s, const QString& label, const CsvExportRules& rules = {}) {
        return finishStream(exportQueryToCSV(connection, s.sql(), s.paramValues(), out, append, label, header,
                                             rules, control),
                            out);
    };
    if (table == QLatin1String("catalog"))
        return stream(measureCatalogStatement(options), QStringLiteral("Implementation"));
    if (table == QLatin1String("costs"))
        return stream(measCostStatement(options), QStringLiteral("MeasureCost"));
    if (table == QLatin1String("comments"))
        return stream(commentsExportStatement(applyCommentSwitch(connection, commentRights)),
                      QStringLiteral("Comments"));
    if (table == QLatin1String("measures")) {
        // The loaded qualifiers serve twice: their groups go into the measure statement, and the
        // export rules are built from the data set itself. It therefore stays alive until the
        // stream has returned.
        std::unique_ptr<DataSet> qualifiers = openStatement(connection, measureQualifierStatement(options));
        return stream(measureStatement(options, qualifierGroups(*qualifiers)), QStringLiteral("Measure"),
                      CsvExportRules::measureDefinitions(*qualifiers));
    }
    // A support table is found by its label. Its entry supplies both the SQL to run and the table
    // name used as the export's label.
    std::unique_ptr<DataSet> entry = openStatement(connection, supportTableEntryStatement(what[1]));
    if (entry->isEmpty())
        throw UsageError{QStringLiteral("could not find the support table entry for :") + what[1]};
    StatementText statement;
    statement.lines << entry->field(QStringLiteral("SQL")).asString();
    int result = kDone;
    // The SQL text comes from a database row and not from this program, so it runs inside
    // runReadOnly. The callback returns nothing, hence the exit code is passed out through result.
    runReadOnly(connection, [&] {
        result = stream(statement, entry->field(QStringLiteral("TableName")).asString(),
                        CsvExportRules::supportTable());
    });
    return result;
}

// --- impacts

void checkMeasureChoice(const ParsedArgs& args) {
    // The three sources are counted, so that none (0) and several (2 or 3) are refused by the same
    // test. --all-qualifiers is not a source and needs one beside it.
    const int sources = int(args.has(QStringLiteral("--measure"))) +
                        int(args.has(QStringLiteral("--measures-from"))) +
                        int(args.has(QStringLiteral("--measure-list")));
    if (sources != 1)
        throw UsageError{QStringLiteral("give one of --measure ID, --measures-from FILE and --measure-list")};
    if (args.has(QStringLiteral("--qualifier")) && !args.has(QStringLiteral("--measure")))
        throw UsageError{QStringLiteral("--qualifier goes with --measure")};
}

void noticeOnStderr(const QString& message) {
    say(message);
}

int exportOneMeasure(const ParsedArgs& args, CliSession& session, Connection& connection, MeasureList& list,
                     const QString& out) {
    // The list has to stand on the measure before its panel is read for the export item on the
    // next line.
    locateMeasure(list, args);
    const ImpactExportItem item = lookedUpImpactItem(connection, list.panel(), session.options());
    DataSet impacts(&connection);
    // The load can give a notice whether or not it opened the data set. The notice is shown first,
    // so that it precedes the error when there is nothing to export.
    const ImpactLoad load = loadEnergyImpacts(impacts, item, {});
    if (!load.notice.isEmpty())
        noticeOnStderr(load.notice);
    if (!load.opened)
        throw UsageError{
            QStringLiteral("measure %1 has no energy impacts to export").arg(item.request.measureID)};
    // The measure's info is handed to the export rules only with --extended; otherwise they get an
    // empty optional.
    const bool extended = args.has(QStringLiteral("--extended"));
    ExportDataSetToCSV(out, args.has(QStringLiteral("--append")), impacts, QStringLiteral("EnImpact"),
                       session.header(),
                       CsvExportRules::energyImpacts(extended ? std::optional(item.info) : std::nullopt));
    say(QStringLiteral("%1 rows written to %2").arg(impacts.recordCount()).arg(out));
    return kDone;
}

// Narrows the measure list to the measures the command names.
void selectMeasures(const ParsedArgs& args, MeasureList& list) {
    // Leaves the list filtered to the chosen measures. With --measure-list neither branch applies
    // and every measure loaded under the options stays.
    DataSet& measures = list.measures();
    if (args.has(QStringLiteral("--measure"))) {
        locateMeasure(list, args);
        // The record number is taken before the filter is set and copied into the predicate, so
        // the comparison does not follow the data set's position as it moves.
        const int record = measures.currentRecord();
        keepRecords(measures, QStringLiteral("one measure"),
                    [record](const DataSet&, int r) { return r == record; });
        return;
    }
    if (!args.has(QStringLiteral("--measures-from")))
        return;
    // IDs that are not in the list are named one by one and the rest are still exported. If 3 of 3
    // are missing the command fails, and a file without any ID ends there too, since 0 of 0 are
    // found.
    const QSet<QString> ids = readMeasureIDs(args.value(QStringLiteral("--measures-from")));
    const QStringList missing = keepMeasuresNamed(measures, QStringList(ids.begin(), ids.end()));
    for (const QString& id : missing)
        say(id + QStringLiteral(": ") + kMeasureNotAvailable);
    // A header-only file would pass for a finished export of nothing.
    if (missing.size() == ids.size())
        throw UsageError{QStringLiteral("none of the given measure IDs is in the measure list")};
}

// The list is narrowed first, then exported measure by measure through the callbacks, which supply
// progress, notices and the request for each measure.
int exportMeasureList(const ParsedArgs& args, CliSession& session, Connection& connection, MeasureList& list,
                      const QString& out) {
    selectMeasures(args, list);
    ImpactListExportSettings settings;
    settings.append = args.has(QStringLiteral("--append"));
    settings.extendedInfo = args.has(QStringLiteral("--extended"));
    settings.allQualifiers = args.has(QStringLiteral("--all-qualifiers"));
    settings.options = session.options();
    Progress progress;
    ImpactListCallbacks callbacks;
    // The return value tells the export whether to go on. The interrupt flag is read on each call,
    // even when Progress shows no text because the last message is too recent.
    callbacks.progress = [&progress](int m, int n, const QString&) {
        progress.report(
            QStringLiteral("Currently exporting %1 of %2 measures.  Press Ctrl+C to quit.").arg(m).arg(n));
        return !interrupted().load();
    };
    callbacks.notice = noticeOnStderr;
    callbacks.request = [&connection](const MeasurePanel& panel, const ImpactRequest& request) {
        return lookedUpRequest(connection, panel, request);
    };
    DataSet impacts(&connection);
    // The batch is declared before the object that cancels it, so that one is destroyed first and
    // never refers to a batch already gone.
    BatchLoads batch(connection, session.batchConnections());
    const CancelOnInterrupt cancel(batch);
    const ImpactListResult result = ExportImpactsForMeasureList(
        out, list.measures(), list.qualifiers(), impacts, session.header(), settings, callbacks, &batch);
    const QString written =
        QStringLiteral("%1 rows of %2 measures written to %3").arg(result.rows).arg(result.measures).arg(out);
    // An interrupted list export counts as not written, and the message gives the measures reached
    // in place of the row count.
    if (result.stopped) {
        say(notWritten(out, QStringLiteral("interrupted after %1 measures").arg(result.measures)));
        return kInterrupted;
    }
    say(written);
    return kDone;
}

// The arguments are checked in full before the session is opened, so usage errors do not cost a
// connection.
int runImpacts(const ParsedArgs& args) {
    if (!args.positionals.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.positionals[0])};
    checkMeasureChoice(args);
    const QString out = requiredOut(args);
    CliSession session(args);
    Connection& connection = session.connect();
    CancelOnInterrupt cancel(connection);
    const std::unique_ptr<MeasureList> list = loadMeasureList(connection, session.options());
    // --measure with --all-qualifiers is not the single case: it takes the list export, with the
    // list filtered down to that one measure.
    const bool single =
        args.has(QStringLiteral("--measure")) && !args.has(QStringLiteral("--all-qualifiers"));
    return single ? exportOneMeasure(args, session, connection, *list, out)
                  : exportMeasureList(args, session, connection, *list, out);
}

// --- sql

void printStatement(const StatementText& statement) {
    // Parameters follow the statement as SQL comment lines, so the output still reads as SQL. They
    // are numbered from 1 as in the statement: the entry at index 0 prints as $1.
    QString text;
    for (const QString& line : statement.logLines())
        if (!line.isEmpty())
            text += line + QLatin1Char('\n');
    for (std::size_t i = 0; i < statement.params.size(); ++i)
        text += QStringLiteral("-- $%1 = %2\n").arg(i + 1).arg(quoteLiteral(statement.params[i]));
    print(text);
}

int printImpactStatement(const ParsedArgs& args) {
    if (!args.has(QStringLiteral("--measure")))
        throw UsageError{QStringLiteral("sql impacts needs --measure ID")};
    // This statement needs a connection, because the request is built from the measure's record in
    // the loaded list.
    CliSession session(args);
    const std::unique_ptr<MeasureList> list = loadMeasureList(session.connect(), session.options());
    locateMeasure(*list, args);
    const ImpactRequest request = list->impactRequest();
    const ImpactStatement statement = energyImpactStatement(request);
    // Two outcomes leave no statement to print and end as usage errors: an unknown type, with the
    // error text it carries, and a measure without an impact ID. A warning does not stop the
    // printing.
    if (statement.outcome == ImpactStatement::Outcome::UnknownType)
        throw UsageError{statement.error};
    if (statement.outcome == ImpactStatement::Outcome::NoImpactID)
        throw UsageError{QStringLiteral("measure %1 has no energy impact ID").arg(request.measureID)};
    if (!statement.warning.isEmpty())
        say(statement.warning);
    StatementText text = statement.statement;
    // A header is added only when the statement has none, so one already set is kept.
    if (text.logHeader.isEmpty())
        text.logHeader = sqlheader::energyImpacts(request.energyImpactID);
    printStatement(text);
    return kDone;
}

// Prints two statements, the qualifiers' and then the measures', in the order the export uses
// them.
int printMeasureStatements(const ParsedArgs& args) {
    CliSession session(args);
    const SelectionOptions& options = session.options();
    const StatementText qualifiers = measureQualifierStatement(options);
    printStatement(qualifiers);
    QStringList groups;
    // Only with both options on does the measure statement need the valid groups, so only then is
    // a connection opened and the qualifier statement run. Otherwise the groups stay empty.
    if (options.validDates && options.validThru) {
        groups = qualifierGroups(*openStatement(session.connect(), qualifiers));
    }
    printStatement(measureStatement(options, groups));
    return kDone;
}

int runSql(const ParsedArgs& args) {
    if (args.positionals.size() != 1)
        throw UsageError{QStringLiteral("sql needs one of catalog, measures, costs, impacts")};
    const QString what = args.positionals[0];
    if (what == QLatin1String("impacts"))
        return printImpactStatement(args);
    if (what == QLatin1String("measures"))
        return printMeasureStatements(args);
    // The name is checked before the session is made. After this test only catalog and costs
    // remain, which is why the choice below needs just two branches.
    if (what != QLatin1String("catalog") && what != QLatin1String("costs"))
        throw UsageError{QStringLiteral("unknown statement %1").arg(what)};
    // Used only for its options: connect is not called, so these statements print without a
    // database.
    const CliSession session(args);
    printStatement(what == QLatin1String("catalog") ? measureCatalogStatement(session.options())
                                                    : measCostStatement(session.options()));
    return kDone;
}

// --- dispatch

struct Command {
    // The word typed after the program's name, compared as a whole and with case.
    QString name;
    std::vector<OptionSpec> options;
    QString (*help)();
    // Returns the exit code. Failures may be thrown instead, as runCommand turns them into a
    // message and a code.
    int (*run)(const ParsedArgs&);
};

// The one table behind parsing, help, dispatch and shell completion, built on the first call. The
// options joined here are those the parser is given, so an option a handler reads has to be in its
// entry.
const std::vector<Command>& commands() {
    static const std::vector<Command> list{
        {"export", join({&outputOptions(), &technologyOptions(), &selectionOptions(), &connectionOptions()}),
         exportHelp, runExport},
        {"impacts",
         join({&measureOptions(), &outputOptions(), &batchOptions(), &selectionOptions(),
               &connectionOptions()}),
         impactsHelp, runImpacts},
        {"sql", join({&measureOptions(), &selectionOptions(), &connectionOptions()}), sqlHelp, runSql},
        {"import-check", join({&importCheckOptions(), &selectionOptions(), &connectionOptions()}),
         importCheckHelp, runImportCheck},
        {"workbook", workbookOptions(), workbookHelp, runWorkbook},
        {"weight", join({&weightOptions(), &batchOptions(), &selectionOptions(), &connectionOptions()}),
         weightHelp, runWeight},
        {"xmeasure", join({&xmeasureOptions(), &batchOptions(), &selectionOptions(), &connectionOptions()}),
         xmeasureHelp, runXmeasure},
        {"meas-en-imp", measEnImpOptions(), measEnImpHelp, runMeasEnImp},
        {"version", connectionOptions(), versionHelp, runVersion},
        {"cev", join({&cevOptions(), &batchOptions(), &selectionOptions(), &connectionOptions()}), cevHelp,
         runCev},
    };
    return list;
}

// The hidden command 'completion': the shell completion script, or the command names for the
// manual page, both from the table the parser uses.
int runCompletion(const QStringList& args) {
    std::vector<CommandOptions> table;
    for (const Command& command : commands())
        table.push_back({command.name, command.options});
    // The whole argument list is compared, so a further word after bash or commands leads to the
    // message at the end.
    if (args == QStringList{QStringLiteral("bash")}) {
        print(bashCompletionScript(table));
        return kDone;
    }
    if (args == QStringList{QStringLiteral("commands")}) {
        for (const CommandOptions& command : table)
            print(command.name + QLatin1Char('\n'));
        return kDone;
    }
    say(QStringLiteral("completion needs bash or commands"));
    return kUsage;
}

// With a command the hint names it, as in 'vanto-cli sql --help'; with an empty one it reads
// 'vanto-cli --help'. The converted text lives until the call to fprintf has finished, so the
// pointer into it stays valid.
int usage(const QString& message, const QString& command) {
    say(message);
    std::fprintf(stderr, "Try 'vanto-cli %s--help'.\n",
                 command.isEmpty() ? "" : (command + QLatin1Char(' ')).toLocal8Bit().constData());
    return kUsage;
}

int runCommand(const Command& command, const QStringList& args) {
    // Declared outside the try block so that the handlers can name the file. It is still empty
    // when parsing fails.
    QString out;
    // The specific handlers come before the one for std::exception, which would otherwise take
    // every type derived from it.
    try {
        const ParsedArgs parsed = parseArgs(args, command.options);
        // Help is answered before the handler runs, so it needs neither complete arguments nor a
        // connection.
        if (parsed.help) {
            print(command.help());
            return kDone;
        }
        out = parsed.value(QStringLiteral("--out"));
        return command.run(parsed);
    } catch (const UsageError& e) {
        return usage(e.message, command.name);
    } catch (const DbError& e) {
        // A statement cancelled by Ctrl+C comes back as a database error. The flag is checked
        // first so that it is reported as an interrupt, with that exit code.
        if (interrupted().load()) {
            say(QStringLiteral("interrupted"));
            return kInterrupted;
        }
        // The parts are added only when present, giving "database error: message (code); detail"
        // at the longest.
        QString text = QStringLiteral("database error: ") + e.message();
        if (!e.code().isEmpty())
            text += QStringLiteral(" (") + e.code() + QLatin1Char(')');
        if (!e.detail().isEmpty())
            text += QStringLiteral("; ") + e.detail();
        say(notWritten(out, text));
        return kDatabase;
    } catch (const CsvWriteError& e) {
        // The exception's own text is shown as it is, without the "not written" prefix, and only
        // this case gives the code for a file not written.
        say(QString::fromStdString(e.what()));
        return kWriteError;
    } catch (const std::exception& e) {
        // A value the server sent that the data layer cannot read, for example.
        say(notWritten(out, QStringLiteral("error: ") + QString::fromStdString(e.what())));
        return kDatabase;
    }
}

} // namespace

// With a file name the result is like "a.csv not written: interrupted after 5 rows". Without one,
// as for commands that write no file, the reason stands alone.
QString notWritten(const QString& out, const QString& reason) {
    return out.isEmpty() ? reason : out + QStringLiteral(" not written: ") + reason;
}

// The services point to the caller's connection and options, so both have to live as long as the
// returned list is used. The list comes back already loaded and belongs to the caller.
std::unique_ptr<MeasureList> loadMeasureList(Connection& connection, const SelectionOptions& options) {
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = [](const QString& message) { say(message); };
    auto list = std::make_unique<MeasureList>(services);
    list->load();
    return list;
}

// Expects the arguments without the program's name, so the first one is the command. Help, version
// and completion are answered before the table is searched, as none of these words depends on an
// entry there.
int run(const QStringList& args) {
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"), {});
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") ||
        args[0] == QLatin1String("help")) {
        print(kGeneralHelp);
        return kDone;
    }
    if (args[0] == QLatin1String("--version")) {
        print(QStringLiteral("vanto-cli %1\n").arg(programVersion));
        return kDone;
    }
    if (args[0] == QLatin1String("completion"))
        return runCompletion(args.mid(1));
    // The first entry with exactly this name wins. It gets the remaining arguments, so handlers do
    // not see the command's own name among them.
    for (const Command& command : commands())
        if (command.name == args[0])
            return runCommand(command, args.mid(1));
    // An option in place of the command is not repeated: it might carry a value such as a password.
    if (args[0].startsWith(QLatin1Char('-')))
        return usage(QStringLiteral("the command comes first: see 'vanto-cli --help'"), {});
    return usage(QStringLiteral("unknown command %1").arg(args[0]), {});
}

} // namespace vanto::cli
