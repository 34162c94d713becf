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

    VintageBoxes vintages_;
    DatabaseBoxes databases_;
    QCheckBox* cbOfficial_ = nullptr;
    QCheckBox* cbBest_ = nullptr;
    QDateEdit* dtpStart_ = nullptr;
    QDateEdit* dtpExpiry_ = nullptr;
    std::array<QCheckBox*, 5> vintageBoxes_{};
    std::array<QLabel*, 5> vintageLabels_{};
    QCheckBox* cbProposed_ = nullptr;
    QCheckBox* cbNonTARN_ = nullptr;
    QWidget* panPAs_ = nullptr;
    QCheckBox* cbPGE_ = nullptr;
    QCheckBox* cbSCE_ = nullptr;
    QCheckBox* cbSCG_ = nullptr;
    QCheckBox* cbSDG_ = nullptr;
    QCheckBox* cbOther_ = nullptr;
    QCheckBox* cbIgnorePrefs_ = nullptr;
};

} // namespace vanto
