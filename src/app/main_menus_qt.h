#pragma once

class QAction;
class QMainWindow;

namespace vanto {

// The main window's menu bar, built from its tables; the window connects the commands.
struct MainMenus {
    QAction* showTitle = nullptr;
    QAction* viewSql = nullptr;
    QAction* options = nullptr;
    QAction* comments = nullptr;
    QAction* exanteDb = nullptr;
    QAction* reviewDb = nullptr;
    QAction* logIn = nullptr;
    QAction* newScaledMeasure = nullptr;
    QAction* importMeasures = nullptr;
    QAction* importImplementations = nullptr;
    QAction* updateMeasEnImp = nullptr;
    QAction* kestra = nullptr;
    QAction* goToHelp = nullptr;
    QAction* about = nullptr;
    QAction* getUpdate = nullptr;
};

MainMenus BuildMainMenus(QMainWindow& window);

} // namespace vanto
