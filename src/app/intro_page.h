#pragma once

#include "settings/screen_layout.h"
#include "settings/settings.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace vanto {

// The tab "Intro & Help": the overview, the "About" sub-page with the program's download link and
// the colour buttons, and the latest SQL statements.
class IntroPage : public QWidget {
    Q_OBJECT
public:
    explicit IntroPage(const QString& helpSite, QWidget* parent = nullptr);

    void showFirstSubPage();
    void showAbout();
    void showSqlStatements();
    void setSqlText(const QString& text);
    void showColorButtons();
    QString downloadLink() const;
    void setDownloadLink(const QString& link);

Q_SIGNALS:
    void colorButtonClicked(vanto::ColorButton button);
    void defaultColorsClicked();
    // A double-click on the download link: the program update.
    void downloadLinkActivated();
    // Help: a section of the help site, or (empty) the page in view.
    void helpRequested(const QString& section);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildAboutPage();
    QWidget* buildSqlPage();

    QTabWidget* m_pages = nullptr;
    QWidget* m_about = nullptr;
    QWidget* m_sql = nullptr;
    QLineEdit* m_downloadLink = nullptr;
    QGroupBox* m_colors = nullptr;
    QPlainTextEdit* m_sqlText = nullptr;
};

} // namespace vanto
