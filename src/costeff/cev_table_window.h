#pragma once

#include "costeff/cev_details.h"
#include "costeff/cev_table.h"
#include "costeff/cev_values.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vanto {

// What the window asks of the program besides the values: the header of its downloads and where
// they start.
struct CevWindowServices {
    std::function<CevDownloadHeader()> downloadHeader;
    std::function<QString()> downloadFolder;
};

// The cost-effectiveness values of one catalog record (TfrmCETable): the grid sgCEValues, the detail
// pages of the selected row, the input options and the applicability map. One instance, beside
// the main window; it shows what the values last loaded.
class CevTableWindow : public QWidget {
    Q_OBJECT
public:
    CevTableWindow(CevValues& values, CevWindowServices services, QWidget* parent = nullptr);

    // After LoadCEValues: caption, description, key fields, grid, count, first row selected, lists.
    void showValues(const QString& databaseName, const QString& description);

    QTableWidget* grid() const { return m_grid; }
    QMenu* popupMenu() const { return m_popup; }
    bool stayOnTop() const;
    // The detail value shown for a group caption and label ("" when there is none).
    QString detailValue(const QString& caption, const QString& label) const;

    // DownLoadTable after the file dialog; false when cancelled or the file was not written.
    bool downloadTable(bool append);

Q_SIGNALS:
    // The window lost focus or closed: its placement is to be remembered.
    void placementChanged(const QRect& geometry);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A remembered placement from a larger screen is fitted onto this one, title bar included.
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildKeyFields();
    void buildGrid();
    void buildPages();
    void buildPopup();
    void fillGrid();
    void selectRow(int row);
    void showDetails(QWidget* page, const std::vector<CevDetailGroup>& groups);
    void UpdateApplicLists();
    void toggleOnTop();
    void addToTable();

    CevValues& m_values;
    CevWindowServices m_services;
    QLabel* m_description = nullptr;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_expiry = nullptr;
    QLineEdit* m_delivType = nullptr;
    QLineEdit* m_appType = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_onTop = nullptr;
    QTableWidget* m_grid = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_exAnte = nullptr;
    QWidget* m_e3 = nullptr;
    QWidget* m_other = nullptr;
    QCheckBox* m_showAll = nullptr;
    std::vector<QListWidget*> m_inputLists;
    std::vector<QListWidget*> m_sourceLists;
    QMenu* m_popup = nullptr;
};

} // namespace vanto
