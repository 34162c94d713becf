#include "tech/support_page.h"

#include "model/prompter.h"
#include "tech/bold_title_style_qt.h"
#include "widgets/data_grid_view.h"
#include "widgets/desktop_links_qt.h"
#include "widgets/detail_field_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

constexpr int kHtmlPaneMaximum = 240;
constexpr int kGroupAreaWidth = 240;

QLineEdit* readOnlyBox(const char* objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setReadOnly(true);
    return box;
}

} // namespace

SupportPage::SupportPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_tables(WithWindowHooks(std::move(services))) {
    m_tables.setErrorSink([](const DbError& e) { ShowDbError(e); });
    buildLayout();
    m_tables.setTitleTextWidth([this](const QString& title, bool bold) {
        // The title as the header draws it: its text between the section's margins.
        QFont font = m_grid->horizontalHeader()->font();
        font.setBold(bold);
        const int margins = 2 * m_grid->style()->pixelMetric(QStyle::PM_HeaderMargin);
        return QFontMetrics(font).horizontalAdvance(title) + margins;
    });
    connect(&m_tables.table(), &DataSet::afterScroll, this, &SupportPage::showHtml);
}

void SupportPage::buildLayout() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildGroupArea());
    layout->addWidget(buildTableArea(), 1);
}

QWidget* SupportPage::buildGroupArea() {
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("scrollSupportGroups"));
    area->setWidgetResizable(true);
    area->setFixedWidth(kGroupAreaWidth);
    auto* group = new QWidget(area);
    group->setObjectName(QStringLiteral("CategoryPanelGroup1"));
    group->setProperty("vantoBackground", QStringLiteral("light"));
    group->setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(2, 2, 2, 2);
    stack->setSpacing(2);
    stack->addWidget(new QLabel(QStringLiteral("Select a table to display"), group));
    for (int g = 0; g < kSupportGroupCount; ++g) {
        GroupPanel panel;
        panel.panel = new QWidget(group);
        panel.panel->setObjectName(QString::fromLatin1(kSupportGroups[g].name));
        auto* column = new QVBoxLayout(panel.panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        panel.header = new QToolButton(panel.panel);
        panel.header->setText(QString::fromLatin1(kSupportGroups[g].caption));
        panel.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        panel.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panel.body = new QWidget(panel.panel);
        panel.body->setFixedHeight(kEmptySupportGroupHeight);
        auto* buttons = new QVBoxLayout(panel.body);
        buttons->setContentsMargins(kSupportButtonMargin, kSupportButtonMargin, kSupportButtonMargin, 0);
        buttons->setSpacing(2 * kSupportButtonMargin);
        buttons->setAlignment(Qt::AlignTop);
        column->addWidget(panel.header);
        column->addWidget(panel.body);
        connect(panel.header, &QToolButton::clicked, this, [this, g] {
            if (groupExpanded(g))
                setExpanded(g, false);
            else
                expandGroup(g);
        });
        stack->addWidget(panel.panel);
        m_groups.push_back(panel);
        setExpanded(g, false);
    }
    m_groups.back().panel->setEnabled(false);
    stack->addStretch();
    area->setWidget(group);
    return area;
}

QWidget* SupportPage::buildTableArea() {
    m_tablePanel = new QWidget(this);
    m_tablePanel->setObjectName(QStringLiteral("panSupport"));
    auto* column = new QVBoxLayout(m_tablePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildBoxes());
    column->addWidget(buildSearchStrip());
    buildGrid();
    m_html = new QTextBrowser(m_tablePanel);
    m_html->setObjectName(QStringLiteral("NGV_Support"));
    // The text comes from the database: its links go to the desktop only when they are web addresses.
    m_html->setOpenLinks(false);
    connect(m_html, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { followBrowserLink(*m_html, url); });
    m_split = new QSplitter(Qt::Vertical, m_tablePanel);
    m_split->setObjectName(QStringLiteral("splitSupportHTML"));
    m_split->addWidget(m_grid);
    m_split->addWidget(m_html);
    m_split->setChildrenCollapsible(true);
    column->addWidget(m_split, 1);
    showHtmlPane();
    return m_tablePanel;
}

QWidget* SupportPage::buildBoxes() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_tableName = readOnlyBox("edTableName", strip);
    m_schema = readOnlyBox("edTableSch", strip);
    m_usage = readOnlyBox("edTableUse", strip);
    m_tableName->setMinimumWidth(180);
    m_schema->setMaximumWidth(100);
    row->addWidget(new QLabel(QStringLiteral("Table Name: "), strip));
    row->addWidget(m_tableName);
    row->addWidget(new QLabel(QStringLiteral("schema: "), strip));
    row->addWidget(m_schema);
    row->addWidget(new QLabel(QStringLiteral("Table Usage: "), strip));
    row->addWidget(m_usage, 2);
    return strip;
}

QWidget* SupportPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("ledSupportSearch"));
    m_search->setPlaceholderText(QStringLiteral("<any text>"));
    connect(m_search, &QLineEdit::returnPressed, this, &SupportPage::search);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), strip);
    searchButton->setObjectName(QStringLiteral("btnSupportSearch"));
    searchButton->hide();
    auto* remove = new QToolButton(strip);
    remove->setObjectName(QStringLiteral("imgSupRemoveFilt"));
    remove->setText(QStringLiteral("X"));
    remove->setToolTip(QStringLiteral("Remove All Filters on this table."));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, &SupportPage::removeFilters);
    m_rows = new QLabel(CountLabelText(0, kRowsPrefix), strip);
    m_rows->setObjectName(QStringLiteral("lblNumRowsSupp"));
    auto* download = new QToolButton(strip);
    download->setObjectName(QStringLiteral("btnSupDL"));
    download->setText(QStringLiteral("Download"));
    download->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(download);
    download->setMenu(m_exportMenu);
    row->addWidget(new QLabel(QStringLiteral("Search for Records with: "), strip));
    row->addWidget(m_search);
    row->addWidget(searchButton);
    row->addWidget(remove);
    row->addWidget(m_rows);
    row->addStretch();
    row->addWidget(download);
    return strip;
}

void SupportPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbg_Support"));
    m_grid->setToolTip(QStringLiteral("Right-click to download table"));
    m_grid->setDataSet(&m_tables.table(), &m_tables.columns());
    m_grid->setCountLabel(m_rows, kRowsPrefix);
    // No saved layout: the right-click menu is the export menu.
    m_grid->removeAction(m_grid->selectColumnsAction());
    m_grid->removeAction(m_grid->resetLayoutAction());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_exportMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    auto* style = new BoldTitleStyle(m_tables.columns());
    style->setParent(m_grid);
    m_grid->horizontalHeader()->setStyle(style);
}

void SupportPage::buildButtons() {
    if (m_buttonsBuilt || !m_tables.listBuilt())
        return;
    m_buttonsBuilt = true;
    const std::vector<SupportGroup>& groups = m_tables.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        GroupPanel& panel = m_groups[g];
        for (const SupportTableButton& entry : groups[g].buttons) {
            auto* button = new QPushButton(entry.label, panel.body);
            button->setObjectName(QStringLiteral("sbSupport"));
            button->setFixedHeight(kSupportButtonHeight);
            button->setEnabled(entry.enabled);
            connect(button, &QPushButton::clicked, this,
                    [this, label = entry.label] { LoadSupportTable(label); });
            panel.body->layout()->addWidget(button);
        }
        panel.body->setFixedHeight(groups[g].clientHeight);
        panel.panel->setVisible(groups[g].visible);
        panel.panel->setEnabled(groups[g].enabled);
    }
}

void SupportPage::databaseChanged() {
    m_tables.closeData();
    for (GroupPanel& panel : m_groups) {
        qDeleteAll(panel.body->findChildren<QPushButton*>(QStringLiteral("sbSupport")));
        panel.body->setFixedHeight(kEmptySupportGroupHeight);
    }
    m_buttonsBuilt = false;
    afterLoad();
}

void SupportPage::setExpanded(int group, bool expanded) {
    GroupPanel& panel = m_groups[static_cast<std::size_t>(group)];
    panel.body->setVisible(expanded);
    panel.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
}

void SupportPage::expandGroup(int group) {
    if (group < 0 || group >= kSupportGroupCount)
        return;
    if (group < kExclusiveSupportGroups)
        for (int other = 0; other < kExclusiveSupportGroups; ++other)
            if (other != group)
                setExpanded(other, false);
    setExpanded(group, true);
}

bool SupportPage::groupExpanded(int group) const {
    return group >= 0 && group < kSupportGroupCount &&
           !m_groups[static_cast<std::size_t>(group)].body->isHidden();
}

QWidget* SupportPage::groupPanel(int group) const {
    return group >= 0 && group < kSupportGroupCount ? m_groups[static_cast<std::size_t>(group)].panel
                                                    : nullptr;
}

template <typename Action> bool SupportPage::guarded(Action&& action) {
    bool done = false;
    Guarded([&] { done = action(); });
    buildButtons();
    afterLoad();
    return done;
}

void SupportPage::showPage() {
    if (m_tables.isOpen())
        return;
    m_tables.buildList();
    buildButtons();
    ShowStartupSupportTable();
}

void SupportPage::LoadSupportTable(const QString& label) {
    guarded([&] { return m_tables.load(label, m_grid->viewport()->width()); });
}

void SupportPage::ShowStartupSupportTable() {
    std::optional<QString> label;
    guarded([&] {
        label = m_tables.startupLabel();
        return label.has_value();
    });
    if (!label)
        return;
    LoadSupportTable(*label);
    expandGroup(m_tables.groupOfLabel(*label));
}

void SupportPage::showSupportTable(const SupportTableRequest& request) {
    guarded([&] {
        m_tables.buildList();
        return true;
    });
    expandGroup(m_tables.groupOfLabel(request.label));
    guarded([&] { return m_tables.show(request, m_grid->viewport()->width()); });
}

void SupportPage::afterLoad() {
    m_tableName->setText(m_tables.tableName());
    m_schema->setText(m_tables.schema());
    m_usage->setText(m_tables.usage());
    m_grid->columnsChanged();
    showHtmlPane();
    showHtml();
    showCount();
}

// With DisplayHTML the pane takes half the table panel's height, at most 240; else none.
void SupportPage::showHtmlPane() {
    const bool html = m_tables.displayHtml();
    const int total = std::max(m_split->height(), 2);
    const int pane = html ? std::min(m_tablePanel->height() / 2, kHtmlPaneMaximum) : 0;
    m_html->setVisible(html);
    m_split->setSizes({total - pane, pane});
    m_split->handle(1)->setEnabled(html);
}

void SupportPage::showHtml() {
    if (m_tables.table().controlsDisabled())
        return;
    m_html->setHtml(m_tables.htmlText());
}

void SupportPage::showCount() {
    m_rows->setText(CountLabelText(m_tables.rowCount(), kRowsPrefix));
}

void SupportPage::search() {
    m_tables.search(m_search->text());
    m_grid->columnsChanged();
    showCount();
}

void SupportPage::removeFilters() {
    m_tables.removeFilters();
    m_grid->columnsChanged();
    showCount();
}

} // namespace vanto
