#pragma once

#include "settings/startup_options.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QWidget;

namespace vanto {

// "VANTO Start-up Options": the database, the period (directly or by TARN vintages), Non-TARN data
// and its administrators, and whether saved table preferences are used.
class StartupDialog : public QDialog {
    Q_OBJECT
public:
    explicit StartupDialog(const SelectionOptions& loaded, QWidget* parent = nullptr);

    StartupChoices choices() const;

private:
    void vintageClicked(int index);
    void build();
    void fill(const SelectionOptions& loaded);
    void showVintages(const VintageBoxes& boxes);
    void showDatabases();
    void setPeriod(const Period& period);

    VintageBoxes m_vintages;
    DatabaseBoxes m_databases;
    QCheckBox* m_cbOfficial = nullptr;
    QCheckBox* m_cbBest = nullptr;
    QDateEdit* m_dtpStart = nullptr;
    QDateEdit* m_dtpExpiry = nullptr;
    std::array<QCheckBox*, 5> m_vintageBoxes{};
    std::array<QLabel*, 5> m_vintageLabels{};
    QCheckBox* m_cbProposed = nullptr;
    QCheckBox* m_cbNonTARN = nullptr;
    QWidget* m_panPAs = nullptr;
    QCheckBox* m_cbPGE = nullptr;
    QCheckBox* m_cbSCE = nullptr;
    QCheckBox* m_cbSCG = nullptr;
    QCheckBox* m_cbSDG = nullptr;
    QCheckBox* m_cbOther = nullptr;
    QCheckBox* m_cbIgnorePrefs = nullptr;
};

} // namespace vanto
