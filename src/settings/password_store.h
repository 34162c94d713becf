#pragma once

#include <QString>

namespace vanto {

// Keeps the remembered log-in password out of the settings file in clear text. Where an OS keyring
// answers, the password lives there and the file holds only a marker; otherwise it is encrypted
// with a per-user key kept beside the settings with owner-only permissions.
class PasswordStore {
public:
    // keyFolder holds the per-user key file; useKeyring false skips the OS keyring altogether.
    PasswordStore(QString keyFolder, bool useKeyring);

    // The form written to the settings file. "none" (nothing remembered) stays as it is.
    QString protect(const QString& password);
    // The password a stored value stands for. A value in no protected form is taken as clear text
    // written by an earlier version; a protected value that cannot be opened gives "none".
    QString reveal(const QString& stored);

    static bool isProtected(const QString& stored);
    // Whether a keyring service can be used in this session (Linux needs a session bus).
    static bool keyringReachable();

private:
    QString keyPath() const;
    QByteArray loadOrCreateKey();
    QString seal(const QString& password);
    QString open(const QString& sealed);

    QString m_keyFolder;
    bool m_useKeyring;
};

} // namespace vanto
