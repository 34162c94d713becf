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
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

void lockItem(QListWidget* list, int row, bool editable) {
    QListWidgetItem* item = list->item(row);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

QStringList customTabCaptions() {
    QStringList captions;
    for (int t = 0; t < mainTabCount; ++t)
        captions << customTabCaption(static_cast<MainTab>(t));
    return captions;
}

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
        setSpecialValueText(QStringLiteral(" "));
    }
    void setOptionalDate(const QDate& date) { setDate(date.isValid() ? date : kNoDate); }
    QDate optionalDate() const { return date() == kNoDate ? QDate() : date(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
        if (erase && lineEdit()->selectedText() == lineEdit()->text()) {
            setDate(kNoDate);
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
};

OptionalDateEdit* optionalDate(QDateEdit* picker) {
    return static_cast<OptionalDateEdit*>(picker);
}

} // namespace

OptionsDialog::OptionsDialog(const OptionsState& state, const ProgramOptions& programOptions, QWidget* parent)
    : QDialog(parent), initial_(state), programOptions_(programOptions) {
    setObjectName("TfrmOptions");
    setWindowTitle("VANTO Options");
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
    auto* fonts =
        radioGroup("rgFontSize", "Program Font Size ", {"Small", "Medium", "Large"}, fontSize_, page);
    auto* tabs = radioGroup("rgShowTabs", "Show Program Tabs ", {"Standard", "All Tabs", "Custom Tabs"},
                            tabMode_, page);
    clbCustomTabs_ = checkList("clbCustomTabs", customTabCaptions(), page);
    auto* left = new QVBoxLayout;
    left->addWidget(fonts);
    left->addWidget(tabs);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Custom Tabs Selection:", page));
    right->addWidget(clbCustomTabs_);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addLayout(right);
    pages->addTab(page, "Screen ");
    connect(tabMode_, &QButtonGroup::idClicked, this, &OptionsDialog::updateCustomListEnabled);
}

void OptionsDialog::buildMeasuresPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabMeasureOptions");
    clbMeasureTypes_ =
        checkList("clbMeasureTypes",
                  {"Standard", "Component (used to create Cross-Measure weighted measures)",
                   "Basis (normalized measures used as the basis for scaled measure definitions)",
                   "Other (all other specifications)"},
                  page);
    lockItem(clbMeasureTypes_, 0, false);
    clbStatus_ = checkList("clbStatus",
                           {"Available (available for use in claims)",
                            "Proposed (not yet available for use in claims)",
                            "NotAvailable (not available for use in claims)",
                            "Other (not available for use in claims, temporary processing status)"},
                           page);
    clbPAs_ = checkList("clbPAs", {"PGE", "SCE", "SDG", "SCG", "Other"}, page);
    clbSources_ = checkList("clbSources", {"TARN", "Non-TARN"}, page);
    clbSources_->setToolTip("Filter Measure and Cost records based on Source");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Include these Measure Types:", page));
    layout->addWidget(clbMeasureTypes_);
    layout->addWidget(new QLabel("Include ex ante data with the following \"Status\":", page));
    layout->addWidget(clbStatus_);
    auto* row = new QHBoxLayout;
    auto* pas = new QVBoxLayout;
    pas->addWidget(new QLabel("Include ex ante data specific to:", page));
    pas->addWidget(clbPAs_);
    auto* sources = new QVBoxLayout;
    sources->addWidget(new QLabel("Include ex ante data Sources:", page));
    sources->addWidget(clbSources_);
    sources->addStretch();
    row->addLayout(pas);
    row->addLayout(sources);
    layout->addLayout(row);
    pages->addTab(page, "Measures && Ex Ante data");
}

void OptionsDialog::buildDatesPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabDates");
    cbValidDates_ = new QCheckBox("  Show Ex Ante data valid for these dates :", page);
    cbValidDates_->setObjectName("cbValidDates");
    cbValidDates_->setToolTip("If not checked, records will not be filtered based on applicable dates");
    dtpStart_ = datePicker("dtpStart", page);
    dtpExpiry_ = datePicker("dtpExpiry", page, new OptionalDateEdit(page));
    dtpExpiry_->setToolTip("Leave blank if there is no end date");
    cbValidThru_ =
        new QCheckBox("  Require that the ex ante data are valid for entire specified period", page);
    cbValidThru_->setObjectName("cbValidThru");
    cbValidThru_->setToolTip("If not checked, Measures and Implementations not valid for the entire "
                             "specified period will be included");
    auto* form = new QFormLayout;
    form->addRow("Start Date: ", dtpStart_);
    form->addRow("    Expiry Date: ", dtpExpiry_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbValidDates_);
    layout->addLayout(form);
    layout->addWidget(cbValidThru_);
    layout->addStretch();
    pages->addTab(page, "Start && Expiry Dates");
    connect(cbValidDates_, &QCheckBox::toggled, dtpStart_, &QWidget::setEnabled);
    connect(cbValidDates_, &QCheckBox::toggled, dtpExpiry_, &QWidget::setEnabled);
}

void OptionsDialog::buildImpactsPage(QTabWidget* pages) {
    auto* page = new QWidget(pages);
    page->setObjectName("TabImpactOptions");
    auto* vintages = radioGroup("rgVintages", "Building Vintages ",
                                {"New && Existing", "All Building Vintages"}, vintages_, page);
    rgHVAC_ = radioGroup("rgHVAC", "Building HVAC Types ",
                         {"Weighted (or single) HVAC Type", "All HVAC Types"}, hvac_, page);
    rgHVAC_->hide();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(vintages);
    layout->addWidget(rgHVAC_);
    layout->addStretch();
    pages->addTab(page, "Energy Impacts ");
}

void OptionsDialog::fill(const OptionsState& s) {
    fontSize_->button(static_cast<int>(s.fontSize))->setChecked(true);
    tabMode_->button(static_cast<int>(s.tabMode))->setChecked(true);
    CustomTabs custom = s.customTabs;
    custom.forceFixed();
    for (int t = 0; t < mainTabCount; ++t) {
        setChecked(clbCustomTabs_, t, custom.flags[t]);
        lockItem(clbCustomTabs_, t, customTabEditable(static_cast<MainTab>(t), programOptions_));
    }
    updateCustomListEnabled();
    const SelectionOptions& o = s.selection;
    const bool types[] = {o.standard, o.component, o.basis, o.measTypeOther};
    const bool statuses[] = {o.available, o.proposed, o.notAvailable, o.statusOther};
    const bool pas[] = {o.pge, o.sce, o.sdg, o.scg, o.paOther};
    for (int i = 0; i < 4; ++i) {
        setChecked(clbMeasureTypes_, i, types[i]);
        setChecked(clbStatus_, i, statuses[i]);
    }
    for (int i = 0; i < 5; ++i)
        setChecked(clbPAs_, i, pas[i]);
    setChecked(clbSources_, 0, o.srcTARN);
    setChecked(clbSources_, 1, o.srcNonTARN);
    cbValidDates_->setChecked(o.validDates);
    dtpStart_->setEnabled(o.validDates);
    dtpExpiry_->setEnabled(o.validDates);
    dtpStart_->setDate(o.startDate);
    optionalDate(dtpExpiry_)->setOptionalDate(o.endDate);
    cbValidThru_->setChecked(o.validThru);
    vintages_->button(o.allVintages ? 1 : 0)->setChecked(true);
    hvac_->button(o.allHVAC ? 1 : 0)->setChecked(true);
}

void OptionsDialog::updateCustomListEnabled() {
    clbCustomTabs_->setEnabled(tabMode_->checkedId() == static_cast<int>(TabMode::Custom));
}

OptionsState OptionsDialog::state() const {
    OptionsState s = initial_;
    s.fontSize = static_cast<FontSize>(fontSize_->checkedId());
    s.tabMode = static_cast<TabMode>(tabMode_->checkedId());
    for (int t = 0; t < mainTabCount; ++t)
        s.customTabs.flags[t] = isChecked(clbCustomTabs_, t);
    s.customTabs.forceFixed();
    SelectionOptions& o = s.selection;
    o.standard = isChecked(clbMeasureTypes_, 0);
    o.component = isChecked(clbMeasureTypes_, 1);
    o.basis = isChecked(clbMeasureTypes_, 2);
    o.measTypeOther = isChecked(clbMeasureTypes_, 3);
    o.available = isChecked(clbStatus_, 0);
    o.proposed = isChecked(clbStatus_, 1);
    o.notAvailable = isChecked(clbStatus_, 2);
    o.statusOther = isChecked(clbStatus_, 3);
    o.pge = isChecked(clbPAs_, 0);
    o.sce = isChecked(clbPAs_, 1);
    o.sdg = isChecked(clbPAs_, 2);
    o.scg = isChecked(clbPAs_, 3);
    o.paOther = isChecked(clbPAs_, 4);
    o.recomputeAllPAs();
    o.srcTARN = isChecked(clbSources_, 0);
    o.srcNonTARN = isChecked(clbSources_, 1);
    o.validDates = cbValidDates_->isChecked();
    o.startDate = dtpStart_->date();
    o.endDate = optionalDate(dtpExpiry_)->optionalDate();
    o.validThru = cbValidThru_->isChecked();
    o.allVintages = vintages_->checkedId() == 1;
    o.allHVAC = hvac_->checkedId() == 1;
    return s;
}

void OptionsDialog::btnResetClick() {
    OptionsState s = state();
    resetOptionsToDefaults(s);
    initial_.selection.showEverything = false;
    fill(s);
}

bool OptionsDialog::btnShowAllClick() {
    if (prompter().message(showEverythingQuestion, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    OptionsState s = state();
    setShowEverything(s);
    initial_.selection.showEverything = true;
    fill(s);
    return true;
}

} // namespace vanto
