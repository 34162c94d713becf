/*
 * Turns the database's list of support tables into groups of buttons, and opens one listed table
 * at a time with its columns laid out from texts in its list row. A load finds the label in the
 * list, copies that row's settings and SQL, opens the statement, builds and lays out the columns,
 * fills the pick lists and then signals. The list and the shown table are separate data sets on
 * one connection. Searches and look-ups from other tabs both filter the shown table, so a search
 * clears its filters first.
 */
#include "tech/support_tables.h"

#include "db/db_error.h"
#include "db/sql_log.h"
#include "grid/record_filter.h"
#include "model/catalog_row.h"
#include "model/support_statement.h"

#include <algorithm>

namespace vanto {

namespace {

const QString kSupportListTable = QStringLiteral("spt.\"SupportTables\"");
const QString kSupportListOrder = QStringLiteral("Group;Order DESC");

QStringList entries(const QString& text) {
    return text.length() <= 1 ? QStringList() : text.split(QLatin1Char(','));
}

// The first letter of each entry; an empty entry keeps the default.
void parseLetters(const QString& text, std::vector<QChar>& letters) {
    const QStringList parts = entries(text);
    for (qsizetype i = 0; i < parts.size() && i < kSupportLayoutEntries; ++i) {
        const QString entry = parts[i].trimmed();
        if (!entry.isEmpty())
            letters[static_cast<std::size_t>(i)] = entry.front();
    }
}

void parseWidths(const QString& text, std::vector<int>& widths) {
    const QStringList parts = entries(text);
    for (qsizetype i = 0; i < parts.size() && i < kSupportLayoutEntries; ++i) {
        bool ok = false;
        const int width = parts[i].trimmed().toInt(&ok);
        // An empty or non-numeric entry means stretch here, whereas an empty letter entry keeps
        // its default: "80,,x" sets the first three widths to 80, -1 and -1 and leaves the other
        // 28 at 60.
        widths[static_cast<std::size_t>(i)] = ok ? width : kStretchSupportWidth;
    }
}

int alignmentFor(QChar letter) {
    switch (letter.toLatin1()) {
    case 'C':
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 'R':
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Every format starts from a plain column, so a table laid out again loses its old formats.
void applyFormat(GridColumn& column, QChar format, int width) {
    column.dropDownRows = kDefaultDropDownRows;
    column.titleFont.bold = false;
    column.titleFont.color = 0;
    column.font.color = 0;
    column.color = 0;
    switch (format.toLatin1()) {
    case 'I':
        column.width = kIndexColumnWidth;
        column.titleFont.color = kGreyTitle;
        column.font.color = kGreyTitle;
        column.visible = false;
        column.dropDownRows = kSupportDropDownRows;
        break;
    case '#':
        column.dropDownRows = kSupportDropDownRows;
        break;
    case 'C':
        column.width = width;
        column.titleFont.bold = true;
        column.color = kMoneyGreen;
        break;
    default:
        break;
    }
}

void removeAllFilters(DataSet& data) {
    data.setFiltered(false);
    data.setFilter({}, {});
    data.setOnFilterRecord({});
}

} // namespace

int SupportGroupIndex(const QString& group) {
    for (int i = 0; i < kSupportGroupCount; ++i)
        if (group.compare(QLatin1String(kSupportGroups[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::vector<SupportGroup> BuildSupportGroups(const DataSet& list) {
    std::vector<SupportGroup> groups;
    // One group per definition, in the order of kSupportGroups, so the result of SupportGroupIndex
    // can be used directly as an index into this vector.
    for (const SupportGroupDef& def : kSupportGroups)
        groups.push_back({QString::fromLatin1(def.name), QString::fromLatin1(def.caption), {}});
    for (int r = 0; r < list.recordCount(); ++r) {
        const RowReader row(list, list.recordAt(r));
        const int group = SupportGroupIndex(row.text("Group"));
        if (group < 0)
            continue;
        auto& buttons = groups[static_cast<std::size_t>(group)].buttons;
        // Putting each button in front turns rows with orders 30, 20 and 10 into 10, 20, 30.
        // Buttons of equal order end up in the reverse of their list sequence, which the stable
        // sort below preserves.
        buttons.insert(buttons.begin(),
                       {row.text("Label"), row.boolean("Display"), static_cast<int>(row.number("Order"))});
    }
    for (SupportGroup& group : groups) {
        std::stable_sort(
            group.buttons.begin(), group.buttons.end(),
            [](const SupportTableButton& a, const SupportTableButton& b) { return a.order < b.order; });
        group.clientHeight =
            kEmptySupportGroupHeight + kSupportButtonStep * static_cast<int>(group.buttons.size());
    }
    for (const char* optional : {"cpTrack", "cpKESTRA"}) {
        // An empty group is 2 high and stays hidden; one button makes 54, above the limit of 20.
        // Both names must exist in kSupportGroups, since -1 is not checked for here.
        SupportGroup& group =
            groups[static_cast<std::size_t>(SupportGroupIndex(QString::fromLatin1(optional)))];
        group.visible = group.clientHeight > kOptionalGroupVisibleHeight;
    }
    // Disables whichever group is defined last, here cpKESTRA, even if it has buttons; a
    // definition appended to kSupportGroups would take over this state.
    groups.back().enabled = false;
    return groups;
}

int SupportLayout::width(int column) const {
    return column >= 0 && column < kSupportLayoutEntries ? widths[static_cast<std::size_t>(column)]
                                                         : kDefaultSupportWidth;
}

QChar SupportLayout::alignment(int column) const {
    return column >= 0 && column < kSupportLayoutEntries ? alignments[static_cast<std::size_t>(column)]
                                                         : QLatin1Char('L');
}

QChar SupportLayout::format(int column) const {
    return column >= 0 && column < kSupportLayoutEntries ? formats[static_cast<std::size_t>(column)]
                                                         : QLatin1Char('S');
}

SupportLayout ParseSupportLayout(const QString& fldWidth, const QString& fldAlign, const QString& fldFormat) {
    SupportLayout layout;
    parseWidths(fldWidth, layout.widths);
    parseLetters(fldAlign, layout.alignments);
    parseLetters(fldFormat, layout.formats);
    return layout;
}

void LayOutSupportColumns(GridColumns& columns, const SupportLayout& layout, const TitleTextWidth& titleWidth,
                          int clientWidth) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        GridColumn& column = columns[i];
        const int index = static_cast<int>(i);
        const int width = layout.width(index);
        // Visibility has to be set before applyFormat, which hides index columns; the other way
        // round they would be shown again.
        column.visible = column.title != kHtmlTextField;
        applyFormat(column, layout.format(index), width);
        // Measured after applyFormat, because the format decides whether the title is bold.
        const int title = titleWidth ? titleWidth(column.title, column.titleFont.bold) : 0;
        // With a layout width of 60, a title of 50 gives 60 since 54 is smaller, but a title of 56
        // gives 57. An entry of -1 fails the test, so a stretching column starts at its title's
        // width plus 1.
        column.width = title + 4 < width ? width : title + 1;
        column.alignment = column.titleAlignment = alignmentFor(layout.alignment(index));
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (layout.width(static_cast<int>(i)) == kStretchSupportWidth)
            StretchColumnToFit(columns, clientWidth, columns[i].title, kStretchMinimumWidth);
}

// The data sets take the connection from m_services, not from the moved-from parameter, so
// m_services must stay declared before them in the class.
SupportTables::SupportTables(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_list(m_services.connection),
      m_table(m_services.connection) {
    m_list.setTableName(kSupportListTable);
    m_list.setOrderFields(kSupportListOrder);
}

void SupportTables::buildList() {
    if (m_listBuilt)
        return;
    m_list.close();
    m_list.open();
    m_groups = BuildSupportGroups(m_list);
    // Set last, so that a DbError from open leaves the flag false and the next call starts over.
    m_listBuilt = true;
}

void SupportTables::closeData() {
    m_table.close();
    m_list.close();
    m_groups.clear();
    m_listBuilt = false;
}

int SupportTables::groupOfLabel(const QString& label) const {
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        for (const SupportTableButton& button : m_groups[g].buttons)
            if (button.label == label)
                return static_cast<int>(g);
    return -1;
}

bool SupportTables::locateEntry(const QString& label) {
    return m_list.isOpen() && m_list.locate(QStringLiteral("Label"), label);
}

void SupportTables::takeEntry() {
    const RowReader entry(m_list);
    m_label = entry.text("Label");
    m_tableName = entry.text("TableName");
    m_schema = entry.text("Schema");
    m_usage = entry.text("Usage");
    m_displayHtml = entry.boolean("DisplayHTML");
    m_layout = ParseSupportLayout(entry.text("FldWidth"), entry.text("FldAlign"), entry.text("FldFormat"));
    // The same data set serves one support table after another, so the old filters and sort fields
    // must go before the new SQL is set; a filter set by show tests a column number of the old
    // table.
    m_table.close();
    removeAllFilters(m_table);
    m_table.setIndexFieldNames({});
    m_table.setSql(entry.text("SQL"));
    // Logged before the statement is opened, so a statement that fails is in the log too.
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(sqlheader::supportTable(m_tableName), m_table.sql());
}

void SupportTables::openWithRetry() {
    try {
        OpenSupportStatement(m_table);
    } catch (const DbError& e) {
        if (m_showError)
            m_showError(e);
        // A DbError from this second attempt is not caught here and leaves load before the columns
        // are rebuilt and loaded is emitted, although takeEntry has already replaced the label and
        // layout.
        OpenSupportStatement(m_table);
    }
}

bool SupportTables::load(const QString& label, int clientWidth) {
    if (!m_services.connected())
        return false;
    buildList();
    BusyMessage busy(m_services, kLoadingSupportTable);
    m_layout = SupportLayout();
    if (locateEntry(label)) {
        takeEntry();
        openWithRetry();
        m_columns = ColumnsForFields(m_table);
    } else {
        m_services.tell(supportEntryNotFoundMessage(label));
    }
    if (m_table.isOpen())
        layOut(clientWidth);
    // Reached for an unknown label too, so true means that the connection check passed, not that
    // the requested table is open; show therefore checks isOpen and the label itself.
    Q_EMIT loaded();
    return true;
}

void SupportTables::layOut(int clientWidth) {
    LayOutSupportColumns(m_columns, m_layout, m_titleWidth, clientWidth);
    FillColumnPickLists(m_columns, m_table, 1);
}

std::optional<QString> SupportTables::startupLabel() {
    buildList();
    for (int r = 0; r < m_list.recordCount(); ++r) {
        const RowReader row(m_list, m_list.recordAt(r));
        // The first marked row settles the matter: if its group names no panel, the result is
        // empty and later marked rows are not considered.
        if (row.boolean("ShowOnStartup"))
            return SupportGroupIndex(row.text("Group")) < 0 ? std::nullopt
                                                            : std::optional<QString>(row.text("Label"));
    }
    return std::nullopt;
}

bool SupportTables::show(const SupportTableRequest& request, int clientWidth) {
    if (!load(request.label, clientWidth) || !m_table.isOpen() || m_label != request.label)
        return false;
    const int column = m_table.fieldIndex(request.findCol);
    // A missing search column is not a failure: the table is loaded and stays unfiltered.
    if (column < 0)
        return true;
    if (request.filtered) {
        // The column and value are captured by copy because the predicate outlives this call and
        // may outlive the request. The comparison is on the exact text, including letter case.
        m_table.setFilter({}, [column, value = request.findVal](const DataSet& t, int record) {
            return t.asString(record, column) == value;
        });
        m_table.setFiltered(true);
    }
    m_table.locate(request.findCol, request.findVal);
    return true;
}

bool SupportTables::displayHtml() const {
    return m_displayHtml && m_table.isOpen() && m_table.fieldIndex(kHtmlTextField) >= 0;
}

QString SupportTables::htmlText() const {
    return displayHtml() ? RowReader(m_table).text("HTMLtext") : QString();
}

void SupportTables::clearFilters() {
    removeAllFilters(m_table);
    if (m_table.fieldCount() > 0)
        m_table.setIndexFieldNames(m_table.fields().front().name);
    ClearTitleStates(m_columns);
    FillColumnPickLists(m_columns, m_table, 1);
}

int SupportTables::search(const QString& text) {
    if (!m_table.isOpen())
        return 0;
    // Clearing first makes a search start from the whole table rather than narrow the previous
    // result; it also drops a filter set by show and returns the sort to the first column.
    clearFilters();
    if (text.isEmpty())
        return rowCount();
    SearchContext context;
    context.supportTable = m_tableName;
    context.supportGridColumns = static_cast<int>(m_columns.size());
    return ApplyRecordFilter(m_table, m_columns, RecordFilterHandler::SupportFilterRecord, context, text,
                             m_services.report);
}

int SupportTables::removeFilters() {
    if (!m_table.isOpen())
        return 0;
    clearFilters();
    return rowCount();
}

} // namespace vanto
