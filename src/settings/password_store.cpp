#include "settings/password_store.h"

#include "settings/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <qt6keychain/keychain.h>
#include <sodium.h>

namespace vanto {

namespace {

const QString sealedPrefix = QStringLiteral("{sealed1}");
const QString keyringMarker = QStringLiteral("{keyring}");
const QString noPassword = QStringLiteral("none");
const QString keyringService = QStringLiteral("VANTO_2.4");
const QString keyringKey = QStringLiteral("LogIn/Password");
constexpr int keyringTimeoutMs = 3000;

// Runs one keychain job to its end; a job that does not answer in time counts as failed.
bool runJob(QKeychain::Job& job) {
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(keyringTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

bool keyringWrite(const QString& password) {
    QKeychain::WritePasswordJob job(keyringService);
    job.setKey(keyringKey);
    job.setTextData(password);
    return runJob(job);
}

std::optional<QString> keyringRead() {
    QKeychain::ReadPasswordJob job(keyringService);
    job.setKey(keyringKey);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

PasswordStore::PasswordStore(QString keyFolder, bool useKeyring)
    : m_keyFolder(std::move(keyFolder)), m_useKeyring(useKeyring && keyringReachable()) {}

bool PasswordStore::keyringReachable() {
    if (QCoreApplication::instance() == nullptr)
        return false;
#if defined(Q_OS_LINUX)
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
#else
    return true;
#endif
}

bool PasswordStore::isProtected(const QString& stored) {
    return stored.startsWith(sealedPrefix) || stored == keyringMarker;
}

QString PasswordStore::protect(const QString& password) {
    if (password == noPassword)
        return noPassword;
    if (m_useKeyring && keyringWrite(password))
        return keyringMarker;
    return seal(password);
}

QString PasswordStore::reveal(const QString& stored) {
    if (stored == keyringMarker) {
        const auto fromKeyring = m_useKeyring ? keyringRead() : std::nullopt;
        return fromKeyring.value_or(noPassword);
    }
    if (stored.startsWith(sealedPrefix))
        return open(stored.mid(sealedPrefix.size()));
    return stored;
}

QString PasswordStore::keyPath() const {
    return QDir(m_keyFolder).filePath("vanto.key");
}

QByteArray PasswordStore::loadOrCreateKey() {
    QFile file(keyPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        file.close();
    }
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QDir().mkpath(m_keyFolder);
    // Written whole or not at all: a key that never reached the disk would seal a password that
    // can never be opened again.
    QSaveFile saved(keyPath());
    if (!openForSaving(saved) || !saved.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        !writeFully(saved, key) || !commitFully(saved))
        return {};
    return key;
}

QString PasswordStore::seal(const QString& password) {
    if (!sodiumReady())
        return noPassword;
    const QByteArray key = loadOrCreateKey();
    if (key.isEmpty())
        return noPassword;
    const QByteArray plain = password.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.data()));
    return sealedPrefix + QString::fromLatin1(box.toBase64());
}

QString PasswordStore::open(const QString& sealed) {
    const QByteArray box = QByteArray::fromBase64(sealed.toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    QFile file(keyPath());
    if (!sodiumReady() || box.size() < overhead || !file.open(QIODevice::ReadOnly))
        return noPassword;
    const QByteArray key = file.readAll();
    if (key.size() != crypto_secretbox_KEYBYTES)
        return noPassword;
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return noPassword;
    return QString::fromUtf8(plain);
}

} // namespace vanto
