#pragma once

#include <QWidget>

class QTextBrowser;

namespace vanto {

// The server status page fetched after two failed log-ins, shown above the tabs (which are disabled
// then) until the user hides it. Its links go to the desktop only when they are web addresses.
class ServerStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServerStatusWidget(QWidget* parent = nullptr);

    // Shows the saved page; false when the file cannot be read.
    bool showPage(const QString& file);

private:
    QTextBrowser* m_browser = nullptr;
};

} // namespace vanto
