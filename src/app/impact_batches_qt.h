#pragma once

#include "impacts/cross_measures.h"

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
    // One cross-measure run: false when its write failed (the error was shown).
    bool runCrossMeasure(const CrossMeasureRun& run);
    std::optional<ComponentImpacts> loadComponent(const CrossMeasureComponent& component,
                                                  bool qualifierRequested, const QString& qualifier);

    MainWindow& m_window;
    PageHub& m_pages;
    QString m_calcQualifier; // "Calc XM impacts": the qualifier given to every component ("None": theirs)
};

} // namespace vanto
