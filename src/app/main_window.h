#pragma once

#include "app/main_menus_qt.h"
#include "app/startup_sequence.h"
#include "db/sql_log.h"
#include "model/prompter.h"
#include "session/session.h"
#include "settings/grid_layout.h"
#include "settings/screen_layout.h"
#include "settings/settings.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace vanto {

class BusyWait;
class HeaderPanel;
class HelpCommands;
class IntroPage;
class MeasEnImpCommands;
class PageHub;
class ServerStatusWidget;
class SplashWindow;

// Pops the button's menu up with its top-left corner at the button's bottom-left corner.
void ShowPopUp(QWidget* button, QMenu* menu);

// The program's one long-lived window: it owns the tabs, the connection and the options, and joins
// the pages through the page hub. Panels of the pages take part in the colour scheme through the
// dynamic property "vantoBackground" ("light", "dark", "applicability" or "classification"); widgets
// with the property "vantoOperatorOnly" set are shown at the operator level only.
class MainWindow : public QMainWindow, public SessionView, private StartupSteps {
    Q_OBJECT
public:
    explicit MainWindow(Prompter& prompter = vanto::prompter(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence after the window is built; false when the start-up dialog was cancelled,
    // in which case the program ends without writing its settings.
    bool startUp(SplashWindow* splash = nullptr);

    QTabWidget* pageControl() const { return m_pageControl; }
    // The container of a main tab.
    QWidget* tab(MainTab tab) const { return m_tabs[static_cast<int>(tab)]; }
    Prompter& prompter() const { return m_prompter; }
    Session& session() { return *m_session; }
    Settings& settings() { return m_settings; }
    SelectionOptions& selectionOptions() { return m_settings.selection; }
    SqlLog& sqlLog() { return m_sqlLog; }
    GridLayouts& gridLayouts() { return m_gridLayouts; }
    PageHub& pages() { return *m_pages; }
    const QString& settingsFolder() const { return m_settingsFile.folder(); }
    QString layoutFolder() const { return m_settingsFile.layoutFolder(m_session->database()); }
    int UserLevel() const { return m_session->userLevel(); }
    // "Download KESTRA support workbook (Best Practices only)", enabled on the review database.
    QAction* kestraAction() const { return m_menus.kestra; }
    // Whether the saved grid layouts were used at this start.
    bool savedLayoutsLoaded() const { return m_layoutsLoaded; }

    bool UpdateTechTable = false;
    bool UpdateCommentTable = false;

    bool LogInToDB(bool startup, QString& msg);
    bool EnsureConnected();
    void ChangeCurrentDB(bool preliminary);
    void SetProgCaption();
    void SetUpProgramScreenTab();
    void SetColors();
    void SetFontSizes();
    void DisplayHint(const QString& hint);
    // After a save: the status bar names the file written, also while hints come and go.
    void showSaved(const QString& text);
    void StatusBar1DblClick();
    void menShowTitleClick();
    void menViewSQLClick();
    void menAboutClick();
    // "Help for current screen" and the help commands: the section of the page in view, or the
    // section of a link button.
    void infoSPTClick(const QString& linkSection = QString());
    void Options1Click();
    void btnGetUpdateClick();
    void PageControl1Change();
    void colorButtonClick(ColorButton button);
    void defaultColorsClick();

    // SessionView
    void showMessage(const QString& text) override;
    bool confirm(const QString& question) override;
    bool runLoginDialog(LoginDialogValues& values) override;
    void showPGError(const QString& message, const QString& code, const QString& detail) override;
    void showBusyMessage(const QString& text) override;
    void hideBusyMessage() override;
    void showTitle(const QString& title) override;
    void logInFailed() override;
    void connected() override;
    void setPagesEnabled(bool enabled) override;
    void versionChecked(const VersionVerdict& verdict) override;
    void programOptionsRead() override;
    void commentsSwitchedOff() override;
    void makeFieldsReadOnly() override;
    void setConnectionSummary(const QString& summary) override;
    void databaseSelected(bool preliminary) override;

Q_SIGNALS:
    // PageControl1Change: a main tab is shown; its page loads its data the first time.
    void tabShown(vanto::MainTab tab);

protected:
    bool event(QEvent* event) override;
    // DisplayHint for every control of the window that has a hint, not only those with a status tip.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildTabs();
    void connectMenus();
    void buildStatusBar();

    // StartupSteps
    void splashLine(const QString& line) override;
    void loadSettings() override;
    void prepareWindow() override;
    void checkUserCredentials() override;
    bool runStartupDialog() override;
    void decideSavedLayouts() override;
    bool isConnected() const override;
    bool logInAgain() override;
    void checkServerStatus() override;
    void showFirstPage() override;

    void applyWorkArea();
    void reportLogIn(const QString& msg);
    void applyUserLevel();
    void writeSettings();
    void closeToolWindows();
    WindowPlacement designedPlacement() const;
    void applyPlacement(const WindowPlacement& p);
    WindowPlacement currentPlacement() const;

    Prompter& m_prompter;
    SettingsFile m_settingsFile;
    Settings m_settings;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<BusyWait> m_busyWait;
    std::unique_ptr<HelpCommands> m_help;
    SqlLog m_sqlLog;
    GridLayouts m_gridLayouts;
    SplashWindow* m_splash = nullptr;
    bool m_startedUp = false;
    bool m_cleanShutdownAtStart = false;
    bool m_ignorePrefs = false;
    bool m_layoutsLoaded = false;
    bool m_showEverythingConfirmed = false;

    MainMenus m_menus;
    HeaderPanel* m_header = nullptr;
    ServerStatusWidget* m_serverStatus = nullptr;
    QTabWidget* m_pageControl = nullptr;
    std::array<QWidget*, mainTabCount> m_tabs{};
    IntroPage* m_intro = nullptr;
    PageHub* m_pages = nullptr;
    MeasEnImpCommands* m_measEnImp = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_saved = nullptr; // the last file saved, beside the status text
};

} // namespace vanto
