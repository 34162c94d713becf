#pragma once

#include "db/dataset.h"
#include "grid/grid_columns.h"
#include "model/support_lookup.h"
#include "session/page_services.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vanto {

class DbError;

// The group panels of the support page, by name (spt."SupportTables"."Group") and caption.
struct SupportGroupDef {
    const char* name;
    const char* caption;
};

inline constexpr SupportGroupDef kSupportGroups[] = {
    {"cpCostEff", "Cost Effectiveness"}, {"cpApplic", "Applicability Tables"},
    {"cpMeasure", "Measure Definition"}, {"cpTrack", "Tracking Data Support"},
    {"cpOther", "Other Tables"},         {"cpMeasCost", "Measure Cost"},
    {"cpImpacts", "Energy Impacts"},     {"cpImplement", "Measure Catalog"},
    {"cpKESTRA", "KESTRA Value lists"},
};
inline constexpr int kSupportGroupCount = static_cast<int>(std::size(kSupportGroups));
// Expanding one of the first eight panels collapses the other seven.
inline constexpr int kExclusiveSupportGroups = 8;

inline constexpr int kSupportButtonHeight = 42;
inline constexpr int kSupportButtonMargin = 5;
inline constexpr int kSupportButtonStep = 52;
inline constexpr int kEmptySupportGroupHeight = 2;
// "Tracking Data Support" and "KESTRA Value lists" show only when they received a button.
inline constexpr int kOptionalGroupVisibleHeight = 20;

// The group panel whose name equals the text, letter case ignored; -1 when none.
int SupportGroupIndex(const QString& group);

struct SupportTableButton {
    QString label; // caption, and the key the table is opened by
    bool enabled = true;
    int order = 0;
    bool operator==(const SupportTableButton&) const = default;
};

struct SupportGroup {
    QString name;
    QString caption;
    std::vector<SupportTableButton> buttons; // top to bottom
    int clientHeight = kEmptySupportGroupHeight;
    bool visible = true;
    bool enabled = true;
};

// BuildSupportTableList over the list's rows: one button per row whose group names a panel, each
// panel's buttons in ascending "Order" (the list comes in descending order and each button goes
// above the earlier ones; sorting keeps that so where the server's order of mixed-case group
// names splits a panel's rows), its client height 2 + 52 per button.
std::vector<SupportGroup> BuildSupportGroups(const DataSet& list);

// The layout arrays of a shown table: widths (-1: the column stretches), alignment letters and
// format letters, 31 entries each; columns beyond take the defaults.
inline constexpr int kSupportLayoutEntries = 31;
inline constexpr int kDefaultSupportWidth = 60;
inline constexpr int kStretchSupportWidth = -1;
inline constexpr int kStretchMinimumWidth = 70;
inline constexpr int kIndexColumnWidth = 50;
inline constexpr int kSupportDropDownRows = 10;
inline constexpr unsigned kMoneyGreen = 0xFFC0DCC0;
inline constexpr unsigned kGreyTitle = 0xFF808080;

struct SupportLayout {
    std::vector<int> widths = std::vector<int>(kSupportLayoutEntries, kDefaultSupportWidth);
    std::vector<QChar> alignments = std::vector<QChar>(kSupportLayoutEntries, QLatin1Char('L'));
    std::vector<QChar> formats = std::vector<QChar>(kSupportLayoutEntries, QLatin1Char('S'));

    int width(int column) const;
    QChar alignment(int column) const;
    QChar format(int column) const;
};

// "FldWidth" (integers separated by commas; an entry that is not one gives -1), "FldAlign" and
// "FldFormat" (the first letter of each comma-separated entry). A text of one character or less
// leaves its array at the defaults; entries beyond the 31st are ignored.
SupportLayout ParseSupportLayout(const QString& fldWidth, const QString& fldAlign, const QString& fldFormat);

// The width of a title's text in the grid's title font, plain or bold.
using TitleTextWidth = std::function<int(const QString& title, bool bold)>;

// Lays the columns out: every column shown but "HTMLtext"; by format "I" an index column (width
// 50, grey, hidden, numeric marker), "#" a numeric marker, "C" bold title on money green; the
// width the layout's entry when the title's width + 4 is smaller, else the title's width + 1; the
// alignment letter for title and cells; then each column with the entry -1 stretched over the rest
// of the client width (at least 70 pixels).
void LayOutSupportColumns(GridColumns& columns, const SupportLayout& layout, const TitleTextWidth& titleWidth,
                          int clientWidth);

inline const QString kLoadingSupportTable = QStringLiteral("Loading Support table data from the server ...");
inline const QString kHtmlTextField = QStringLiteral("HTMLtext");
inline const QString kRowsPrefix = QStringLiteral("Rows: ");

// The support page without its window: the support-table list (PgT_SupportInfo) and its group
// panels, the shown table (PgQ_Support) with its columns and layout, its search and filters.
class SupportTables : public QObject {
    Q_OBJECT
public:
    explicit SupportTables(BrowseServices services, QObject* parent = nullptr);

    TableDataSet& list() { return m_list; }
    DataSet& table() { return m_table; }
    const DataSet& table() const { return m_table; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }

    // Shows a failed support statement before it is tried once more (the standard error box).
    void setErrorSink(std::function<void(const DbError&)> sink) { m_showError = std::move(sink); }
    // How wide titles are drawn, for the column widths.
    void setTitleTextWidth(TitleTextWidth width) { m_titleWidth = std::move(width); }

    // BuildSupportTableList: the list opened and the group panels built, once. Throws DbError.
    void buildList();
    bool listBuilt() const { return m_listBuilt; }
    // After a change of database: the list and the table are read again when next needed.
    void closeData();
    const std::vector<SupportGroup>& groups() const { return m_groups; }
    // The group panel holding a label's button; -1 when none.
    int groupOfLabel(const QString& label) const;

    // LoadSupportTable. A label not in the list is reported and the previous table stays, laid out
    // again with the default layout. False when the connection check fails. Throws DbError when the
    // statement fails twice (the first failure goes to the error sink).
    bool load(const QString& label, int clientWidth);
    // ShowStartupSupportTable's choice: the first table marked "ShowOnStartup" whose group names a
    // panel. Throws DbError.
    std::optional<QString> startupLabel();
    // The look-up of another tab: the table loaded, filtered to the value when asked, and the row
    // holding the value current. False when the table could not be loaded.
    bool show(const SupportTableRequest& request, int clientWidth);

    bool isOpen() const { return m_table.isOpen(); }
    const QString& label() const { return m_label; }
    const QString& tableName() const { return m_tableName; }
    const QString& schema() const { return m_schema; }
    const QString& usage() const { return m_usage; }
    const SupportLayout& layout() const { return m_layout; }
    // "DisplayHTML", and the table has an "HTMLtext" column.
    bool displayHtml() const;
    // PgQ_SupportAfterScroll: the current row's HTML text, empty without DisplayHTML.
    QString htmlText() const;

    // btnSupportSearchClick: the filters cleared, then the rows FilterGrid accepts for the text
    // (an empty text only clears). Returns the row count.
    int search(const QString& text);
    // imgSupRemoveFiltClick: no filter, sorted by the first column, pick lists rebuilt, every title
    // plain. Returns the row count.
    int removeFilters();

    int rowCount() const { return m_table.isOpen() ? m_table.recordCount() : 0; }

Q_SIGNALS:
    // A table was opened, or laid out again.
    void loaded();

private:
    bool locateEntry(const QString& label);
    void takeEntry();
    void openWithRetry();
    void layOut(int clientWidth);
    void clearFilters();

    BrowseServices m_services;
    TableDataSet m_list;
    DataSet m_table;
    GridColumns m_columns;
    std::vector<SupportGroup> m_groups;
    bool m_listBuilt = false;
    std::function<void(const DbError&)> m_showError;
    TitleTextWidth m_titleWidth;

    QString m_label;
    QString m_tableName;
    QString m_schema;
    QString m_usage;
    bool m_displayHtml = false;
    SupportLayout m_layout;
};

} // namespace vanto
