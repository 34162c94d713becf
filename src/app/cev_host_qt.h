#pragma once

#include "costeff/cev_values.h"
#include "ops/cev_list_inputs.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QPushButton;

namespace vanto {

class CevTableWindow;
class MainWindow;
class PageHub;

// The main window's side of the cost-effectiveness values: LoadCEValues from the catalog tab,
// the one window beside the main window, the batch commands of the catalog tab and the CEV table
// for the filtered list.
class CevHost : public QObject {
    Q_OBJECT
public:
    CevHost(MainWindow& window, PageHub& pages);
    ~CevHost() override;

    // LoadCEValues for the catalog's current record; the window shows the values, or the catalog
    // tab becomes active when there are none.
    bool LoadCEValues(bool forceUpdate, bool keepQuiet, const QString& msg = {});
    CevTableWindow* window() const;
    CevValues& values() { return *m_values; }

    // "Reload Missing" (force false) and "Reload All Catalog CEV values" (force true).
    CevBatchResult reloadCatalog(bool forceUpdate);
    // "Download CEV table for Filtered List (CSV)".
    void downloadFilteredList();
    // After a change of database the look-up tables are read again.
    void databaseChanged();
    // After new data-selection options the calculation's measure list is loaded again.
    void optionsChanged();

private:
    CevServices services();
    void closeMeasures();
    CevTableWindow* ensureWindow();

    MainWindow& m_window;
    PageHub& m_pages;
    std::unique_ptr<MeasureList> m_measures;
    std::unique_ptr<CatalogCevInputs> m_inputs;
    std::unique_ptr<CevValues> m_values;
    QPointer<CevTableWindow> m_table;
};

} // namespace vanto
