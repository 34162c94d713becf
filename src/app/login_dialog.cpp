/*
 * Shows a set of log-in values, lets the user edit them and hands back an edited copy. The
 * constructor keeps the incoming struct whole, creates the widgets and then fills them. values()
 * starts from the kept struct and overwrites just the fields that can be edited. The dialog
 * neither connects nor saves: Okay and Cancel end it through accept and reject, and the caller
 * reads values() afterwards.
 */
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

// Returns the same pointer with its concrete type, so a widget can be created, named and assigned
// in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

// build() has to run before fill(), which dereferences the widget pointers that build() sets.
LoginDialog::LoginDialog(const LoginDialogValues& values, QWidget* parent)
    : QDialog(parent), m_initial(values) {
    setObjectName("TServerDiag");
    setWindowTitle("Log-in Information");
    build();
    fill(values);
}

void LoginDialog::build() {
    m_ledUserName = named(new QLineEdit(this), "ledUserName");
    m_ledPassWord = named(new QLineEdit(this), "ledPassWord");
    m_ledPassWord->setEchoMode(QLineEdit::Password);
    m_cbServer = named(new QComboBox(this), "cbServer");
    // Created and hidden at once and put in no layout; the dialog owns it as its parent.
    m_ledServer = named(new QLineEdit(this), "ledServer");
    m_ledServer->hide();
    m_ledPort = named(new QSpinBox(this), "ledPort");
    // QSpinBox clamps to this range, so a port of 0 passed to fill() would show as 1.
    m_ledPort->setRange(1, 65535);
    m_ledPort->setEnabled(false);
    m_ledDatabase = named(new QLineEdit(this), "ledDatabase");

    // The two radio buttons exclude each other because they share this group box as parent.
    // Disabling the box disables both of them.
    m_rgProtocol = named(new QGroupBox("Connection Protocol", this), "rgProtocol");
    m_rgProtocol->setToolTip("PostgresQL connection protocol");
    auto* protocol2 = new QRadioButton("2.0 ", m_rgProtocol);
    m_protocol3 = new QRadioButton("3.0 ", m_rgProtocol);
    auto* protocolLayout = new QHBoxLayout(m_rgProtocol);
    protocolLayout->addWidget(protocol2);
    protocolLayout->addWidget(m_protocol3);
    m_rgProtocol->setEnabled(false);

    m_cbReqSSL = named(new QCheckBox(" Require SSL connection", this), "cbReqSSL");
    m_cbRememberPW = named(new QCheckBox("Remember password", this), "cbRememberPW");
    m_btnOkay = named(new QPushButton("Okay", this), "btnOkay");
    m_btnCancel = named(new QPushButton("Cancel", this), "btnCancel");
    m_btnSetDef = named(new QPushButton("defaults", this), "btnSetDef");
    m_btnSetDef->setToolTip("restore default connection settings");
    m_image1 = named(new QToolButton(this), "Image1");
    m_image1->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_image1->setIconSize(QSize(32, 32));
    m_image1->setAutoRaise(true);

    auto* form = new QFormLayout;
    form->addRow("User Name", m_ledUserName);
    form->addRow("Password", m_ledPassWord);
    form->addRow("Server:", m_cbServer);
    form->addRow("Port", m_ledPort);
    form->addRow("Database", m_ledDatabase);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_cbReqSSL);
    checks->addWidget(m_cbRememberPW);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_rgProtocol);
    middle->addLayout(checks);
    middle->addWidget(m_image1, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSetDef);
    buttons->addStretch();
    buttons->addWidget(m_btnOkay);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(middle);
    layout->addLayout(buttons);

    m_btnOkay->setDefault(true);
    connect(m_btnOkay, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnSetDef, &QPushButton::clicked, this, &LoginDialog::btnSetDefClick);
    connect(m_image1, &QToolButton::clicked, this, &LoginDialog::Image1Click);
}

// Meant to run once: addItems appends, so a second call would list the servers twice. The labels
// must be in the box before setCurrentIndex, which can select nothing in an empty list.
void LoginDialog::fill(const LoginDialogValues& v) {
    m_ledUserName->setText(v.user);
    m_ledPassWord->setText(v.password);
    m_cbServer->addItems(v.serverLabels);
    m_cbServer->setCurrentIndex(v.hostIndex);
    m_ledPort->setValue(v.port);
    m_ledDatabase->setText(v.database);
    m_protocol3->setChecked(true);
    m_cbReqSSL->setChecked(v.requireSSL);
    m_cbRememberPW->setChecked(v.rememberPassword);
}

// The port field is disabled and not read back, so the port, the server labels and the defaults
// come through unchanged from the constructor's struct. With no server selected, hostIndex is -1.
LoginDialogValues LoginDialog::values() const {
    LoginDialogValues v = m_initial;
    v.user = m_ledUserName->text();
    v.password = m_ledPassWord->text();
    v.hostIndex = m_cbServer->currentIndex();
    v.database = m_ledDatabase->text();
    v.requireSSL = m_cbReqSSL->isChecked();
    v.rememberPassword = m_cbRememberPW->isChecked();
    return v;
}

// Changes the widgets alone, so Cancel still discards the result. The selected server and the port
// stay as they are.
void LoginDialog::btnSetDefClick() {
    m_ledUserName->setText(m_initial.defaultUser);
    m_ledPassWord->setText(m_initial.defaultPassword);
    m_ledDatabase->setText("exante");
    m_protocol3->setChecked(true);
    m_cbReqSSL->setChecked(false);
    m_cbRememberPW->setChecked(true);
}

void LoginDialog::Image1Click() {
    prompter().message(loginmsg::information(), MsgIcon::Information);
}

} // namespace vanto
