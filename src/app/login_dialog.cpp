#include "app/login_dialog.h"

#include "db/error_message.h"
#include "model/prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

LoginDialog::LoginDialog(const LoginDialogValues& values, QWidget* parent)
    : QDialog(parent), initial_(values) {
    setObjectName("TServerDiag");
    setWindowTitle("Log-in Information");
    build();
    fill(values);
}

void LoginDialog::build() {
    ledUserName_ = named(new QLineEdit(this), "ledUserName");
    ledPassWord_ = named(new QLineEdit(this), "ledPassWord");
    ledPassWord_->setEchoMode(QLineEdit::Password);
    cbServer_ = named(new QComboBox(this), "cbServer");
    ledServer_ = named(new QLineEdit(this), "ledServer");
    ledServer_->hide();
    ledPort_ = named(new QSpinBox(this), "ledPort");
    ledPort_->setRange(1, 65535);
    ledPort_->setEnabled(false);
    ledDatabase_ = named(new QLineEdit(this), "ledDatabase");

    rgProtocol_ = named(new QGroupBox("Connection Protocol", this), "rgProtocol");
    rgProtocol_->setToolTip("PostgresQL connection protocol");
    auto* protocol2 = new QRadioButton("2.0 ", rgProtocol_);
    protocol3_ = new QRadioButton("3.0 ", rgProtocol_);
    auto* protocolLayout = new QHBoxLayout(rgProtocol_);
    protocolLayout->addWidget(protocol2);
    protocolLayout->addWidget(protocol3_);
    rgProtocol_->setEnabled(false);

    cbReqSSL_ = named(new QCheckBox(" Require SSL connection", this), "cbReqSSL");
    cbRememberPW_ = named(new QCheckBox("Remember password", this), "cbRememberPW");
    btnOkay_ = named(new QPushButton("Okay", this), "btnOkay");
    btnCancel_ = named(new QPushButton("Cancel", this), "btnCancel");
    btnSetDef_ = named(new QPushButton("defaults", this), "btnSetDef");
    btnSetDef_->setToolTip("restore default connection settings");
    image1_ = named(new QToolButton(this), "Image1");
    image1_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    image1_->setIconSize(QSize(32, 32));
    image1_->setAutoRaise(true);

    auto* form = new QFormLayout;
    form->addRow("User Name", ledUserName_);
    form->addRow("Password", ledPassWord_);
    form->addRow("Server:", cbServer_);
    form->addRow("Port", ledPort_);
    form->addRow("Database", ledDatabase_);
    auto* checks = new QVBoxLayout;
    checks->addWidget(cbReqSSL_);
    checks->addWidget(cbRememberPW_);
    auto* middle = new QHBoxLayout;
    middle->addWidget(rgProtocol_);
    middle->addLayout(checks);
    middle->addWidget(image1_, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSetDef_);
    buttons->addStretch();
    buttons->addWidget(btnOkay_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    btnOkay_->setDefault(true);
    connect(btnOkay_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSetDef_, &QPushButton::clicked, this, &LoginDialog::btnSetDefClick);
    connect(image1_, &QToolButton::clicked, this, &LoginDialog::Image1Click);
}

void LoginDialog::fill(const LoginDialogValues& v) {
    ledUserName_->setText(v.user);
    ledPassWord_->setText(v.password);
    cbServer_->addItems(v.serverLabels);
    cbServer_->setCurrentIndex(v.hostIndex);
    ledPort_->setValue(v.port);
    ledDatabase_->setText(v.database);
    protocol3_->setChecked(true);
    cbReqSSL_->setChecked(v.requireSSL);
    cbRememberPW_->setChecked(v.rememberPassword);
}

LoginDialogValues LoginDialog::values() const {
    LoginDialogValues v = initial_;
    v.user = ledUserName_->text();
    v.password = ledPassWord_->text();
    v.hostIndex = cbServer_->currentIndex();
    v.database = ledDatabase_->text();
    v.requireSSL = cbReqSSL_->isChecked();
    v.rememberPassword = cbRememberPW_->isChecked();
    return v;
}

void LoginDialog::btnSetDefClick() {
    ledUserName_->setText(initial_.defaultUser);
    ledPassWord_->setText(initial_.defaultPassword);
    ledDatabase_->setText("exante");
    protocol3_->setChecked(true);
    cbReqSSL_->setChecked(false);
    cbRememberPW_->setChecked(true);
}

void LoginDialog::Image1Click() {
    prompter().message(loginmsg::information(), MsgIcon::Information);
}

} // namespace vanto
