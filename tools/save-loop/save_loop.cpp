// pelmora-save-loop: saves phone.dat, pelmora.ini and user.dat of a folder
// again and again through the program's store code, alternating two contents,
// so scripts/kill_saves.sh can kill it at any moment of a save; and checks
// that each file then holds one of the two contents whole.
//
//   pelmora-save-loop seed FOLDER    writes the first contents once
//   pelmora-save-loop loop FOLDER    saves until killed; FOLDER/looping appears
//                                    once every file has been saved both ways
//   pelmora-save-loop check FOLDER   prints "phone.dat=a pelmora.ini=b user.dat=a"
//                                    and exits 0, or names the damaged file and exits 1

#include "account/account_file.h"
#include "account/settings_store.h"
#include "base/settings_state.h"
#include "base/text_file.h"
#include "recipients/phone_book.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

using namespace pelmora;

namespace {

struct Contents
{
    QStringList phoneBook;
    SettingsState settings;
};

// Two contents of different sizes, so a file cut short cannot pass for either.
Contents variant(int which, const QString &folder)
{
    Contents c;
    c.settings.appFolder = folder;
    if (which == 0) {
        c.phoneBook = {QStringLiteral("Anna | 46 70 1234567"), QStringLiteral("Bo | 1 714 5551234")};
        c.settings.sender = QStringLiteral("4670000001");
        c.settings.userId = QStringLiteral("anna");
        c.settings.userPin = QStringLiteral("1234");
        return c;
    }
    for (int i = 0; i < 200; ++i)
        c.phoneBook.append(QStringLiteral("\u00c5sa \u00d6berg %1 | 46 8 %2").arg(i).arg(7654321 + i));
    c.phoneBook.append(QString());
    c.settings.useHttps = true;
    c.settings.useProxy = true;
    c.settings.sender = QStringLiteral("Anna B");
    c.settings.proxyAddress = QStringLiteral("proxy.example");
    c.settings.proxyPort = QStringLiteral("3128");
    c.settings.userId = QStringLiteral("bertil-the-second");
    c.settings.userPin = QStringLiteral("9876543210");
    return c;
}

bool save(const Contents &c)
{
    PhoneBook book;
    book.setStringList(c.phoneBook);
    return book.save(c.settings.appFolder + QString::fromLatin1(kPhoneBookFileName)) && saveSettings(c.settings)
        && AccountFile::saveAccount(c.settings);
}

QString folderArgument(const QString &argument)
{
    return argument.endsWith(u'/') ? argument : argument + u'/';
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "a" or "b" when the bytes are those of one content, else nothing.
std::optional<char> whichBytes(const QString &name, const QString &folder, const QString &reference)
{
    const QByteArray bytes = fileBytes(folder + name);
    for (int which = 0; which < 2; ++which) {
        if (bytes == fileBytes(reference + QString::number(which) + u'/' + name))
            return which == 0 ? 'a' : 'b';
    }
    return std::nullopt;
}

// The account file is enciphered with a fresh nonce each time, so it is
// checked by what it holds: four CR LF lines, markers around the same
// ciphers, and the user ID and PIN of one content.
std::optional<char> whichAccount(const QString &folder)
{
    const QByteArray bytes = fileBytes(folder + QString::fromLatin1(AccountFile::kFileName));
    const QStringList lines = readTextFileLines(folder + QString::fromLatin1(AccountFile::kFileName));
    if (lines.size() != 4 || bytes.count("\r\n") != 4 || !bytes.endsWith("\r\n"))
        return std::nullopt;
    const QString close = QString(QChar(200)) + QChar(187);
    if (lines[0] != QStringLiteral("xFv") + QChar(213) + lines[1] + close
        || lines[2] != QStringLiteral("qwT") + QChar(213) + lines[3] + close)
        return std::nullopt;
    SettingsState loaded;
    loaded.appFolder = folder;
    AccountFile::loadAccount(loaded);
    for (int which = 0; which < 2; ++which) {
        const Contents c = variant(which, folder);
        if (loaded.userId == c.settings.userId && loaded.userPin == c.settings.userPin)
            return which == 0 ? 'a' : 'b';
    }
    return std::nullopt;
}

int check(const QString &folder)
{
    QTemporaryDir reference;
    if (!reference.isValid())
        return 2;
    const QString base = folderArgument(reference.path());
    for (int which = 0; which < 2; ++which) {
        const QString dir = base + QString::number(which) + u'/';
        QDir().mkpath(dir);
        if (!save(variant(which, dir)))
            return 2;
    }
    const char *names[] = {"phone.dat", "pelmora.ini", "user.dat"};
    QByteArray report;
    bool intact = true;
    for (const char *name : names) {
        const QString file = QString::fromLatin1(name);
        const std::optional<char> which =
            file == QLatin1String(AccountFile::kFileName) ? whichAccount(folder) : whichBytes(file, folder, base);
        report += QByteArray(name) + '=' + (which ? QByteArray(1, *which) : QByteArray("DAMAGED")) + ' ';
        intact = intact && which.has_value();
    }
    std::printf("%s\n", report.trimmed().constData());
    return intact ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: pelmora-save-loop seed|loop|check FOLDER\n");
        return 2;
    }
    const QString folder = folderArgument(arguments[2]);
    if (arguments[1] == u"seed")
        return save(variant(0, folder)) ? 0 : 1;
    if (arguments[1] == u"check")
        return check(folder);
    if (arguments[1] != u"loop") {
        std::fprintf(stderr, "usage: pelmora-save-loop seed|loop|check FOLDER\n");
        return 2;
    }
    for (quint64 round = 1;; ++round) {
        if (!save(variant(int(round % 2), folder)))
            return 1;
        if (round == 2) {
            QFile marker(folder + QStringLiteral("looping"));
            if (!marker.open(QIODevice::WriteOnly))
                return 1;
        }
    }
}
