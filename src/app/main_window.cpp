#include "app/main_window.h"

#include <QTabWidget>

namespace vanto {

namespace {

struct PageDef {
    const char* name;
    const char* caption; // as stored: a doubled ampersand shows as one
};

constexpr PageDef pageDefs[] = {
    {"TabIntro", "Intro && Help  "},       {"TabClass", " Classification Trees"},
    {"TabMeasImp", "Measure Catalog"},     {"TabMeasures", "   Measures   "},
    {"TabAddMeas", "Add Measure"},         {"TabImpacts", " Energy Impacts "},
    {"TabCosts", "Technology Costs"},      {"TabTech", " Technologies "},
    {"TabSupport", " Support Tables "},    {"TabWeights", "Inter-Measure Wts"},
    {"TabXMWeights", "Cross-Measure Wts"}, {"TabComments", " Comments "},
};

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TForm1");
    setWindowTitle(QStringLiteral("VANTO v.%1").arg(VANTO_VERSION));
    setMinimumSize(788, 613);
    buildPages();
}

void MainWindow::buildPages() {
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName("PageControl1");
    for (const PageDef& def : pageDefs) {
        auto* page = new QWidget(pageControl_);
        page->setObjectName(def.name);
        pageControl_->addTab(page, QString::fromUtf8(def.caption));
    }
    setCentralWidget(pageControl_);
}

QWidget* MainWindow::page(const QString& objectName) const {
    return pageControl_->findChild<QWidget*>(objectName);
}

} // namespace vanto
