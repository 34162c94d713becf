/*
 * Builds and runs a four-tab form in which a new measure is derived from an existing one. start()
 * fills the boxes from a starting definition, the user edits them or brings in technologies from
 * elsewhere, and definition() reads the boxes back over the stored copy, so between those two
 * points the widgets hold the working values. Handlers usually take such a snapshot, let a helper
 * compute on it and write back just the boxes affected. Step captions double as a to-do list:
 * SetLabelStyle marks one, ClearLabelStyle unmarks it and decides from the remaining captions
 * whether Save is enabled. saveToFile() recomputes the derived values, then appends the snapshot
 * to a CSV file.
 */
#include "authoring/new_measure_page.h"

#include "export/csv_file_choice.h"
#include "model/prompter.h"
#include "model/supported_applications.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace vanto {

namespace {

const QString kHighlight = QStringLiteral("#c00000");
const QString kGreen = QStringLiteral("#008000");
// How long after Step 3 is opened its caption loses the mark, in milliseconds; stepShown uses it.
constexpr int kReviewPauseMs = 3000;
const QString kGrey = QStringLiteral("#808080");
const QString kCodeTechCaption = QStringLiteral(" Possible Code Technologies: ");

// Drops the top byte and pads to six hex digits, since a style sheet colour needs its leading
// zeros: 0xFF0000FF gives "color: #0000ff;".
QString colorSheet(unsigned argb) {
    return QStringLiteral("color: #%1;").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

QLabel* caption(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

} // namespace

// Tabs must be added in this order because other code uses their positions: 0 is the instructions,
// and start() and stepShown() test for 1 and 3. showDefinition comes last since it writes to boxes
// from all three steps, and filling the comment box can reach m_save through ClearLabelStyle.
NewMeasurePage::NewMeasurePage(Prompter& prompter, QWidget* parent) : QWidget(parent), m_prompter(prompter) {
    auto* layout = new QVBoxLayout(this);
    m_steps = new QTabWidget(this);
    m_steps->setObjectName(QStringLiteral("PageControl4"));
    auto* help = new QTextBrowser;
    help->setObjectName(QStringLiteral("tabNewMsrHelp"));
    help->setPlainText(QStringLiteral(
        "A new scaled measure takes its energy impacts from the measure it starts from, scaled by the "
        "technology scale values.\n\nStep 1: review the technologies taken from the starting measure and "
        "their scale values, and type the cost IDs. \"Find ...\" shows a technology on the Technologies "
        "page, "
        "where a right-click assigns the current row to the new measure (the technologies it holds are drawn "
        "blue); a double-click on a possible code technology takes it as the code/standard technology.\nStep "
        "2: review the suggested measure ID and "
        "description, enter a comment, choose the PA and the weighting group.\nStep 3: review the other "
        "measure data and the scale values above the baselines.\n\n\"Save\" appends the new measure "
        "definition to a local CSV file, which \"Import Local Data\" reads back into the measure list."));
    m_steps->addTab(help, QStringLiteral("Instructions"));
    m_steps->addTab(buildStep1(), QStringLiteral("Step 1: Specify Technologies"));
    m_steps->addTab(buildStep2(), QStringLiteral("Step 2: Update Measure Info"));
    m_steps->addTab(buildStep3(), QStringLiteral("Step 3: Review Measure Data"));
    layout->addWidget(m_steps, 1);
    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("btnNewMsrSave"));
    m_save->setToolTip(QStringLiteral("Save New Measure definition to local CSV file"));
    // Save stays off until ClearLabelStyle finds that the captions allow it.
    m_save->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnNewMsrCancel"));
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &NewMeasurePage::saveRequested);
    connect(cancel, &QPushButton::clicked, this, &NewMeasurePage::cancelRequested);
    // Connected after the tabs are in place: adding the first tab already changes the current
    // index, and stepShown would then read boxes that do not exist yet.
    connect(m_steps, &QTabWidget::currentChanged, this, &NewMeasurePage::stepShown);
    // Before the first start the boxes hold a definition's defaults (index "1", type "TARN").
    showDefinition(m_definition);
}

// The box is created without a parent; the layout it is put in gives it one. That parentage is
// also what lets findChildren reach it in showDefinition and start.
QLineEdit* NewMeasurePage::edit(const char* objectName, bool readOnly) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setReadOnly(readOnly);
    return box;
}

// Creates the widgets of one technology row but neither places nor connects them; buildStep1 does
// both. The prefix goes into the object names, so "Msr" yields "ledNewMsrTechID",
// "ledNewMsrTechDesc", "ledNewMsrScalVal" and "lblNewMsrBasis".
NewMeasurePage::TechRow NewMeasurePage::techRow(const char* prefix, const char* linkName,
                                                const char* findName, const QString& findText) {
    const QString p = QString::fromLatin1(prefix);
    TechRow row;
    row.id = edit(qPrintable(QStringLiteral("ledNew") + p + QStringLiteral("TechID")));
    row.description = edit(qPrintable(QStringLiteral("ledNew") + p + QStringLiteral("TechDesc")));
    row.value = edit(qPrintable(QStringLiteral("ledNew") + p + QStringLiteral("ScalVal")));
    row.id->setMinimumWidth(140);
    row.value->setMaximumWidth(90);
    row.basis = new QLabel(QStringLiteral("Watts"));
    row.basis->setObjectName(QStringLiteral("lblNew%1Basis").arg(QString::fromLatin1(prefix)));
    row.link = new QCheckBox(QStringLiteral("Link"));
    row.link->setObjectName(QString::fromLatin1(linkName));
    row.link->setToolTip(QStringLiteral("Link this technology definition to the Technology Tables"));
    // Checked before a handler is connected, so no signal applies the matching read-only states;
    // buildStep1 calls linkChanged itself for that.
    row.link->setChecked(true);
    row.find = new QPushButton(findText);
    row.find->setObjectName(QString::fromLatin1(findName));
    return row;
}

// Returns a reference to the member row, so changes made through it reach the page. The
// pre-existing row is also the fallback after the switch, which gives every path a return value.
NewMeasurePage::TechRow& NewMeasurePage::rowOf(TechnologyRole role) {
    switch (role) {
    case TechnologyRole::Measure:
        return m_msr;
    case TechnologyRole::CodeStandard:
        return m_std;
    case TechnologyRole::PreExisting:
        break;
    }
    return m_pre;
}

// A linked row takes its ID from typing or the find button and locks description and scale value.
// An unlinked row is the reverse: the two texts can be typed, while the ID and the find button are
// locked.
void NewMeasurePage::linkChanged(TechRow& row) {
    const bool linked = row.link->isChecked();
    row.description->setReadOnly(linked);
    row.value->setReadOnly(linked);
    row.id->setReadOnly(!linked);
    row.find->setEnabled(linked);
}

// Runs on each keystroke in a scale value box. Rejected text is replaced by the last accepted one,
// which row.accepted holds, and the Step 1 caption is marked again. The setText calls here do not
// re-enter this method, because textEdited fires for user edits only.
void NewMeasurePage::scaleValueEdited(TechRow& row) {
    const std::optional<QString> value = AcceptedScaleValue(row.value->text());
    if (!value) {
        // Copied before the box is reset, because the message quotes the rejected text.
        const QString text = row.value->text();
        row.value->setText(row.accepted);
        SetLabelStyle(m_techLabel);
        m_prompter.message(NotANumberMessage(text), MsgIcon::Warning);
        return;
    }
    // Written just when the accepted form differs from what was typed, since setText moves the
    // cursor to the end and would disturb editing in the middle of a number.
    if (*value != row.value->text())
        row.value->setText(*value);
    row.accepted = *value;
}

QWidget* NewMeasurePage::buildStep1() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNewMsrStep1"));
    auto* grid = new QGridLayout(page);
    m_techLabel = caption(QStringLiteral("Technology Specifications"), "lblNewMsrStep1");
    grid->addWidget(m_techLabel, 0, 0, 1, 7);
    const QStringList headers{"", "Technology ID", "Description", "Scale Value", "Basis"};
    // Starts at 1 because column 0 holds the row names and has no header.
    for (int c = 1; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers[c]), 1, c);
    m_msr = techRow("Msr", "cbNewMsrLink", "btnNewMeasTech", QStringLiteral("Find New Technology"));
    m_std = techRow("Std", "cbNewStdLink", "btnNewStdTech", QStringLiteral("Find ..."));
    m_pre = techRow("Pre", "cbNewPreLink", "btnNewPreTech", QStringLiteral("Find ..."));
    // The pairs hold pointers to member rows, so the lambdas below may keep them for as long as
    // the page lives. The captures are spelled row = row and role = role because structured
    // bindings cannot be captured directly in C++17.
    for (auto [row, role] :
         {std::pair{&m_msr, TechnologyRole::Measure}, std::pair{&m_std, TechnologyRole::CodeStandard},
          std::pair{&m_pre, TechnologyRole::PreExisting}}) {
        connect(row->find, &QPushButton::clicked, this, [this, role = role] { btnNewMeasTechClick(role); });
        // Applies the initial state by hand; toggled reports changes, and the box was already
        // checked when it was created.
        linkChanged(*row);
        connect(row->link, &QCheckBox::toggled, this, [this, row = row] { linkChanged(*row); });
        // textEdited leaves out values set by code, so showTechnology can fill the box without
        // this check and has to update row.accepted itself.
        connect(row->value, &QLineEdit::textEdited, this, [this, row = row] { scaleValueEdited(*row); });
        // Fires on Return or when the box loses focus, so the above-baseline values are computed
        // for a finished number and not for each digit.
        connect(row->value, &QLineEdit::editingFinished, this, [this] {
            const QStringList messages = scaleValueExit();
            if (!messages.isEmpty())
                Q_EMIT messagesRaised(messages);
        });
        connect(row->description, &QLineEdit::textEdited, this,
                [this] { ClearLabelStyle(m_techLabel, false); });
        // A narrow window cuts long descriptions; the hint shows them whole.
        connect(row->description, &QLineEdit::textChanged, row->description, &QLineEdit::setToolTip);
        // textChanged also covers IDs set by code, so listeners hear of a new start, a pick and
        // the clearing in end() as well as of typing.
        connect(row->id, &QLineEdit::textChanged, this,
                [this] { Q_EMIT chosenTechnologiesChanged(chosenTechnologies()); });
    }
    const QList<std::pair<QString, TechRow*>> rows{{QStringLiteral("Measure Technology: "), &m_msr},
                                                   {QStringLiteral("Code/Standard Technology: "), &m_std},
                                                   {QStringLiteral("Pre-Existing Technology: "), &m_pre}};
    // Rows 0 and 1 hold the caption and the headers. After the three technologies r is 5, the row
    // where the cost and code technology area goes.
    int r = 2;
    for (const auto& [text, row] : rows) {
        grid->addWidget(new QLabel(text), r, 0);
        grid->addWidget(row->id, r, 1);
        grid->addWidget(row->description, r, 2);
        grid->addWidget(row->value, r, 3);
        grid->addWidget(row->basis, r, 4);
        grid->addWidget(row->link, r, 5);
        grid->addWidget(row->find, r, 6);
        ++r;
    }
    auto* form = new QFormLayout;
    m_eul = edit("ledNewMsrEUL");
    m_rul = edit("ledNewMsrRUL");
    // Two boxes carry the same "Cost ID: " text; the upper one is read back as the measure's cost
    // ID, the lower one as the standard's.
    m_msrCost = edit("ledNewMsrCostID");
    m_stdCost = edit("ledNewStdCostID");
    form->addRow(QStringLiteral("EUL ID: "), m_eul);
    form->addRow(QStringLiteral("RUL ID: "), m_rul);
    form->addRow(QStringLiteral("Cost ID: "), m_msrCost);
    form->addRow(QStringLiteral("Cost ID: "), m_stdCost);
    auto* below = new QHBoxLayout;
    below->addLayout(form, 1);
    auto* codes = new QVBoxLayout;
    m_codeTechLabel = caption(kCodeTechCaption, "lblCodeTechs");
    m_codeTechs = new QListWidget;
    m_codeTechs->setObjectName(QStringLiteral("lbCodeTechs"));
    connect(m_codeTechs, &QListWidget::itemDoubleClicked, this, &NewMeasurePage::lbCodeTechsDblClick);
    codes->addWidget(m_codeTechLabel);
    codes->addWidget(m_codeTechs);
    below->addLayout(codes, 1);
    grid->addLayout(below, r, 0, 1, 7);
    grid->setRowStretch(r + 1, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 4);
    grid->setColumnStretch(3, 1);
    // The list and its caption stay hidden until showCodeTechnologies receives entries.
    m_codeTechLabel->hide();
    m_codeTechs->hide();
    return page;
}

QWidget* NewMeasurePage::buildStep2() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNewMsrStep2"));
    auto* box = new QVBoxLayout(page);
    m_idLabel = caption(QStringLiteral("Review the suggested Measure ID and Description, enter a Comment"),
                        "lblNewMsrStep2ID");
    box->addWidget(m_idLabel);
    auto* form = new QFormLayout;
    m_measureId = edit("ledNewMsrID");
    m_description = edit("ledNewMsrDesc");
    m_comment = edit("ledNewMsrComment");
    // Pairs an edit box with a "suggest" button and returns the layout for the form row. The click
    // handler is passed as a member function pointer so that both rows can share this code.
    const auto withSuggest = [this](QLineEdit* box, const char* name, void (NewMeasurePage::*click)()) {
        auto* row = new QHBoxLayout;
        auto* button = new QPushButton(QStringLiteral("suggest"));
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, click);
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    form->addRow(QStringLiteral("Measure ID: "),
                 withSuggest(m_measureId, "btnNewMsrUpID", &NewMeasurePage::btnNewMsrUpIDClick));
    form->addRow(QStringLiteral("Measure Description: "),
                 withSuggest(m_description, "btnNewMsrUpDesc", &NewMeasurePage::btnNewMsrUpDescClick));
    form->addRow(QStringLiteral("Comment: "), m_comment);
    box->addLayout(form);
    m_paLabel = caption(QStringLiteral("Specify the PA, Supported Applications and Weight Group ID"),
                        "lblNewMsrStep2PA");
    box->addWidget(m_paLabel);
    auto* form2 = new QFormLayout;
    m_pa = new QComboBox;
    m_pa->setObjectName(QStringLiteral("cbNewMsrIOU"));
    m_pa->addItems({"Any", "PGE", "SCE", "SDG", "SCG"});
    m_weightGroup = edit("ledNewMsrWtGrp");
    // Read-only because its text follows the radio buttons; see rgSupportedAppsClick.
    m_supportedApps = edit("ledNewMsrSupportedApps", true);
    form2->addRow(QStringLiteral("PA"), m_pa);
    form2->addRow(QStringLiteral("Weighting Group ID: "), m_weightGroup);
    form2->addRow(QStringLiteral("Supported Applications: "), m_supportedApps);
    box->addLayout(form2);
    box->addWidget(buildSupportedApps(), 1);
    // A comment of blanks does not count as entered. As textChanged also fires when code fills the
    // box, start() has to mark the captions after showDefinition, or a definition that brings a
    // comment would clear this one at once.
    connect(m_comment, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty())
            ClearLabelStyle(m_idLabel, true);
    });
    // activated reports a choice by the user, even of the entry already shown, so "Any" can be
    // confirmed by picking it again. The reset to index 0 in start() does not trigger it.
    connect(m_pa, &QComboBox::activated, this, [this] { ClearLabelStyle(m_paLabel, true); });
    connect(m_weightGroup, &QLineEdit::textEdited, this, [this] { ClearLabelStyle(m_paLabel, true); });
    return page;
}

QWidget* NewMeasurePage::buildSupportedApps() {
    auto* apps = new QGroupBox(QStringLiteral(" Supported Applications "));
    apps->setObjectName(QStringLiteral("rgSupportedApps"));
    auto* row = new QHBoxLayout(apps);
    auto* radios = new QVBoxLayout;
    m_appsGroup = new QButtonGroup(apps);
    // An exclusive group would not let its checked button be unchecked, but no button may be
    // checked when the base code matches none of them. rgSupportedAppsClick and start() therefore
    // set every button themselves.
    m_appsGroup->setExclusive(false);
    int item = 0;
    for (const SupportedApplication& app : supportedApplications()) {
        auto* radio = new QRadioButton(app.caption);
        radio->setObjectName(QStringLiteral("rgSupportedApps_") + app.code);
        // The button ID is the application's position in the list, the same index that
        // rgSupportedAppsClick passes on to the explanation and the code look-up.
        m_appsGroup->addButton(radio, item++);
        radios->addWidget(radio);
    }
    radios->addStretch();
    connect(m_appsGroup, &QButtonGroup::idClicked, this, &NewMeasurePage::rgSupportedAppsClick);
    m_appsMemo = new QPlainTextEdit;
    m_appsMemo->setObjectName(QStringLiteral("memSupportedApps"));
    m_appsMemo->setReadOnly(true);
    row->addLayout(radios);
    row->addWidget(m_appsMemo, 1);
    return apps;
}

// Fills m_review with pairs of a box and a definition member as the boxes are made. showDefinition
// writes through those pairs and definition() reads through them, so a field added to the table
// below is carried both ways without further code.
QWidget* NewMeasurePage::buildStep3() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNewMsrStep3"));
    auto* box = new QVBoxLayout(page);
    m_reviewLabel = caption(QStringLiteral("Review Other Measure data"), "lblNewMsrStep3");
    box->addWidget(m_reviewLabel);
    auto* form = new QFormLayout;
    m_abovePre = edit("ledNewMsrPreScale", true);
    m_aboveCode = edit("ledNewMsrStdScale", true);
    form->addRow(QStringLiteral("Above Pre-Existing Scale Value: "), m_abovePre);
    form->addRow(QStringLiteral("Above Code/Std Scale Value: "), m_aboveCode);
    using D = NewMeasureDefinition;
    struct Review {
        const char* name;
        const char* label;
        QString D::*member;
    };
    // The sector is the one box typed in: the measure list carries none, and a measure's cost
    // records may not name one.
    const Review left[] = {{"ledNewMsr2ndImpID", "Second Impact ID: ", &D::secondImpactId},
                           {"ledNewMsrEnImpID", "Energy Impact ID: ", &D::energyImpactId},
                           {"ledNewMsrEnImpType", "Energy Impact Type: ", &D::energyImpactType},
                           {"ledNewMsrIETable", "IE Table: ", &D::ieTable},
                           {"ledNewMsrScaleBasis", "Scale Basis Type: ", &D::scaleBasisType},
                           {"ledNewMsrIndex", "Index: ", &D::index},
                           {"ledNewMsrSource", "Source: ", &D::source},
                           {"ledNewMsrStatus", "Status: ", &D::status},
                           {"ledNewMsrModified", "Modified: ", &D::modified},
                           {"ledNewMsrType", "Msr Type: ", &D::measureType},
                           {"ledNewMsrVersion", "Major Version: ", &D::majorVersion},
                           {"ledNewMsrLegacyID", "Legacy ID: ", &D::legacyId},
                           {"ledNewMsrQualGrp", "Qualifier Group: ", &D::qualifierGroup}};
    for (const Review& r : left) {
        QLineEdit* box = edit(r.name, true);
        form->addRow(QString::fromLatin1(r.label), box);
        m_review.append({box, r.member});
    }
    auto* classes = new QGridLayout;
    QLineEdit* sector = edit("ledNewMsrSector");
    m_review.append({sector, &D::sector});
    classes->addWidget(new QLabel(QStringLiteral("Sector: ")), 0, 0);
    classes->addWidget(sector, 0, 1);
    const std::tuple<const char*, const char*, const char*, QString D::*> named[] = {
        {"Use Category: ", "ledNewMsrUseCatName", "ledNewMsrUseCat", &D::useCategory},
        {"Sub-Cat: ", "ledNewMsrUseSubCatName", "ledNewMsrUseSubCat", &D::useSubCategory},
        {"Technology Group: ", "ledNewMsrTechGrpName", "ledNewMsrTechGrp", &D::techGroup},
        {"Tech Type: ", "ledNewMsrTechTypeName", "ledNewMsrTechType", &D::techType}};
    int line = 1;
    // The order of these four entries is a contract: showDefinition and definition() match
    // m_classNameBoxes by position with their own lists of names. Tech Type must stay last, since
    // menSelectMsrTechClick reaches its name box through back().
    for (const auto& [label, nameBox, codeBox, member] : named) {
        QLineEdit* name = edit(nameBox, true);
        QLineEdit* code = edit(codeBox, true);
        m_review.append({code, member});
        m_classNameBoxes << name;
        // Overwritten on each pass, so after the loop it points to the code box of the last entry,
        // Tech Type.
        m_techTypeCode = code;
        classes->addWidget(new QLabel(QString::fromLatin1(label)), line, 0);
        classes->addWidget(name, line, 1);
        classes->addWidget(code, line, 2);
        ++line;
    }
    classes->setColumnStretch(1, 1);
    classes->setRowStretch(line, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 1);
    columns->addLayout(classes, 1);
    box->addLayout(columns);
    box->addStretch();
    return page;
}

// Replaces all texts of a row. An empty basis is shown as "Watts", and definition() later reads
// that word back as the basis. The accepted value is set along with the box so that a rejected
// edit returns to this technology's value, not the previous one's.
void NewMeasurePage::showTechnology(TechRow& row, const WizardTechnology& tech) {
    row.id->setText(tech.id);
    row.description->setText(tech.description);
    row.value->setText(tech.scaleValue);
    row.basis->setText(tech.basis.isEmpty() ? QStringLiteral("Watts") : tech.basis);
    row.accepted = tech.scaleValue;
    row.id->setCursorPosition(0);
    row.description->setCursorPosition(0);
}

void NewMeasurePage::showDefinition(const NewMeasureDefinition& d) {
    for (auto [row, tech] : {std::pair{&m_msr, &d.measure}, std::pair{&m_std, &d.codeStandard},
                             std::pair{&m_pre, &d.preExisting}}) {
        showTechnology(*row, *tech);
        // If this changes the box, toggled runs linkChanged and the row's read-only states follow;
        // if not, they already fit.
        row->link->setChecked(tech->linked);
    }
    m_eul->setText(d.eulId);
    m_rul->setText(d.rulId);
    m_measureId->setText(d.measureId);
    m_description->setText(d.description);
    m_comment->setText(d.comment);
    m_weightGroup->setText(d.weightGroupId);
    m_supportedApps->setText(d.supportedApplications);
    m_abovePre->setText(d.abovePreValue);
    m_aboveCode->setText(d.aboveCodeValue);
    for (const auto& [box, member] : m_review)
        box->setText(d.*member);
    const QString names[] = {d.names.useCategory, d.names.useSubCategory, d.names.techGroup,
                             d.names.techType};
    for (int i = 0; i < m_classNameBoxes.size(); ++i)
        m_classNameBoxes[i]->setText(names[i]);
    // Long texts show from their beginning.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
}

// Green marks texts that a technology pick has replaced. An empty style sheet returns the box to
// its normal look.
void NewMeasurePage::setGreen(QWidget* box, bool green) {
    box->setStyleSheet(green ? QStringLiteral("color: ") + kGreen + QLatin1Char(';') : QString());
}

// Resets the page for a new base measure. The definition is kept in m_definition because
// definition() starts from it, which preserves members that have no box. The class names come
// separately and replace those inside d.
void NewMeasurePage::start(const NewMeasureDefinition& d, const NewMeasureClassNames& names) {
    m_definition = d;
    m_definition.names = names;
    showDefinition(m_definition);
    m_pa->setCurrentIndex(0);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        setGreen(box, false);
    // A negative index matches no button ID, so the loop below leaves every radio button unchecked
    // in that case.
    m_baseApps = supportedApplicationIndex(d.supportedApplications);
    for (QAbstractButton* radio : m_appsGroup->buttons())
        radio->setChecked(m_appsGroup->id(radio) == m_baseApps);
    m_appsMemo->setPlainText(supportedApplicationExplanation(m_baseApps));
    m_supportedApps->setStyleSheet(colorSheet(kUnchangedCodeColor));
    // Marking comes after the boxes are filled, because filling them can clear a caption.
    for (QLabel* label : {m_techLabel, m_idLabel, m_paLabel, m_reviewLabel})
        SetLabelStyle(label);
    showCodeTechnologies(std::nullopt);
    // SetLabelStyle does not touch the button, and a ClearLabelStyle call above may have enabled
    // it, so it is switched off explicitly.
    m_save->setEnabled(false);
    // Opens Step 1. stepShown skips its recalculation for this index, which would otherwise clear
    // the Step 1 mark just set.
    m_steps->setCurrentIndex(1);
}

// Gives a snapshot: the stored definition overlaid with the current text of the boxes. Callers may
// change the copy freely; nothing reaches the page until they write it back to a box.
NewMeasureDefinition NewMeasurePage::definition() const {
    NewMeasureDefinition d = m_definition;
    for (auto [row, tech] : {std::pair{&m_msr, &d.measure}, std::pair{&m_std, &d.codeStandard},
                             std::pair{&m_pre, &d.preExisting}}) {
        tech->id = row->id->text();
        tech->description = row->description->text();
        tech->scaleValue = row->value->text();
        tech->basis = row->basis->text();
        tech->linked = row->link->isChecked();
    }
    d.eulId = m_eul->text();
    d.rulId = m_rul->text();
    d.measureCostId = m_msrCost->text();
    d.standardCostId = m_stdCost->text();
    d.measureId = m_measureId->text();
    d.description = m_description->text();
    d.comment = m_comment->text();
    d.pa = m_pa->currentText();
    d.weightGroupId = m_weightGroup->text();
    d.supportedApplications = m_supportedApps->text();
    d.abovePreValue = m_abovePre->text();
    d.aboveCodeValue = m_aboveCode->text();
    for (const auto& [box, member] : m_review)
        d.*member = box->text();
    // Must list the names in the order in which buildStep3 creates the boxes, as in
    // showDefinition.
    QString* names[] = {&d.names.useCategory, &d.names.useSubCategory, &d.names.techGroup, &d.names.techType};
    for (int i = 0; i < m_classNameBoxes.size(); ++i)
        *names[i] = m_classNameBoxes[i]->text();
    return d;
}

// The order is measure, code/standard, pre-existing, and an empty box gives an empty string, so
// the list has three entries in every case.
QStringList NewMeasurePage::chosenTechnologies() const {
    return {m_msr.id->text(), m_std.id->text(), m_pre.id->text()};
}

// No value hides the list and unmarks its caption; a value, even an empty list, shows it and marks
// the caption. Unmarking matters for the hidden caption too, because ClearLabelStyle still hands
// its text to SaveAllowed once it has been marked.
void NewMeasurePage::showCodeTechnologies(const std::optional<QStringList>& entries) {
    m_codeTechs->clear();
    if (entries)
        m_codeTechs->addItems(*entries);
    m_codeTechLabel->setVisible(entries.has_value());
    m_codeTechs->setVisible(entries.has_value());
    if (entries)
        SetLabelStyle(m_codeTechLabel);
    else
        ClearLabelStyle(m_codeTechLabel, false);
}

// Takes a technology picked for one of the three roles. The refusal check and the question both
// come before ApplyTechnologyPick, so a refused or cancelled pick returns false with the page
// unchanged. A confirmed pick returns true even if it brings no new technology.
bool NewMeasurePage::menSelectMsrTechClick(const TechnologyPick& pick) {
    NewMeasureDefinition d = definition();
    if (const std::optional<QString> refusal = TechnologySelectionRefusal(
            pick.role, pick.groupCode, d.techGroup, d.names.techGroup, pick.caseApplicability)) {
        m_prompter.message(*refusal, MsgIcon::Warning);
        return false;
    }
    if (m_prompter.message(UseTechnologyQuestion(pick.techId, pick.role), MsgIcon::Question,
                           MsgButtons::OkCancel) != MsgAnswer::Ok)
        return false;
    // Works on the snapshot d; the lines below copy the affected parts of it into the boxes.
    const TechnologyPickChange change = ApplyTechnologyPick(d, pick);
    TechRow& row = rowOf(pick.role);
    // A confirmed code/standard technology answers the offer, also when it is the one held already
    // (the offered list ends with it).
    if (pick.role == TechnologyRole::CodeStandard)
        ClearLabelStyle(m_codeTechLabel, false);
    if (change.technology) {
        showTechnology(row, TechnologyOf(d, pick.role));
        setGreen(row.id, true);
        setGreen(row.description, true);
        // A new measure technology calls for a new list of possible code technologies. The look-up
        // is a callback that may be unset, which counts as finding none and hides the list.
        if (pick.role == TechnologyRole::Measure) {
            const std::optional<QStringList> entries =
                m_findCodeTechnologies ? m_findCodeTechnologies(pick.techId, d.codeStandard.id)
                                       : std::nullopt;
            showCodeTechnologies(entries);
            if (entries)
                m_prompter.message(kCodeTechnologiesSelected);
        }
        if (change.type) {
            m_classNameBoxes.back()->setText(d.names.techType);
            m_techTypeCode->setText(d.techType);
            setGreen(m_classNameBoxes.back(), true);
        }
    }
    m_measureId->setText(d.measureId);
    m_description->setText(d.description);
    m_measureId->setCursorPosition(0);
    m_description->setCursorPosition(0);
    ClearLabelStyle(m_techLabel, false);
    // Sent explicitly, since the ID box emits no textChanged when the picked technology has the ID
    // it already shows.
    Q_EMIT chosenTechnologiesChanged(chosenTechnologies());
    return true;
}

// Asks for a technology to be shown and changes nothing on the page. The request is built from the
// class names and the row's technology, so without a technology type name it ends with a message.
void NewMeasurePage::btnNewMeasTechClick(TechnologyRole role) {
    const NewMeasureDefinition d = definition();
    if (d.names.techType.isEmpty()) {
        m_prompter.message(kCannotDetermineType, MsgIcon::Warning);
        return;
    }
    Q_EMIT technologyShowRequested({d.names.techGroup, d.names.techType, FindButtonTechnology(d, role)});
}

// Sends a request for the code/standard role and leaves the row as it is; a row is filled by
// menSelectMsrTechClick once a pick is confirmed there.
void NewMeasurePage::lbCodeTechsDblClick(QListWidgetItem* item) {
    if (item == nullptr)
        return;
    const NewMeasureDefinition d = definition();
    Q_EMIT technologyShowRequested({d.names.techGroup, d.names.techType, CodeTechnologyId(item->text()), true,
                                    TechnologyRole::CodeStandard});
}

// Choosing anything but the base measure's application needs confirmation, and refusing returns to
// the base. With base 1, a click on 3 and then Cancel gives chosen = 1, and the radio buttons,
// explanation and code all follow that. A click on the base itself asks nothing.
void NewMeasurePage::rgSupportedAppsClick(int item) {
    int chosen = item;
    if (chosen != m_baseApps && m_prompter.message(kChangeApplicationsPrompt, MsgIcon::Question,
                                                   MsgButtons::OkCancel) != MsgAnswer::Ok)
        chosen = m_baseApps;
    // The click has already toggled its button, and the group is not exclusive, so every button is
    // set again; this also rechecks one that was clicked while checked. setChecked does not emit
    // idClicked, so the handler is not re-entered.
    for (QAbstractButton* radio : m_appsGroup->buttons())
        radio->setChecked(m_appsGroup->id(radio) == chosen);
    m_appsMemo->setPlainText(supportedApplicationExplanation(chosen));
    const ApplicationCodeLook look = applicationCodeLook(chosen, m_baseApps);
    // A base measure whose code is none of the four keeps its own code while nothing is chosen.
    m_supportedApps->setText(chosen < 0 ? m_definition.supportedApplications : look.code);
    m_supportedApps->setStyleSheet(colorSheet(look.color));
    ClearLabelStyle(m_paLabel, true);
}

// Recomputes both above-baseline values from the current boxes and takes the mark off the Step 1
// caption. Messages are returned and not shown, because the callers differ: saveToFile prompts
// with them, while the others emit them as a signal or drop them.
QStringList NewMeasurePage::scaleValueExit() {
    NewMeasureDefinition d = definition();
    const QStringList messages = ComputeAboveBaselineValues(d);
    m_abovePre->setText(d.abovePreValue);
    m_aboveCode->setText(d.aboveCodeValue);
    ClearLabelStyle(m_techLabel, false);
    return messages;
}

// Puts the suggestion into the box before asking, so the user sees it while deciding; any answer
// but Yes restores the ID from the snapshot. With unlinked technologies the question comes up even
// if the suggestion equals the current ID, as that ID probably needs editing.
void NewMeasurePage::btnNewMsrUpIDClick() {
    const NewMeasureDefinition d = definition();
    const QString suggested = SuggestedMeasureId(d);
    const bool linked = SuggestionLinked(d);
    if (suggested == d.measureId && linked) {
        m_prompter.message(QStringLiteral("The current measure ID looks good!"));
        return;
    }
    m_measureId->setText(suggested);
    const QString question =
        linked
            ? QStringLiteral("A standard measure ID has been created based on the new measure technologies. "
                             "Do you want to keep the new measure ID?")
            : QStringLiteral("A standard measure ID has been created based on the technology IDs.\n\n"
                             "However, since not all of the technologies are linked to Technology IDs, you "
                             "likely need to edit this ID.\n\nDo you want to keep (and edit) this new "
                             "measure ID?");
    if (m_prompter.message(question, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        m_measureId->setText(d.measureId);
}

void NewMeasurePage::btnNewMsrUpDescClick() {
    const NewMeasureDefinition d = definition();
    const QString suggested = SuggestedDescription(d);
    if (suggested == d.description) {
        m_prompter.message(QStringLiteral("The current description looks good!"));
        return;
    }
    m_description->setText(suggested);
    if (m_prompter.message(QStringLiteral("A standard description has been created based on the new measure "
                                          "technologies. Do you want to keep the new description?"),
                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        m_description->setText(d.description);
}

// Clearing an ID that is not empty emits chosenTechnologiesChanged, so listeners end up with three
// empty IDs when the page is done.
void NewMeasurePage::end() {
    for (TechRow* row : {&m_msr, &m_std, &m_pre})
        row->id->clear();
}

void NewMeasurePage::stepShown(int index) {
    // The review counts as done once Step 3 has been in view for a moment.
    if (index == 3 && m_reviewLabel->text().contains(kActionRequired))
        QTimer::singleShot(kReviewPauseMs, this, [this] {
            ClearLabelStyle(m_reviewLabel, false);
            m_reviewLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
        });
    // Leaving Step 1 says why a value above a baseline is "na", as leaving the value's box does.
    const bool leftStep1 = m_shownStep == 1 && index != 1;
    m_shownStep = index;
    if (index != 1) {
        const QStringList messages = scaleValueExit();
        if (leftStep1 && !messages.isEmpty())
            Q_EMIT messagesRaised(messages);
    }
}

// Returns the name of the file written, or an empty string if the user cancels, the file cannot be
// opened or saving fails. The values are recomputed before the snapshot is taken so that the saved
// definition matches the scale values in the boxes.
QString NewMeasurePage::saveToFile(const QString& downloadFolder, const QStringList& measureFields) {
    for (const QString& text : scaleValueExit())
        m_prompter.message(text, MsgIcon::Warning);
    const NewMeasureDefinition d = definition();
    // The proposed name is built from the measure technology's ID, not the new measure's: folder
    // "D:/out" and technology "T1" give "D:/out/NewMsr_T1.CSV".
    const QString chosen = m_prompter.saveFileNameToAppend(
        QStringLiteral("Save New Measure definition to local CSV file"),
        downloadFolder + QStringLiteral("/NewMsr_") + d.measure.id + QStringLiteral(".CSV"),
        QStringLiteral("CSV (*.csv);;ALL (*.*)"));
    if (chosen.isEmpty())
        return {};
    // Settled before the open check, so that the check, the save and the returned name all refer
    // to the same file.
    const QString file = withDefaultSuffix(chosen, QStringLiteral("CSV"));
    if (!CanOpenFile(file, [this](const QString& text) { m_prompter.message(text, MsgIcon::Warning); }))
        return {};
    // A NewMeasureFileError becomes a message and an empty result; other exceptions pass through
    // to the caller.
    try {
        SaveNewMeasure(file, d, measureFields);
    } catch (const NewMeasureFileError& e) {
        m_prompter.message(e.message, MsgIcon::Error);
        return {};
    }
    return file;
}

// The mark is part of the caption's text, which stepShown and SaveAllowed examine; the colour is
// just for the eye. A label joins m_markedLabels once and stays there after it is cleared, so its
// current text keeps being checked.
void NewMeasurePage::SetLabelStyle(QLabel* label) {
    label->setText(MarkedCaption(label->text()));
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic; color: ") + kHighlight +
                         QLatin1Char(';'));
    if (!m_markedLabels.contains(label))
        m_markedLabels << label;
}

// Unmarks the caption first and then collects the texts of every label marked so far, so the
// decision about Save already reflects this change. With italic true the cleared caption keeps a
// slanted font; otherwise it returns to the default look.
void NewMeasurePage::ClearLabelStyle(QLabel* label, bool italic) {
    label->setText(ClearedCaption(label->text()));
    label->setStyleSheet(italic ? QStringLiteral("font-style: italic;") : QString());
    QStringList captions;
    for (QLabel* marked : m_markedLabels)
        captions << marked->text();
    m_save->setEnabled(SaveAllowed(captions));
}

} // namespace vanto
