#pragma once

#include "db/sql_log.h"
#include "session/session.h"
#include "settings/grid_layout.h"
#include "settings/settings.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace vanto {

class PageHub;
class SplashWindow;

// Pops the button's menu up with its top-left corner at the button's bottom-left corner.
void ShowPopUp(QWidget* button, QMenu* menu);

// The program's one long-lived window: it owns the tab pages, the connection and the options.
// Panels of other pages take part in the colour scheme through the dynamic property "vantoBackground"
// ("light", "dark", "applicability" or "classification").
class MainWindow : public QMainWindow, public SessionView {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence after the window is built; false when the start-up dialog was cancelled,
    // in which case the program ends without writing its settings.
    bool startUp(SplashWindow* splash = nullptr);

    QTabWidget* pageControl() const { return pageControl_; }
    QWidget* page(const QString& objectName) const;
    Session& session() { return *session_; }
    Settings& settings() { return settings_; }
    SelectionOptions& selectionOptions() { return settings_.selection; }
    SqlLog& sqlLog() { return sqlLog_; }
    GridLayouts& gridLayouts() { return gridLayouts_; }
    PageHub& pages() { return *pages_; }
    const QString& settingsFolder() const { return settingsFile_.folder(); }
    QString layoutFolder() const { return settingsFile_.layoutFolder(session_->database()); }
    int UserLevel() const { return session_->userLevel(); }
    // Whether the saved grid layouts were used at this start.
    bool savedLayoutsLoaded() const { return layoutsLoaded_; }

    bool UpdateTechTable = false;
    bool UpdateCommentTable = false;

    // Reloads after the options dialog, in this order; each does nothing when its data set is closed.
    std::function<void()> reloadMeasureDefinitions;
    std::function<void()> reloadCatalog;
    std::function<void()> reloadTechnologyCosts;

    bool LogInToDB(bool startup, QString& msg);
    bool EnsureConnected();
    void ChangeCurrentDB(bool preliminary);
    void SetProgCaption();
    void SetUpProgramScreenTab();
    void SetColors();
    void SetFontSizes();
    void DisplayHint(const QString& hint);
    void StatusBar1DblClick();
    void menShowTitleClick();
    void menViewSQLClick();
    void menAboutClick();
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
    // PageControl1Change: a main page is shown; pages load their data the first time.
    void pageShown(QWidget* page);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildPages();
    void buildIntroPages(QWidget* intro);
    QWidget* buildAboutPage();
    QWidget* buildSqlPage();
    void buildMenus();
    void buildStatusBar();
    QAction* action(QMenu* menu, const char* name, const QString& caption);

    void splashLine(const QString& line);
    void loadSettings();
    void applyWorkArea();
    void checkUserCredentials();
    bool runStartupDialog();
    void decideSavedLayouts();
    void reportLogIn(const QString& msg);
    void applyUserLevel();
    // The review comments are the ones shown on the preliminary review database.
    void showReviewComments(bool review);
    void writeSettings();
    WindowPlacement designedPlacement() const;
    void applyPlacement(const WindowPlacement& p);
    WindowPlacement currentPlacement() const;

    SettingsFile settingsFile_;
    Settings settings_;
    std::unique_ptr<Session> session_;
    SqlLog sqlLog_;
    GridLayouts gridLayouts_;
    SplashWindow* splash_ = nullptr;
    bool startedUp_ = false;
    bool cleanShutdownAtStart_ = false;
    bool ignorePrefs_ = false;
    bool layoutsLoaded_ = false;
    bool showEverythingConfirmed_ = false;

    QWidget* panHeader_ = nullptr;
    QPushButton* btnGetUpdate_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QTabWidget* introPages_ = nullptr;
    PageHub* pages_ = nullptr;
    QPlainTextEdit* memo3_ = nullptr;
    QLineEdit* ledDownLoadLink_ = nullptr;
    QGroupBox* colorGroup_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QAction* menShowTitle_ = nullptr;
    QAction* menComments_ = nullptr;
    QAction* eaDb_ = nullptr;
    QAction* bpDb_ = nullptr;
    QAction* menNewScaledMsr_ = nullptr;
    QAction* menUpdateMeasEnImp_ = nullptr;
    QAction* menKestra_ = nullptr;
    QAction* menAbout_ = nullptr;
    QAction* menGetUpdate_ = nullptr;
};

} // namespace vanto
