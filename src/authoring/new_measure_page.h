#pragma once

#include "authoring/new_measure.h"
#include "widgets/tab_page.h"

#include <QWidget>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vanto {

class Prompter;

// The "Add Measure" page: the new scaled measure wizard's four pages over one definition, the
// step labels with their required-action markers, "Save" and "Cancel". What the buttons do is
// the shell's; the page only holds and shows the definition.
class NewMeasurePage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit NewMeasurePage(Prompter& prompter, QWidget* parent = nullptr);

    void showPage() override {}
    void closeData() override {}

    // CreateNewMeasureClick's filling: the definition shown on Step 1, the four step labels
    // marked, "Save" disabled.
    void start(const NewMeasureDefinition& definition, const NewMeasureClassNames& names);
    // The definition as the boxes hold it.
    NewMeasureDefinition definition() const;
    // EndNewMeasureWizard's part of the page: the three technology IDs emptied.
    void end();
    // The scale values' exit: the Step 3 values computed; the messages of incompatible bases.
    QStringList scaleValueExit();

    // FindCodeTechnologies, run by the shell over the database (nothing on none or an error).
    using CodeTechnologyFinder =
        std::function<std::optional<QStringList>(const QString& techId, const QString& codeStandardId)>;
    void setCodeTechnologyFinder(CodeTechnologyFinder finder) { m_findCodeTechnologies = std::move(finder); }
    // menSelectMsrTechClick with the technology picked on the technologies page: the refusals and
    // the question, then the role's row filled, the code technologies offered for a measure
    // technology, the suggestions set. False when refused or not confirmed.
    bool menSelectMsrTechClick(const TechnologyPick& pick);
    // The technology IDs the wizard holds (drawn blue on the technologies page).
    QStringList chosenTechnologies() const;
    // The find buttons: btnNewMeasTechClick for a role.
    void btnNewMeasTechClick(TechnologyRole role);
    // A double-click on a code technology entry.
    void lbCodeTechsDblClick(QListWidgetItem* item);
    // rgSupportedAppsClick for an item (-1: none).
    void rgSupportedAppsClick(int item);

    // The "suggest" buttons: the suggested ID or description shown and kept or not on a question.
    void btnNewMsrUpIDClick();
    void btnNewMsrUpDescClick();

    // btnSaveMeasureClick's file: the Step 3 values computed (their messages shown), the save
    // dialog in the download folder (default extension "CSV"), the check that the file can be
    // written (its message, and once the user closed it a second try), then the line written.
    // The path written, or empty when the user gave up or the file could not be written (shown).
    QString saveToFile(const QString& downloadFolder, const QStringList& measureFields);

    // SetLabelStyle and ClearLabelStyle.
    void SetLabelStyle(QLabel* label);
    void ClearLabelStyle(QLabel* label, bool italic);

Q_SIGNALS:
    void saveRequested();
    void cancelRequested();
    // Incompatible bases of a scale value exit, to be shown.
    void messagesRaised(const QStringList& messages);
    // GoToTechnology on the technologies page, then, when asked, that technology picked.
    void technologyShowRequested(const vanto::TechnologyShowRequest& request);
    // The technologies held changed.
    void chosenTechnologiesChanged(const QStringList& techIds);

private:
    struct TechRow {
        QLineEdit* id = nullptr;
        QLineEdit* description = nullptr;
        QLineEdit* value = nullptr;
        QLabel* basis = nullptr;
        QCheckBox* link = nullptr;
        QPushButton* find = nullptr;
        QString accepted; // the last scale value that was a number
    };
    QWidget* buildStep1();
    QWidget* buildStep2();
    QWidget* buildStep3();
    QLineEdit* edit(const char* objectName, bool readOnly = false);
    TechRow techRow(const char* prefix, const char* linkName, const char* findName, const QString& findText);
    TechRow& rowOf(TechnologyRole role);
    void showTechnology(TechRow& row, const WizardTechnology& tech);
    void showDefinition(const NewMeasureDefinition& d);
    void setGreen(QWidget* box, bool green);
    void showCodeTechnologies(const std::optional<QStringList>& entries);
    QWidget* buildSupportedApps();
    void linkChanged(TechRow& row);
    void scaleValueEdited(TechRow& row);
    void stepShown(int index);

    Prompter& m_prompter;
    QTabWidget* m_steps = nullptr;
    int m_shownStep = 0;
    QList<QLabel*> m_markedLabels;
    QLabel* m_techLabel = nullptr;
    QLabel* m_idLabel = nullptr;
    QLabel* m_paLabel = nullptr;
    QLabel* m_reviewLabel = nullptr;
    TechRow m_msr;
    TechRow m_std;
    TechRow m_pre;
    QLineEdit* m_eul = nullptr;
    QLineEdit* m_rul = nullptr;
    QLineEdit* m_msrCost = nullptr;
    QLineEdit* m_stdCost = nullptr;
    QLineEdit* m_measureId = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_comment = nullptr;
    QComboBox* m_pa = nullptr;
    QLineEdit* m_weightGroup = nullptr;
    QLineEdit* m_supportedApps = nullptr;
    QButtonGroup* m_appsGroup = nullptr;
    QPlainTextEdit* m_appsMemo = nullptr;
    int m_baseApps = -1;
    QLabel* m_codeTechLabel = nullptr;
    QListWidget* m_codeTechs = nullptr;
    CodeTechnologyFinder m_findCodeTechnologies;
    QLineEdit* m_abovePre = nullptr;
    QLineEdit* m_aboveCode = nullptr;
    // Step 3's review boxes by definition member.
    QList<std::pair<QLineEdit*, QString NewMeasureDefinition::*>> m_review;
    QList<QLineEdit*> m_classNameBoxes; // use category, sub-category, group, type
    QLineEdit* m_techTypeCode = nullptr;
    QPushButton* m_save = nullptr;
    NewMeasureDefinition m_definition;
};

} // namespace vanto
