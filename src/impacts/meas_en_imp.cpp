/*
 * Rewrites the stored rows of the table MeasEnImp for the visible measures, or writes such rows to
 * a CSV file. Both commands drive one MeasureWalk, which takes planned measures from
 * ImpactLoadsAhead and opens their loads in turn; the measure's panel supplies the fields repeated
 * on its rows, the impact data set the rest. The update collects a measure's rows in memory, then
 * the batch replaces them in one transaction while the next measure loads. The download adds lines
 * to a QSaveFile, built from the data set or ahead by a row sink. Column list, binary rows and CSV
 * lines must keep the same column order.
 */
#include "impacts/meas_en_imp.h"

#include "db/dataset_guards.h"
#include "db/pg_text.h"
#include "db/pg_types.h"
#include "export/csv_file.h"
#include "export/csv_format.h"
#include "impacts/impact_loads_ahead.h"
#include "model/catalog_row.h"
#include "model/rounding.h"

#include <QSaveFile>
#include <optional>

namespace vanto {

namespace {

const QString kStandardCalcType = QStringLiteral("Standard");
const QString kDownloadPrefix; // the download's loads show no counter
const QString kUpdatePrefix = QStringLiteral("na");

// The order within these three arrays is the order in which the fields are written, so it has to
// match measEnImpColumns: the six keys, then these six values, then the two profiles.
const char* const kWholeBuildingValues[] = {"APreWBkWh", "APreWBkW", "APreWBtherm",
                                            "AStdWBkWh", "AStdWBkW", "AStdWBtherm"};
const char* const kRowKeys[] = {"PA", "BldgType", "BldgVint", "BldgHVAC", "BldgLoc", "NormUnit"};
const char* const kProfiles[] = {"ElecImpactProfileID", "GasImpactProfileID"};

// The impact data set's columns the rows read, found once per load.
struct ImpactColumns {
    // An index may be negative when the data set lacks the column, so the helpers below test for
    // that before they read a field.
    explicit ImpactColumns(const DataSet& impacts) {
        auto find = [&impacts](const char* name) { return impacts.fieldIndex(QString::fromLatin1(name)); };
        lastMod = find("LastMod");
        for (std::size_t i = 0; i < std::size(kRowKeys); ++i)
            keys[i] = find(kRowKeys[i]);
        for (std::size_t i = 0; i < std::size(kWholeBuildingValues); ++i)
            values[i] = find(kWholeBuildingValues[i]);
        for (std::size_t i = 0; i < std::size(kProfiles); ++i)
            profiles[i] = find(kProfiles[i]);
    }
    int lastMod;
    int keys[std::size(kRowKeys)];
    int values[std::size(kWholeBuildingValues)];
    int profiles[std::size(kProfiles)];
};

// Gives no value for a missing column or a null, so that the callers leave the field without a
// number instead of writing a zero.
std::optional<double> roundedValue(const DataSet& impacts, int record, int column) {
    if (column < 0 || impacts.isNull(record, column))
        return std::nullopt;
    return RoundToSignificant(3, impacts.asFloat(record, column));
}

// A column the data set lacks is written empty, as the CSV file shows it.
void textField(CopyRows& rows, const DataSet& impacts, int record, int column) {
    if (column < 0)
        rows.text(std::string_view());
    else
        rows.text(impacts, record, column);
}

QString textOf(const DataSet& impacts, int record, int column) {
    return column < 0 ? QString() : impacts.asString(record, column);
}

// A blank panel field becomes a null QDate without being parsed; other text is read as the user's
// short date.
QDate panelDate(const QString& shown) {
    return shown.trimmed().isEmpty() ? QDate() : parseShortDate(shown);
}

void appendUtf8(std::string& out, const QString& text) {
    out += text.toUtf8().toStdString();
}

// The walk both commands share: each visible measure with its panel, and the impact loads of
// each of its qualifier entries, planned ahead through the batch.
class MeasureWalk {
public:
    // The callbacks are kept by reference, so they must outlive the walk. The measure count is
    // taken once here and stays the total shown in the progress text.
    MeasureWalk(DataSet& measures, DataSet& qualifiers, DataSet& impacts, const MeasEnImpSettings& settings,
                const MeasEnImpCallbacks& callbacks, BatchLoads& batch, const QString& prefix,
                bool skipUnavailable, std::function<RowFormat(const PlannedImpactLoad&)> format = {})
        : m_impacts(impacts), m_callbacks(callbacks), m_count(measures.recordCount()),
          m_ahead(measures, qualifiers, batch,
                  rules(settings, callbacks, batch, prefix, skipUnavailable, std::move(format))) {}

    int count() const { return m_count; }
    std::optional<PlannedMeasure> next() { return m_ahead.next(); }

    // Opens each of the measure's loads in turn; after each that opened, rows() gets the panel's
    // values for them. A load the walk's format formatted ahead goes to formatted() instead.
    template <typename Rows>
    void forEachQualifier(const PlannedMeasure& measure, const QString& statusText, Rows&& rows,
                          const std::function<void(FormattedRows)>& formatted = {}) {
        // Each load that goes through the data set fills the same one, so rows() has to take what
        // it needs before the next turn replaces the contents.
        for (std::size_t i = 0; i < measure.loads.size(); ++i) {
            const PlannedImpactLoad& planned = measure.loads[i];
            status(statusText + QStringLiteral("   Get Impacts: ") + measure.panel.measureId.text +
                   QStringLiteral(" Q:") + QString::number(i + 1));
            // Loads are planned this way only when the walk was given a format. A caller that
            // passes one must also pass the formatted callback, because calling an empty
            // std::function throws.
            if (planned.via == PlannedImpactLoad::Via::Formatted) {
                if (!planned.notice.isEmpty() && m_callbacks.notice)
                    m_callbacks.notice(planned.notice);
                formatted(m_ahead.takeFormatted(planned));
                continue;
            }
            // The window's own load is used where the plan asks for it; the others are opened by
            // the look-ahead straight into the impact data set, with no further callbacks.
            const ImpactLoad load = planned.via == PlannedImpactLoad::Via::Window
                                        ? m_callbacks.load(planned.panel, planned.item, planned.prefix)
                                        : m_ahead.open(planned, m_impacts, {}, {});
            if (!load.notice.isEmpty() && m_callbacks.notice)
                m_callbacks.notice(load.notice);
            // A load that did not open adds nothing, and the walk goes on with the next qualifier
            // entry. The measure fields come from the planned panel, which belongs to this entry,
            // and not from the panel of the measure as a whole.
            if (load.opened)
                rows(measEnImpMeasureFor(planned.panel));
        }
    }

    // Without a progress callback the run simply goes on; with one, a false answer ends it before
    // the measure is loaded.
    bool proceed(int i, const QString& statusText) {
        return !m_callbacks.progress || m_callbacks.progress(i, count(), statusText);
    }
    void status(const QString& text) const {
        if (m_callbacks.status)
            m_callbacks.status(text);
    }
    // A callback that was not given counts as "no stop requested", and below as "could not
    // reconnect".
    bool stopRequested() const { return m_callbacks.stopRequested && m_callbacks.stopRequested(); }
    bool reconnect() const { return m_callbacks.reconnect && m_callbacks.reconnect(); }

private:
    static ImpactLoadRules rules(const MeasEnImpSettings& settings, const MeasEnImpCallbacks& callbacks,
                                 const BatchLoads& batch, const QString& prefix, bool skipUnavailable,
                                 std::function<RowFormat(const PlannedImpactLoad&)> format) {
        ImpactLoadRules r;
        r.format = std::move(format);
        r.preferredQualifiers = settings.preferredQualifiers;
        r.allQualifiers = true;
        // The settings are copied into the lambda, and the options are worked out per panel, since
        // the calculation type can differ from measure to measure.
        r.options = [kept = settings.options](const MeasurePanel& panel) {
            return measEnImpOptions(kept, panel.enImpCalcType.text);
        };
        r.prefix = [prefix](int, int) { return prefix; };
        r.request = callbacks.request;
        // Only the update asks for this: measures with this status come back marked as skipped and
        // their stored rows are left alone. The download includes them.
        if (skipUnavailable)
            r.skip = [](const MeasurePanel& panel) { return panel.status == kNotAvailableStatus; };
        if (callbacks.load) {
            const bool ahead = batch.connections() > 0;
            // With loader connections only the very first load, row 0 and qualifier 0, passes
            // through the window, and the rest can be fetched ahead. With no connections every
            // load passes through the window.
            r.windowLoad = [ahead](int row, int qualifier) { return !ahead || (row == 0 && qualifier == 0); };
        }
        return r;
    }

    DataSet& m_impacts;
    const MeasEnImpCallbacks& m_callbacks;
    int m_count;
    ImpactLoadsAhead m_ahead;
};

// Naming the columns ties the binary fields to them by position: the fields must be appended in
// exactly the order of measEnImpColumns.
QString copyStatement() {
    QString sql = QStringLiteral("COPY meas.\"MeasEnImp\" (");
    for (const QString& column : measEnImpColumns())
        sql += QLatin1Char('"') + column + QStringLiteral("\", ");
    // Each column adds its name, a quote, a comma and a blank, so the last two characters are the
    // separator after "ExpiryDate" and have to go before the closing bracket.
    sql.chop(2);
    return sql + QStringLiteral(") FROM STDIN (FORMAT binary)");
}

// Builds "message (code) detail", leaving out the code with its brackets or the detail when they
// are empty.
QString errorText(const DbError& error) {
    QString text = error.message();
    if (!error.code().isEmpty())
        text += QStringLiteral(" (") + error.code() + QLatin1Char(')');
    if (!error.detail().isEmpty())
        text += QStringLiteral(" ") + error.detail();
    return text;
}

// One measure's new rows on their way to the table, written while the next measure loads.
struct MeasureWrite {
    // The batch's thread fills in the two numbers below while it writes; the main loop reads them
    // only after finishWrite has returned or thrown.
    QString measureID;
    CopyRows rows;
    // Stays 0 when the copy was never reached, as when a load failed before any row was sent.
    std::int64_t rejectedLine = 0;
    std::int64_t written = 0;
};

// Replaces the measure's rows in one transaction: its old rows stay when anything fails. The
// transaction's start and the delete travel with the rows. Runs on the batch's writing thread:
// it touches nothing but the write and the connection (stopRequested must be safe there).
void replaceRows(Connection& connection, MeasureWrite& write, const std::function<bool()>& stopRequested) {
    // The BEGIN is part of the SQL text below, as this mode requires. The two belong together:
    // changing one without the other would leave the delete and the copy outside the transaction
    // or start it twice.
    Transaction transaction(connection, Transaction::Begin::InFirstStatement);
    const QString del = QStringLiteral("BEGIN; DELETE FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" = ") +
                        connection.escapeLiteral(write.measureID) + QStringLiteral("; ");
    // The measure ID is escaped as a literal because the delete is sent as plain text in front of
    // the COPY, with no parameters.
    write.written = connection.copyIn(del + copyStatement(), write.rows.stream(), &write.rejectedLine);
    // Stopped while the rows were on their way: the measure keeps its old rows.
    if (stopRequested && stopRequested())
        throw DbError::cancelledByUser();
    // This is the only way the new rows become permanent; an exception before it leaves the
    // function without a commit.
    transaction.commit();
}

} // namespace

// Serves both as the column list of the COPY statement and as the heading of the CSV file. The 21
// names match what one row appends: 5 leading measure fields, 6 keys, 6 values, 2 profiles and 2
// dates.
const QStringList& measEnImpColumns() {
    static const QStringList columns{"MeasureID",
                                     "MeasQualifier",
                                     "QualVersion",
                                     "VersionSource",
                                     "LastMod",
                                     "PA",
                                     "BldgType",
                                     "BldgVint",
                                     "BldgHVAC",
                                     "BldgLoc",
                                     "NormUnit",
                                     "APreWBkWh",
                                     "APreWBkW",
                                     "APreWBtherm",
                                     "AStdWBkWh",
                                     "AStdWBkW",
                                     "AStdWBtherm",
                                     "ElecImpactProfileID",
                                     "GasImpactProfileID",
                                     "StartDate",
                                     "ExpiryDate"};
    return columns;
}

QString measEnImpColumnLine() {
    return measEnImpColumns().join(QLatin1Char(','));
}

// The callers pass the row number plus one, so the first of 12 measures reads "1 of 12". The error
// count can lag by one measure, since a write still under way has not been counted yet.
QString measEnImpUpdateStatus(int i, int n, int errors) {
    return QStringLiteral("Currently updating %1 of %2 Msrs. (Errs:%3) Press ESC (repeatedly) to quit.")
        .arg(i)
        .arg(n)
        .arg(errors);
}

QString measEnImpDownloadStatus(int i, int n) {
    return QStringLiteral("Currently writing %1 of %2 Msrs. (Errs:0) Press ESC (repeatedly) to quit.")
        .arg(i)
        .arg(n);
}

// Slashes cannot stand in a file name, so they become hyphens: a short date of 3/5/2024 gives
// "MeasEnImp_3-5-2024". No extension is added here.
QString measEnImpProposedFileName(const QDate& today) {
    return QStringLiteral("MeasEnImp_") + formatShortDate(today).replace(QLatin1Char('/'), QLatin1Char('-'));
}

SelectionOptions measEnImpOptions(const SelectionOptions& kept, const QString& calcType) {
    SelectionOptions options = kept;
    // The setting for all vintages survives only when the type is exactly "Standard"; for other
    // types it is switched off whatever the user's settings say. The remaining options pass
    // through unchanged.
    if (calcType != kStandardCalcType)
        options.allVintages = false;
    return options;
}

MeasEnImpMeasure measEnImpMeasureFor(const MeasurePanel& panel) {
    return {panel.measureId.text,   panel.qualifiers.qualifier.text,
            panel.qualVersion.text, panel.source.text,
            panel.startDate.text,   panel.expiryDate.text};
}

// Appends one binary row per visible impact row and keeps what rows already holds, so the
// qualifier entries of a measure add up in one buffer.
void appendMeasEnImpRows(CopyRows& rows, const MeasEnImpMeasure& measure, const DataSet& impacts,
                         const QDate& today) {
    const ImpactColumns c(impacts);
    // The measure's fields are the same on every row: escaped once.
    CopyRows head;
    head.text(measure.measureID);
    head.textOrNull(measure.qualifier);
    head.textOrNull(measure.qualVersion);
    head.textOrNull(measure.versionSource);
    // The table's LastMod is the day of the update, not the LastMod of the impact row; the CSV
    // lines carry the impact's own date in this place.
    head.text(formatShortDate(today));
    CopyRows dates;
    dates.date(panelDate(measure.startDate));
    dates.date(panelDate(measure.expiryDate));
    for (int row = 0; row < impacts.recordCount(); ++row) {
        // The loop counts visible rows, while the fields are read by record number, so the
        // position has to be translated first.
        const int record = impacts.recordAt(row);
        rows.fields(head);
        for (const int column : c.keys)
            textField(rows, impacts, record, column);
        for (const int column : c.values)
            rows.number(roundedValue(impacts, record, column));
        for (const int column : c.profiles)
            textField(rows, impacts, record, column);
        rows.fields(dates);
        rows.endRow();
    }
}

// Must give the same text as MeasEnImpLinesSink below, since the download takes lines from either,
// even within one file. A change to the order, separators or number format has to be made in both.
void appendMeasEnImpLines(std::string& out, const MeasEnImpMeasure& measure, const DataSet& impacts) {
    // Fields are not quoted, so a decimal comma would split a number in two.
    static const CsvNumberFormat numbers(QLocale::c());
    const ImpactColumns c(impacts);
    std::string head;
    // Every field brings its own comma, also when empty: ID "M1", no qualifier, version "2" and
    // source "src" give M1,,2,"src", and the row's fields follow directly.
    appendUtf8(head, measure.measureID + QLatin1Char(',') + measure.qualifier + QLatin1Char(',') +
                         measure.qualVersion + QStringLiteral(",\"") + measure.versionSource +
                         QStringLiteral("\","));
    std::string tail;
    appendUtf8(tail, measure.startDate + QLatin1Char(',') + measure.expiryDate + QStringLiteral("\r\n"));
    for (int row = 0; row < impacts.recordCount(); ++row) {
        const int record = impacts.recordAt(row);
        out += head;
        if (c.lastMod >= 0 && !impacts.isNull(record, c.lastMod))
            appendUtf8(out, formatShortDate(impacts.asDate(record, c.lastMod)));
        out += ',';
        for (const int column : c.keys) {
            appendUtf8(out, textOf(impacts, record, column));
            out += ',';
        }
        for (const int column : c.values) {
            if (const std::optional<double> value = roundedValue(impacts, record, column))
                numbers.appendGeneral(out, *value);
            // Written whether or not there was a value, so that an empty field does not shift the
            // columns after it.
            out += ',';
        }
        for (const int column : c.profiles) {
            appendUtf8(out, textOf(impacts, record, column));
            out += ',';
        }
        out += tail;
    }
}

namespace {

// The CSV lines of a result as appendMeasEnImpLines writes them from a data set, built as the
// rows arrive on the thread that loads them.
class MeasEnImpLinesSink final : public RowSink {
public:
    explicit MeasEnImpLinesSink(const MeasEnImpMeasure& measure) {
        appendUtf8(m_head, measure.measureID + QLatin1Char(',') + measure.qualifier + QLatin1Char(',') +
                               measure.qualVersion + QStringLiteral(",\"") + measure.versionSource +
                               QStringLiteral("\","));
        appendUtf8(m_tail,
                   measure.startDate + QLatin1Char(',') + measure.expiryDate + QStringLiteral("\r\n"));
    }

    // Has to run before the first row: it finds the positions that row() uses. A column the result
    // lacks gets -1 and is written as an empty field.
    void columns(const std::vector<ColumnInfo>& columns) override {
        m_columns = columns;
        const auto find = [&columns](const char* name) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].name == QLatin1String(name))
                    return static_cast<int>(c);
            return -1;
        };
        m_lastMod = find("LastMod");
        for (std::size_t i = 0; i < std::size(kRowKeys); ++i)
            m_keys[i] = find(kRowKeys[i]);
        for (std::size_t i = 0; i < std::size(kWholeBuildingValues); ++i)
            m_values[i] = find(kWholeBuildingValues[i]);
        for (std::size_t i = 0; i < std::size(kProfiles); ++i)
            m_profiles[i] = find(kProfiles[i]);
    }

    bool row(const ResultRow& row) override {
        std::string& out = m_lines.bytes;
        out += m_head;
        if (m_lastMod >= 0 && !row.isNull(m_lastMod))
            out += dateText(row.bytes(m_lastMod));
        out += ',';
        for (const int column : m_keys)
            appendText(row, column);
        for (const int column : m_values) {
            // A null, or text that does not parse as a number, leaves the field empty. Rounding
            // happens in appendRounded here, where the data set version rounds before it formats.
            if (column >= 0 && !row.isNull(column))
                if (const std::optional<double> value = pgtext::parseFloat(row.bytes(column)))
                    m_numbers.appendRounded(out, *value);
            out += ',';
        }
        for (const int column : m_profiles)
            appendText(row, column);
        out += m_tail;
        ++m_lines.rows;
        return true;
    }

    // Moves the collected lines out, so it is called once, when the stream has ended.
    FormattedRows take() { return std::move(m_lines); }

private:
    // The text as a data set holds it: fixed-length characters without their padding.
    void appendText(const ResultRow& row, int column) {
        if (column >= 0) {
            std::string_view text = row.bytes(column);
            // "CZ01" padded with two blanks has its last non-blank at index 3, so 4 characters are
            // kept. For text of blanks only, the search gives npos, and adding 1 wraps to 0, which
            // leaves an empty field.
            if (m_columns[static_cast<std::size_t>(column)].typeOid == pgtype::kBpchar)
                text = text.substr(0, text.find_last_not_of(' ') + 1);
            m_lines.bytes.append(text);
        }
        m_lines.bytes += ',';
    }

    // The user's short date of the server's date (or the date of its time stamp); a result holds
    // few distinct ones.
    const std::string& dateText(std::string_view iso) {
        // Converts only when the server's text differs from the previous row's. The first 10
        // characters are the ISO date, so "2024-03-05 14:22:01" is read as 2024-03-05.
        if (iso != m_lastIso) {
            m_lastIso.assign(iso);
            m_lastDate.clear();
            appendUtf8(m_lastDate,
                       formatShortDate(QDate::fromString(QLatin1String(iso.substr(0, 10)), Qt::ISODate)));
        }
        return m_lastDate;
    }

    // Fields are not quoted, so a decimal comma would split a number in two.
    CsvNumberFormat m_numbers{QLocale::c()};
    std::string m_head;
    std::string m_tail;
    std::vector<ColumnInfo> m_columns;
    int m_lastMod = -1;
    int m_keys[std::size(kRowKeys)] = {};
    int m_values[std::size(kWholeBuildingValues)] = {};
    int m_profiles[std::size(kProfiles)] = {};
    std::string m_lastIso;
    std::string m_lastDate;
    FormattedRows m_lines;
};

// The measure is copied into the lambda because it runs later, on a loader's thread. Each call has
// a sink of its own, so loads running side by side share no buffer.
RowFormat measEnImpLinesFormat(const MeasEnImpMeasure& measure) {
    return [measure](Connection& connection, const QString& sql, const SqlParams& params) {
        MeasEnImpLinesSink sink(measure);
        connection.stream(sql, params, sink);
        return sink.take();
    };
}

} // namespace

MeasEnImpErrorLog::MeasEnImpErrorLog(const QString& fileName) : m_file(fileName) {
    // An earlier log of the same name is emptied. If the file cannot be opened the constructor
    // throws, so an update never starts without its log.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw CsvWriteError((QStringLiteral("Cannot create the file ") + fileName + QStringLiteral(": ") +
                             m_file.errorString())
                                .toStdString());
}

void MeasEnImpErrorLog::add(const QString& line) {
    m_file.write((line + QLatin1Char('\n')).toUtf8());
    // Flushed line by line, so that the failures so far can be read while a long run is still
    // going, or after it ends abruptly.
    m_file.flush();
}

// Loads one measure at a time into memory and keeps at most one write in flight. Database errors
// cost only the measure concerned, unless the user stops the run or the connection is lost and
// cannot be restored.
MeasEnImpResult updateMeasEnImp(Connection& connection, DataSet& measures, DataSet& qualifiers,
                                DataSet& impacts, const MeasEnImpSettings& settings, MeasEnImpErrorLog& log,
                                const MeasEnImpCallbacks& callbacks, BatchLoads* batch) {
    MeasEnImpResult result;
    if (!measures.isOpen())
        return result;
    std::optional<BatchLoads> oneAtATime;
    // Without a batch from the caller, a local one with 0 connections is used. It is declared
    // before the walk, which refers to it, and so is destroyed after it.
    if (!batch)
        batch = &oneAtATime.emplace(connection, 0);
    FirstRowOnExit firstRow(measures);
    MeasureWalk walk(measures, qualifiers, impacts, settings, callbacks, *batch, kUpdatePrefix, true);
    // A failed measure keeps its old rows; it is logged and counted. True when the run stops.
    const auto failed = [&](const MeasureWrite& write, const DbError& error) {
        // Escape cancelled the statement in flight: the measure keeps its old rows.
        if (error.cancelled() || walk.stopRequested()) {
            result.stopped = true;
            return true;
        }
        // When the server rejected a row, its values go into the log with the error; when there is
        // no such row, the line has just the measure ID and the error.
        const QString values = write.rows.rowText(write.rejectedLine);
        log.add(values.isEmpty()
                    ? write.measureID + QStringLiteral(": ") + errorText(error)
                    : write.measureID + QStringLiteral(": first Error inserting into db for this measure: ") +
                          values + QStringLiteral("; ") + errorText(error));
        result.failed << write.measureID;
        // The measure is already logged and counted when this throws. A successful reconnect lets
        // the run continue with the next measure.
        if (!connection.isConnected() && !walk.reconnect())
            throw error;
        return false;
    };
    std::unique_ptr<MeasureWrite> inFlight;
    // Waits for the write in flight and counts it. True when the run stops.
    const auto settle = [&] {
        if (!inFlight)
            return false;
        // Ownership moves to this local first, so inFlight is empty however the wait ends, while
        // the rows stay alive until the writing thread has finished with them.
        const std::unique_ptr<MeasureWrite> write = std::move(inFlight);
        try {
            batch->finishWrite();
        } catch (const DbError& error) {
            return failed(*write, error);
        }
        // Rows and measures count only once their write has succeeded, which is one loop turn late
        // when writes run behind.
        result.rows += write->written;
        ++result.measures;
        return false;
    };
    const bool writesBehind = batch->connections() > 0;
    while (const std::optional<PlannedMeasure> measure = walk.next()) {
        const QString statusText =
            measEnImpUpdateStatus(measure->row + 1, walk.count(), int(result.failed.size()));
        if (!walk.proceed(measure->row + 1, statusText)) {
            result.stopped = true;
            break;
        }
        if (measure->skipped) {
            ++result.skipped;
            continue;
        }
        auto write = std::make_unique<MeasureWrite>();
        write->measureID = measure->panel.measureId.text;
        try {
            walk.forEachQualifier(*measure, statusText, [&](const MeasEnImpMeasure& values) {
                appendMeasEnImpRows(write->rows, values, impacts, settings.today);
            });
        } catch (const DbError& error) {
            // The earlier measure's write is settled before this failure is handled, so that the
            // log and the list of failed measures keep the order of the grid.
            if (settle() || failed(*write, error))
                break;
            continue;
        }
        // The previous write must be finished before the next may start, because the batch's
        // result is collected for one write at a time.
        if (settle())
            break;
        walk.status(statusText + QStringLiteral("   DEL impacts for: ") + write->measureID);
        walk.status(statusText + QStringLiteral("   Write Impacts: ") + write->measureID);
        inFlight = std::move(write);
        // The raw pointer stays valid when the unique_ptr is moved, because the object itself does
        // not move; settle() keeps it alive until finishWrite returns.
        batch->startWrite([w = inFlight.get(), stop = callbacks.stopRequested](Connection& c) {
            replaceRows(c, *w, stop);
        });
        // With no connections of its own the batch gains nothing from waiting, so the write is
        // settled at once and the next load starts after it.
        if (!writesBehind && settle())
            break;
    }
    // The loop can end with a write still under way, after the last measure or after a stop.
    // Without this wait its rows would go uncounted and its buffer would be freed while in use.
    settle();
    return result;
}

MeasEnImpResult downloadMeasEnImp(const QString& fileName, DataSet& measures, DataSet& qualifiers,
                                  DataSet& impacts, const MeasEnImpSettings& settings,
                                  const MeasEnImpCallbacks& callbacks, BatchLoads* batch) {
    MeasEnImpResult result;
    // Returns before the file is opened, so an existing file of that name stays untouched.
    if (!measures.isOpen())
        return result;
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a stopped or
    // failed download leaves an earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw CsvWriteError(
            (QStringLiteral("Cannot create the file ") + fileName + QStringLiteral(": ") + file.errorString())
                .toStdString());
    auto write = [&file, &fileName](const std::string& text) {
        if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            throw CsvWriteError((QStringLiteral("Cannot write to the file ") + fileName +
                                 QStringLiteral(": ") + file.errorString())
                                    .toStdString());
    };
    write(measEnImpColumnLine().toStdString() + "\r\n");

    std::optional<BatchLoads> oneAtATime;
    if (!batch)
        batch = &oneAtATime.emplace(*impacts.connection(), 0);
    FirstRowOnExit firstRow(measures);
    // Loaded ahead, the lines are built by the loader that brings the rows.
    std::function<RowFormat(const PlannedImpactLoad&)> format;
    // With loader connections, lines arrive ready made, except for the first load when it goes
    // through the window; that one is formatted from the data set. Without connections the format
    // stays empty and all loads take the data set path.
    if (batch->connections() > 0)
        format = [](const PlannedImpactLoad& load) {
            return measEnImpLinesFormat(measEnImpMeasureFor(load.panel));
        };
    MeasureWalk walk(measures, qualifiers, impacts, settings, callbacks, *batch, kDownloadPrefix, false,
                     std::move(format));
    std::string lines;
    while (const std::optional<PlannedMeasure> measure = walk.next()) {
        const QString statusText = measEnImpDownloadStatus(measure->row + 1, walk.count());
        if (!walk.proceed(measure->row + 1, statusText)) {
            result.stopped = true;
            break;
        }
        // The buffer is reused for each measure and written only when all its qualifier entries
        // are in, so memory use is bounded by one measure.
        lines.clear();
        std::int64_t rows = 0;
        try {
            walk.forEachQualifier(
                *measure, statusText,
                [&](const MeasEnImpMeasure& values) {
                    rows += impacts.recordCount();
                    appendMeasEnImpLines(lines, values, impacts);
                },
                [&](FormattedRows formatted) {
                    rows += formatted.rows;
                    lines += formatted.bytes;
                });
        } catch (const DbError& e) {
            // Escape or Ctrl+C cancelled a load: the run stops and the file is not written.
            if (!e.cancelled())
                throw;
            result.stopped = true;
            break;
        }
        result.rows += rows;
        write(lines);
        ++result.measures;
    }
    // The counts returned with a stopped run cover the measures formatted before the stop,
    // although no file is kept for them.
    if (result.stopped) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        throw CsvWriteError((QStringLiteral("Cannot write to the file ") + fileName + QStringLiteral(": ") +
                             file.errorString())
                                .toStdString());
    return result;
}

} // namespace vanto
