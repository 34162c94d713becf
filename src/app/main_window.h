#pragma once

#include <QMainWindow>

class QTabWidget;
class QWidget;

namespace vanto {

// The program's one long-lived window: it owns the tab pages, the connection and the options.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    QTabWidget* pageControl() const { return pageControl_; }
    QWidget* page(const QString& objectName) const;

private:
    void buildPages();

    QTabWidget* pageControl_ = nullptr;
};

} // namespace vanto
