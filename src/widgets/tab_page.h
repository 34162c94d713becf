#pragma once

#include "model/program_options.h"
#include "session/session.h"

#include <QList>

class QMenu;

namespace vanto {

class DataGridView;

// What every page of the main window learns after a log-in.
struct PageAccess {
    QString userName;
    Rights rights;
    int userLevel = 0;
    ProgramOptions programOptions;
    bool operatorLevel() const { return userLevel == 4; }
};

// The one face a tab page shows the shell. The shell holds pages by tab, runs these through its
// error guard and joins the pages' requests; a page never reaches another page.
class TabPage {
public:
    virtual ~TabPage() = default;

    // The tab dispatcher: the page is in view; it loads its data the first time. May throw.
    virtual void showPage() = 0;
    // After the options dialog: fetches its data again when it holds any; true when it did. May throw.
    virtual bool reloadIfOpen() { return false; }
    // A change of database: the data are fetched again when next shown.
    virtual void closeData() = 0;
    // The drop-down that carries the page's download entries; nullptr when it has none.
    virtual QMenu* exportMenu() const { return nullptr; }
    // The grids whose layouts are kept in the layout files of the database in use.
    virtual QList<DataGridView*> layoutGrids() const { return {}; }
    // Rights, user level and program options after each log-in.
    virtual void applyAccess(const PageAccess&) {}
    // The panels as the start-up leaves them (a low work area hides more).
    virtual void prepareStartUp(bool /*lowWorkArea*/) {}
    // The database in use; the preliminary review database shows the review comments.
    virtual void databaseSelected(bool /*preliminary*/) {}
};

} // namespace vanto
