/*
 * Declares a dialog that starts from an options state and gives one back by value through state().
 * It holds the state and the program options as members by value rather than as references. No
 * signal is declared, so the caller has to fetch the result itself once the dialog ends.
 */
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

    OptionsState m_initial;
    ProgramOptions m_programOptions;
    // This pointer and the control pointers after it start as null, so a method that reads or
    // fills the controls must not run before the pages that create them are built.
    QButtonGroup* m_fontSize = nullptr;
    QButtonGroup* m_tabMode = nullptr;
    QListWidget* m_clbCustomTabs = nullptr;
    QListWidget* m_clbMeasureTypes = nullptr;
    QListWidget* m_clbStatus = nullptr;
    QListWidget* m_clbPAs = nullptr;
    QListWidget* m_clbSources = nullptr;
    QCheckBox* m_cbValidDates = nullptr;
    QDateEdit* m_dtpStart = nullptr;
    QDateEdit* m_dtpExpiry = nullptr;
    QCheckBox* m_cbValidThru = nullptr;
    QButtonGroup* m_vintages = nullptr;
    QButtonGroup* m_hvac = nullptr;
    QGroupBox* m_rgHVAC = nullptr;
};

} // namespace vanto
