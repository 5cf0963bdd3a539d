/*
 * Reads and writes the ciphered account file in the application folder. Values pass through the
 * account cipher with its fixed key text and number, and the file is written atomically and made
 * readable by its owner only.
 */
#include "account/account_file.h"

#include "account/cipher.h"
#include "base/settings_state.h"
#include "base/text_file.h"

#include <QFile>

namespace pelmora::AccountFile {

namespace {

// The characters of codes 213, 200 and 187 around the marked copies.
const QString kOpen = QString(QChar(213));
const QString kClose = QString(QChar(200)) + QChar(187);

QString encrypt(const QString &value)
{
    return account_cipher::encrypt(value, QString::fromLatin1(account_cipher::kAccountKey),
                                       account_cipher::kAccountNumber);
}

QString decrypt(const QString &value)
{
    return account_cipher::decrypt(value, QString::fromLatin1(account_cipher::kAccountKey),
                                       account_cipher::kAccountNumber);
}

} // namespace

void loadAccount(SettingsState &settings)
{
    const QString path = settings.appFolder + QString::fromLatin1(kFileName);
    bool ok = false;
    const QStringList lines = readTextFileLines(path, &ok);
    if (!ok) {
        settings.userPin.clear();
        return;
    }
    if (lines.size() > 1 && !lines[1].isEmpty())
        settings.userPin = decrypt(lines[1]);
    if (lines.size() > 3 && !lines[3].isEmpty())
        settings.userId = decrypt(lines[3]);
}

bool writeAccountFile(const QString &path, const QString &userId, const QString &userPin)
{
    // Each value is ciphered once and used in both of its lines, because every encrypt call draws
    // a fresh nonce and a second call would give a different text.
    const QString pin = encrypt(userPin);
    const QString id = encrypt(userId);
    const QStringList lines = {
        QStringLiteral("xFv") + kOpen + pin + kClose,
        pin,
        QStringLiteral("qwT") + kOpen + id + kClose,
        id,
    };
    return writeTextFileAtomically(path, lines, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool saveAccount(const SettingsState &settings)
{
    if (settings.userPin.isEmpty())
        return false;
    return writeAccountFile(settings.appFolder + QString::fromLatin1(kFileName), settings.userId, settings.userPin);
}

} // namespace pelmora::AccountFile
