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

    LoginDialogValues m_initial;
    QLineEdit* m_ledUserName = nullptr;
    QLineEdit* m_ledPassWord = nullptr;
    QComboBox* m_cbServer = nullptr;
    QLineEdit* m_ledServer = nullptr;
    QSpinBox* m_ledPort = nullptr;
    QLineEdit* m_ledDatabase = nullptr;
    QGroupBox* m_rgProtocol = nullptr;
    QRadioButton* m_protocol3 = nullptr;
    QCheckBox* m_cbReqSSL = nullptr;
    QCheckBox* m_cbRememberPW = nullptr;
    QPushButton* m_btnOkay = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnSetDef = nullptr;
    QToolButton* m_image1 = nullptr;
};

} // namespace vanto
