/*
 * Builds the chart window and keeps its widgets in step with an ImpactChart, which does the
 * computing. The constructor lays out an options column, the chart with its stepping and zoom
 * rows, and a series column, but plots nothing. Each redraw goes through ConfigureChart: the
 * controls are read into m_chart, m_chart computes from the impact data set, and the show methods
 * copy the result back into combo boxes, labels, series and axes. The widgets thus hold the user's
 * choices between redraws, and a value changed in m_chart alone is overwritten by the next read.
 * Zooming bypasses this path and works on the axes, whose range signal renews the X labels.
 */
#include "impacts/chart_window.h"

#include "impacts/energy_impacts.h"
#include "model/prompter.h"

#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace vanto {

namespace {

// The side columns keep their fixed widths, so the chart column takes what is left: 709 - 150 -
// 140 - 8 for margins and spacing gives 411 pixels at the starting size, and 362 at the minimum
// width.
constexpr int kClientWidth = 709;
constexpr int kClientHeight = 467;
constexpr int kMinimumWidth = 660;
constexpr int kMinimumHeight = 420;
constexpr int kOptionsWidth = 150;
constexpr int kSeriesWidth = 140;
// TeeChart's pointer size is half the marker's width.
constexpr int kMarkerPixels = 2 * kChartMarkerSize;
constexpr unsigned kSkyBlue = 0xFFA6CAF0;

// The legend shapes of the vintage box: squares for existing vintages, triangles for "New".
class LegendShape : public QWidget {
public:
    LegendShape(bool triangle, int size, QWidget* parent) : QWidget(parent), m_triangle(triangle) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor::fromRgba(kSkyBlue));
        // The 2 pixel pen is centred on the outline, so the square is drawn 2 pixels inside the
        // widget; drawn at the edge, half of the line would be clipped.
        if (m_triangle)
            painter.drawPolygon(QPolygon{{0, height() - 2}, {width() / 2, 0}, {width(), height() - 2}});
        else
            painter.drawRect(rect().adjusted(2, 2, -2, -2));
    }

private:
    bool m_triangle;
};

QGroupBox* groupBox(const QString& title, const char* name, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QString colorCss(unsigned rgb) {
    // The mask drops any alpha byte, and the padding to six digits keeps leading zeros: 0x0000FF
    // gives "color: #0000ff;", where an unpadded "ff" would not be a valid colour.
    return QStringLiteral("color: #%1;").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

} // namespace

// The order matters: buildChart creates m_view, which buildChartColumn places in its layout, and
// ScnScale must be set before buildSeriesColumn sizes the legend shapes with it. The combo boxes
// for step, vintage and HVAC type are still empty afterwards, so the first ConfigureChart should
// be a full reload, which fills them.
ChartWindow::ChartWindow(EnergyImpacts& impacts, const QString& databaseName, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_impacts(impacts) {
    setObjectName(QStringLiteral("TfrmVantoChart"));
    // The window deletes itself when closed, so it must be created with new, and a pointer kept
    // elsewhere dangles after closing unless it is a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("VANTO-Chart (" + databaseName + ")");
    // Sizes are relative to 120 dpi: at 96 dpi the factor is 0.8, at 120 dpi it is 1.
    ScnScale = logicalDpiX() / 120.0;
    buildChart();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildOptionsColumn());
    layout->addWidget(buildChartColumn(), 1);
    layout->addWidget(buildSeriesColumn());
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
}

// Creates the chart, both axes and one scatter series for each definition. The chart takes
// ownership of axes and series, and the view takes ownership of the chart, so the member pointers
// are not to be deleted.
void ChartWindow::buildChart() {
    m_qchart = new QChart;
    m_qchart->legend()->hide();
    m_qchart->setMargins(QMargins(2, 2, 2, 2));
    m_axisX = new QCategoryAxis;
    // Labels sit on a category's end value instead of between two values, which puts each one
    // right under the points whose X is its index.
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setLabelsAngle(-90);
    m_axisX->setTruncateLabels(false);
    m_axisY = new QValueAxis;
    QFont bold = m_axisY->titleFont();
    bold.setBold(true);
    m_axisY->setTitleFont(bold);
    // The axes have to belong to the chart before a series can be attached to them, and so does
    // the series itself, hence addAxis, addSeries, attachAxis in this order.
    m_qchart->addAxis(m_axisX, Qt::AlignBottom);
    m_qchart->addAxis(m_axisY, Qt::AlignLeft);
    const auto& defs = chartSeriesDefs();
    for (std::size_t i = 0; i < defs.size(); ++i) {
        auto* s = new QScatterSeries;
        s->setObjectName(defs[i].name);
        s->setName(defs[i].title);
        s->setMarkerShape(defs[i].newVintage ? QScatterSeries::MarkerShapeTriangle
                                             : QScatterSeries::MarkerShapeRectangle);
        s->setMarkerSize(kMarkerPixels);
        // fromRgba keeps the alpha byte of the definition, so overlapping points show through; the
        // plain QColor constructor for an unsigned value would make them opaque.
        s->setColor(QColor::fromRgba(defs[i].color));
        s->setBorderColor(QColor::fromRgba(defs[i].color));
        m_qchart->addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
        // The index is shared by chartSeriesDefs, m_series and m_chart.series; showSeries relies
        // on that to pair points with markers.
        m_series[i] = s;
    }
    // Zooming changes the axis range without a redraw, so the labels follow the axis signal and
    // not ConfigureChart.
    connect(m_axisX, &QCategoryAxis::rangeChanged, this, &ChartWindow::labelCategoriesInRange);
    m_view = new QChartView(m_qchart, this);
    m_view->setObjectName(QStringLiteral("DBChart1"));
    m_view->setRenderHint(QPainter::Antialiasing);
}

// Stacks one radio button per item in the box. The checked index has to be valid: with no button
// checked, checkedId returns -1, which readControls would cast to an enum.
QButtonGroup* ChartWindow::radioGroup(QWidget* box, const QStringList& items, int checked) {
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setChecked(i == checked);
        // The button id is the item's index, and readControls turns it into an enum value, so the
        // items must stay in the order of the enumerators: for the unit, 0 is kWh, 1 kW demand and
        // 2 therm.
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

// Makes a label that looks like a raised button. A QLabel has no clicked signal, so this window
// filters its events and acts on them in eventFilter.
QLabel* ChartWindow::clickPanel(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setToolTip(hint);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setCursor(Qt::PointingHandCursor);
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(text) + 10);
    panel->installEventFilter(this);
    return panel;
}

QWidget* ChartWindow::buildOptionsColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("panOptions"));
    column->setFixedWidth(kOptionsWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Options"), column));

    QGroupBox* xAxis = groupBox(QStringLiteral(" X-axis"), "rgXaxis", column);
    m_xAxis = radioGroup(xAxis, {QStringLiteral("Location"), QStringLiteral("Bldg Type")}, 1);
    // Changing the X axis swaps the plotted field with the stepped one, so the lists of steps and
    // categories must be rebuilt; the options below change only what is plotted and use the update
    // action. The idClicked signal comes from user clicks, not from setChecked.
    connect(m_xAxis, &QButtonGroup::idClicked, this, [this] { btnLoadChartClick(); });
    QGroupBox* ues = groupBox(QStringLiteral(" UES Value "), "rgUES", column);
    m_ues = radioGroup(ues, {QStringLiteral("kWh"), QStringLiteral("kW demand"), QStringLiteral("therm")}, 0);
    QGroupBox* base = groupBox(QStringLiteral(" Baseline"), "rgBase", column);
    m_base = radioGroup(base, {QStringLiteral("Pre-Existing"), QStringLiteral("Code/Std")}, 0);
    QGroupBox* savings = groupBox(QStringLiteral(" Savings  Type "), "rgSavings", column);
    m_savings = radioGroup(savings, {QStringLiteral("Whole-Bldg"), QStringLiteral("End-Use")}, 0);
    for (QButtonGroup* group : {m_ues, m_base, m_savings})
        connect(group, &QButtonGroup::idClicked, this, [this] { btnUpdateClick(); });
    for (QWidget* box : std::initializer_list<QWidget*>{xAxis, ues, base, savings})
        layout->addWidget(box);

    layout->addWidget(new QLabel(QStringLiteral("Scale results by:"), column));
    m_scaleBy = new QComboBox(column);
    m_scaleBy->setObjectName(QStringLiteral("cbScaleBy"));
    m_scaleBy->addItems(kChartScaleFactors);
    m_scaleBy->setCurrentText(QStringLiteral("1"));
    // The activated signal is sent when the user picks an entry, not when code sets the current
    // text, so filling a box starts no redraw. The same holds for the other combo boxes of this
    // window.
    connect(m_scaleBy, &QComboBox::activated, this, [this] { btnLoadChartClick(); });
    layout->addWidget(m_scaleBy);

    m_fixY = new QCheckBox(QStringLiteral(" Fix the Y-Axis"), column);
    m_fixY->setObjectName(QStringLiteral("chkFixY"));
    m_fixY->setToolTip(QStringLiteral("Fix the Y-axis scale to min & max values encountered"));
    m_yZero = new QCheckBox(QStringLiteral(" Y-axis Zero"), column);
    m_yZero->setObjectName(QStringLiteral("cbYzero"));
    for (QCheckBox* box : {m_fixY, m_yZero}) {
        connect(box, &QCheckBox::clicked, this, [this] { btnUpdateClick(); });
        layout->addWidget(box);
    }
    auto* resetAxis = new QPushButton(QStringLiteral("Reset Y-Axis"), column);
    resetAxis->setObjectName(QStringLiteral("btnResetAxis"));
    connect(resetAxis, &QPushButton::clicked, this, &ChartWindow::btnResetAxisClick);
    layout->addWidget(resetAxis);

    // The hidden buttons carry the two actions, as the other windows expect to find them.
    auto* load = new QPushButton(QStringLiteral("Re-Load Data"), column);
    load->setObjectName(QStringLiteral("btnLoadChart"));
    connect(load, &QPushButton::clicked, this, &ChartWindow::btnLoadChartClick);
    auto* update = new QPushButton(QStringLiteral("Quick Update"), column);
    update->setObjectName(QStringLiteral("btnUpdate"));
    connect(update, &QPushButton::clicked, this, &ChartWindow::btnUpdateClick);
    load->hide();
    update->hide();
    layout->addStretch();
    return column;
}

void ChartWindow::addTools(QWidget* column, QVBoxLayout* layout) {
    auto* tools = new QHBoxLayout;
    m_stayOnTop = new QToolButton(column);
    m_stayOnTop->setObjectName(QStringLiteral("btnChartStayOnTop"));
    m_stayOnTop->setToolTip(QStringLiteral("Click to Toggle Chart on Top"));
    m_stayOnTop->setCheckable(true);
    m_stayOnTop->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    connect(m_stayOnTop, &QToolButton::clicked, this, &ChartWindow::btnChartStayOnTopClick);
    auto* savePng = new QPushButton(QStringLiteral("Save chart as PNG"), column);
    savePng->setObjectName(QStringLiteral("btnSaveChartPng"));
    connect(savePng, &QPushButton::clicked, this, &ChartWindow::saveChartAsPngClick);
    tools->addWidget(m_stayOnTop);
    tools->addWidget(savePng, 1);
    layout->addLayout(tools);
}

// Makes a check box whose text has the given colour and which runs SeriesUpdate when clicked.
// Setting it from code, as showChoices does, sends no clicked signal and so causes no second
// redraw.
QCheckBox* ChartWindow::seriesBox(QWidget* parent, const char* name, const QString& text, unsigned color,
                                  bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    box->setStyleSheet("QCheckBox { " + colorCss(color) + " }");
    connect(box, &QCheckBox::clicked, this, &ChartWindow::SeriesUpdate);
    return box;
}

QWidget* ChartWindow::buildSeriesColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("panSeries"));
    column->setFixedWidth(kSeriesWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Chart Series"), column));

    QGroupBox* pas = groupBox(QStringLiteral(" Prog Admin  "), "gbIOU", column);
    auto* paLayout = new QVBoxLayout(pas);
    paLayout->setContentsMargins(4, 0, 4, 2);
    paLayout->setSpacing(0);
    m_all = seriesBox(pas, "cbAll", QStringLiteral("All"), 0x000000, true);
    // The doubled ampersand shows as a single one; a lone "&" would be taken as the mark of a
    // keyboard shortcut. The text colours are given here separately from chartSeriesDefs, so a
    // change of a series colour has to be made in both places.
    m_pge = seriesBox(pas, "cbPGE", QStringLiteral("PG&&E"), 0x0000FF, true);
    m_sce = seriesBox(pas, "cbSCE", QStringLiteral("SCE"), 0x800000, true);
    m_sdge = seriesBox(pas, "cbSDGE", QStringLiteral("SDG&&E"), 0x008000, true);
    m_scg = seriesBox(pas, "cbSCG", QStringLiteral("SCG"), 0xFFA500, true);
    for (QCheckBox* box : {m_all, m_pge, m_sce, m_sdge, m_scg})
        paLayout->addWidget(box);
    layout->addWidget(pas);

    QGroupBox* vintages = groupBox(QStringLiteral(" Bldg Vintage"), "gbVint", column);
    auto* vintLayout = new QGridLayout(vintages);
    vintLayout->setContentsMargins(4, 0, 4, 2);
    vintLayout->setSpacing(2);
    // At 96 dpi this is 0.8 * 18 = 14.4, rounded to 14 pixels; at 120 dpi it is 18.
    const int shapeSize = static_cast<int>(std::lround(ScnScale * 18));
    auto* square = new LegendShape(false, shapeSize, vintages);
    square->setObjectName(QStringLiteral("Shape2"));
    square->setToolTip(QStringLiteral("Existing Vintage series are Square"));
    auto* triangle = new LegendShape(true, shapeSize, vintages);
    triangle->setObjectName(QStringLiteral("TriangleShape"));
    triangle->setToolTip(QStringLiteral("New Vintage series are Triangular"));
    m_exist = seriesBox(vintages, "cbExist", QStringLiteral("Existing"), 0x000000, true);
    // Starts unticked, like newVintage in ChartSettings. The starting states of all the controls
    // need to agree with those defaults, since the first readControls replaces the settings with
    // what the widgets hold.
    m_new = seriesBox(vintages, "cbNew", QStringLiteral("New "), 0x000000, false);
    vintLayout->addWidget(square, 0, 0);
    vintLayout->addWidget(m_exist, 0, 1);
    vintLayout->addWidget(triangle, 1, 0);
    vintLayout->addWidget(m_new, 1, 1);
    layout->addWidget(vintages);

    layout->addWidget(new QLabel(QStringLiteral("Existing Vintage:"), column));
    m_exVint = new QComboBox(column);
    m_exVint->setObjectName(QStringLiteral("cbExVint"));
    layout->addWidget(m_exVint);
    layout->addWidget(new QLabel(QStringLiteral("HVAC Type:"), column));
    m_hvac = new QComboBox(column);
    m_hvac->setObjectName(QStringLiteral("cbHVAC"));
    layout->addWidget(m_hvac);
    // Both lists filter the points within the data already loaded, so an update is enough.
    for (QComboBox* box : {m_exVint, m_hvac})
        connect(box, &QComboBox::activated, this, [this] { btnUpdateClick(); });
    layout->addStretch();
    addTools(column, layout);
    return column;
}

QWidget* ChartWindow::buildChartColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto* titles = new QHBoxLayout;
    m_measure = new QLabel(column);
    m_measure->setObjectName(QStringLiteral("chtLabel"));
    m_qualifier = new QLabel(column);
    m_qualifier->setObjectName(QStringLiteral("lblChartMsrQual"));
    titles->addWidget(m_measure);
    titles->addStretch();
    titles->addWidget(m_qualifier);
    layout->addLayout(titles);
    layout->addWidget(m_view, 1);

    auto* cycle = new QWidget(column);
    cycle->setObjectName(QStringLiteral("panCycleGraph"));
    auto* cycleLayout = new QHBoxLayout(cycle);
    cycleLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QToolButton(cycle);
    left->setObjectName(QStringLiteral("imgChartLeft"));
    left->setArrowType(Qt::LeftArrow);
    left->setToolTip(QStringLiteral("Previous"));
    connect(left, &QToolButton::clicked, this, &ChartWindow::imgChartLeftClick);
    auto* right = new QToolButton(cycle);
    right->setObjectName(QStringLiteral("imgChartRight"));
    right->setArrowType(Qt::RightArrow);
    right->setToolTip(QStringLiteral("Next"));
    connect(right, &QToolButton::clicked, this, &ChartWindow::imgChartRightClick);
    m_prev = new QLabel(cycle);
    m_prev->setObjectName(QStringLiteral("lblPrev"));
    m_next = new QLabel(cycle);
    m_next->setObjectName(QStringLiteral("lblNext"));
    m_cycleCaption = new QLabel(cycle);
    m_cycleCaption->setObjectName(QStringLiteral("lblCycleGraph"));
    // Room for the longer caption is reserved, so that the rest of the row does not shift when the
    // X axis is switched.
    m_cycleCaption->setMinimumWidth(
        m_cycleCaption->fontMetrics().horizontalAdvance(QStringLiteral("BldgType ")));
    m_xOptions = new QComboBox(cycle);
    m_xOptions->setObjectName(QStringLiteral("cbXOptions"));
    // Keeps the box usable while it is empty or holds only short values.
    m_xOptions->setMinimumContentsLength(6);
    connect(m_xOptions, &QComboBox::activated, this, [this] { btnUpdateClick(); });
    cycleLayout->addWidget(m_cycleCaption);
    cycleLayout->addStretch();
    cycleLayout->addWidget(m_prev);
    cycleLayout->addWidget(left);
    cycleLayout->addWidget(m_xOptions);
    cycleLayout->addWidget(right);
    cycleLayout->addWidget(m_next);
    cycleLayout->addStretch();
    layout->addWidget(cycle);

    m_perUnit = new QLabel(column);
    m_perUnit->setObjectName(QStringLiteral("lblPerUnit"));
    auto* zoomRow = new QHBoxLayout;
    zoomRow->setSpacing(2);
    m_showLeft =
        clickPanel(column, "panShowLeft", QStringLiteral("L"), QStringLiteral("Zoom to the left half"));
    m_zoomQuarter = clickPanel(column, "Panel1", QStringLiteral("Zoom Chart"),
                               QStringLiteral("Double-click to zoom to the upper-left quarter"));
    m_showRight =
        clickPanel(column, "panShowRight", QStringLiteral("R"), QStringLiteral("Zoom to the right half"));
    m_showAll = clickPanel(column, "panShowAll", QStringLiteral("All"), QStringLiteral("Un-Zoom Chart"));
    for (QLabel* panel : {m_showLeft, m_zoomQuarter, m_showRight, m_showAll})
        zoomRow->addWidget(panel);
    // The label goes in front of the four panels and takes all the spare width, which pushes the
    // panels to the right edge.
    zoomRow->insertWidget(0, m_perUnit, 1);
    layout->addLayout(zoomRow);
    return column;
}

// --- Redrawing

void ChartWindow::ConfigureChart(bool SeriesOnly, bool UpdateOnly) {
    readControls();
    const ImpactHeader& h = m_impacts.header();
    // The Y limits passed are those still on the axis from before this redraw, because showAxes
    // replaces them only at the end; a fixed range continues from them.
    m_chart.ConfigureChart(m_impacts.dataSet(), {h.measureID, h.measureDescription, h.qualifier}, SeriesOnly,
                           UpdateOnly, m_axisY->min(), m_axisY->max());
    showChoices();
    showTexts();
    showSeries();
    showAxes();
}

// Copies the state of every option control into m_chart, including the three current choices.
// Whatever was set in m_chart.settings or those choices without being shown in the widgets is lost
// here.
void ChartWindow::readControls() {
    ChartSettings& s = m_chart.settings;
    s.xAxis = m_xAxis->checkedId() == 0 ? ChartXAxis::Location : ChartXAxis::BldgType;
    s.unit = static_cast<ChartUnit>(m_ues->checkedId());
    s.baseline = static_cast<ChartBaseline>(m_base->checkedId());
    s.savings = static_cast<ChartSavings>(m_savings->checkedId());
    s.scaleBy = m_scaleBy->currentText();
    s.all = m_all->isChecked();
    s.pge = m_pge->isChecked();
    s.sce = m_sce->isChecked();
    s.sdge = m_sdge->isChecked();
    s.scg = m_scg->isChecked();
    s.existing = m_exist->isChecked();
    s.newVintage = m_new->isChecked();
    s.fixY = m_fixY->isChecked();
    s.yZero = m_yZero->isChecked();
    ChartChoices& c = m_chart.choices;
    // An empty combo box gives an empty string, which is what the compute step receives before the
    // first full reload has filled the lists.
    c.step = m_xOptions->currentText();
    c.existingVintage = m_exVint->currentText();
    c.hvacType = m_hvac->currentText();
}

// Writes the lists and current choices back, since computing may have replaced them, for example
// after a full reload. The next readControls picks them up from the widgets again.
void ChartWindow::showChoices() {
    const ChartChoices& c = m_chart.choices;
    const std::pair<QComboBox*, std::pair<const QStringList*, const QString*>> boxes[] = {
        {m_xOptions, {&c.steps, &c.step}},
        {m_exVint, {&c.existingVintages, &c.existingVintage}},
        {m_hvac, {&c.hvacTypes, &c.hvacType}}};
    for (const auto& [box, content] : boxes) {
        // Clearing and refilling would otherwise announce passing index changes to whatever
        // listens to the box.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(*content.first);
        // A choice missing from its list gives index -1: the box then shows nothing and the next
        // readControls reads an empty string.
        box->setCurrentIndex(static_cast<int>(content.first->indexOf(*content.second)));
    }
    m_new->setEnabled(c.newEnabled);
    m_new->setChecked(m_chart.settings.newVintage);
}

void ChartWindow::showTexts() {
    const ChartTexts& t = m_chart.texts;
    m_cycleCaption->setText(t.cycleCaption);
    m_prev->setText(t.previous);
    m_next->setText(t.next);
    m_axisY->setTitleText(t.leftAxisTitle);
    m_qchart->setTitle(t.chartTitle);
    m_measure->setText(t.measureLabel);
    m_qualifier->setText(t.qualifierLabel);
}

// Replaces all points of each series at once. The drawn flag is not consulted: a series shows
// exactly the points it holds, and an empty vector clears its markers.
void ChartWindow::showSeries() {
    for (std::size_t i = 0; i < m_series.size(); ++i) {
        QList<QPointF> points;
        for (const ChartPoint& p : m_chart.series[i].points)
            points << QPointF(p.x, p.y);
        m_series[i]->replace(points);
    }
}

// Sets both axes for the new data, which also ends any zoom on X, as the full range of categories
// is applied again.
void ChartWindow::showAxes() {
    const auto count = static_cast<double>(m_chart.choices.categories.size());
    // Half a category is left free at both ends so that the outer markers are not cut: 12
    // categories give -0.5 to 11.5. With none, the upper limit would equal the lower one, so it is
    // held at 0.5.
    m_axisX->setRange(-0.5, std::max(count - 0.5, 0.5));
    // Called directly because setRange sends no signal when the range stays the same, as when the
    // new data has other categories but equally many; the old labels would remain.
    labelCategoriesInRange(m_axisX->min(), m_axisX->max());

    const ChartRange& r = m_chart.yRange;
    if (r.fixed) {
        // A fixed range is applied without rounding. Its limits go back into the next
        // ConfigureChart, so rounding them each time could widen the axis step by step.
        m_axisY->setRange(r.min, r.max);
    } else if (r.empty) {
        m_axisY->setRange(0, 1);
    } else {
        // Equal limits would give an axis of no height, so the range is widened by a tenth of the
        // value, but at least 1: a lone value of 50 shows 45 to 55, and 3 shows 2 to 4, before the
        // limits are rounded to nice numbers.
        const double pad = r.max > r.min ? 0 : std::max(std::abs(r.max) * 0.1, 1.0);
        m_axisY->setRange(r.min - pad, r.max + pad);
        m_axisY->applyNiceNumbers();
    }
}

// Rebuilds the X labels for the given range. It serves both as the slot for rangeChanged and as a
// direct call from showAxes.
void ChartWindow::labelCategoriesInRange(double min, double max) {
    if (m_labelling)
        return;
    // The setRange at the end can send rangeChanged and enter this method again; the flag makes
    // that inner call return at once, and the rollback resets it on leaving.
    const QScopedValueRollback labelling(m_labelling, true);
    for (const QString& label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    const QStringList& categories = m_chart.choices.categories;
    const std::vector<int> shown = categoriesInRange(static_cast<int>(categories.size()), min, max);
    // Each category spans from the previous end value to its own, so the first needs a start below
    // its index. For a range of 2.5 to 5.5 the indexes shown are 3, 4 and 5, and the start is 2.
    m_axisX->setStartValue(shown.empty() ? min : shown.front() - 1);
    for (const int i : shown)
        m_axisX->append(categories[i], i);
    // Set again last, so that editing the categories cannot leave the axis on another range than
    // the one asked for.
    m_axisX->setRange(min, max);
}

// --- Actions

void ChartWindow::imgChartLeftClick() {
    readControls();
    m_chart.stepPrevious();
    showChoices();
    btnUpdateClick();
}

void ChartWindow::imgChartRightClick() {
    readControls();
    m_chart.stepNext();
    showChoices();
    btnUpdateClick();
}

// Switches the fixed Y axis over and back, with an update each time, so the check box ends as it
// was. If the axis was fixed, the first pass makes it automatic and the second fixes it anew from
// that range. The updates are called here because setChecked does not send clicked.
void ChartWindow::btnResetAxisClick() {
    for (int toggle = 0; toggle < 2; ++toggle) {
        m_fixY->setChecked(!m_fixY->isChecked());
        btnUpdateClick();
        repaint();
    }
}

// The rectangle is taken from the current plot area, so zooms add up: with 12 categories, "L"
// shows -0.5 to 5.5 and a second "L" shows -0.5 to 2.5.
void ChartWindow::zoomTo(ChartZoom zoom) {
    m_qchart->zoomIn(chartZoomRect(zoom, m_qchart->plotArea()));
    m_view->repaint();
}

void ChartWindow::panShowAllClick() {
    // The X range changes with this, so labelCategoriesInRange runs through the axis signal and
    // restores the labels the zoom had removed.
    m_qchart->zoomReset();
}

void ChartWindow::btnChartStayOnTopClick() {
    // The window flag decides, not the button: a checkable button has already toggled itself when
    // clicked arrives, so it is set to match the flag afterwards.
    const bool onTop = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    m_stayOnTop->setChecked(onTop);
    m_stayOnTop->setIcon(
        style()->standardIcon(onTop ? QStyle::SP_TitleBarUnshadeButton : QStyle::SP_TitleBarShadeButton));
    // Changing a window flag hides the window in Qt, so it has to be shown again.
    show();
}

void ChartWindow::setPerUnitLabel(const QString& text) {
    m_perUnit->setText(text);
}

// Turns mouse events on the four panels into zoom actions. The second press of a quick double
// click arrives as MouseButtonDblClick, so L, R and All act once on it, while the quarter zoom
// reacts to nothing else. The event is passed on and not consumed.
bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_showLeft)
            zoomTo(ChartZoom::LeftHalf);
        else if (watched == m_showRight)
            zoomTo(ChartZoom::RightHalf);
        else if (watched == m_showAll)
            panShowAllClick();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_zoomQuarter) {
        zoomTo(ChartZoom::UpperLeftQuarter);
    }
    return QWidget::eventFilter(watched, event);
}

void ChartWindow::saveChartAsPngClick() {
    const QString proposed = m_impacts.header().measureID + QStringLiteral(".png");
    QString fileName = prompter().saveFileName(QStringLiteral("Save chart as PNG"), proposed,
                                               QStringLiteral("PNG image (*.png)"));
    if (fileName.isEmpty())
        return;
    // The picture is written as PNG whatever the name says, so the ending is made to match:
    // "a.PNG" stays, "a" becomes "a.png" and "a.jpg" becomes "a.jpg.png".
    if (!fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".png");
    if (!saveChartAsPng(fileName))
        prompter().message("The chart could not be saved as " + fileName, MsgIcon::Warning);
}

// The format is named explicitly, so it does not depend on the file name. Returns false when the
// picture could not be written, which the caller reports.
bool ChartWindow::saveChartAsPng(const QString& fileName) const {
    return chartPicture().save(fileName, "PNG");
}

QImage ChartWindow::chartPicture() const {
    // Grabs the view as it stands, including a zoom. The measure, qualifier and step are shown by
    // widgets outside the view, so they are drawn as text lines above the plot.
    const QPixmap plot = m_view->grab();
    const QStringList titles = chartPictureTitles(m_chart);
    const QFontMetrics metrics(font());
    const int margin = 6;
    const int band = margin * 2 + metrics.lineSpacing() * static_cast<int>(titles.size());
    QImage picture(plot.width(), plot.height() + band, QImage::Format_RGB32);
    picture.setDevicePixelRatio(plot.devicePixelRatio());
    // A new QImage holds undefined pixels, so the band behind the titles must be filled before
    // anything is drawn.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const double dpr = plot.devicePixelRatio();
    // The size of the pixmap is in device pixels but the painter works in logical units: 1200
    // pixels at a ratio of 2 are 600 units wide.
    const int width = static_cast<int>(plot.width() / dpr);
    int y = margin;
    for (const QString& line : titles) {
        // A long line, such as a measure description, is shortened with an ellipsis to the width
        // between the margins instead of running off the picture.
        painter.drawText(QRect(margin, y, width - 2 * margin, metrics.lineSpacing()), Qt::AlignLeft,
                         metrics.elidedText(line, Qt::ElideRight, width - 2 * margin));
        y += metrics.lineSpacing();
    }
    painter.drawPixmap(QPoint(0, static_cast<int>(band / dpr)), plot);
    return picture;
}

} // namespace vanto
