#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vanto {

// The start-up window: borderless, centred, with the list of progress lines memStatus.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);

    void addLine(const QString& line);
    QStringList lines() const;

private:
    QPlainTextEdit* m_memStatus = nullptr;
};

} // namespace vanto
