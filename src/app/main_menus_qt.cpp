/*
 * Builds the View, Tools and Help menus in the window's menu bar and returns pointers to the
 * actions the window has to connect or switch on and off. Each action gets a caption and an object
 * name. No command is connected here; several entries start disabled and are enabled by the window
 * once the log-in, the user's rights or the database allow it.
 */
#include "app/main_menus_qt.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace vanto {

namespace {

// The caption is read as UTF-8 and may hold other than plain letters, such as the ellipsis of "Log
// In"; the name is read as Latin-1.
struct Entry {
    const char* name;
    const char* caption;
};

// The menu owns the new action, so the returned pointer is valid as long as the menu lives.
QAction* add(QMenu* menu, const Entry& entry) {
    QAction* action = menu->addAction(QString::fromUtf8(entry.caption));
    action->setObjectName(QString::fromLatin1(entry.name));
    return action;
}

// The name goes on the submenu's action, not on the QMenu, so a search by object name has to look
// for a QAction.
QMenu* submenu(QMenu* parent, const Entry& entry) {
    QMenu* menu = parent->addMenu(QString::fromUtf8(entry.caption));
    menu->menuAction()->setObjectName(QString::fromLatin1(entry.name));
    return menu;
}

constexpr Entry kStartUpOptions[] = {{"MenuReadMsrFromCSV", "Read Local Measures"},
                                     {"menReadLocalImpl", "Read Local Implementations"},
                                     {"menReadLocalEnImp", "Read Local Energy Impacts"},
                                     {"menReadLocalCosts", "Read Local Measure Costs"}};

// The import entries; only the measure definitions can be read until the others are built.
constexpr std::pair<Entry, bool> kImports[] = {{{"menImportImpl", "Implementations"}, true},
                                               {{"menImportMeasures", "Measure Definitions"}, true},
                                               {{"menImportImpacts", "Energy Impacts"}, false},
                                               {{"menImportCosts", "Measure Costs"}, false}};

void buildView(QMenuBar* bar, MainMenus& m) {
    QMenu* view = bar->addMenu("View    ");
    m.showTitle = add(view, {"menShowTitle", "Show Title bar"});
    m.showTitle->setCheckable(true);
    m.showTitle->setChecked(true);
    m.viewSql = add(view, {"menViewSQL", "Latest SQL statement"});
    m.options = add(view, {"Options1", "Options"});
    QMenu* startUp = submenu(view, {"menStartUpOptions", "Start-up Options"});
    // Disabling the submenu puts all its checkable entries out of reach, though they are enabled
    // themselves.
    startUp->setEnabled(false);
    for (const Entry& entry : kStartUpOptions)
        add(startUp, entry)->setCheckable(true);
    m.comments = add(view, {"menComments", "View Comments Window"});
    m.comments->setEnabled(false);
}

void buildTools(QMainWindow& window, QMenuBar* bar, MainMenus& m) {
    QMenu* tools = bar->addMenu(" Tools    ");
    QMenu* selectDb = submenu(tools, {"menSelectDB", "Select database"});
    // An action group is exclusive by default: checking one database unchecks the other. The
    // window owns the group, which outlives this function.
    auto* group = new QActionGroup(&window);
    m.exanteDb = add(selectDb, {"EAdb", "Official Ex Ante database"});
    m.reviewDb = add(selectDb, {"BPdb", "Preliminary Review database"});
    for (QAction* a : {m.exanteDb, m.reviewDb}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // setChecked emits toggled but not triggered, so a handler connected to triggered sees no
    // database change.
    m.exanteDb->setChecked(true);
    // The same as a double-click on the status bar, for whoever does not know of that.
    m.logIn = add(tools, {"menLogIn", "Log In\u2026"});
    m.logIn->setStatusTip("Log in as another user or to another server");
    m.newScaledMeasure = add(tools, {"TMenNewScaledMsr", "Create New Scaled Measure"});
    m.newScaledMeasure->setEnabled(false);
    QMenu* import = submenu(tools, {"menImportLocal", "Import Local Data"});
    for (const auto& [entry, enabled] : kImports) {
        QAction* a = add(import, entry);
        a->setEnabled(enabled);
        // The two import actions are picked out by object name. If a name in the table changes
        // without the one here, the pointer stays null and the window has nothing to connect.
        if (a->objectName() == QLatin1String("menImportMeasures"))
            m.importMeasures = a;
        if (a->objectName() == QLatin1String("menImportImpl"))
            m.importImplementations = a;
    }
    m.updateMeasEnImp = add(tools, {"menUpdateMeasEnImp", "Update Measure Energy Impact table"});
    // Stays disabled until applyUserLevel finds operator rights.
    m.updateMeasEnImp->setEnabled(false);
    m.kestra = add(tools, {"DownloadKESTRAsupporttableworkbook1",
                           "Download KESTRA support workbook (Best Practices only)"});
    m.kestra->setEnabled(false);
}

void buildHelp(QMenuBar* bar, MainMenus& m) {
    QMenu* help = bar->addMenu("Help    ");
    m.goToHelp = add(help, {"menGoToHelp", "Go to Help screens"});
    m.about = add(help, {"menAbout", "About VANTO"});
    m.getUpdate = add(help, {"menGetUpdate", "Get Program Update"});
    m.getUpdate->setStatusTip("Get update if a newer program is available");
    m.getUpdate->setEnabled(false);
}

} // namespace

// The order of the calls is the order of the menus from left to right. The returned struct only
// borrows the actions; copying it is harmless, as the menus own them.
MainMenus BuildMainMenus(QMainWindow& window) {
    MainMenus menus;
    buildView(window.menuBar(), menus);
    buildTools(window, window.menuBar(), menus);
    buildHelp(window.menuBar(), menus);
    return menus;
}

} // namespace vanto
