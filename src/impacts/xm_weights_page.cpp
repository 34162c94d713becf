/*
 * Shows two data sets of one tables object in grids, definitions above weights, with a check box
 * that links them and a count of the weights. The constructor wires the widgets; column titles,
 * hidden columns and the number format wait for openTables, as they are looked up by field name in
 * the grids' columns. An edited weight is written back from the grid's editing callback, and
 * database errors there and on opening end in a message.
 */
#include "impacts/xm_weights_page.h"

#include "widgets/data_grid_view.h"
#include "widgets/error_message_qt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vanto {

namespace {

using Titles = std::initializer_list<std::pair<const char*, const char*>>;

const Titles kDefinitionTitles{
    {"XMeasWtGroup", "Cross-Measure Weight Group"}, {"MeasureID", "Measure ID"}, {"WtSetID", "Weight Set"}};
const Titles kWeightTitles{{"WtSetID", "Weight Set"}, {"BldgType", "Bldg Type"}, {"BldgVint", "Bldg Vintage"},
                           {"BldgLoc", "Location"},   {"BldgHVAC", "HVAC Type"}, {"Weight", "Weight"}};

// A field without a column is passed over, so the lists may name fields the data set lacks. The
// grid is told once, after titles, visibility and widths are all in place.
void setTitles(DataGridView* grid, Titles titles, std::initializer_list<const char*> hidden) {
    GridColumns& columns = grid->columns();
    for (const auto& [field, title] : titles) {
        const int c = FindColumnByField(columns, QString::fromLatin1(field));
        if (c >= 0)
            columns[static_cast<std::size_t>(c)].title = QString::fromLatin1(title);
    }
    for (const char* field : hidden) {
        const int c = FindColumnByField(columns, QString::fromLatin1(field));
        if (c >= 0)
            columns[static_cast<std::size_t>(c)].visible = false;
    }
    ApplyLoadedWidths(columns, 90);
    grid->columnsChanged();
}

// The weights are shown with three decimals.
class WeightFormatDelegate : public QStyledItemDelegate {
public:
    WeightFormatDelegate(int column, QObject* parent) : QStyledItemDelegate(parent), m_column(column) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        bool number = false;
        // Text that is no number, the empty text included, fails the conversion and keeps its
        // normal display; 0.5 is painted as 0.500. The value in the model stays as it is.
        const double value = index.data().toString().toDouble(&number);
        if (index.column() == m_column && number)
            option->text = QString::number(value, 'f', 3);
    }

private:
    int m_column;
};

} // namespace

// The parameter has been moved from by the time m_tab is made, so m_tab takes its connection from
// m_services, which must stay declared before it.
XMWeightsPage::XMWeightsPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_tab(m_services.connection) {
    setObjectName(QStringLiteral("XMWeightsPage"));
    m_definitionsGrid = new DataGridView(this);
    m_definitionsGrid->setObjectName(QStringLiteral("dbG_XMDefn"));
    m_definitionsGrid->setDataSet(&m_tab.definitions());
    m_weightsGrid = new DataGridView(this);
    m_weightsGrid->setObjectName(QStringLiteral("dbG_XMWts"));
    m_weightsGrid->setDataSet(&m_tab.weights());
    m_weightsGrid->setEditing([this] {
        try {
            m_tab.weights().applyUpdates();
        } catch (const DbError& e) {
            // A refused write is given up here rather than kept for the next applyUpdates.
            m_tab.weights().cancelUpdates();
            ShowPGErrorMsg(e.message(), e.code(), e.detail());
        }
    });
    m_link = new QCheckBox(QStringLiteral("Link to Definition"), this);
    m_link->setObjectName(QStringLiteral("cbXMWtsLink"));
    m_link->setChecked(true);
    // The clicked signal comes from a click, not from setChecked, so code that ticks the box must
    // call setLinked itself, as linkToDefinition does.
    connect(m_link, &QCheckBox::clicked, this, [this](bool on) { m_tab.setLinked(on); });
    m_count = new QLabel(m_tab.weightCount(), this);
    m_count->setObjectName(QStringLiteral("lblXMWtCount"));
    connect(&m_tab, &CrossMeasureTablesTab::countsChanged, this, &XMWeightsPage::showCount);

    auto* weights = new QWidget(this);
    auto* column = new QVBoxLayout(weights);
    column->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_link);
    strip->addStretch();
    strip->addWidget(m_count);
    column->addLayout(strip);
    column->addWidget(m_weightsGrid, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_definitionsGrid);
    split->addWidget(weights);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);
}

bool XMWeightsPage::openTables() {
    try {
        // False from open() still counts as success when the tables are open; the column setup
        // below is then skipped.
        if (!m_tab.open())
            return m_tab.isOpen();
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
        return false;
    }
    setTitles(m_definitionsGrid, kDefinitionTitles, {"EnImpVersion"});
    m_definitionsGrid->stretchColumnToFit(QStringLiteral("Comment"), 90);
    setTitles(m_weightsGrid, kWeightTitles, {"MsrQualifier"});
    // A view does not own its delegate, so the grid is also made its parent and deletes it.
    m_weightsGrid->setItemDelegate(
        new WeightFormatDelegate(m_weightsGrid->findColumnByField(QStringLiteral("Weight")), m_weightsGrid));
    showCount();
    return true;
}

void XMWeightsPage::closeData() {
    m_tab.close();
}

void XMWeightsPage::linkToDefinition() {
    m_link->setChecked(true);
    m_tab.setLinked(true);
}

void XMWeightsPage::showCount() {
    m_count->setText(m_tab.weightCount());
}

} // namespace vanto
