/*
 * Builds the options dialog and carries values between its controls and an OptionsState. The
 * constructor creates the controls and then calls fill(), which writes a state into them; state()
 * reads them back over a copy of the initial state, so fields without a control keep their values.
 * List rows and radio button ids are plain positions, so the captions, the arrays in fill() and
 * the indexes in state() must keep one order. The reset and show-everything buttons change the
 * result of state() and fill the controls again. The dialog itself applies nothing: Okay and
 * Cancel only close it with a result.
 */
#include "app/options_dialog.h"

#include "model/prompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vanto {

namespace {

// The id of a button is its position in the list, which fill() and state() convert from and to
// enum values: the third caption has id 2. A group with nothing checked reports -1, so fill() has
// to check one button in each group. The group belongs to the box and is handed back through the
// reference.
QGroupBox* radioGroup(const QString& name, const QString& caption, const QStringList& items,
                      QButtonGroup*& group, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

QListWidget* checkList(const QString& name, const QStringList& items, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // Without the selectable flag a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the scroll bars off, rows beyond the height could not be reached, so the list is made
    // as tall as its items. Five rows of 20 pixels with a frame of 1 give 5 * 20 + 2 * 1 + 4 =
    // 106. The first row's height stands for the others, and the list must not be empty, as the
    // size hint would then be -1.
    list->setFixedHeight(list->sizeHintForRow(0) * static_cast<int>(items.size()) + 2 * list->frameWidth() +
                         4);
    return list;
}

void setChecked(QListWidget* list, int row, bool checked) {
    list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool isChecked(const QListWidget* list, int row) {
    return list->item(row)->checkState() == Qt::Checked;
}

// Locks a row against the user only: the check mark can still be set by code, which lets fill()
// show the value of a locked row.
void lockItem(QListWidget* list, int row, bool editable) {
    QListWidgetItem* item = list->item(row);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

// One caption for each main tab in the order of the enum, so the row number is also the tab
// number.
QStringList customTabCaptions() {
    QStringList captions;
    for (int t = 0; t < mainTabCount; ++t)
        captions << customTabCaption(static_cast<MainTab>(t));
    return captions;
}

// A picker made by the caller gets the same setup, which is how the expiry date can use the
// subclass below.
QDateEdit* datePicker(const QString& name, QWidget* parent, QDateEdit* picker = nullptr) {
    if (picker == nullptr)
        picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(shortDateFormat());
    return picker;
}

// The lowest date of the picker stands for no date and shows blank.
const QDate kNoDate{1900, 1, 1};

// A date picker that can be left blank: Delete or Backspace over the whole text clears it.
class OptionalDateEdit : public QDateEdit {
public:
    explicit OptionalDateEdit(QWidget* parent) : QDateEdit(parent) {
        setMinimumDate(kNoDate);
        // Qt shows this text in place of the minimum date. It is a space because an empty text
        // would switch the feature off.
        setSpecialValueText(QStringLiteral(" "));
    }
    // QDateEdit ignores an invalid date, so "no date" has to travel as the minimum: an invalid
    // date is stored as 1 January 1900 and comes back from optionalDate() as invalid.
    void setOptionalDate(const QDate& date) { setDate(date.isValid() ? date : kNoDate); }
    QDate optionalDate() const { return date() == kNoDate ? QDate() : date(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
        // Only an erase key over the fully selected text clears the date; in other cases the key
        // edits the part under the cursor as usual.
        if (erase && lineEdit()->selectedText() == lineEdit()->text()) {
            setDate(kNoDate);
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

// The cast is unchecked, so the picker must have been created as an OptionalDateEdit. That holds
// for m_dtpExpiry but not for m_dtpStart, which is a plain QDateEdit.
OptionalDateEdit* optionalDate(QDateEdit* picker) {
    return static_cast<OptionalDateEdit*>(picker);
}

} // namespace

OptionsDialog::OptionsDialog(const OptionsState& state, const ProgramOptions& programOptions, QWidget* parent)
    : QDialog(parent), m_initial(state), m_programOptions(programOptions) {
    setObjectName("TfrmOptions");
    setWindowTitle("VANTO Options");
    // Has to precede fill(), which uses the controls made here.
    build();
    fill(state);
}

void OptionsDialog::build() {
    auto* pages = new QTabWidget(this);
    pages->setObjectName("PageControlOptions");
    pages->setUsesScrollButtons(false);
    setMinimumWidth(680);
    buildScreenPage(pages);
    buildMeasuresPage(pages);
    buildDatesPage(pages);
    buildImpactsPage(pages);

    auto* btnReset = new QPushButton("Reset to Defaults", this);
    btnReset->setObjectName("btnReset");
    btnReset->setToolTip("Reset all options to default settings");
    auto* btnShowAll = new QPushButton("Show Everything", this);
    btnShowAll->setObjectName("btnShowAll");
    btnShowAll->setToolTip("Set options to show everything");
    auto* btnOkay = new QPushButton("Okay", this);
    btnOkay->setObjectName("btnOkay");
    // Enter presses this button unless another push button has the focus.
    btnOkay->setDefault(true);
    auto* btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReset);
    buttons->addWidget(btnShowAll);
    buttons->addStretch();
    buttons->addWidget(btnOkay);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    connect(btnReset, &QPushButton::clicked, this, &OptionsDialog::btnResetClick);
    connect(btnShowAll, &QPushButton::clicked, this, &OptionsDialog::btnShowAllClick);
    connect(btnOkay, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionsDialog::buildScreenPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabScreen");
    // The captions must stay in the order of the FontSize values, as those of the next group must
    // follow TabMode, since ids are cast straight to the enums.
    auto* fonts =
        radioGroup("rgFontSize", "Program Font Size ", {"Small", "Medium", "Large"}, m_fontSize, page);
    auto* tabs = radioGroup("rgShowTabs", "Show Program Tabs ", {"Standard", "All Tabs", "Custom Tabs"},
                            m_tabMode, page);
    m_clbCustomTabs = checkList("clbCustomTabs", customTabCaptions(), page);
    auto* left = new QVBoxLayout;
    left->addWidget(fonts);
    left->addWidget(tabs);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Custom Tabs Selection:", page));
    right->addWidget(m_clbCustomTabs);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    pages->addTab(page, "Screen ");
    // Sent for clicks only, not when code checks a button, so fill() calls
    // updateCustomListEnabled() itself.
    connect(m_tabMode, &QButtonGroup::idClicked, this, &OptionsDialog::updateCustomListEnabled);
}

void OptionsDialog::buildMeasuresPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabMeasureOptions");
    m_clbMeasureTypes =
        checkList("clbMeasureTypes",
                  {"Standard", "Component (used to create Cross-Measure weighted measures)",
                   "Basis (normalized measures used as the basis for scaled measure definitions)",
                   "Other (all other specifications)"},
                  page);
    // The first row is shown but cannot be changed by the user; its mark comes from the state
    // given to fill(), which leaves the lock in place.
    lockItem(m_clbMeasureTypes, 0, false);
    m_clbStatus = checkList("clbStatus",
                            {"Available (available for use in claims)",
                             "Proposed (not yet available for use in claims)",
                             "NotAvailable (not available for use in claims)",
                             "Other (not available for use in claims, temporary processing status)"},
                            page);
    m_clbPAs = checkList("clbPAs", {"PGE", "SCE", "SDG", "SCG", "Other"}, page);
    m_clbSources = checkList("clbSources", {"TARN", "Non-TARN"}, page);
    m_clbSources->setToolTip("Filter Measure and Cost records based on Source");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Include these Measure Types:", page));
    layout->addWidget(m_clbMeasureTypes);
    layout->addWidget(new QLabel("Include ex ante data with the following \"Status\":", page));
    layout->addWidget(m_clbStatus);
    auto* row = new QHBoxLayout;
    auto* pas = new QVBoxLayout;
    pas->addWidget(new QLabel("Include ex ante data specific to:", page));
    pas->addWidget(m_clbPAs);
    auto* sources = new QVBoxLayout;
    sources->addWidget(new QLabel("Include ex ante data Sources:", page));
    sources->addWidget(m_clbSources);
    sources->addStretch();
    row->addLayout(pas);
    row->addLayout(sources);
    layout->addLayout(row);
    // The doubled ampersand shows as one; a single one would be taken as a shortcut marker.
    pages->addTab(page, "Measures && Ex Ante data");
}

void OptionsDialog::buildDatesPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabDates");
    m_cbValidDates = new QCheckBox("  Show Ex Ante data valid for these dates :", page);
    m_cbValidDates->setObjectName("cbValidDates");
    m_cbValidDates->setToolTip("If not checked, records will not be filtered based on applicable dates");
    m_dtpStart = datePicker("dtpStart", page);
    // Must be an OptionalDateEdit, because fill() and state() cast it to that type.
    m_dtpExpiry = datePicker("dtpExpiry", page, new OptionalDateEdit(page));
    m_dtpExpiry->setToolTip("Leave blank if there is no end date");
    m_cbValidThru =
        new QCheckBox("  Require that the ex ante data are valid for entire specified period", page);
    m_cbValidThru->setObjectName("cbValidThru");
    m_cbValidThru->setToolTip("If not checked, Measures and Implementations not valid for the entire "
                              "specified period will be included");
    auto* form = new QFormLayout;
    form->addRow("Start Date: ", m_dtpStart);
    form->addRow("    Expiry Date: ", m_dtpExpiry);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_cbValidDates);
    layout->addLayout(form);
    layout->addWidget(m_cbValidThru);
    layout->addStretch();
    pages->addTab(page, "Start && Expiry Dates");
    connect(m_cbValidDates, &QCheckBox::toggled, m_dtpStart, &QWidget::setEnabled);
    connect(m_cbValidDates, &QCheckBox::toggled, m_dtpExpiry, &QWidget::setEnabled);
}

void OptionsDialog::buildImpactsPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabImpactOptions");
    auto* vintages = radioGroup("rgVintages", "Building Vintages ",
                                {"New && Existing", "All Building Vintages"}, m_vintages, page);
    m_rgHVAC = radioGroup("rgHVAC", "Building HVAC Types ",
                          {"Weighted (or single) HVAC Type", "All HVAC Types"}, m_hvac, page);
    // Hidden but still filled and read, so the HVAC choice passes through the dialog without being
    // lost. The group must stay for that reason.
    m_rgHVAC->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(vintages);
    layout->addWidget(m_rgHVAC);
    layout->addStretch();
    pages->addTab(page, "Energy Impacts ");
}

void OptionsDialog::fill(const OptionsState& s) {
    m_fontSize->button(static_cast<int>(s.fontSize))->setChecked(true);
    m_tabMode->button(static_cast<int>(s.tabMode))->setChecked(true);
    // Works on a copy because the state is read-only here. The fixed tabs are forced before
    // display, so the list shows the same flags that state() will return for them.
    CustomTabs custom = s.customTabs;
    custom.forceFixed();
    for (int t = 0; t < mainTabCount; ++t) {
        setChecked(m_clbCustomTabs, t, custom.flags[t]);
        // Which tabs the user may change depends on the program options, so the lock is set again
        // for each row on each fill.
        lockItem(m_clbCustomTabs, t, customTabEditable(static_cast<MainTab>(t), m_programOptions));
    }
    updateCustomListEnabled();
    const SelectionOptions& o = s.selection;
    // The arrays follow the row order of the lists: index 1 is Component in the first, Proposed in
    // the second and SCE in the third. The first two have four rows and share a loop, the third
    // has five.
    const bool types[] = {o.standard, o.component, o.basis, o.measTypeOther};
    const bool statuses[] = {o.available, o.proposed, o.notAvailable, o.statusOther};
    const bool pas[] = {o.pge, o.sce, o.sdg, o.scg, o.paOther};
    for (int i = 0; i < 4; ++i) {
        setChecked(m_clbMeasureTypes, i, types[i]);
        setChecked(m_clbStatus, i, statuses[i]);
    }
    for (int i = 0; i < 5; ++i)
        setChecked(m_clbPAs, i, pas[i]);
    setChecked(m_clbSources, 0, o.srcTARN);
    setChecked(m_clbSources, 1, o.srcNonTARN);
    m_cbValidDates->setChecked(o.validDates);
    // Set directly because toggled is sent only on a change. A new check box is already off, so
    // filling it with false sends no signal and the pickers would stay enabled.
    m_dtpStart->setEnabled(o.validDates);
    m_dtpExpiry->setEnabled(o.validDates);
    m_dtpStart->setDate(o.startDate);
    // An invalid end date means no end and leaves the picker blank.
    optionalDate(m_dtpExpiry)->setOptionalDate(o.endDate);
    m_cbValidThru->setChecked(o.validThru);
    m_vintages->button(o.allVintages ? 1 : 0)->setChecked(true);
    m_hvac->button(o.allHVAC ? 1 : 0)->setChecked(true);
}

void OptionsDialog::updateCustomListEnabled() {
    // A disabled list keeps its marks, so the custom selection survives a switch to Standard or
    // All Tabs and is still returned by state().
    m_clbCustomTabs->setEnabled(m_tabMode->checkedId() == static_cast<int>(TabMode::Custom));
}

OptionsState OptionsDialog::state() const {
    // Starting from the initial state keeps what no control shows, such as the showEverything
    // flag.
    OptionsState s = m_initial;
    s.fontSize = static_cast<FontSize>(m_fontSize->checkedId());
    s.tabMode = static_cast<TabMode>(m_tabMode->checkedId());
    for (int t = 0; t < mainTabCount; ++t)
        s.customTabs.flags[t] = isChecked(m_clbCustomTabs, t);
    // Applied on reading as well, so the fixed tabs hold their forced flags whatever the list
    // shows.
    s.customTabs.forceFixed();
    SelectionOptions& o = s.selection;
    o.standard = isChecked(m_clbMeasureTypes, 0);
    o.component = isChecked(m_clbMeasureTypes, 1);
    o.basis = isChecked(m_clbMeasureTypes, 2);
    o.measTypeOther = isChecked(m_clbMeasureTypes, 3);
    o.available = isChecked(m_clbStatus, 0);
    o.proposed = isChecked(m_clbStatus, 1);
    o.notAvailable = isChecked(m_clbStatus, 2);
    o.statusOther = isChecked(m_clbStatus, 3);
    o.pge = isChecked(m_clbPAs, 0);
    o.sce = isChecked(m_clbPAs, 1);
    o.sdg = isChecked(m_clbPAs, 2);
    o.scg = isChecked(m_clbPAs, 3);
    o.paOther = isChecked(m_clbPAs, 4);
    // Has to follow the five flags above, so that it works on the values just read and not on
    // those of the initial state.
    o.recomputeAllPAs();
    o.srcTARN = isChecked(m_clbSources, 0);
    o.srcNonTARN = isChecked(m_clbSources, 1);
    o.validDates = m_cbValidDates->isChecked();
    o.startDate = m_dtpStart->date();
    // A blank picker gives an invalid date, the same form in which fill() accepts "no end date".
    o.endDate = optionalDate(m_dtpExpiry)->optionalDate();
    o.validThru = m_cbValidThru->isChecked();
    o.allVintages = m_vintages->checkedId() == 1;
    o.allHVAC = m_hvac->checkedId() == 1;
    return s;
}

void OptionsDialog::btnResetClick() {
    OptionsState s = state();
    resetOptionsToDefaults(s);
    // No control holds this flag and state() takes it from m_initial, so a change to s alone would
    // be gone at the next call. Any other field without a control that a button changes needs the
    // same step.
    m_initial.selection.showEverything = false;
    fill(s);
}

// The result tells a direct caller whether the user agreed; the button's signal ignores it. Any
// answer but Yes leaves the controls untouched.
bool OptionsDialog::btnShowAllClick() {
    if (prompter().message(showEverythingQuestion, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    OptionsState s = state();
    setShowEverything(s);
    // Kept in the initial state for the same reason as in the reset: after a Yes, the next state()
    // returns the flag as true although no control shows it.
    m_initial.selection.showEverything = true;
    fill(s);
    return true;
}

} // namespace vanto
