// The steps of the start-up that the main window carries out; their order is RunStartUp's.

#include "app/intro_page.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "app/server_status_widget.h"
#include "app/splash_window.h"
#include "app/startup_dialog.h"
#include "impacts/impacts_page.h"
#include "session/server_status.h"
#include "widgets/screen_fit_qt.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>

namespace vanto {

namespace {

// The height of the primary screen's work area; 0 when there is no screen.
int workAreaHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

} // namespace

// Lines are dropped when there is no splash window, so the steps can report without checking for
// one.
void MainWindow::splashLine(const QString& line) {
    if (m_splash != nullptr)
        m_splash->addLine(shownLine(line));
}

// Reads the settings and applies them to the window. The session, menus and pages must exist
// already, because their objects are used here.
void MainWindow::loadSettings() {
    setWindowState(Qt::WindowNoState);
    UpdateTechTable = false;
    UpdateCommentTable = false;
    m_menus.about->setText("About VANTO (v" + programVersion + ")");
    m_settings = m_settingsFile.load({m_session->deploy().publicPassword, designedPlacement()});
    // Keeps the flag as it was read from the file, for decideSavedLayouts to use later in the
    // start-up.
    m_cleanShutdownAtStart = m_settings.vantoOkay;
    m_session->takeSettings(m_settings);
    splashLine(m_settings.user + " last visited on " + formatShortDate(m_settings.lastVisit));
    applyPlacement(m_settings.mainWindow);
    SetFontSizes();
    SetColors();
    m_pages->impacts()->setDetailPanels(
        {{m_settings.enPanelImpacts, m_settings.enPanelApplic, m_settings.enPanelOther}});
    if (!m_session->deploy().loaded())
        m_prompter.message(m_session->deploy().problem, MsgIcon::Warning);
}

void MainWindow::prepareWindow() {
    applyWorkArea();
    m_intro->showColorButtons();
    m_pageControl->setCurrentIndex(0);
    m_intro->showFirstSubPage();
    // The casts rely on the tabs standing in the order of MainTab.
    m_pageControl->setTabEnabled(static_cast<int>(MainTab::EnergyImpacts), false);
    m_pageControl->setTabVisible(static_cast<int>(MainTab::AddMeasure), false);
    // prepareStartUp expects true for a low work area, hence the negation.
    m_pages->prepareStartUp(!roomyWorkArea(workAreaHeight()));
}

void MainWindow::applyWorkArea() {
    KeepOnScreen(this);
    m_menus.showTitle->setChecked(roomyWorkArea(workAreaHeight()));
}

void MainWindow::checkUserCredentials() {
    splashLine("Checking user credentials ...");
    m_session->checkUserCreds();
    const Rights& r = m_session->rights();
    if (r.canWriteComments)
        splashLine("  User can write comments");
    if (r.canReadAllComments)
        splashLine("  User can read ALL comments");
    // Reading has its own right: the menu is enabled by it alone, whatever the two rights reported
    // above say.
    m_menus.comments->setEnabled(r.canReadComments);
}

bool MainWindow::runStartupDialog() {
    splashLine("Setting up program options ...");
    // A reference, so what is written to options lands in m_settings.
    SelectionOptions& options = m_settings.selection;
    options.validDates = validDatesOnFill(options);
    StartupDialog dialog(options, this);
    // A cancelled dialog leaves before its choices are taken over and before any attempt to
    // connect.
    if (m_prompter.runDialog(dialog) != QDialog::Accepted)
        return false;
    const StartupChoices choices = dialog.choices();
    m_ignorePrefs = choices.ignorePrefs;
    takeStartupChoices(choices, options, m_settings.customTabs);
    // Comes before the splash line and the log-in because the database name is read from the
    // session after this choice.
    m_session->setUpCurrentDB(choices.preliminary);
    splashLine((m_settings.requireSSL ? "Establishing an SSL connection to database: "
                                      : "Establishing a connection to database: ") +
               m_session->database());
    QString msg;
    // The result is not checked here: RunStartUp asks isConnected afterwards and then offers the
    // second log-in.
    LogInToDB(true, msg);
    SetProgCaption();
    reportLogIn(msg);
    return true;
}

// Splits the message at its first bar into two parts with a blank line between them. "A|B|C" gives
// the lines "A", an empty one and "B|C"; a message without a bar is one line.
void MainWindow::reportLogIn(const QString& msg) {
    const qsizetype bar = msg.indexOf('|');
    if (bar < 0) {
        splashLine(msg);
        return;
    }
    splashLine(msg.left(bar));
    splashLine("");
    splashLine(msg.mid(bar + 1));
}

void MainWindow::decideSavedLayouts() {
    // The qualifier is needed because this member function hides the free function of the same
    // name.
    const LayoutDecision decision = vanto::decideSavedLayouts(
        m_settings.lastVantoVersion, m_cleanShutdownAtStart, m_ignorePrefs, m_settings.firstStart);
    if (!decision.message.isEmpty())
        m_prompter.message(decision.message, MsgIcon::Information);
    m_layoutsLoaded = decision.load;
    if (decision.load)
        m_gridLayouts.loadAll(layoutFolder());
}

bool MainWindow::isConnected() const {
    return m_session->connection().isConnected();
}

bool MainWindow::logInAgain() {
    QString msg;
    // The text in msg is not shown; RunStartUp writes its own line from the result.
    return LogInToDB(false, msg);
}

void MainWindow::checkServerStatus() {
    const QString file = QDir(settingsFolder()).filePath(statusPageFileName);
    const StatusPageResult result = fetchStatusPage(m_session->deploy().statusPage, file);
    // The report is shown whether or not the fetch worked, but the page only when a file was
    // saved.
    splashLine(result.report);
    if (result.saved)
        m_serverStatus->showPage(file);
}

void MainWindow::showFirstPage() {
    applyUserLevel();
    menShowTitleClick();
    m_pageControl->setCurrentWidget(tab(MainTab::Classification));
    // Set before the direct call below, so that the handler runs once with the flag on even if the
    // tab was already current and setCurrentWidget signalled no change.
    m_startedUp = true;
    PageControl1Change();
}

} // namespace vanto
