/*
 * Tests the account cipher and the user.dat file built on it. The cipher tests round-trip values
 * through encrypt and decrypt with the account key and a numeric third argument. They also check
 * that a wrong key or a different number decrypts to an empty string. The file tests save and load
 * through a temporary folder and check the four-line CR LF layout and the owner-only mode. They
 * also check that an empty PIN writes nothing, that missing, damaged, short or oversized files
 * load as empty, and which user ids give a first-run marker.
 */
#include "account/account_file.h"
#include "account/cipher.h"
#include "base/settings_state.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pelmora;
using pelmora::test::TempFolder;

namespace {

TEST(Cipher, RoundTripsWithoutLineBreaksAndFreshNonce)
{
    // The same key constant the account file code uses.
    const QString key = QString::fromLatin1(account_cipher::kAccountKey);
    // Characters that are special in form data, non-ASCII letters and an empty value must all
    // survive the round trip.
    for (const QString &value : {QStringLiteral("1234"), QStringLiteral("p&ss=w#rd"), QStringLiteral("Jörgen Öst"),
                                 QString()}) {
        const QString ciphered = account_cipher::encrypt(value, key, 5);
        // No CR or LF in a cipher, so each one fits on a single line of the file.
        EXPECT_FALSE(ciphered.contains(u'\r') || ciphered.contains(u'\n'));
        EXPECT_EQ(account_cipher::decrypt(ciphered, key, 5), value);
    }
    // Two encryptions of the same value differ, yet each decrypts back, so output is not fixed per
    // input.
    EXPECT_NE(account_cipher::encrypt(QStringLiteral("1234"), key, 5),
              account_cipher::encrypt(QStringLiteral("1234"), key, 5));
    const QString ciphered = account_cipher::encrypt(QStringLiteral("1234"), key, 5);
    EXPECT_EQ(account_cipher::decrypt(ciphered, QStringLiteral("other"), 5), QString());
    // The third argument must match on both sides: encrypted with 5, decrypting with 6 gives an
    // empty string.
    EXPECT_EQ(account_cipher::decrypt(ciphered, key, 6), QString());
}

TEST(AccountFile, RoundTripLayoutAndOwnerOnlyMode)
{
    TempFolder folder;
    SettingsState saved;
    saved.appFolder = folder.path();
    saved.userId = QStringLiteral("anna");
    saved.userPin = QStringLiteral("12&34");
    ASSERT_TRUE(AccountFile::saveAccount(saved));

    const QByteArray bytes = folder.read(QStringLiteral("user.dat"));
    const QList<QByteArray> lines = bytes.split('\n');
    // Splitting four CR LF lines on '\n' yields five pieces; the last is empty.
    ASSERT_EQ(lines.size(), 5); // four lines, each ended by CR LF
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // chopped(1) drops the CR left at the end of each piece.
    const QString line1 = QString::fromUtf8(lines[0]).chopped(1);
    const QString line3 = QString::fromUtf8(lines[2]).chopped(1);
    const QString end = QString(QChar(200)) + QChar(187);
    EXPECT_TRUE(line1.startsWith(QStringLiteral("xFv") + QChar(213)));
    EXPECT_TRUE(line1.endsWith(end));
    EXPECT_TRUE(line3.startsWith(QStringLiteral("qwT") + QChar(213)));
    EXPECT_TRUE(line3.endsWith(end));
    EXPECT_EQ(line1.mid(4).chopped(2), QString::fromUtf8(lines[1]).chopped(1));

    // All group and other read/write bits must be clear.
    EXPECT_EQ(QFile::permissions(folder.file(QStringLiteral("user.dat")))
                  & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());

    SettingsState loaded;
    loaded.appFolder = folder.path();
    AccountFile::loadAccount(loaded);
    EXPECT_EQ(loaded.userId, QStringLiteral("anna"));
    EXPECT_EQ(loaded.userPin, QStringLiteral("12&34"));
}

TEST(AccountFile, EmptyPinLeavesTheFileUntouched)
{
    TempFolder folder;
    folder.write(QStringLiteral("user.dat"), "old");
    SettingsState s;
    s.appFolder = folder.path();
    s.userId = QStringLiteral("anna");
    // With an empty PIN saveAccount returns false and the old bytes stay as they were.
    EXPECT_FALSE(AccountFile::saveAccount(s));
    EXPECT_EQ(folder.read(QStringLiteral("user.dat")), QByteArray("old"));
}

TEST(AccountFile, DamagedShortOrMissingFileReadsAsEmpty)
{
    TempFolder folder;
    SettingsState s;
    s.appFolder = folder.path();
    s.userId = QStringLiteral("kept");
    s.userPin = QStringLiteral("gone");
    // With no file, userId keeps its earlier value while userPin is cleared.
    AccountFile::loadAccount(s); // no file
    EXPECT_EQ(s.userId, QStringLiteral("kept"));
    EXPECT_EQ(s.userPin, QString());

    const QString good = account_cipher::encrypt(QStringLiteral("anna"), QString::fromLatin1(account_cipher::kAccountKey), 5);
    // The fourth line's cipher is read as the user id. The undecipherable second line empties only
    // the PIN, without spoiling the id.
    folder.write(QStringLiteral("user.dat"), ("x\r\nnot-a-cipher\r\ny\r\n" + good + "\r\n").toUtf8());
    SettingsState damaged;
    damaged.appFolder = folder.path();
    AccountFile::loadAccount(damaged);
    EXPECT_EQ(damaged.userPin, QString());
    EXPECT_EQ(damaged.userId, QStringLiteral("anna"));

    // A file with fewer lines than the layout needs gives neither id nor PIN.
    folder.write(QStringLiteral("user.dat"), "x\r\n");
    SettingsState shortFile;
    shortFile.appFolder = folder.path();
    AccountFile::loadAccount(shortFile);
    EXPECT_EQ(shortFile.userId, QString());
    EXPECT_EQ(shortFile.userPin, QString());
}

TEST(AccountFile, OversizedFileReadsAsMissing)
{
    TempFolder folder;
    const QString id = account_cipher::encrypt(QStringLiteral("anna"), QString::fromLatin1(account_cipher::kAccountKey), 5);
    QByteArray huge = ("x\r\n" + id + "\r\ny\r\n" + id + "\r\n").toUtf8();
    // The appended newlines push the file past kMaxDataFileBytes. The valid lines at its start are
    // then ignored, and the result matches the missing-file case: id kept, PIN cleared.
    huge += QByteArray(kMaxDataFileBytes, '\n');
    folder.write(QStringLiteral("user.dat"), huge);
    SettingsState s;
    s.appFolder = folder.path();
    s.userId = QStringLiteral("kept");
    s.userPin = QStringLiteral("gone");
    AccountFile::loadAccount(s);
    EXPECT_EQ(s.userId, QStringLiteral("kept"));
    EXPECT_EQ(s.userPin, QString());
}

TEST(AccountFile, PlaceholderMarkers)
{
    // Only these exact ids give a marker; "Username" with a capital gives none, so the comparison
    // is case-sensitive.
    EXPECT_EQ(firstRunMarkerFor(QStringLiteral("username")), QStringLiteral("User"));
    EXPECT_EQ(firstRunMarkerFor(QStringLiteral("dadivorovoz")), QStringLiteral("Pelm"));
    EXPECT_EQ(firstRunMarkerFor(QStringLiteral("Username")), QString());
    EXPECT_EQ(firstRunMarkerFor(QStringLiteral("anna")), QString());
}

} // namespace
