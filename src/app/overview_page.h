#pragma once

#include <QWidget>

namespace vanto {

// The "Overview" sub-page of "Intro && Help  ": the fixed introduction and the help-site line, whose
// double-click asks for help.
class OverviewPage : public QWidget {
    Q_OBJECT
public:
    OverviewPage(const QString& helpSite, QWidget* parent = nullptr);

Q_SIGNALS:
    void helpSiteDoubleClicked();
};

} // namespace vanto
