/*
 * Ties the program together: it owns the session, the menus, the header, the tabs and the status
 * bar, and passes user commands to the session, the page hub or the help commands. The session
 * gets the window as its interface and reports back through methods such as connected,
 * versionChecked and databaseSelected, which bring menus, tabs and colours into line. m_settings
 * is the shared state: the options and colour handlers change it in memory, and it is saved when
 * the window closes. Tab changes reach the pages only once m_startedUp is set.
 */
#include "app/main_window.h"

#include "app/header_widget.h"
#include "app/help_commands_qt.h"
#include "app/intro_page.h"
#include "app/login_dialog.h"
#include "app/meas_en_imp_qt.h"
#include "app/options_dialog.h"
#include "app/page_hub_qt.h"
#include "app/server_status_widget.h"
#include "app/splash_window.h"
#include "app/startup_dialog.h"
#include "db/error_message.h"
#include "impacts/impacts_page.h"
#include "session/server_status.h"
#include "tech/support_page.h"
#include "widgets/busy_window.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"
#include "widgets/screen_fit_qt.h"
#include "widgets/window_roles_qt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

// The main tabs in MainTab order: the page's object name and its caption as stored (a doubled
// ampersand shows as one).
constexpr std::pair<const char*, const char*> kTabs[mainTabCount] = {
    {"TabIntro", "Intro && Help  "},       {"TabClass", " Classification Trees"},
    {"TabMeasImp", "Measure Catalog"},     {"TabMeasures", "   Measures   "},
    {"TabAddMeas", "Add Measure"},         {"TabImpacts", " Energy Impacts "},
    {"TabCosts", "Technology Costs"},      {"TabTech", " Technologies "},
    {"TabSupport", " Support Tables "},    {"TabWeights", "Inter-Measure Wts"},
    {"TabXMWeights", "Cross-Measure Wts"}, {"TabComments", " Comments "},
};

// The status bar whose double-click logs in.
class StatusBar1 : public QStatusBar {
public:
    explicit StatusBar1(MainWindow* window) : QStatusBar(window), m_window(window) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { m_window->StatusBar1DblClick(); }

private:
    MainWindow* m_window;
};

// A hint may hold a short and a long part: "Save|Save the measure" gives "Save the measure".
// Without a bar the whole text is used, and with nothing after the bar the result is empty.
QString longHintPart(const QString& hint) {
    const qsizetype bar = hint.indexOf('|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// The hint of the control under the mouse: its own, else its nearest parent's, else the window's
// (the connection summary), as a control without a hint of its own takes its parent's.
QString hintOf(const QWidget* control) {
    for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w->toolTip();
        // The search ends at the first window, so a control in a dialog does not pick up hints
        // from the window behind it.
        if (w->isWindow())
            return w->statusTip();
    }
    return {};
}

} // namespace

// Opens the menu with its top left corner at the button's bottom left. popup() returns at once,
// without waiting for a choice, so the menu must outlive this call.
void ShowPopUp(QWidget* button, QMenu* menu) {
    if (button != nullptr && menu != nullptr)
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// The session comes first because the busy wait and the help commands use its connection. In the
// body, the menus must exist before connectMenus, and the header, the tabs and m_pages before the
// code that places or uses them.
MainWindow::MainWindow(Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), m_prompter(prompter), m_settingsFile(SettingsFile::defaultFolder()),
      m_session(std::make_unique<Session>(loadDeploySettings(), *this)),
      m_busyWait(std::make_unique<BusyWait>(m_session->connection())),
      m_help(std::make_unique<HelpCommands>(m_session->connection(), [this] { return EnsureConnected(); })) {
    setObjectName("TForm1");
    setWindowTitle("VANTO v." + programVersion);
    setMinimumSize(788, 613);
    m_menus = BuildMainMenus(*this);
    connectMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    buildTabs();
    m_serverStatus = new ServerStatusWidget(central);
    layout->addWidget(m_header);
    layout->addWidget(m_serverStatus);
    layout->addWidget(m_pageControl, 1);
    setCentralWidget(central);
    buildStatusBar();
    m_measEnImp = new MeasEnImpCommands(*this, *m_pages, m_menus.updateMeasEnImp);
    connect(&m_sqlLog, &SqlLog::changed, this, [this] { m_intro->setSqlText(m_sqlLog.text()); });
    connect(m_session.get(), &Session::connectionLost, this,
            [this] { m_prompter.message(loginmsg::connectionLost, MsgIcon::Warning); });
    // Server notices go to the status bar, where the next hint replaces them.
    m_session->connection().setNoticeHandler([this](const QString& text) { m_statusBar->showMessage(text); });
    // Connected after the tabs are built, and still guarded: tab changes during the start-up must
    // not make a page load before the log-in is done.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        if (m_startedUp)
            PageControl1Change();
    });
    // Installed on the application, not on this window, so that the filter sees the mouse enter
    // any child control.
    qApp->installEventFilter(this);
}

// The body runs before the members and child widgets are destroyed, so the session closes while
// the window it reports to is still whole.
MainWindow::~MainWindow() {
    m_session->close();
}

void MainWindow::buildHeader() {
    m_header = new HeaderPanel(this);
    connect(m_header, &HeaderPanel::updateClicked, this, &MainWindow::btnGetUpdateClick);
    connect(m_header, &HeaderPanel::helpClicked, this, [this] { infoSPTClick(); });
}

void MainWindow::buildTabs() {
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName("PageControl1");
    m_pageControl->setUsesScrollButtons(true);
    m_pageControl->setElideMode(Qt::ElideNone);
    // The tabs are added in MainTab order, so a tab's index is its MainTab value.
    // PageControl1Change and SetUpProgramScreenTab cast between the two and rely on it.
    for (int t = 0; t < mainTabCount; ++t) {
        auto* container = new QWidget(m_pageControl);
        // infoSPTClick passes this name on to tell the help which page is in view.
        container->setObjectName(kTabs[t].first);
        m_pageControl->addTab(container, QString::fromUtf8(kTabs[t].second));
        m_tabs[t] = container;
    }
    m_intro = new IntroPage(m_session->deploy().helpSite, tab(MainTab::Intro));
    auto* introLayout = new QVBoxLayout(tab(MainTab::Intro));
    introLayout->setContentsMargins(0, 0, 0, 0);
    introLayout->addWidget(m_intro);
    connect(m_intro, &IntroPage::colorButtonClicked, this, &MainWindow::colorButtonClick);
    connect(m_intro, &IntroPage::defaultColorsClicked, this, &MainWindow::defaultColorsClick);
    connect(m_intro, &IntroPage::downloadLinkActivated, this, &MainWindow::btnGetUpdateClick);
    connect(m_intro, &IntroPage::helpRequested, this, &MainWindow::infoSPTClick);
    m_pages = new PageHub(*this);
    // Connected here and not in connectMenus, which runs before the page hub exists and so could
    // not name it as receiver.
    connect(m_menus.comments, &QAction::triggered, m_pages, &PageHub::menViewCommentsClick);
}

void MainWindow::connectMenus() {
    connect(m_menus.showTitle, &QAction::triggered, this, &MainWindow::menShowTitleClick);
    connect(m_menus.viewSql, &QAction::triggered, this, &MainWindow::menViewSQLClick);
    connect(m_menus.options, &QAction::triggered, this, &MainWindow::Options1Click);
    // The lambda reads m_pages when the command is chosen; it is not yet set when this connection
    // is made.
    connect(m_menus.importMeasures, &QAction::triggered, this,
            [this] { m_pages->MenuReadMsrFromCSVClick(); });
    connect(m_menus.importImplementations, &QAction::triggered, this,
            [this] { m_pages->MenuReadImplFromCSVClick(); });
    connect(m_menus.exanteDb, &QAction::triggered, this, [this] { ChangeCurrentDB(false); });
    connect(m_menus.reviewDb, &QAction::triggered, this, [this] { ChangeCurrentDB(true); });
    connect(m_menus.logIn, &QAction::triggered, this, &MainWindow::StatusBar1DblClick);
    connect(m_menus.about, &QAction::triggered, this, &MainWindow::menAboutClick);
    connect(m_menus.getUpdate, &QAction::triggered, this, &MainWindow::btnGetUpdateClick);
    connect(m_menus.goToHelp, &QAction::triggered, this, [this] { infoSPTClick(); });
}

void MainWindow::buildStatusBar() {
    m_statusBar = new StatusBar1(this);
    m_statusBar->setObjectName("StatusBar1");
    m_statusBar->setSizeGripEnabled(false);
    setStatusBar(m_statusBar);
    m_saved = new QLabel(m_statusBar);
    m_saved->setObjectName("lblSaved");
    m_saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_saved->hide();
    m_statusBar->addPermanentWidget(m_saved);
    // Set on both the tool tip and the status tip until setConnectionSummary replaces them with
    // the real connection.
    m_statusBar->setToolTip(loginmsg::initialHint);
    m_statusBar->setStatusTip(loginmsg::initialHint);
    DisplayHint(loginmsg::initialHint);
}

// The splash window is only borrowed; the caller deletes it after the start-up. A false result
// tells the caller to end the program.
bool MainWindow::startUp(SplashWindow* splash) {
    m_splash = splash;
    return RunStartUp(*this);
}

// Centres the window in the work area. For an area of 1920 by 1040 at 0,0 the width is 1100 and
// the height 900 (940 cut to the upper limit), which gives left 410 and top 70. The struct is
// filled in the order top, left, width, height.
WindowPlacement MainWindow::designedPlacement() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // 1100 by 760, taller where the work area has room for the header and more grid rows; the
    // placement is then fitted onto the area, frame included.
    const int width = std::max(minimumWidth(), std::min(1100, area.width()));
    const int height = std::max(minimumHeight(), std::clamp(area.height() - 100, 760, 900));
    return {area.top() + (area.height() - height) / 2, area.left() + (area.width() - width) / 2, width,
            height};
}

// The placement holds the frame's position and the client's size; it is fitted onto the work area
// as a client rectangle and then set the way currentPlacement reads it (move/resize).
void MainWindow::applyPlacement(const WindowPlacement& p) {
    const QMargins frame = WindowFrame(this);
    const WindowPlacement client{p.top + frame.top(), p.left + frame.left(), p.width, p.height};
    const WindowPlacement fitted = fittedToArea(client, AvailableArea(this), frame, minimumSize());
    resize(fitted.width, fitted.height);
    // move() places the frame, so the margins added for the fit come off again. With a 30 pixel
    // title bar a top of 70 is fitted as 100 and, if it fits, ends up at 70.
    move(fitted.left - frame.left(), fitted.top - frame.top());
}

// Position of the frame and size of the client area, each read the way applyPlacement sets it
// (pos/move, size/resize), so a saved placement comes back where it was.
WindowPlacement MainWindow::currentPlacement() const {
    return {pos().y(), pos().x(), width(), height()};
}

// Hands the session's current user, rights and options to the pages and menus. It must run after
// anything that can change them, which is why log-ins and database changes both call it.
void MainWindow::applyUserLevel() {
    const PageAccess access{m_session->user, m_session->rights(), m_session->userLevel(),
                            m_session->programOptions()};
    m_pages->applyAccess(access);
    ShowOperatorTools(*this, access.operatorLevel());
    m_menus.updateMeasEnImp->setEnabled(access.operatorLevel());
    // After every log-in: the rights of whoever is logged in now (none when comments are switched off).
    m_menus.comments->setEnabled(m_session->rights().canReadComments);
}

bool MainWindow::LogInToDB(bool startup, QString& msg) {
    const bool ok = m_session->logInToDB(startup, msg);
    // Also done after a failed log-in, so that pages and menus follow whatever rights the session
    // then reports.
    applyUserLevel();
    return ok;
}

bool MainWindow::EnsureConnected() {
    return m_session->ensureConnected();
}

void MainWindow::StatusBar1DblClick() {
    QString msg;
    LogInToDB(false, msg);
}

// If the session does not change the database, the pages stay as they are. Otherwise the rights
// are applied before the pages learn of the new database.
void MainWindow::ChangeCurrentDB(bool preliminary) {
    if (!m_session->changeCurrentDB(preliminary))
        return;
    applyUserLevel();
    m_pages->databaseChanged();
    m_pageControl->setCurrentWidget(tab(MainTab::Classification));
    // Called directly because setCurrentWidget sends no signal when the classification tab is
    // already in front. When the tab does change, the signal brings the same call, so showing a
    // page twice in a row must do no harm.
    PageControl1Change();
}

void MainWindow::PageControl1Change() {
    const int index = m_pageControl->currentIndex();
    // QTabWidget reports -1 when there is no current tab, which is no valid MainTab.
    if (index < 0)
        return;
    m_pages->tabShown(static_cast<MainTab>(index));
    Q_EMIT tabShown(static_cast<MainTab>(index));
}

void MainWindow::SetProgCaption() {
    setWindowTitle(programCaption(m_session->dbComment, m_settings.selection));
}

void MainWindow::SetUpProgramScreenTab() {
    TabVisibilityInput in;
    in.mode = m_settings.screenOption;
    in.custom = m_settings.customTabs;
    // Works on the copy in the input struct, so the user's own tab choice in m_settings is left as
    // it was.
    in.custom.forceFixed();
    in.options = m_session->programOptions();
    in.userCanReadComments = m_session->rights().canReadComments;
    for (int t = 0; t < mainTabCount; ++t) {
        const auto shown = static_cast<MainTab>(t);
        // The visibility of the Add Measure tab is not decided here; it keeps the state it has.
        if (shown != MainTab::AddMeasure)
            m_pageControl->setTabVisible(t, tabVisible(shown, in));
    }
}

void MainWindow::SetColors() {
    const ColorScheme& c = m_settings.colors;
    ApplyColorScheme(*this, c);
    for (QWidget* container : m_tabs)
        SetBackground(container, c.lightBackground);
    // The header's colour also depends on the current database, so this must run again after a
    // database change, as databaseSelected does.
    SetBackground(m_header, headerColor(c, m_session->database()));
}

// Sets the font on the tab containers, whose child widgets inherit it unless they set their own.
// The header, menus and status bar keep their size.
void MainWindow::SetFontSizes() {
    QFont f = font();
    f.setPointSize(basePointSize(m_settings.fontSize));
    for (QWidget* container : m_tabs)
        container->setFont(f);
}

void MainWindow::colorButtonClick(ColorButton button) {
    const QString db = m_session->database();
    const auto chosen = m_prompter.color(currentColor(m_settings.colors, button, db), QString());
    // No colour came back, so the scheme stays untouched.
    if (!chosen)
        return;
    // Changes the scheme in m_settings in place; the returned message, if there is one, is shown
    // before the new colours are painted.
    if (const auto message = applyChosenColor(m_settings.colors, button, *chosen, db))
        m_prompter.message(*message, MsgIcon::Information);
    SetColors();
}

void MainWindow::defaultColorsClick() {
    m_settings.colors = ColorScheme::defaults();
    SetColors();
}

// The text goes to two places: the permanent label keeps it in view, while the status bar message
// lasts only until the next hint.
void MainWindow::showSaved(const QString& text) {
    m_saved->setText(text);
    m_saved->show();
    m_statusBar->showMessage(text);
}

void MainWindow::DisplayHint(const QString& hint) {
    m_statusBar->showMessage(shownLine(longHintPart(hint)));
}

// Taking the event here keeps QMainWindow from showing the raw tip, so that tips from menus and
// widgets also pass through DisplayHint and lose their short part.
bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Enter && watched->isWidgetType()) {
        const auto* control = static_cast<QWidget*>(watched);
        // Controls with a status tip report it themselves through QStatusTipEvent.
        if (control->window() == this && control->statusTip().isEmpty())
            DisplayHint(hintOf(control));
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::menShowTitleClick() {
    m_header->setVisible(m_menus.showTitle->isChecked());
}

void MainWindow::menViewSQLClick() {
    m_pageControl->setCurrentWidget(tab(MainTab::Intro));
    m_intro->showSqlStatements();
}

void MainWindow::infoSPTClick(const QString& linkSection) {
    // The current page's name and the support table's name are both passed along with the section.
    // The name is empty if no tab is current.
    const QWidget* current = m_pageControl->currentWidget();
    m_help->infoSPTClick(current != nullptr ? current->objectName() : QString(),
                         m_pages->support()->tables().tableName(), linkSection);
}

void MainWindow::menAboutClick() {
    m_pageControl->setCurrentWidget(tab(MainTab::Intro));
    m_intro->showAbout();
}

void MainWindow::Options1Click() {
    // The dialog edits a copy, so Cancel leaves every setting as it was.
    OptionsState state{m_settings.fontSize, m_settings.screenOption, m_settings.customTabs,
                       m_settings.selection};
    OptionsDialog dialog(state, m_session->programOptions(), this);
    if (m_prompter.runDialog(dialog) != QDialog::Accepted)
        return;
    state = dialog.state();
    m_settings.fontSize = state.fontSize;
    m_settings.screenOption = state.tabMode;
    m_settings.customTabs = state.customTabs;
    m_settings.selection = state.selection;
    // Runs after the new selection is stored, because it works on the stored copy and not on the
    // dialog's state.
    m_settings.selection.recomputeAllPAs();
    m_showEverythingConfirmed = state.selection.showEverything;
    SetFontSizes();
    SetUpProgramScreenTab();
    // Comes last, so the pages reload with the new selection, fonts and tabs already in place.
    m_pages->reloadAfterOptions();
}

void MainWindow::btnGetUpdateClick() {
    m_help->getUpdate(m_intro->downloadLink(), m_session->deploy().helpSite);
}

// Gathers what lives outside m_settings, namely the session's values, the window's placement and
// the impact panels, before the file is written. It needs the session and the pages, so it has to
// run before they are destroyed.
void MainWindow::writeSettings() {
    m_session->storeSettings(m_settings);
    m_settings.mainWindow = currentPlacement();
    const ImpactDetailPanels& panels = m_pages->impacts()->detailPanels();
    m_settings.enPanelImpacts = panels.shown[0];
    m_settings.enPanelApplic = panels.shown[1];
    m_settings.enPanelOther = panels.shown[2];
    m_settingsFile.save(m_settings, m_session->rememberPassword, m_showEverythingConfirmed);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A window closed before the start-up has finished saves nothing, so the stored settings and
    // grid layouts are not replaced by unfinished ones.
    if (m_startedUp) {
        writeSettings();
        m_gridLayouts.saveAll(layoutFolder());
    }
    closeToolWindows();
    event->accept();
}

void MainWindow::closeToolWindows() {
    // The tool windows (chart, comments, technology table ...) have their own taskbar entries and
    // no parent window; left open they would keep the program running with nothing behind them.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
}

void MainWindow::showMessage(const QString& text) {
    m_prompter.message(text, MsgIcon::Information);
}

// Just an explicit Yes counts; any other answer means no.
bool MainWindow::confirm(const QString& question) {
    return m_prompter.message(question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// The session's values are overwritten only after Okay; on Cancel they stay as passed in and the
// result is false.
bool MainWindow::runLoginDialog(LoginDialogValues& values) {
    LoginDialog dialog(values, this);
    if (m_prompter.runDialog(dialog) != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

void MainWindow::showPGError(const QString& message, const QString& code, const QString& detail) {
    ShowPGErrorMsg(message, code, detail);
}

void MainWindow::showBusyMessage(const QString& text) {
    ShowBusyMessage(text);
}

void MainWindow::hideBusyMessage() {
    HideBusyMessage();
}

void MainWindow::showTitle(const QString& title) {
    setWindowTitle(title);
}

// Locks all the tabs at once; setPagesEnabled(true) opens them again.
void MainWindow::logInFailed() {
    m_menus.newScaledMeasure->setEnabled(false);
    m_pageControl->setEnabled(false);
}

void MainWindow::connected() {
    m_help->reload();
    SetProgCaption();
}

void MainWindow::setPagesEnabled(bool enabled) {
    m_pageControl->setEnabled(enabled);
}

// Passes the verdict to the intro page, the menu and the header. The download link set here is the
// one btnGetUpdateClick reads back later.
void MainWindow::versionChecked(const VersionVerdict& verdict) {
    m_intro->setDownloadLink(verdict.downloadLink);
    m_menus.getUpdate->setEnabled(verdict.updateEnabled);
    m_header->setUpdateRequired(verdict.updateRequired);
    if (verdict.updateRequired) {
        // Kept in view when the start-up applies "Show Title bar" after the log-in.
        m_menus.showTitle->setChecked(true);
        // Needed besides the check mark: setChecked does not emit triggered, the signal
        // menShowTitleClick is connected to.
        m_header->show();
    }
}

void MainWindow::programOptionsRead() {
    SetUpProgramScreenTab();
}

void MainWindow::commentsSwitchedOff() {
    UpdateCommentTable = false;
    m_menus.comments->setEnabled(false);
}

// Locks nothing itself; it applies the session's present rights again, and these decide what can
// be edited.
void MainWindow::makeFieldsReadOnly() {
    applyUserLevel();
}

void MainWindow::setConnectionSummary(const QString& summary) {
    // The window's status tip is what hintOf falls back on, so the summary returns whenever the
    // mouse is over a control with no hint of its own.
    setStatusTip(summary);
    m_statusBar->setStatusTip(summary);
    m_statusBar->setToolTip(summary);
    DisplayHint(summary);
}

// Checking the menu entry emits no triggered signal, so this does not start another database
// change through ChangeCurrentDB. The KESTRA download is enabled for the preliminary database
// alone, and SetColors comes last to give the header its colour for the database.
void MainWindow::databaseSelected(bool preliminary) {
    (preliminary ? m_menus.reviewDb : m_menus.exanteDb)->setChecked(true);
    m_menus.kestra->setEnabled(preliminary);
    m_pages->databaseSelected(preliminary);
    m_measEnImp->databaseSelected(preliminary);
    SetColors();
}

} // namespace vanto
