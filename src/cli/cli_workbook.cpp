/*
 * Writes one of five kinds of Excel workbook from the command line. runWorkbook checks the kind
 * and --out, then hands the arguments, a session and a WorkbookOutput to the function for that
 * kind. That function checks its own options, connects, has the workbook written to output.path()
 * and calls commitOrStop before it reports success. The order matters: until the commit, the
 * target file has not been touched. WorkbookError and Interrupted are turned into exit codes here,
 * while UsageError and database errors pass to the caller.
 */
#include "cli/cli_workbook.h"

#include "classify/classification_sql.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "cli/cli_technology.h"
#include "db/dataset.h"
#include "export/exante_workbook.h"
#include "export/table_workbooks.h"
#include "export/workbook_builder.h"
#include "model/support_statement.h"
#include "tech/tech_type_workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vanto::cli {

namespace {

const QString kKinds = QStringLiteral("exante, technology, classification, support or kestra");

// An empty --out value is refused just like a missing one, so the paths derived from it start from
// a non-empty name.
QString requiredOut(const ParsedArgs& args) {
    const QString out = args.value(QStringLiteral("--out"));
    if (out.isEmpty())
        throw UsageError{QStringLiteral("--out FILE.xlsx is required")};
    return out;
}

// The count includes the kind itself, which is positional 0. With a count of 1, "kestra x" has two
// positionals, so the error names positionals[1], "x".
void expectArguments(const ParsedArgs& args, qsizetype count) {
    if (args.positionals.size() > count)
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.positionals[count])};
}

// The SQL and its parameters must be set before open(), which runs the statement. The data set
// holds a pointer to the connection, so the connection has to outlive the result.
std::unique_ptr<DataSet> openStatement(Connection& connection, const StatementText& statement) {
    auto dataSet = std::make_unique<DataSet>(&connection);
    dataSet->setSql(statement.sql());
    dataSet->setParams(statement.paramValues());
    dataSet->open();
    return dataSet;
}

// The workbook is built under a name of its own beside the file and takes the file's place (with
// the file's mode) only once complete and not interrupted: an export that fails or is stopped by
// Ctrl+C leaves any file of that name as it was.
class WorkbookOutput {
public:
    // For "out/report.v2.xlsx" the building name is ".report.v2.building.xlsx" in the absolute
    // form of "out", since completeBaseName drops only the last suffix. Staying in the target's
    // directory lets commit() rename the file rather than copy it across file systems.
    explicit WorkbookOutput(const QString& target)
        : m_target(target),
          m_building(QFileInfo(target).absoluteDir().filePath(
              QLatin1Char('.') + QFileInfo(target).completeBaseName() + QStringLiteral(".building.xlsx"))) {}
    // After a successful commit the building file has been renamed away and this does nothing. On
    // every other way out, exceptions included, it deletes the partial workbook.
    ~WorkbookOutput() { QFile::remove(m_building); }
    // Not copyable, because the destructor of a copy would delete the building file while the
    // other object still needs it.
    WorkbookOutput(const WorkbookOutput&) = delete;
    WorkbookOutput& operator=(const WorkbookOutput&) = delete;

    const QString& target() const { return m_target; }
    const QString& path() const { return m_building; }

    // Puts the finished workbook in place; false, with nothing replaced, after Ctrl+C.
    bool commit() const {
        // Checked last, just before the replacement, so a Ctrl+C that arrived while no statement
        // was running still counts.
        if (interrupted().load())
            return false;
        // The mode has to be copied before the rename, as the old file and its permissions are
        // gone afterwards. A new target keeps the mode the building file was created with.
        if (QFileInfo::exists(m_target))
            QFile::setPermissions(m_building, QFile::permissions(m_target));
        // With an error_code the rename reports failure instead of throwing a filesystem_error. It
        // is rethrown as WorkbookError, the type runWorkbook turns into kWriteError.
        std::error_code failed;
        std::filesystem::rename(QFile::encodeName(m_building).toStdString(),
                                QFile::encodeName(m_target).toStdString(), failed);
        if (failed)
            throw WorkbookError(
                ("Cannot write the file " + m_target + ": " + QString::fromStdString(failed.message()))
                    .toStdString());
        return true;
    }

private:
    QString m_target;
    QString m_building;
};

// Carries no data: it only unwinds from commitOrStop to runWorkbook, which reports the target as
// not written and returns kInterrupted.
struct Interrupted {};

void commitOrStop(const WorkbookOutput& output) {
    if (!output.commit())
        throw Interrupted{};
}

// --- exante

int exAnte(const ParsedArgs& args, CliSession& session, const WorkbookOutput& output) {
    const QString& out = output.target();
    // Exactly one of the two options must be given. The flags are equal when both are present
    // (true, true) or both are missing (false, false), and either case is a usage error.
    const bool catalog = args.has(QStringLiteral("--catalog"));
    if (catalog == args.has(QStringLiteral("--measure")))
        throw UsageError{QStringLiteral("workbook exante needs --catalog ID... or --measure ID...")};
    ExAnteRequest request;
    request.fromCatalog = catalog;
    // Positional 0 is the kind "exante", so the IDs start at 1.
    request.keys = args.positionals.mid(1);
    if (request.keys.isEmpty())
        throw UsageError{kNothingToExport};
    // A single ID serves as the suffix itself; for several, a suffix is made for the list from the
    // kind of ID and today's date.
    request.nameSuffix =
        request.keys.size() == 1 ? request.keys[0] : exAnteListSuffix(catalog, QDate::currentDate());
    Connection& connection = session.connect();
    ExAnteResult result;
    // An invalid_argument from the export is reported as a usage error. Only the export is inside
    // the try, so the same exception from a later step is not converted.
    try {
        result = ExportExAnteTablesToExcel(connection, request, session.header(), output.path());
    } catch (const std::invalid_argument& e) {
        throw UsageError{QString::fromStdString(e.what())};
    }
    commitOrStop(output);
    say(QStringLiteral("%1 written: sheets %2").arg(out, result.sheets.join(QStringLiteral(", "))));
    // Tables too large for a sheet go to CSV files beside the workbook.
    for (const LeftOutTable& table : result.leftOut) {
        // The CSV name derives from the final target, not from the hidden building name. These
        // files are written after the commit, so a failure here leaves the finished workbook in
        // place.
        const QString csv = leftOutCsvName(out, table.sheet);
        say(tooManyRowsMessage(table.sheet, table.rows) + QStringLiteral(" Its rows are written to ") + csv);
        exportQueryToCSV(connection, table.sql, {}, csv, false, table.sheet, session.header());
    }
    return kDone;
}

// --- technology

int technology(const ParsedArgs& args, CliSession& session, const WorkbookOutput& output) {
    const QString& out = output.target();
    expectArguments(args, 1);
    if (!args.has(QStringLiteral("--type")))
        throw UsageError{QStringLiteral("workbook technology needs --type INDEX")};
    // The index is taken from the options before connecting, and the table must be loaded with
    // that type before the workbook is written from it.
    const int index = technologyTypeIndex(args);
    Connection& connection = session.connect();
    TechnologyTable table(&connection);
    loadTechnologyType(table, index);
    WriteTechTypeWorkbook(connection, table, session.header(), output.path());
    commitOrStop(output);
    say(QStringLiteral("%1 written: %2 technologies of %3")
            .arg(out)
            .arg(table.technologies().recordCount())
            .arg(table.type().typeCode));
    return kDone;
}

// --- classification

int classification(const ParsedArgs& args, CliSession& session, const WorkbookOutput& output) {
    const QString& out = output.target();
    expectArguments(args, 1);
    Connection& connection = session.connect();
    const bool includeNonTARN = session.options().srcNonTARN;
    std::unique_ptr<DataSet> use =
        openStatement(connection, ClassificationStatement(ClassGrid::UseSubCategory, includeNonTARN));
    std::unique_ptr<DataSet> technology =
        openStatement(connection, ClassificationStatement(ClassGrid::TechType, includeNonTARN));
    // As the tab shows them without "Show All Classifications": only the classes measures use.
    if (!args.has(QStringLiteral("--all-classifications")))
        for (DataSet* data : {use.get(), technology.get()}) {
            // Looked up once per data set and captured by value, because the filter outlives this
            // loop pass and the two statements may place the column differently.
            const int column = data->fieldIndex(QStringLiteral("NumMeas"));
            data->setFilter(QStringLiteral("NumMeas > 0"), [column](const DataSet& d, int record) {
                return d.asInteger(record, column) > 0;
            });
            data->setFiltered(true);
        }
    writeClassificationWorkbook(*use, *technology, session.header(), output.path());
    commitOrStop(output);
    say(QStringLiteral("%1 written: %2 use sub-categories, %3 technology types")
            .arg(out)
            .arg(use->recordCount())
            .arg(technology->recordCount()));
    return kDone;
}

// --- support

int support(const ParsedArgs& args, CliSession& session, const WorkbookOutput& output) {
    const QString& out = output.target();
    SupportWorkbookRequest request;
    const bool group = args.has(QStringLiteral("--group"));
    const bool all = args.has(QStringLiteral("--all"));
    // value(1) gives an empty string when no name follows "support", so an absent label needs no
    // separate size check.
    const QString label = args.positionals.value(1);
    // The three choices are added up and must make exactly 1. "support NAME --all" gives 0 + 1 + 1
    // = 2 and is refused, as is plain "support" with 0.
    if (int(group) + int(all) + int(!label.isEmpty()) != 1)
        throw UsageError{QStringLiteral("workbook support needs one of NAME, --group G and --all")};
    // With a label two positionals are allowed, the kind and the name. With --group or --all only
    // the kind is, so an empty-string argument is refused here too.
    expectArguments(args, label.isEmpty() ? 1 : 2);
    Connection& connection = session.connect();
    // The list is read for all three scopes, since the writer takes the entries even when a single
    // table is asked for.
    TableDataSet list(&connection);
    list.setTableName(QStringLiteral("spt.\"SupportTables\""));
    list.setOrderFields(QStringLiteral("Group;Order DESC"));
    list.open();
    const std::vector<SupportListEntry> entries = supportListEntries(list);
    // Declared outside the branches because request.shownTable is a plain pointer to it and must
    // stay valid until writeSupportWorkbook returns. It stays null for --group and --all.
    std::unique_ptr<DataSet> shown;
    if (group) {
        request.scope = SupportScope::Group;
        request.group = args.value(QStringLiteral("--group"));
    } else if (all) {
        request.scope = SupportScope::All;
    } else {
        // The label must match exactly, including case. If two entries share a label, the first in
        // the list's order is taken.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&label](const SupportListEntry& e) { return e.label == label; });
        if (entry == entries.end())
            throw UsageError{supportEntryNotFoundMessage(label)};
        shown = std::make_unique<DataSet>(&connection);
        shown->setSql(entry->sql);
        OpenSupportStatement(*shown);
        request.shownTable = shown.get();
        request.shownTableName = entry->tableName;
    }
    writeSupportWorkbook(connection, request, entries, session.header(), output.path());
    commitOrStop(output);
    say(out + QStringLiteral(" written"));
    return kDone;
}

// --- kestra

int kestra(const ParsedArgs& args, CliSession& session, const WorkbookOutput& output) {
    const QString& out = output.target();
    expectArguments(args, 1);
    // Tested before session.connect(), so a wrong database name is reported without a connection
    // being opened.
    if (session.database() != QLatin1String("currentbp"))
        throw UsageError{QStringLiteral("the KESTRA workbook comes from the preliminary review database: "
                                        "add --database currentbp")};
    writeKestraWorkbook(session.connect(), session.header(), output.path());
    commitOrStop(output);
    say(out + QStringLiteral(" written"));
    return kDone;
}

} // namespace

// Built once, on the first call, and returned by reference afterwards. The shared selection and
// connection options follow the workbook's own.
const std::vector<OptionSpec>& workbookOptions() {
    static const std::vector<OptionSpec> specs = [] {
        // The second field tells whether the option takes a value. --catalog and --measure do not:
        // the IDs after them are positionals, which is how one option can be followed by many IDs.
        std::vector<OptionSpec> all{
            {"--out", true, "the workbook to write (.xlsx)"},
            {"--catalog", false, "exante: the IDs that follow are catalog records (their \"id\")"},
            {"--measure", false, "exante: the IDs that follow are measures (their MeasureID)"},
            {"--group", true, "support: every shown table of this group"},
            {"--all", false, "support: every shown support table"},
            {"--all-classifications", false, "classification: all classes, not only those measures use"},
            {"--type", true, "technology: the technology type's index (vanto-cli export technology --list)"},
        };
        for (const auto* more : {&selectionOptions(), &connectionOptions()})
            all.insert(all.end(), more->begin(), more->end());
        return all;
    }();
    return specs;
}

// The option list comes from workbookOptions(), so a new option shows up there by itself, but the
// usage lines and the description are kept by hand.
QString workbookHelp() {
    return QStringLiteral(
               "usage: vanto-cli workbook exante (--catalog | --measure) ID... --out FILE.xlsx\n"
               "       vanto-cli workbook technology --type INDEX --out FILE.xlsx\n"
               "       vanto-cli workbook classification [--all-classifications] --out FILE.xlsx\n"
               "       vanto-cli workbook support (NAME | --group G | --all) --out FILE.xlsx\n"
               "       vanto-cli workbook kestra --database currentbp --out FILE.xlsx\n\n"
               "Writes the program's workbooks: the ex-ante workbook of catalog records or measures (every\n"
               "source row behind them, one sheet per table; a table too large for a sheet goes to a CSV\n"
               "file beside it), the workbook of a technology type (its technologies as the technologies\n"
               "tab lists them, their definitions, parameters and lists), the classification workbook, a\n"
               "support table, group or all support tables (by label), and the KESTRA views of the\n"
               "preliminary review database.\n\noptions:\n") +
           optionHelp(workbookOptions());
}

int runWorkbook(const ParsedArgs& args) {
    const QString kind = args.positionals.value(0);
    if (kind.isEmpty())
        throw UsageError{QStringLiteral("workbook needs a kind: ") + kKinds};
    // Has to agree with kKinds above and with the branches below. The last branch has no test of
    // its own, so a kind added here without a branch would run kestra.
    static const QStringList kinds{"exante", "technology", "classification", "support", "kestra"};
    if (!kinds.contains(kind))
        throw UsageError{QStringLiteral("unknown workbook %1; the kinds are %2").arg(kind, kKinds)};
    // Declared before the session, so it is destroyed after it: the building file is removed once
    // the session has ended.
    const WorkbookOutput output(requiredOut(args));
    CliSession session(args);
    // Ctrl+C cancels the statement running; one that comes between statements stops the export
    // before the workbook takes the file's place.
    const CancelOnInterrupt cancel(session.connection());
    try {
        if (kind == QLatin1String("exante"))
            return exAnte(args, session, output);
        if (kind == QLatin1String("technology"))
            return technology(args, session, output);
        if (kind == QLatin1String("classification"))
            return classification(args, session, output);
        if (kind == QLatin1String("support"))
            return support(args, session, output);
        return kestra(args, session, output);
    } catch (const WorkbookError& e) {
        say(QString::fromStdString(e.what()));
        return kWriteError;
    } catch (const Interrupted&) {
        say(QStringLiteral("interrupted: ") + output.target() + QStringLiteral(" not written"));
        return kInterrupted;
    }
}

} // namespace vanto::cli
