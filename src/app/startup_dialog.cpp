/*
 * Lets the user choose databases, a period and data sources before the session connects. The
 * constructor creates the widgets and then fills them from the loaded options. Two groups of check
 * boxes have their state kept outside the widgets, in m_vintages and m_databases: a click goes
 * through their rules first, and the resulting state is written back to the boxes. choices() reads
 * the widgets themselves, so what the dialog shows is what the caller gets.
 */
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
// Text for the labels beside the boxes. The dates put into the pickers come from fillVintageBoxes
// and clickVintageBox, so a change here alone does not change a period.
const std::array<const char*, 5> vintageRanges{"1/1/2013 - 12/31/2014", "1/1/2015 - 12/31/2015",
                                               "1/1/2016 - 12/31/2016", "1/1/2017 - 12/31/2017",
                                               "1/1/2018 (no expiry)"};

} // namespace

StartupDialog::StartupDialog(const SelectionOptions& loaded, QWidget* parent) : QDialog(parent) {
    setObjectName("TfrmStartUp");
    setWindowTitle("VANTO Start-up Options");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // build comes first because fill writes to the widgets it creates, and the layout used below
    // exists only after it.
    build();
    fill(loaded);
    // The dialog keeps to its layout's size hint, so it shrinks or grows by itself when the panel
    // of PAs is hidden or shown.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void StartupDialog::build() {
    auto* heading = new QLabel("Select the Ex Ante data to access during this session:", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    m_cbOfficial = checkBox("cbOfficial", " Official Ex Ante database", this);
    m_cbBest = checkBox("cbBest", " Preliminary Ex Ante Review database", this, false);
    auto* dbBox = new QGroupBox(this);
    auto* dbLayout = new QVBoxLayout(dbBox);
    dbLayout->addWidget(m_cbOfficial);
    dbLayout->addWidget(m_cbBest);

    m_dtpStart = datePicker("DtpStart", this);
    // The picker pulls a date outside this range to the nearer bound. A loaded start of 1 June
    // 2012 is shown, and returned by choices(), as 1 January 2013.
    m_dtpStart->setDateRange(QDate(2013, 1, 1), QDate(2020, 1, 1));
    m_dtpExpiry = datePicker("DtpExpiry", this);
    m_dtpExpiry->setMinimumDate(QDate(2014, 1, 31));
    auto* periodBox = new QGroupBox(this);
    auto* periodLayout = new QGridLayout(periodBox);
    periodLayout->addWidget(new QLabel("Period begins:", periodBox), 0, 0);
    periodLayout->addWidget(m_dtpStart, 0, 1);
    periodLayout->addWidget(new QLabel("Period end:", periodBox), 1, 0);
    periodLayout->addWidget(m_dtpExpiry, 1, 1);

    auto* vintageBox = new QGroupBox("Select the period based on TARN versions:", this);
    auto* vintageLayout = new QGridLayout(vintageBox);
    // One index ties together name, caption, range, box and label. Another vintage needs an entry
    // in the three tables, larger member arrays, and a new count both here and in showVintages.
    for (int i = 0; i < 5; ++i) {
        m_vintageBoxes[i] = checkBox(vintageNames[i], vintageCaptions[i], vintageBox);
        m_vintageLabels[i] = new QLabel(vintageRanges[i], vintageBox);
        // Gives the label the name of its box with another prefix: cbTARN2015 becomes lblTARN2015.
        m_vintageLabels[i]->setObjectName(QString(vintageNames[i]).replace("cb", "lbl"));
        vintageLayout->addWidget(m_vintageBoxes[i], i, 0);
        vintageLayout->addWidget(m_vintageLabels[i], i, 1);
        // clicked is emitted for the user's clicks but not for setChecked, so showVintages can set
        // the boxes without coming back here.
        connect(m_vintageBoxes[i], &QCheckBox::clicked, this, [this, i] { vintageClicked(i); });
    }

    m_cbProposed = checkBox("cbProposed", "  Proposed Data", this, false);
    m_cbProposed->setToolTip("Include data not yet available for Claims");
    // The user cannot change this box; showDatabases sets it from m_databases.
    m_cbProposed->setEnabled(false);
    m_cbNonTARN = checkBox("cbNonTARN", "  Non-TARN Ex Ante Data", this);
    m_cbNonTARN->setToolTip("Include PA ex ante data (TARN data is always included)");
    m_panPAs = new QWidget(this);
    m_panPAs->setObjectName("panPAs");
    m_panPAs->setToolTip("Include Non-TARN data for these PAs");
    m_cbPGE = checkBox("cbPGE", "  PG&&E", m_panPAs);
    m_cbSCE = checkBox("cbSCE", "  SCE", m_panPAs);
    m_cbSCG = checkBox("cbSCG", "  SoCalGas", m_panPAs);
    m_cbSDG = checkBox("cbSDG", "  SDG&&E", m_panPAs);
    m_cbOther = checkBox("cbOther", "  Other PAs", m_panPAs);
    auto* paLayout = new QVBoxLayout(m_panPAs);
    paLayout->setContentsMargins(16, 0, 0, 0);
    for (QCheckBox* b : {m_cbPGE, m_cbSCE, m_cbSCG, m_cbSDG, m_cbOther})
        paLayout->addWidget(b);
    auto* dataBox = new QGroupBox(this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    dataLayout->addWidget(m_cbProposed);
    dataLayout->addWidget(m_cbNonTARN);
    dataLayout->addWidget(m_panPAs);

    // fill does not touch this box, so it starts clear whatever options were loaded.
    m_cbIgnorePrefs = checkBox("cbIgnorePrefs", "Don't use saved table preferences", this, false);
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
    buttons->addWidget(m_cbIgnorePrefs);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // The click is handed to m_databases, and showDatabases then overwrites the boxes with the
    // outcome. A box can therefore end in a state other than the one the click gave it.
    connect(m_cbOfficial, &QCheckBox::clicked, this, [this](bool checked) {
        m_databases.setOfficial(checked);
        showDatabases();
    });
    connect(m_cbBest, &QCheckBox::clicked, this, [this](bool checked) {
        m_databases.setPreliminary(checked);
        showDatabases();
    });
    // toggled, unlike clicked, is also emitted when the program changes the box, so the panel
    // follows fill as well as the user.
    connect(m_cbNonTARN, &QCheckBox::toggled, m_panPAs, &QWidget::setVisible);
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Brings the widgets to the loaded options. The database boxes take nothing from them: they show
// the initial state of m_databases.
void StartupDialog::fill(const SelectionOptions& loaded) {
    // The loaded dates decide both which vintage boxes are checked and enabled and which period
    // the pickers show, so the two start out from one result.
    const VintageFill fill = fillVintageBoxes({loaded.startDate, loaded.endDate});
    m_vintages = fill.boxes;
    showVintages(m_vintages);
    setPeriod(fill.period);
    m_cbNonTARN->setChecked(loaded.srcNonTARN);
    // Set directly because toggled is emitted only on a change: the box is built checked, so
    // loading a checked state emits nothing.
    m_panPAs->setVisible(loaded.srcNonTARN);
    m_cbPGE->setChecked(loaded.pge);
    m_cbSCE->setChecked(loaded.sce);
    m_cbSCG->setChecked(loaded.scg);
    m_cbSDG->setChecked(loaded.sdg);
    m_cbOther->setChecked(loaded.paOther);
    showDatabases();
}

// Applies the vintage rule to a click and shows its result on the boxes and, when there is one, in
// the pickers.
void StartupDialog::vintageClicked(int index) {
    // The check box has already toggled itself; the rule works from the state before the click.
    m_vintages.checked[index] = !m_vintageBoxes[index]->isChecked();
    // Without a period from the rule the pickers keep their dates. The boxes are refreshed either
    // way, since the click has already changed one of them on screen.
    if (const auto period = clickVintageBox(m_vintages, index))
        setPeriod(*period);
    showVintages(m_vintages);
}

void StartupDialog::showVintages(const VintageBoxes& boxes) {
    for (int i = 0; i < 5; ++i) {
        m_vintageBoxes[i]->setChecked(boxes.checked[i]);
        m_vintageBoxes[i]->setEnabled(boxes.enabled[i]);
        m_vintageLabels[i]->setEnabled(boxes.enabled[i]);
    }
}

void StartupDialog::showDatabases() {
    m_cbOfficial->setChecked(m_databases.official);
    m_cbBest->setChecked(m_databases.preliminary);
    m_cbProposed->setChecked(m_databases.proposed);
}

void StartupDialog::setPeriod(const Period& period) {
    m_dtpStart->setDate(period.start);
    m_dtpExpiry->setDate(period.end);
}

// The period is taken from the pickers, not from the vintage boxes, so dates edited by hand count.
// The PA boxes are reported as they stand even when Non-TARN data is off and their panel is
// hidden, so a reader of the result has to look at nonTARN too.
StartupChoices StartupDialog::choices() const {
    StartupChoices c;
    c.period = {m_dtpStart->date(), m_dtpExpiry->date()};
    c.preliminary = m_cbBest->isChecked();
    c.proposed = m_cbProposed->isChecked();
    c.nonTARN = m_cbNonTARN->isChecked();
    c.pge = m_cbPGE->isChecked();
    c.sce = m_cbSCE->isChecked();
    c.scg = m_cbSCG->isChecked();
    c.sdg = m_cbSDG->isChecked();
    c.paOther = m_cbOther->isChecked();
    c.ignorePrefs = m_cbIgnorePrefs->isChecked();
    return c;
}

} // namespace vanto
