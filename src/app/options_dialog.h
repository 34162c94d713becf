#pragma once

#include "model/program_options.h"
#include "settings/startup_options.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QListWidget;
class QTabWidget;

namespace vanto {

// "VANTO Options": screen, measure and ex-ante data, dates and energy-impact options.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(const OptionsState& state, const ProgramOptions& programOptions, QWidget* parent = nullptr);

    // Every control read back.
    OptionsState state() const;

    void btnResetClick();
    // Asks first; true when the user chose to show everything.
    bool btnShowAllClick();

private:
    void build();
    void buildScreenPage(QTabWidget* pages);
    void buildMeasuresPage(QTabWidget* pages);
    void buildDatesPage(QTabWidget* pages);
    void buildImpactsPage(QTabWidget* pages);
    void fill(const OptionsState& s);
    void updateCustomListEnabled();

    OptionsState initial_;
    ProgramOptions programOptions_;
    QButtonGroup* fontSize_ = nullptr;
    QButtonGroup* tabMode_ = nullptr;
    QListWidget* clbCustomTabs_ = nullptr;
    QListWidget* clbMeasureTypes_ = nullptr;
    QListWidget* clbStatus_ = nullptr;
    QListWidget* clbPAs_ = nullptr;
    QListWidget* clbSources_ = nullptr;
    QCheckBox* cbValidDates_ = nullptr;
    QDateEdit* dtpStart_ = nullptr;
    QDateEdit* dtpExpiry_ = nullptr;
    QCheckBox* cbValidThru_ = nullptr;
    QButtonGroup* vintages_ = nullptr;
    QButtonGroup* hvac_ = nullptr;
    QGroupBox* rgHVAC_ = nullptr;
};

} // namespace vanto
