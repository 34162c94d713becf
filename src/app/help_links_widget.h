#pragma once

#include <QGroupBox>

namespace vanto {

// "Links to additional information and documentation" on the "About" sub-page: one button per help
// section.
class HelpLinksWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit HelpLinksWidget(QWidget* parent = nullptr);

Q_SIGNALS:
    void sectionRequested(const QString& section);
};

} // namespace vanto
