/*
 * Lays out one row with the title, a line of description, the update button, the regulator label
 * and the help icon. The two buttons only pass their clicks on as updateClicked and helpClicked,
 * and the owner decides what follows.
 */
#include "app/header_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace vanto {

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("panHeader");
    auto* title = new QLabel("VANTO", this);
    title->setObjectName("lblHeaderMain");
    QFont big = title->font();
    big.setPointSize(22);
    big.setBold(true);
    title->setFont(big);
    auto* line = new QLabel("A utility for viewing ORKA's database of Ex-Ante measure information", this);
    auto* regulator = new QLabel("ORKA", this);
    regulator->setObjectName("panRegulator");
    regulator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    regulator->setMargin(6);
    m_getUpdate = new QPushButton("Get Program Update!", this);
    m_getUpdate->setObjectName("btnGetUpdate");
    m_getUpdate->setToolTip("Get the latest REQUIRED version of the program.");
    // Hidden until setUpdateRequired(true); the layout keeps no room for a hidden widget, so the
    // text line gets that width meanwhile.
    m_getUpdate->hide();
    auto* help = new QToolButton(this);
    help->setObjectName("infoSPT");
    help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    help->setIconSize(QSize(28, 28));
    help->setAutoRaise(true);
    help->setToolTip("Help for current screen");
    help->setStatusTip("Help for current screen");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(title);
    layout->addSpacing(12);
    // The only item with a stretch factor: it takes the spare width and keeps the items after it
    // at the right edge.
    layout->addWidget(line, 1);
    layout->addWidget(m_getUpdate);
    layout->addWidget(regulator);
    layout->addWidget(help);
    connect(m_getUpdate, &QPushButton::clicked, this, &HeaderPanel::updateClicked);
    connect(help, &QToolButton::clicked, this, &HeaderPanel::helpClicked);
}

void HeaderPanel::setUpdateRequired(bool required) {
    m_getUpdate->setVisible(required);
}

} // namespace vanto
