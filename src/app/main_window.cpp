#include "app/main_window.h"

#include "app/login_dialog.h"
#include "app/options_dialog.h"
#include "app/page_hub_qt.h"
#include "app/splash_window.h"
#include "app/startup_dialog.h"
#include "db/error_message.h"
#include "model/prompter.h"
#include "widgets/busy_window.h"
#include "widgets/error_message_qt.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vanto {

namespace {

// The height of the primary screen's work area; 0 when there is no screen.
int workAreaHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 0;
}

struct PageDef {
    const char* name;
    const char* caption; // as stored: a doubled ampersand shows as one
};

constexpr PageDef pageDefs[] = {
    {"TabIntro", "Intro && Help  "},       {"TabClass", " Classification Trees"},
    {"TabMeasImp", "Measure Catalog"},     {"TabMeasures", "   Measures   "},
    {"TabAddMeas", "Add Measure"},         {"TabImpacts", " Energy Impacts "},
    {"TabCosts", "Technology Costs"},      {"TabTech", " Technologies "},
    {"TabSupport", " Support Tables "},    {"TabWeights", "Inter-Measure Wts"},
    {"TabXMWeights", "Cross-Measure Wts"}, {"TabComments", " Comments "},
};

// The page of each main tab, in MainTab order.
constexpr const char* pageOfTab[mainTabCount] = {"TabIntro",   "TabClass",   "TabMeasImp",   "TabMeasures",
                                                 "TabAddMeas", "TabImpacts", "TabCosts",     "TabTech",
                                                 "TabSupport", "TabWeights", "TabXMWeights", "TabComments"};

// Shown only at user level 4.
const QStringList operatorToolNames{"panApplyWtGrps", "btnAddStdWts",        "btnGroupWeight", "btnXMeasures",
                                    "btnCalcXMimp",   "btnReloadMissingCEV", "btnReloadAllCEV"};

// Made read-only at the end of every log-in.
const QStringList readOnlyFieldNames{"dbg_Costs",      "ledMsr_Description", "ledMsr_SourceDesc",
                                     "edMsr_MeasDesc", "edMsr_StdDesc",      "edMsr_PreDesc",
                                     "edImp_Comment",  "ledImp_Description"};

const QString introAbout = QStringLiteral("TabAbout");
const QString introSql = QStringLiteral("TabSQL");

// The status bar whose double-click logs in.
class StatusBar1 : public QStatusBar {
public:
    StatusBar1(MainWindow* window) : QStatusBar(window), window_(window) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { window_->StatusBar1DblClick(); }

private:
    MainWindow* window_;
};

void setBackground(QWidget* w, unsigned argb) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(argb));
    w->setPalette(p);
}

QString longHintPart(const QString& hint) {
    const qsizetype bar = hint.indexOf('|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

} // namespace

void ShowPopUp(QWidget* button, QMenu* menu) {
    if (button != nullptr && menu != nullptr)
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), settingsFile_(SettingsFile::defaultFolder()),
      session_(std::make_unique<Session>(loadDeploySettings(), *this)) {
    setObjectName("TForm1");
    setWindowTitle("VANTO v." + programVersion);
    setMinimumSize(788, 613);
    buildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    buildPages();
    layout->addWidget(panHeader_);
    layout->addWidget(pageControl_, 1);
    setCentralWidget(central);
    buildStatusBar();
    connect(&sqlLog_, &SqlLog::changed, this, [this] { memo3_->setPlainText(sqlLog_.text()); });
    connect(session_.get(), &Session::connectionLost, this,
            [] { prompter().message(loginmsg::connectionLost, MsgIcon::Warning); });
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] {
        if (startedUp_)
            PageControl1Change();
    });
}

MainWindow::~MainWindow() {
    session_->close();
}

void MainWindow::buildHeader() {
    panHeader_ = new QWidget(this);
    panHeader_->setObjectName("panHeader");
    auto* title = new QLabel("VANTO", panHeader_);
    title->setObjectName("lblHeaderMain");
    QFont big = title->font();
    big.setPointSize(22);
    big.setBold(true);
    title->setFont(big);
    auto* line =
        new QLabel("A utility for viewing ORKA's database of Ex-Ante measure information", panHeader_);
    auto* regulator = new QLabel("ORKA", panHeader_);
    regulator->setObjectName("panRegulator");
    regulator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    regulator->setMargin(6);
    btnGetUpdate_ = new QPushButton("Get Program Update!", panHeader_);
    btnGetUpdate_->setObjectName("btnGetUpdate");
    btnGetUpdate_->setToolTip("Get the latest REQUIRED version of the program.");
    btnGetUpdate_->hide();
    auto* help = new QToolButton(panHeader_);
    help->setObjectName("infoSPT");
    help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    help->setIconSize(QSize(28, 28));
    help->setAutoRaise(true);
    help->setToolTip("Help for current screen");
    help->setStatusTip("Help for current screen");
    auto* layout = new QHBoxLayout(panHeader_);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addWidget(line, 1);
    layout->addWidget(btnGetUpdate_);
    layout->addWidget(regulator);
    layout->addWidget(help);
    connect(btnGetUpdate_, &QPushButton::clicked, this, &MainWindow::btnGetUpdateClick);
}

void MainWindow::buildPages() {
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName("PageControl1");
    // With scroll buttons, Qt 6.4 counts hidden tabs when it scrolls to the current one and pushes the
    // first tabs out of sight; without them the tabs are laid out from the left and elided when crowded.
    pageControl_->setUsesScrollButtons(false);
    pageControl_->setElideMode(Qt::ElideRight);
    for (const PageDef& def : pageDefs) {
        auto* page = new QWidget(pageControl_);
        page->setObjectName(def.name);
        pageControl_->addTab(page, QString::fromUtf8(def.caption));
    }
    buildIntroPages(page("TabIntro"));
    pages_ = new PageHub(*this);
    connect(this, &MainWindow::pageShown, pages_, &PageHub::pageShown);
}

void MainWindow::buildIntroPages(QWidget* intro) {
    introPages_ = new QTabWidget(intro);
    introPages_->setObjectName("PageControl2");
    auto* overview = new QWidget(introPages_);
    overview->setObjectName("TabOverview");
    introPages_->addTab(overview, "Overview");
    introPages_->addTab(buildAboutPage(), "About");
    introPages_->addTab(buildSqlPage(), "SQL Statements");
    auto* layout = new QVBoxLayout(intro);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(introPages_);
}

QWidget* MainWindow::buildAboutPage() {
    auto* about = new QWidget(introPages_);
    about->setObjectName(introAbout);
    auto* version = new QLabel("VANTO version " + programVersion, about);
    ledDownLoadLink_ = new QLineEdit(about);
    ledDownLoadLink_->setObjectName("ledDownLoadLink");
    ledDownLoadLink_->setReadOnly(true);
    ledDownLoadLink_->installEventFilter(this);
    colorGroup_ = new QGroupBox(" Set program colors", about);
    colorGroup_->setObjectName("gbColors");
    colorGroup_->hide();
    struct ColorButtonDef {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const ColorButtonDef defs[] = {{"btnDefaultColors", "default", "Restore the Default color scheme"},
                                   {"btnTitleColor", "Title", "Set the Menu color"},
                                   {"btnDkBGColor", "DkBG", "Set the Dark Background color"},
                                   {"btnLtBGColor", "LtBG", "Set the Light Background color"},
                                   {"btnAppColor", "App", "Set the Applicability Fields color"},
                                   {"btnClassColor", "Class", "Set the Classification Fields color"},
                                   {"btnRevColor", "Rev", "Set the Review Record color"}};
    const ColorButton roles[] = {ColorButton::Title,           ColorButton::DarkBackground,
                                 ColorButton::LightBackground, ColorButton::Applicability,
                                 ColorButton::Classification,  ColorButton::Review};
    auto* colors = new QHBoxLayout(colorGroup_);
    for (int i = 0; i < 7; ++i) {
        auto* button = new QPushButton(defs[i].caption, colorGroup_);
        button->setObjectName(defs[i].name);
        button->setToolTip(defs[i].hint);
        button->setStatusTip(defs[i].hint);
        colors->addWidget(button);
        if (i == 0)
            connect(button, &QPushButton::clicked, this, &MainWindow::defaultColorsClick);
        else
            connect(button, &QPushButton::clicked, this,
                    [this, role = roles[i - 1]] { colorButtonClick(role); });
    }
    auto* link = new QHBoxLayout;
    link->addWidget(new QLabel("Program download link:", about));
    link->addWidget(ledDownLoadLink_, 1);
    auto* layout = new QVBoxLayout(about);
    layout->addWidget(version);
    layout->addLayout(link);
    layout->addWidget(colorGroup_);
    layout->addStretch();
    return about;
}

QWidget* MainWindow::buildSqlPage() {
    auto* sql = new QWidget(introPages_);
    sql->setObjectName(introSql);
    auto* label =
        new QLabel("This box contains the most recent SQL statements used by the program to retrieve data "
                   "from the central PostgresQL database. The SQL code documents how the database tables "
                   "are used by VANTO to present data.",
                   sql);
    label->setWordWrap(true);
    memo3_ = new QPlainTextEdit(sql);
    memo3_->setObjectName("Memo3");
    memo3_->setReadOnly(true);
    memo3_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    memo3_->setFont(mono);
    auto* layout = new QVBoxLayout(sql);
    layout->addWidget(label);
    layout->addWidget(memo3_, 1);
    return sql;
}

QAction* MainWindow::action(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

void MainWindow::buildMenus() {
    QMenu* view = menuBar()->addMenu("View    ");
    menShowTitle_ = action(view, "menShowTitle", "Show Title bar");
    menShowTitle_->setCheckable(true);
    menShowTitle_->setChecked(true);
    connect(menShowTitle_, &QAction::triggered, this, &MainWindow::menShowTitleClick);
    connect(action(view, "menViewSQL", "Latest SQL statement"), &QAction::triggered, this,
            &MainWindow::menViewSQLClick);
    connect(action(view, "Options1", "Options"), &QAction::triggered, this, &MainWindow::Options1Click);
    QMenu* startUpOptions = view->addMenu("Start-up Options");
    startUpOptions->menuAction()->setObjectName("menStartUpOptions");
    startUpOptions->setEnabled(false);
    for (const auto& [name, caption] : {std::pair{"MenuReadMsrFromCSV", "Read Local Measures"},
                                        std::pair{"menReadLocalImpl", "Read Local Implementations"},
                                        std::pair{"menReadLocalEnImp", "Read Local Energy Impacts"},
                                        std::pair{"menReadLocalCosts", "Read Local Measure Costs"}})
        action(startUpOptions, name, caption)->setCheckable(true);
    menComments_ = action(view, "menComments", "View Comments Window");
    menComments_->setEnabled(false);

    QMenu* tools = menuBar()->addMenu(" Tools    ");
    QMenu* selectDb = tools->addMenu("Select database");
    selectDb->menuAction()->setObjectName("menSelectDB");
    auto* dbGroup = new QActionGroup(this);
    eaDb_ = action(selectDb, "EAdb", "Official Ex Ante database");
    bpDb_ = action(selectDb, "BPdb", "Preliminary Review database");
    for (QAction* a : {eaDb_, bpDb_}) {
        a->setCheckable(true);
        dbGroup->addAction(a);
    }
    eaDb_->setChecked(true);
    connect(eaDb_, &QAction::triggered, this, [this] { ChangeCurrentDB(false); });
    connect(bpDb_, &QAction::triggered, this, [this] { ChangeCurrentDB(true); });
    menNewScaledMsr_ = action(tools, "TMenNewScaledMsr", "Create New Scaled Measure");
    menNewScaledMsr_->setEnabled(false);
    QMenu* import = tools->addMenu("Import Local Data");
    import->menuAction()->setObjectName("menImportLocal");
    action(import, "menImportImpl", "Implementations")->setEnabled(false);
    action(import, "menImportMeasures", "Measure Definitions");
    action(import, "menImportImpacts", "Energy Impacts")->setEnabled(false);
    action(import, "menImportCosts", "Measure Costs")->setEnabled(false);
    menUpdateMeasEnImp_ = action(tools, "menUpdateMeasEnImp", "Update Measure Energy Impact table");
    menUpdateMeasEnImp_->setEnabled(false);
    menKestra_ = action(tools, "DownloadKESTRAsupporttableworkbook1",
                        "Download KESTRA support workbook (Best Practices only)");
    menKestra_->setEnabled(false);

    QMenu* help = menuBar()->addMenu("Help    ");
    action(help, "menGoToHelp", "Go to Help screens");
    menAbout_ = action(help, "menAbout", "About VANTO");
    connect(menAbout_, &QAction::triggered, this, &MainWindow::menAboutClick);
    menGetUpdate_ = action(help, "menGetUpdate", "Get Program Update");
    menGetUpdate_->setStatusTip("Get update if a newer program is available");
    menGetUpdate_->setEnabled(false);
    connect(menGetUpdate_, &QAction::triggered, this, &MainWindow::btnGetUpdateClick);
}

void MainWindow::buildStatusBar() {
    statusBar_ = new StatusBar1(this);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setSizeGripEnabled(false);
    setStatusBar(statusBar_);
    statusBar_->setToolTip(loginmsg::initialHint);
    statusBar_->setStatusTip(loginmsg::initialHint);
    DisplayHint(loginmsg::initialHint);
}

QWidget* MainWindow::page(const QString& objectName) const {
    return pageControl_->findChild<QWidget*>(objectName);
}

void MainWindow::splashLine(const QString& line) {
    if (splash_ != nullptr)
        splash_->addLine(shownLine(line));
}

bool MainWindow::startUp(SplashWindow* splash) {
    splash_ = splash;
    setWindowState(Qt::WindowNoState);
    UpdateTechTable = false;
    UpdateCommentTable = false;
    setWindowTitle("VANTO v." + programVersion);
    menAbout_->setText("About VANTO (v" + programVersion + ")");
    splashLine("Starting VANTO version " + programVersion);
    splashLine("");
    splashLine("Reading INI file data.");
    loadSettings();
    applyWorkArea();
    colorGroup_->show();
    pages_->applyProgramCostState();
    pageControl_->setCurrentIndex(0);
    introPages_->setCurrentIndex(0);
    if (auto* classPages = findChild<QTabWidget*>("PageControl3")) {
        // Only select it: the classification data are loaded once the start-up dialog is through.
        const QSignalBlocker quiet(classPages);
        classPages->setCurrentIndex(0);
    }
    pageControl_->setTabEnabled(pageControl_->indexOf(page("TabImpacts")), false);
    pageControl_->setTabVisible(pageControl_->indexOf(page("TabAddMeas")), false);
    pages_->hideStartupPanels(!roomyWorkArea(workAreaHeight()));
    checkUserCredentials();
    if (!runStartupDialog())
        return false;
    decideSavedLayouts();
    if (!session_->connection().isConnected()) {
        splashLine("Prompting user to login ...");
        QString msg;
        if (LogInToDB(false, msg)) {
            splashLine("Second attempt to connect was successful.");
            splashLine("Updating help screens ...");
        } else {
            splashLine("Second attempt to connect failed.");
            splashLine("Checking database server status ...");
        }
    }
    applyUserLevel();
    menShowTitleClick();
    pageControl_->setCurrentWidget(page("TabClass"));
    startedUp_ = true;
    PageControl1Change();
    return true;
}

WindowPlacement MainWindow::designedPlacement() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int width = std::max(minimumWidth(), std::min(1100, area.width()));
    const int height = std::max(minimumHeight(), std::min(760, area.height()));
    return {area.top() + (area.height() - height) / 2, area.left() + (area.width() - width) / 2, width,
            height};
}

// The settings file may hold any numbers: the window always lands whole on a screen.
void MainWindow::applyPlacement(const WindowPlacement& saved) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(saved.left, saved.top));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const WindowPlacement p =
        screen != nullptr ? placementOnScreen(saved, screen->availableGeometry(), minimumSize()) : saved;
    resize(std::max(p.width, minimumWidth()), std::max(p.height, minimumHeight()));
    move(p.left, p.top);
}

WindowPlacement MainWindow::currentPlacement() const {
    const QRect g = geometry();
    return {g.top(), g.left(), g.width(), g.height()};
}

void MainWindow::loadSettings() {
    settings_ = settingsFile_.load({session_->deploy().publicPassword, designedPlacement()});
    cleanShutdownAtStart_ = settings_.vantoOkay;
    Session& s = *session_;
    s.user = settings_.user;
    s.password = settings_.password;
    s.requireSSL = settings_.requireSSL;
    s.hostIndex = settings_.hostIndex;
    s.rememberPassword = true;
    s.desiredUserStatus = settings_.desiredUserStatus;
    s.connection().setStatementTimeoutSeconds(settings_.statementTimeout);
    s.connection().setLockTimeoutSeconds(settings_.lockTimeout);
    s.settingsDatabase = settings_.database;
    s.dbComment = settings_.dbComment;
    s.dbDescription = settings_.dbDescription;
    splashLine(settings_.user + " last visited on " + formatShortDate(settings_.lastVisit));
    applyPlacement(settings_.mainWindow);
    SetFontSizes();
    SetColors();
    if (!session_->deploy().loaded())
        prompter().message(session_->deploy().problem, MsgIcon::Warning);
}

void MainWindow::applyWorkArea() {
    const int workArea = workAreaHeight();
    if (workArea > 0 && height() > workArea)
        resize(width(), std::max(workArea, minimumHeight()));
    menShowTitle_->setChecked(roomyWorkArea(workArea));
}

void MainWindow::checkUserCredentials() {
    splashLine("Checking user credentials ...");
    session_->checkUserCreds();
    const Rights& r = session_->rights();
    if (r.canWriteComments)
        splashLine("  User can write comments");
    if (r.canReadAllComments)
        splashLine("  User can read ALL comments");
    menComments_->setEnabled(r.canReadComments);
}

bool MainWindow::runStartupDialog() {
    splashLine("Setting up program options ...");
    SelectionOptions& options = settings_.selection;
    options.validDates = validDatesOnFill(options);
    StartupDialog dialog(options, this);
    if (prompter().runDialog(dialog) != QDialog::Accepted)
        return false;
    const StartupChoices choices = dialog.choices();
    ignorePrefs_ = choices.ignorePrefs;
    takeStartupChoices(choices, options, settings_.customTabs);
    session_->setUpCurrentDB(choices.preliminary);
    splashLine((settings_.requireSSL ? "Establishing an SSL connection to database: "
                                     : "Establishing a connection to database: ") +
               session_->database());
    QString msg;
    LogInToDB(true, msg);
    SetProgCaption();
    reportLogIn(msg);
    return true;
}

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
    const LayoutDecision decision =
        vanto::decideSavedLayouts(settings_.lastVantoVersion, cleanShutdownAtStart_, ignorePrefs_);
    if (!decision.message.isEmpty())
        prompter().message(decision.message, MsgIcon::Information);
    layoutsLoaded_ = decision.load;
    if (decision.load)
        gridLayouts_.loadAll(layoutFolder());
}

void MainWindow::applyUserLevel() {
    pages_->rightsChanged(session_->rights());
    const bool operatorLevel = session_->userLevel() == 4;
    for (const QString& name : operatorToolNames) {
        if (QWidget* w = findChild<QWidget*>(name))
            w->setVisible(operatorLevel);
    }
    menUpdateMeasEnImp_->setEnabled(operatorLevel);
}

bool MainWindow::LogInToDB(bool startup, QString& msg) {
    const bool ok = session_->logInToDB(startup, msg);
    applyUserLevel();
    return ok;
}

bool MainWindow::EnsureConnected() {
    return session_->ensureConnected();
}

void MainWindow::StatusBar1DblClick() {
    QString msg;
    LogInToDB(false, msg);
}

void MainWindow::ChangeCurrentDB(bool preliminary) {
    if (!session_->changeCurrentDB(preliminary))
        return;
    applyUserLevel();
    pages_->databaseChanged();
    pageControl_->setCurrentWidget(page("TabClass"));
    PageControl1Change();
}

void MainWindow::PageControl1Change() {
    Q_EMIT pageShown(pageControl_->currentWidget());
}

void MainWindow::SetProgCaption() {
    setWindowTitle(programCaption(session_->dbComment, settings_.selection));
}

void MainWindow::SetUpProgramScreenTab() {
    TabVisibilityInput in;
    in.mode = settings_.screenOption;
    in.custom = settings_.customTabs;
    in.custom.forceFixed();
    in.options = session_->programOptions();
    in.userCanReadComments = session_->rights().canReadComments;
    for (int t = 0; t < mainTabCount; ++t) {
        const auto tab = static_cast<MainTab>(t);
        if (tab == MainTab::AddMeasure)
            continue;
        pageControl_->setTabVisible(pageControl_->indexOf(page(pageOfTab[t])), tabVisible(tab, in));
    }
    if (QWidget* img = findChild<QWidget*>("imgTTable"))
        img->setVisible(in.options.screenOptionsTT);
}

void MainWindow::SetColors() {
    const ColorScheme& c = settings_.colors;
    setBackground(this, c.lightBackground);
    for (int i = 0; i < pageControl_->count(); ++i)
        setBackground(pageControl_->widget(i), c.lightBackground);
    setBackground(panHeader_, headerColor(c, session_->database()));
    const std::pair<const char*, unsigned> roles[] = {{"light", c.lightBackground},
                                                      {"dark", c.darkBackground},
                                                      {"applicability", c.applicabilityFields},
                                                      {"classification", c.classificationFields}};
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString role = w->property("vantoBackground").toString();
        for (const auto& [name, color] : roles) {
            if (role == QLatin1String(name))
                setBackground(w, color);
        }
    }
}

void MainWindow::SetFontSizes() {
    QFont f = font();
    f.setPointSize(basePointSize(settings_.fontSize));
    for (int i = 0; i < pageControl_->count(); ++i)
        pageControl_->widget(i)->setFont(f);
}

void MainWindow::colorButtonClick(ColorButton button) {
    const QString db = session_->database();
    const auto chosen = prompter().color(currentColor(settings_.colors, button, db), QString());
    if (!chosen)
        return;
    if (const auto message = applyChosenColor(settings_.colors, button, *chosen, db))
        prompter().message(*message, MsgIcon::Information);
    SetColors();
}

void MainWindow::defaultColorsClick() {
    settings_.colors = ColorScheme::defaults();
    SetColors();
}

void MainWindow::DisplayHint(const QString& hint) {
    statusBar_->showMessage(shownLine(longHintPart(hint)));
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ledDownLoadLink_ && e->type() == QEvent::MouseButtonDblClick)
        btnGetUpdateClick();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::menShowTitleClick() {
    panHeader_->setVisible(menShowTitle_->isChecked());
}

void MainWindow::menViewSQLClick() {
    pageControl_->setCurrentWidget(page("TabIntro"));
    introPages_->setCurrentWidget(introPages_->findChild<QWidget*>(introSql));
}

void MainWindow::menAboutClick() {
    pageControl_->setCurrentWidget(page("TabIntro"));
    introPages_->setCurrentWidget(introPages_->findChild<QWidget*>(introAbout));
}

void MainWindow::Options1Click() {
    OptionsState state{settings_.fontSize, settings_.screenOption, settings_.customTabs, settings_.selection};
    OptionsDialog dialog(state, session_->programOptions(), this);
    if (prompter().runDialog(dialog) != QDialog::Accepted)
        return;
    state = dialog.state();
    settings_.fontSize = state.fontSize;
    settings_.screenOption = state.tabMode;
    settings_.customTabs = state.customTabs;
    settings_.selection = state.selection;
    settings_.selection.recomputeAllPAs();
    showEverythingConfirmed_ = state.selection.showEverything;
    SetFontSizes();
    SetUpProgramScreenTab();
    for (const auto& reload : {reloadMeasureDefinitions, reloadCatalog, reloadTechnologyCosts}) {
        if (reload)
            reload();
    }
}

void MainWindow::btnGetUpdateClick() {
    const QString link = ledDownLoadLink_->text();
    if (link.isEmpty())
        return;
    prompter().message("VANTO will attempt to download \"" + link +
                           "\". If that is unsuccessful, please visit the VANTO help web site " +
                           session_->deploy().helpSite + " for the latest version of VANTO.",
                       MsgIcon::Information);
    QDesktopServices::openUrl(QUrl(link));
}

void MainWindow::writeSettings() {
    Settings& s = settings_;
    const Session& session = *session_;
    s.user = session.user;
    s.password = session.password;
    s.requireSSL = session.requireSSL;
    s.hostIndex = session.hostIndex;
    s.database = session_->database();
    s.dbComment = session.dbComment;
    s.dbDescription = session.dbDescription;
    s.mainWindow = currentPlacement();
    settingsFile_.save(s, session.rememberPassword, showEverythingConfirmed_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (startedUp_) {
        writeSettings();
        gridLayouts_.saveAll(layoutFolder());
    }
    event->accept();
}

void MainWindow::showMessage(const QString& text) {
    prompter().message(text, MsgIcon::Information);
}

bool MainWindow::confirm(const QString& question) {
    return prompter().message(question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool MainWindow::runLoginDialog(LoginDialogValues& values) {
    LoginDialog dialog(values, this);
    if (prompter().runDialog(dialog) != QDialog::Accepted)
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

void MainWindow::logInFailed() {
    menNewScaledMsr_->setEnabled(false);
    pageControl_->setEnabled(false);
}

void MainWindow::connected() {
    SetProgCaption();
}

void MainWindow::setPagesEnabled(bool enabled) {
    pageControl_->setEnabled(enabled);
}

void MainWindow::versionChecked(const VersionVerdict& verdict) {
    ledDownLoadLink_->setText(verdict.downloadLink);
    menGetUpdate_->setEnabled(verdict.updateEnabled);
    if (verdict.updateRequired) {
        panHeader_->show();
        btnGetUpdate_->show();
    }
}

void MainWindow::programOptionsRead() {
    SetUpProgramScreenTab();
}

void MainWindow::commentsSwitchedOff() {
    UpdateCommentTable = false;
    menComments_->setEnabled(false);
}

void MainWindow::makeFieldsReadOnly() {
    for (const QString& name : readOnlyFieldNames) {
        QWidget* w = findChild<QWidget*>(name);
        if (auto* view = qobject_cast<QAbstractItemView*>(w))
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        else if (w != nullptr)
            w->setProperty("readOnly", true);
    }
}

void MainWindow::setConnectionSummary(const QString& summary) {
    setStatusTip(summary);
    statusBar_->setStatusTip(summary);
    statusBar_->setToolTip(summary);
    DisplayHint(summary);
}

void MainWindow::databaseSelected(bool preliminary) {
    (preliminary ? bpDb_ : eaDb_)->setChecked(true);
    menKestra_->setEnabled(preliminary);
    showReviewComments(preliminary);
    SetColors();
}

void MainWindow::showReviewComments(bool review) {
    // The catalog's "Comment To Display" choice; a click so the shown comment follows.
    if (auto* choice = findChild<QGroupBox*>("rgImpComment")) {
        const QString wanted = review ? QStringLiteral("Review") : QStringLiteral("Implementation");
        for (QRadioButton* item : choice->findChildren<QRadioButton*>()) {
            if (item->text() == wanted)
                item->click();
        }
    }
    for (const char* name : {"chkReviewComment", "chkCostReviewComment"}) {
        if (auto* box = findChild<QCheckBox*>(name))
            box->setChecked(review);
    }
}

} // namespace vanto
