/*
 * Shows the cost-effectiveness values of one catalog record in a tool window: a grid with a row
 * per value record, detail tabs for the selected row, and lists of input options and
 * applicability. The widgets are built once in the constructor; showValues() then refills them
 * from the CevValues object, which must already have loaded the record. A change of the current
 * grid row leads through selectRow() to showDetails(), which rebuilds three of the tabs. The
 * window keeps no copy of the values, so the grid, the details and a CSV download read the same
 * CevValues::shown().
 */
#include "costeff/cev_table_window.h"

#include "costeff/cev_table.h"
#include "db/db_error.h"
#include "export/csv_file.h"
#include "model/prompter.h"
#include "widgets/error_guard_qt.h"
#include "widgets/screen_fit_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vanto {

namespace {

QLineEdit* readOnlyEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// The key that ties a detail field to its lookup: showDetails() stores it as the field's
// accessible name and detailValue() searches for it. Caption "Costs" and label "Total" give
// "Costs: Total". Both sides must build it here, or the lookup finds nothing.
QString detailName(const QString& caption, const QString& label) {
    return caption + QStringLiteral(": ") + label;
}

} // namespace

// Values are held by reference and must outlive the window.
CevTableWindow::CevTableWindow(CevValues& values, CevWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_values(values), m_services(std::move(services)) {
    setObjectName(QStringLiteral("frmCETable"));
    // Closing destroys the window, so a pointer to it is no longer valid after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    buildLayout();
    resize(1000, 700);
}

// Puts the description and the key fields above a splitter that shares the remaining height
// between grid and tabs. buildGrid() and buildPages() set m_grid and m_pages, so each has to run
// before its addWidget() call.
void CevTableWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    layout->addWidget(m_description);
    layout->addWidget(buildKeyFields());
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitCEV"));
    buildGrid();
    splitter->addWidget(m_grid);
    buildPages();
    splitter->addWidget(m_pages);
    // Extra height is shared 3 to 2 between grid and tabs: of 100 added pixels the grid gets about
    // 60.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    buildPopup();
}

QWidget* CevTableWindow::buildKeyFields() {
    // Two lines, so that the window fits a 1024 pixel wide screen.
    auto* strip = new QWidget(this);
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    m_id = readOnlyEdit("ledImpID", strip);
    m_start = readOnlyEdit("ledStartDate", strip);
    m_expiry = readOnlyEdit("ledExpiryDate", strip);
    m_delivType = readOnlyEdit("ledDelivType", strip);
    m_appType = readOnlyEdit("ledAppType", strip);
    const std::pair<const char*, QLineEdit*> fields[] = {{"ID:", m_id},
                                                         {"Start Date:", m_start},
                                                         {"Expiry Date", m_expiry},
                                                         {"Delivery Type:", m_delivType},
                                                         {"Application Type:", m_appType}};
    int at = 0;
    for (const auto& [label, edit] : fields) {
        // The sample text sets the narrowest width at which 13 characters of this kind can be
        // read; a longer ID is still available from the tooltip set in showValues().
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("DnDeemDI00000")));
        const int line = at < 3 ? 0 : 1;
        const int column = 2 * (at < 3 ? at : at - 3);
        grid->addWidget(new QLabel(QString::fromLatin1(label), strip), line, column);
        grid->addWidget(edit, line, column + 1);
        ++at;
    }
    m_count = new QLabel(strip);
    m_count->setObjectName(QStringLiteral("lblCEVCount"));
    grid->addWidget(m_count, 0, 6);
    m_onTop = new QPushButton(QStringLiteral("Click to Toggle Chart on Top"), strip);
    m_onTop->setObjectName(QStringLiteral("btnOnTop"));
    connect(m_onTop, &QPushButton::clicked, this, &CevTableWindow::toggleOnTop);
    grid->addWidget(m_onTop, 1, 4, 1, 3, Qt::AlignLeft);
    // Column 7 holds no widget; it takes up the spare width, which would otherwise pull the fields
    // apart.
    grid->setColumnStretch(7, 1);
    return strip;
}

// Sets up columns, widths and signals; the rows come later from fillGrid(). Cells cannot be edited
// and one whole row is selected at a time, since the detail tabs describe a single record.
void CevTableWindow::buildGrid() {
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sgCEValues"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto& columns = cevGridColumns();
    // One more than the value columns: grid column 0 is a narrow fixed column with an empty title,
    // so value column i stands at grid column i + 1 here and in fillGrid().
    m_grid->setColumnCount(static_cast<int>(columns.size()) + 1);
    QStringList titles{QString()};
    for (const CevGridColumn& column : columns)
        titles << column.title;
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setMinimumSectionSize(kCevFixedColumnWidth);
    m_grid->setColumnWidth(0, kCevFixedColumnWidth);
    // A column is at least as wide as its title: centred titles are cut on both sides otherwise.
    // Titles are drawn bold.
    const QHeaderView* header = m_grid->horizontalHeader();
    QFont titleFont = header->font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int margins = 4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int title = titleMetrics.horizontalAdvance(columns[i].title) + margins;
        // The larger of the two widths wins: a column of width 50 whose title needs 62 plus
        // margins of 16 becomes 78 wide, while one of width 120 keeps its 120.
        m_grid->setColumnWidth(static_cast<int>(i) + 1, std::max(columns[i].width, title));
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so the viewport has to map it; mapping it
    // through the grid itself would shift the menu by the header height. m_popup is read when the
    // menu is asked for, which is why buildPopup() may run after this.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { selectRow(row); });
}

// Builds five scrollable tabs. The first three start empty and are filled by showDetails() for the
// selected row; the last two get fixed list boxes here, whose entries UpdateApplicLists()
// replaces.
void CevTableWindow::buildPages() {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcCEValues"));
    auto scrolled = [this](const char* name, const QString& title) {
        auto* area = new QScrollArea(m_pages);
        area->setWidgetResizable(true);
        auto* page = new QWidget(area);
        page->setObjectName(QString::fromLatin1(name));
        // The layout installs itself on the page. addLists(), showDetails() and the cast for the
        // input page all rely on it being a QHBoxLayout.
        new QHBoxLayout(page);
        area->setWidget(page);
        m_pages->addTab(area, title);
        return page;
    };
    m_exAnte = scrolled("tabExAnte", QStringLiteral("Ex Ante Values"));
    m_e3 = scrolled("tabE3", QStringLiteral("E3 Formatted Ex Ante Values"));
    m_other = scrolled("tabOtherCE", QStringLiteral("Other CE Values"));

    QWidget* inputs = scrolled("tabInputOptions", QStringLiteral("Measure Catalog Input Options"));
    auto* inputsLayout = static_cast<QHBoxLayout*>(inputs->layout());
    m_showAll = new QCheckBox(QStringLiteral("show all"), inputs);
    m_showAll->setObjectName(QStringLiteral("chkShowAll"));
    connect(m_showAll, &QCheckBox::toggled, this, &CevTableWindow::UpdateApplicLists);
    inputsLayout->addWidget(m_showAll, 0, Qt::AlignTop);
    auto addLists = [](QWidget* page, const QStringList& titles, std::vector<QListWidget*>& lists,
                       const char* prefix) {
        auto* layout = static_cast<QHBoxLayout*>(page->layout());
        for (const QString& title : titles) {
            auto* box = new QGroupBox(title, page);
            auto* boxLayout = new QVBoxLayout(box);
            auto* list = new QListWidget(box);
            // The object name is the prefix plus the title without its spaces: "lbInput" and
            // "Building Type" would give "lbInputBuildingType". Renaming a title therefore renames
            // the widget.
            list->setObjectName(QString::fromLatin1(prefix) + QString(title).remove(QLatin1Char(' ')));
            // A click only clears the selection: the lists show, they do not choose.
            connect(list, &QListWidget::itemClicked, list, &QListWidget::clearSelection);
            boxLayout->addWidget(list);
            layout->addWidget(box, 0, Qt::AlignTop);
            // Kept in the order of the titles, because UpdateApplicLists() pairs the lists with
            // their contents by index.
            lists.push_back(list);
        }
        layout->addStretch();
    };
    addLists(inputs, kCevApplicTitles, m_inputLists, "lbInput");
    QWidget* map = scrolled("tabApplicMap", QStringLiteral("Applicability Map"));
    addLists(map, kCevSourceTitles, m_sourceLists, "lbSource");
}

void CevTableWindow::buildPopup() {
    m_popup = new QMenu(this);
    QAction* add = m_popup->addAction(QStringLiteral("Add to (or Update) CEV Table"));
    add->setObjectName(QStringLiteral("miAddToCEV"));
    connect(add, &QAction::triggered, this, &CevTableWindow::addToTable);
    QAction* download = m_popup->addAction(QStringLiteral("Download Table as CSV"));
    download->setObjectName(QStringLiteral("miDownloadCEV"));
    connect(download, &QAction::triggered, this, [this] { downloadTable(false); });
    QAction* append = m_popup->addAction(QStringLiteral("Append Table to CSV File"));
    append->setObjectName(QStringLiteral("miAppendCEV"));
    connect(append, &QAction::triggered, this, [this] { downloadTable(true); });
}

// Refreshes the whole window from m_values.shown(), so LoadCEValues() has to come first. The run's
// time log gets an entry at the end, once grid and lists are filled.
void CevTableWindow::showValues(const QString& databaseName, const QString& description) {
    const CevShown& shown = m_values.shown();
    setWindowTitle(QStringLiteral("Cost Effectiveness Values (") + databaseName + QLatin1Char(')'));
    m_description->setText(QStringLiteral("Description: ") + description);
    m_id->setText(shown.imp.ImpID);
    m_id->setToolTip(shown.imp.ImpID);
    m_start->setText(shown.imp.StartDateStr);
    m_expiry->setText(shown.imp.ExpiryDateStr);
    m_delivType->setText(shown.imp.DelivType);
    m_appType->setText(shown.imp.MeasAppType);
    m_count->setText(shown.countText);
    fillGrid();
    UpdateApplicLists();
    m_values.run().logTime(QStringLiteral("UpdateApplicLists End"));
}

// Replaces the grid rows and then shows the details of the first one, or empty detail tabs when
// there are no records.
void CevTableWindow::fillGrid() {
    const std::vector<QStringList> rows = m_values.shown().cells();
    m_grid->clearContents();
    // At least one row stays, empty when nothing was made.
    m_grid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m_grid->setItem(static_cast<int>(r), c + 1, new QTableWidgetItem(rows[r][c]));
    if (!rows.empty())
        m_grid->setCurrentCell(0, 1);
    // Called directly because currentCellChanged is not emitted when the current cell was already
    // (0, 1), as after a reload; the details would then still belong to the previous record.
    selectRow(rows.empty() ? -1 : 0);
}

// Rebuilds the three detail tabs for a grid row, whose number is also the index into
// shown().records.
void CevTableWindow::selectRow(int row) {
    const auto& records = m_values.shown().records;
    // Covers -1, which stands for no current row, and the blank row that fillGrid() leaves when
    // there are no records: row 0 exists in the grid then, but records[0] does not. The tabs are
    // emptied in both cases.
    if (row < 0 || row >= static_cast<int>(records.size())) {
        for (QWidget* page : {m_exAnte, m_e3, m_other})
            showDetails(page, {});
        return;
    }
    const CEVrec& record = records[static_cast<std::size_t>(row)];
    const CevRowDetails details = cevRowDetails(record, m_values.shown().imp, m_values.run());
    showDetails(m_exAnte, details.exAnte);
    showDetails(m_e3, details.e3);
    showDetails(m_other, details.other);
}

// Empties the page and builds a group box per caption with its read-only fields; an empty list of
// groups leaves just the stretch.
void CevTableWindow::showDetails(QWidget* page, const std::vector<CevDetailGroup>& groups) {
    QLayout* layout = page->layout();
    // takeAt() hands over the layout item but not its widget, so both are deleted. For the stretch
    // item widget() is null, which delete accepts. Deleting at once, not later, also keeps
    // detailValue() from finding fields of the previous row.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const CevDetailGroup& group : groups) {
        auto* box = new QGroupBox(group.caption, page);
        auto* form = new QFormLayout(box);
        for (const CevDetailField& field : group.fields) {
            auto* edit = new QLineEdit(field.value, box);
            edit->setReadOnly(true);
            edit->setAccessibleName(detailName(group.caption, field.label));
            form->addRow(field.label, edit);
        }
        layout->addWidget(box);
    }
    static_cast<QHBoxLayout*>(layout)->addStretch();
}

// Searches the line edits of the whole window by accessible name and returns the text of the first
// match. The key fields at the top are visited too, but they are given no such name here.
QString CevTableWindow::detailValue(const QString& caption, const QString& label) const {
    for (const QLineEdit* edit : findChildren<QLineEdit*>())
        if (edit->accessibleName() == detailName(caption, label))
            return edit->text();
    return {};
}

// Refills the option and source lists; runs after a load and whenever "show all" is toggled. The
// candidates are empty for a record loaded from the database, because LoadCEValues() resets them
// and only a calculation fills them.
void CevTableWindow::UpdateApplicLists() {
    const CevApplicLists lists =
        cevApplicLists(m_values.shown().records, m_values.shown().candidates, m_showAll->isChecked());
    auto size = [](QListWidget* list) {
        const int rowHeight = list->fontMetrics().height() + 4;
        // Fixes the height to the number of rows cevListRows() grants plus the frame on both
        // edges. With 5 rows, a font height of 15 and a frame of 1 that is 5 * 19 + 2 = 97 pixels.
        list->setFixedHeight(cevListRows(list->count()) * rowHeight + 2 * list->frameWidth());
    };
    for (std::size_t i = 0; i < m_inputLists.size(); ++i) {
        QListWidget* list = m_inputLists[i];
        list->clear();
        for (const CevListItem& item : lists.inputs[i]) {
            // Passing the list as parent already appends the entry and gives the list ownership.
            auto* entry = new QListWidgetItem(item.text, list);
            if (item.grey)
                entry->setForeground(Qt::gray);
        }
        size(list);
    }
    for (std::size_t i = 0; i < m_sourceLists.size(); ++i) {
        m_sourceLists[i]->clear();
        m_sourceLists[i]->addItems(lists.sources[i]);
        size(m_sourceLists[i]);
    }
}

bool CevTableWindow::stayOnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void CevTableWindow::toggleOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, !stayOnTop());
    // Changing a window flag hides the window in Qt, so it has to be shown again. That also runs
    // showEvent() once more.
    show();
}

// Stores the rows on display through CevValues; Guarded() encloses the call because storing can
// throw DbError.
void CevTableWindow::addToTable() {
    Guarded([this] { m_values.AddToCEVTable(); });
    m_grid->viewport()->update();
}

// Asks for a file, proposing the record's ID as its name, and writes the rows shown. An empty file
// name means the dialog was cancelled, and nothing is written then.
bool CevTableWindow::downloadTable(bool append) {
    const CevShown& shown = m_values.shown();
    // Both services may be unset, and calling an empty std::function throws, hence the tests here
    // and for the header below.
    const QString folder = m_services.downloadFolder ? m_services.downloadFolder() : QString();
    const QString proposed = QDir(folder).filePath(shown.imp.ImpID + QStringLiteral(".csv"));
    const QString filter = QStringLiteral("CSV files (*.csv)");
    const QString file =
        append ? prompter().saveFileNameToAppend(QStringLiteral("Append to CSV file"), proposed, filter)
               : prompter().saveFileName(QStringLiteral("Save as CSV file"), proposed, filter);
    if (file.isEmpty())
        return false;
    return Guarded([&] {
        DownLoadTable(file, append, !append,
                      m_services.downloadHeader ? m_services.downloadHeader() : CevDownloadHeader{},
                      shown.imp.ImpID, shown.cells());
    });
}

void CevTableWindow::changeEvent(QEvent* event) {
    // Qt sends this event when activation is gained as well as lost; the second test keeps the
    // loss.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Q_EMIT placementChanged(geometry());
    QWidget::changeEvent(event);
}

void CevTableWindow::showEvent(QShowEvent* event) {
    // The base class goes first, then the window is fitted. This happens at each show event, so
    // also when toggleOnTop() shows the window again.
    QWidget::showEvent(event);
    KeepOnScreen(this);
    KeepOnScreenWhenFramed(this);
}

void CevTableWindow::closeEvent(QCloseEvent* event) {
    // Sent while the window still exists: WA_DeleteOnClose destroys it after the close is
    // accepted.
    Q_EMIT placementChanged(geometry());
    QWidget::closeEvent(event);
}

} // namespace vanto
