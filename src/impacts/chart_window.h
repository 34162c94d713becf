#pragma once

#include "impacts/chart_data.h"

#include <QImage>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

QT_BEGIN_NAMESPACE
class QCategoryAxis;
class QChart;
class QChartView;
class QScatterSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace vanto {

class EnergyImpacts;

// The impact chart "VANTO-Chart": the loaded energy impacts as point series, one value per
// building type or location, for one value of the other dimension at a time. A top-level window
// of its own (own taskbar entry), freed when closed; every impact load reloads it while it is open.
class ChartWindow : public QWidget {
    Q_OBJECT
public:
    ChartWindow(EnergyImpacts& impacts, const QString& databaseName, QWidget* parent = nullptr);

    const ImpactChart& chart() const { return m_chart; }
    QChart* qchart() const { return m_qchart; }
    QChartView* chartView() const { return m_view; }
    QScatterSeries* series(int index) const { return m_series[static_cast<std::size_t>(index)]; }
    // Screen pixels per inch over 120.
    double ScnScale = 1;

    // ConfigureChart and the three ways it is run.
    void ConfigureChart(bool SeriesOnly, bool UpdateOnly);
    void btnLoadChartClick() { ConfigureChart(false, false); }
    void btnUpdateClick() { ConfigureChart(false, true); }
    void SeriesUpdate() { ConfigureChart(true, true); }

    void imgChartLeftClick();
    void imgChartRightClick();
    void btnResetAxisClick();
    void zoomTo(ChartZoom zoom);
    void panShowAllClick();
    void btnChartStayOnTopClick();
    void setPerUnitLabel(const QString& text);

    // "Save chart as PNG": the file name is asked for; false when it could not be written.
    void saveChartAsPngClick();
    bool saveChartAsPng(const QString& fileName) const;
    // The plot under the lines that say what it shows.
    QImage chartPicture() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildOptionsColumn();
    QWidget* buildSeriesColumn();
    QWidget* buildChartColumn();
    void addTools(QWidget* column, QVBoxLayout* layout);
    void buildChart();
    QButtonGroup* radioGroup(QWidget* box, const QStringList& items, int checked);
    QCheckBox* seriesBox(QWidget* parent, const char* name, const QString& text, unsigned color,
                         bool checked);
    QLabel* clickPanel(QWidget* parent, const char* name, const QString& text, const QString& hint);

    void readControls();
    void showChoices();
    void showTexts();
    void showSeries();
    void showAxes();
    void labelCategoriesInRange(double min, double max);

    EnergyImpacts& m_impacts;
    ImpactChart m_chart;

    QChart* m_qchart = nullptr;
    QChartView* m_view = nullptr;
    QCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    std::array<QScatterSeries*, 10> m_series{};

    QButtonGroup* m_xAxis = nullptr;
    QButtonGroup* m_ues = nullptr;
    QButtonGroup* m_base = nullptr;
    QButtonGroup* m_savings = nullptr;
    QComboBox* m_scaleBy = nullptr;
    QComboBox* m_xOptions = nullptr;
    QComboBox* m_exVint = nullptr;
    QComboBox* m_hvac = nullptr;
    QCheckBox* m_all = nullptr;
    QCheckBox* m_pge = nullptr;
    QCheckBox* m_sce = nullptr;
    QCheckBox* m_sdge = nullptr;
    QCheckBox* m_scg = nullptr;
    QCheckBox* m_exist = nullptr;
    QCheckBox* m_new = nullptr;
    QCheckBox* m_fixY = nullptr;
    QCheckBox* m_yZero = nullptr;
    QLabel* m_cycleCaption = nullptr;
    QLabel* m_prev = nullptr;
    QLabel* m_next = nullptr;
    QLabel* m_measure = nullptr;
    QLabel* m_qualifier = nullptr;
    QLabel* m_perUnit = nullptr;
    QLabel* m_showLeft = nullptr;
    QLabel* m_showRight = nullptr;
    QLabel* m_zoomQuarter = nullptr;
    QLabel* m_showAll = nullptr;
    QToolButton* m_stayOnTop = nullptr;
    bool m_labelling = false;
};

} // namespace vanto
