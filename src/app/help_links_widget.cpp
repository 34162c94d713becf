/*
 * Fills the group box with one button per entry of helpLinkButtons, four to a row, and reports a
 * click as sectionRequested with that entry's section.
 */
#include "app/help_links_widget.h"

#include "session/help_index.h"

#include <QGridLayout>
#include <QPushButton>

namespace vanto {

HelpLinksWidget::HelpLinksWidget(QWidget* parent)
    : QGroupBox(" Links to additional information and documentation", parent) {
    setObjectName("gbHelpLinks");
    auto* layout = new QGridLayout(this);
    int i = 0;
    for (const HelpLinkButton& def : helpLinkButtons) {
        auto* button = new QPushButton(QString::fromLatin1(def.caption), this);
        button->setObjectName(QString::fromLatin1(def.name));
        // The fifth button has i = 4 and lands in row 1, column 0.
        layout->addWidget(button, i / 4, i % 4);
        ++i;
        connect(button, &QPushButton::clicked, this,
                [this, section = QString::fromLatin1(def.section)] { Q_EMIT sectionRequested(section); });
    }
}

} // namespace vanto
