#pragma once

#include "session/session.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace vanto {

// "Log-in Information": user name, password, server, database and SSL choice.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(const LoginDialogValues& values, QWidget* parent = nullptr);

    // The edited values; the caller takes them over only after "Okay".
    LoginDialogValues values() const;

    // "defaults": the public account on the official database without SSL.
    void btnSetDefClick();
    void Image1Click();

private:
    void build();
    void fill(const LoginDialogValues& v);

    LoginDialogValues initial_;
    QLineEdit* ledUserName_ = nullptr;
    QLineEdit* ledPassWord_ = nullptr;
    QComboBox* cbServer_ = nullptr;
    QLineEdit* ledServer_ = nullptr;
    QSpinBox* ledPort_ = nullptr;
    QLineEdit* ledDatabase_ = nullptr;
    QGroupBox* rgProtocol_ = nullptr;
    QRadioButton* protocol3_ = nullptr;
    QCheckBox* cbReqSSL_ = nullptr;
    QCheckBox* cbRememberPW_ = nullptr;
    QPushButton* btnOkay_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnSetDef_ = nullptr;
    QToolButton* image1_ = nullptr;
};

} // namespace vanto
