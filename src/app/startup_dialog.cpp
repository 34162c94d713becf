#include "app/startup_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent, bool checked = true) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QDateEdit* datePicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(shortDateFormat());
    return picker;
}

// Captions as stored: a doubled ampersand shows as one.
const std::array<const char*, 5> vintageNames{"cbTARN2011", "cbTARN2015", "cbTARN2016", "cbTARN2017",
                                              "cbTARN2018"};
const std::array<const char*, 5> vintageCaptions{" TARN2011/14", "  TARN2015", "  TARN2016", "  TARN2017",
                                                 "  TARN2018"};
const std::array<const char*, 5> vintageRanges{"1/1/2013 - 12/31/2014", "1/1/2015 - 12/31/2015",
                                               "1/1/2016 - 12/31/2016", "1/1/2017 - 12/31/2017",
                                               "1/1/2018 (no expiry)"};

} // namespace

StartupDialog::StartupDialog(const SelectionOptions& loaded, QWidget* parent) : QDialog(parent) {
    setObjectName("TfrmStartUp");
    setWindowTitle("VANTO Start-up Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    build();
    fill(loaded);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void StartupDialog::build() {
    auto* heading = new QLabel("Select the Ex Ante data to access during this session:", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    cbOfficial_ = checkBox("cbOfficial", " Official Ex Ante database", this);
    cbBest_ = checkBox("cbBest", " Preliminary Ex Ante Review database", this, false);
    auto* dbBox = new QGroupBox(this);
    auto* dbLayout = new QVBoxLayout(dbBox);
    dbLayout->addWidget(cbOfficial_);
    dbLayout->addWidget(cbBest_);

    dtpStart_ = datePicker("DtpStart", this);
    dtpStart_->setDateRange(QDate(2013, 1, 1), QDate(2020, 1, 1));
    dtpExpiry_ = datePicker("DtpExpiry", this);
    dtpExpiry_->setMinimumDate(QDate(2014, 1, 31));
    auto* periodBox = new QGroupBox(this);
    auto* periodLayout = new QGridLayout(periodBox);
    periodLayout->addWidget(new QLabel("Period begins:", periodBox), 0, 0);
    periodLayout->addWidget(dtpStart_, 0, 1);
    periodLayout->addWidget(new QLabel("Period end:", periodBox), 1, 0);
    periodLayout->addWidget(dtpExpiry_, 1, 1);

    auto* vintageBox = new QGroupBox("Select the period based on TARN versions:", this);
    auto* vintageLayout = new QGridLayout(vintageBox);
    for (int i = 0; i < 5; ++i) {
        vintageBoxes_[i] = checkBox(vintageNames[i], vintageCaptions[i], vintageBox);
        vintageLabels_[i] = new QLabel(vintageRanges[i], vintageBox);
        vintageLabels_[i]->setObjectName(QString(vintageNames[i]).replace("cb", "lbl"));
        vintageLayout->addWidget(vintageBoxes_[i], i, 0);
        vintageLayout->addWidget(vintageLabels_[i], i, 1);
        connect(vintageBoxes_[i], &QCheckBox::clicked, this, [this, i] { vintageClicked(i); });
    }

    cbProposed_ = checkBox("cbProposed", "  Proposed Data", this, false);
    cbProposed_->setToolTip("Include data not yet available for Claims");
    cbProposed_->setEnabled(false);
    cbNonTARN_ = checkBox("cbNonTARN", "  Non-TARN Ex Ante Data", this);
    cbNonTARN_->setToolTip("Include PA ex ante data (TARN data is always included)");
    panPAs_ = new QWidget(this);
    panPAs_->setObjectName("panPAs");
    panPAs_->setToolTip("Include Non-TARN data for these PAs");
    cbPGE_ = checkBox("cbPGE", "  PG&&E", panPAs_);
    cbSCE_ = checkBox("cbSCE", "  SCE", panPAs_);
    cbSCG_ = checkBox("cbSCG", "  SoCalGas", panPAs_);
    cbSDG_ = checkBox("cbSDG", "  SDG&&E", panPAs_);
    cbOther_ = checkBox("cbOther", "  Other PAs", panPAs_);
    auto* paLayout = new QVBoxLayout(panPAs_);
    paLayout->setContentsMargins(16, 0, 0, 0);
    for (QCheckBox* b : {cbPGE_, cbSCE_, cbSCG_, cbSDG_, cbOther_})
        paLayout->addWidget(b);
    auto* dataBox = new QGroupBox(this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    dataLayout->addWidget(cbProposed_);
    dataLayout->addWidget(cbNonTARN_);
    dataLayout->addWidget(panPAs_);

    cbIgnorePrefs_ = checkBox("cbIgnorePrefs", "Don't use saved table preferences", this, false);
    auto* btnSave = new QPushButton("Okay", this);
    btnSave->setObjectName("btnSave");
    btnSave->setDefault(true);
    auto* btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(dbBox);
    left->addWidget(periodBox);
    left->addWidget(vintageBox);
    columns->addLayout(left);
    columns->addWidget(dataBox, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbIgnorePrefs_);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(cbOfficial_, &QCheckBox::clicked, this, [this](bool checked) {
        databases_.setOfficial(checked);
        showDatabases();
    });
    connect(cbBest_, &QCheckBox::clicked, this, [this](bool checked) {
        databases_.setPreliminary(checked);
        showDatabases();
    });
    connect(cbNonTARN_, &QCheckBox::toggled, panPAs_, &QWidget::setVisible);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void StartupDialog::fill(const SelectionOptions& loaded) {
    const VintageFill fill = fillVintageBoxes({loaded.startDate, loaded.endDate});
    vintages_ = fill.boxes;
    showVintages(vintages_);
    setPeriod(fill.period);
    cbNonTARN_->setChecked(loaded.srcNonTARN);
    panPAs_->setVisible(loaded.srcNonTARN);
    cbPGE_->setChecked(loaded.pge);
    cbSCE_->setChecked(loaded.sce);
    cbSCG_->setChecked(loaded.scg);
    cbSDG_->setChecked(loaded.sdg);
    cbOther_->setChecked(loaded.paOther);
    showDatabases();
}

void StartupDialog::vintageClicked(int index) {
    // The check box has already toggled itself; the rule works from the state before the click.
    vintages_.checked[index] = !vintageBoxes_[index]->isChecked();
    if (const auto period = clickVintageBox(vintages_, index))
        setPeriod(*period);
    showVintages(vintages_);
}

void StartupDialog::showVintages(const VintageBoxes& boxes) {
    for (int i = 0; i < 5; ++i) {
        vintageBoxes_[i]->setChecked(boxes.checked[i]);
        vintageBoxes_[i]->setEnabled(boxes.enabled[i]);
        vintageLabels_[i]->setEnabled(boxes.enabled[i]);
    }
}

void StartupDialog::showDatabases() {
    cbOfficial_->setChecked(databases_.official);
    cbBest_->setChecked(databases_.preliminary);
    cbProposed_->setChecked(databases_.proposed);
}

void StartupDialog::setPeriod(const Period& period) {
    dtpStart_->setDate(period.start);
    dtpExpiry_->setDate(period.end);
}

StartupChoices StartupDialog::choices() const {
    StartupChoices c;
    c.period = {dtpStart_->date(), dtpExpiry_->date()};
    c.preliminary = cbBest_->isChecked();
    c.proposed = cbProposed_->isChecked();
    c.nonTARN = cbNonTARN_->isChecked();
    c.pge = cbPGE_->isChecked();
    c.sce = cbSCE_->isChecked();
    c.scg = cbSCG_->isChecked();
    c.sdg = cbSDG_->isChecked();
    c.paOther = cbOther_->isChecked();
    c.ignorePrefs = cbIgnorePrefs_->isChecked();
    return c;
}

} // namespace vanto
