/*
 * Runs the Add Measure wizard across three pages of the hub. The measures page starts it, the
 * technologies page supplies picks, and the new measure page holds the definition and asks for
 * saving or cancelling. The signals are connected once, in the constructor, and the start, pick,
 * save and cancel steps run inside Guarded. A visible Add Measure tab marks a wizard in progress;
 * the creating flag of the measures page and the wizard technologies of the technologies page are
 * set with it at the start and cleared with it at the end, so the three must change together.
 */
#include "app/new_measure_host_qt.h"

#include "app/csv_downloads.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "authoring/new_measure.h"
#include "authoring/new_measure_page.h"
#include "browse/measures_page.h"
#include "model/prompter.h"
#include "model/selection_options.h"
#include "tech/technologies_page.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QStatusBar>
#include <QTabWidget>

namespace vanto {

// The pages are used at once by connectPages, so the hub must have them before this object is
// made.
NewMeasureHost::NewMeasureHost(MainWindow& window, PageHub& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    connectPages();
}

void NewMeasureHost::showTab(MainTab tab) {
    m_window.pageControl()->setCurrentWidget(m_window.tab(tab));
}

void NewMeasureHost::connectPages() {
    connect(m_pages.measures(), &MeasuresPage::createScaledMeasureRequested, this,
            [this] { Guarded([this] { CreateNewMeasureClick(); }); });
    // The action is found by its object name, so the menus have to exist by now. If it is not
    // found, the measures page's own signal still starts the wizard.
    if (auto* menu = m_window.findChild<QAction*>(QStringLiteral("TMenNewScaledMsr"))) {
        connect(menu, &QAction::triggered, this, [this] { Guarded([this] { CreateNewMeasureClick(); }); });
        connect(m_pages.measures(), &MeasuresPage::createScaledEnabledChanged, menu, &QAction::setEnabled);
    }
    connect(m_pages.newMeasure(), &NewMeasurePage::saveRequested, this,
            [this] { Guarded([this] { btnSaveMeasureClick(); }); });
    connect(m_pages.newMeasure(), &NewMeasurePage::cancelRequested, this,
            [this] { Guarded([this] { btnNewMsrCancelClick(); }); });
    connect(m_pages.newMeasure(), &NewMeasurePage::messagesRaised, this, [this](const QStringList& messages) {
        for (const QString& text : messages)
            m_window.prompter().message(text, MsgIcon::Warning);
    });
    // An empty result means that a database error occurred and has been shown, which the page can
    // tell from a list without entries. The connection is asked for at each call, not kept from
    // the time of setup.
    m_pages.newMeasure()->setCodeTechnologyFinder(
        [this](const QString& techId, const QString& codeStandardId) -> std::optional<QStringList> {
            try {
                return FindCodeTechnologies(m_window.session().connection(), techId, codeStandardId);
            } catch (const DbError& e) {
                ShowDbError(e);
                return std::nullopt;
            }
        });
    connect(m_pages.technologies(), &TechnologiesPage::technologyPicked, this,
            [this](const TechnologyPick& pick) { Guarded([this, &pick] { menSelectMsrTechClick(pick); }); });
    connect(m_pages.newMeasure(), &NewMeasurePage::technologyShowRequested, this,
            [this](const TechnologyShowRequest& request) {
                Guarded([this, &request] {
                    m_pages.technologies()->GoToTechnology(request.groupDesc, request.typeDesc,
                                                           request.techId);
                    // The pick follows only if the list really arrived at the technology asked
                    // for; otherwise the row it stands on would be taken in its place.
                    if (request.pick && m_pages.technologies()->list().currentTechnology() == request.techId)
                        menSelectMsrTechClick(m_pages.technologies()->currentPick(request.pickAs));
                });
            });
    connect(m_pages.newMeasure(), &NewMeasurePage::chosenTechnologiesChanged, this,
            [this](const QStringList& ids) {
                // Changes count only while the technologies page has the wizard running. Those
                // raised before the start or after the end would otherwise switch it on there.
                if (m_pages.technologies()->wizardRunning())
                    m_pages.technologies()->setWizardTechnologies({true, ids});
            });
}

void NewMeasureHost::menSelectMsrTechClick(const TechnologyPick& pick) {
    if (m_pages.newMeasure()->menSelectMsrTechClick(pick))
        showTab(MainTab::AddMeasure);
}

void NewMeasureHost::CreateNewMeasureClick() {
    Prompter& ask = m_window.prompter();
    if (ask.message(QStringLiteral("You are about to create a new measure based on the currently selected "
                                   "Scaled measure. Would you like to continue?"),
                    MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    QTabWidget* tabs = m_window.pageControl();
    const int addTab = tabs->indexOf(m_window.tab(MainTab::AddMeasure));
    // A visible tab means a definition is in progress, which start() below replaces, hence the
    // second question. Without one, only the first question is asked.
    if (tabs->isTabVisible(addTab) &&
        ask.message(QStringLiteral("The current measure definition that you are working on will be lost. "
                                   "Would you like to continue?"),
                    MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    MeasureList& list = m_pages.measures()->list();
    // An empty scale value is taken to mean that the technology values are not looked up yet. This
    // must come before the panel is read for the new definition.
    if (list.panel().tech.msScaleVal.isEmpty())
        list.lookUpTechValues();
    const RowReader row(list.measures());
    // The page's present definition is passed in as well, so this has to run before start() puts
    // the new one in its place.
    NewMeasureDefinition d = NewMeasureFromPanel(list.panel(), row, formatShortDate(QDate::currentDate()),
                                                 m_pages.newMeasure()->definition());
    try {
        // A failed lookup is shown but does not stop the wizard; the sector then stays as
        // NewMeasureFromPanel left it.
        d.sector = LookUpMeasureSector(m_window.session().connection(), row);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    m_pages.newMeasure()->start(d, NewMeasureClassNamesOf(row));
    m_pages.measures()->setCreatingMeasure(true);
    // Set explicitly because the technologies page ignores the change signal until its wizard is
    // running. It follows start(), which gives the new measure page the definition whose
    // technologies are read here.
    m_pages.technologies()->setWizardTechnologies({true, m_pages.newMeasure()->chosenTechnologies()});
    tabs->setTabVisible(addTab, true);
    showTab(MainTab::AddMeasure);
}

void NewMeasureHost::btnSaveMeasureClick() {
    QStringList fields;
    for (const FieldInfo& field : m_pages.measures()->list().measures().fields())
        fields << field.name;
    const QString file = m_pages.newMeasure()->saveToFile(m_window.settings().downLoadDir, fields);
    // No file name means nothing was saved: the wizard stays open with its definition.
    if (file.isEmpty())
        return;
    EndNewMeasureWizard();
    m_window.showSaved(savedFileText(file));
}

void NewMeasureHost::btnNewMsrCancelClick() {
    if (m_window.prompter().message(
            QStringLiteral("You are about to cancel the current New Measure definition. All current "
                           "specifications will be lost. Continue with Cancel?"),
            MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
        EndNewMeasureWizard();
}

// Shared end of saving and cancelling. The measures tab is selected first because hiding the
// current tab would make the tab widget choose another one by itself.
void NewMeasureHost::EndNewMeasureWizard() {
    showTab(MainTab::Measures);
    QTabWidget* tabs = m_window.pageControl();
    tabs->setTabVisible(tabs->indexOf(m_window.tab(MainTab::AddMeasure)), false);
    m_pages.newMeasure()->end();
    m_pages.technologies()->setWizardTechnologies({});
    m_pages.measures()->setCreatingMeasure(false);
}

} // namespace vanto
