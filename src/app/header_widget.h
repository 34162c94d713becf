#pragma once

#include <QWidget>

class QPushButton;

namespace vanto {

// The title panel above the tabs: the program's name and line, the regulator, the button
// "Get Program Update!" (shown only when the register requires a newer version) and the help icon.
class HeaderPanel : public QWidget {
    Q_OBJECT
public:
    explicit HeaderPanel(QWidget* parent = nullptr);

    void setUpdateRequired(bool required);

Q_SIGNALS:
    void updateClicked();
    void helpClicked();

private:
    QPushButton* m_getUpdate = nullptr;
};

} // namespace vanto
