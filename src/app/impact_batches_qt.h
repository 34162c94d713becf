#pragma once

#include "impacts/cross_measures.h"
#include "model/measure_panel.h"

#include <QObject>

namespace vanto {

class MainWindow;
class PageHub;

// The operator's batches over the measure list, on the measure list panel: "Group IM Weight"
// (btnGroupWeight), "Create Cross-Measures" (btnXMeasures) and "Calc XM impacts" (btnCalcXMimp).
class ImpactBatches : public QObject {
    Q_OBJECT
public:
    ImpactBatches(MainWindow& window, PageHub& pages);

    // "Apply Weights" for every measure of the list in its filter and order; Escape stops between
    // measures, a failed write stops at that measure. Returns the measures done.
    int btnGroupWeightClick();
    // CreateCrossMeasureImpacts for every adequate cross-measure of the list.
    void btnXMeasuresClick();
    // CalcCrossMeasureImpacts for the cross-measure of the measure panel.
    void btnCalcXMimpClick();

private:
    void addButtons();
    bool operatorLevel() const;
    // The statement LoadEnergyImpacts sends for the panel (the "_OS" scale values looked up);
    // nothing when it sends none.
    std::optional<BatchStatement> statementFor(const MeasurePanel& panel, const QString& prefix);
    // One cross-measure run, its components loaded through the batch: false when it failed (the
    // error was shown).
    bool runCrossMeasure(const CrossMeasureRun& run, BatchLoads& batch);
    // The qualifier a component's load selects: the one given to "Calc XM impacts", else the
    // measure's own when the weight set asks for one.
    QString componentQualifier(bool qualifierRequested);
    // The statement loadComponent sends, found without moving the measure panel.
    std::optional<BatchStatement> componentStatement(const CrossMeasureComponent& component,
                                                     bool qualifierRequested);
    std::optional<ComponentImpacts> loadComponent(const CrossMeasureComponent& component,
                                                  bool qualifierRequested,
                                                  std::optional<LoadedRows> loadedAhead);

    MainWindow& m_window;
    PageHub& m_pages;
    QString m_calcQualifier; // "Calc XM impacts": the qualifier given to every component ("None": theirs)
};

} // namespace vanto
