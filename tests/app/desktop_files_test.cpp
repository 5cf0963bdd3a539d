/*
 * Checks the packaging side of an already built tree found through PELMORA_SOURCE_DIR and
 * PELMORA_BINARY_DIR. The desktop entry and AppStream metainfo must pass their validators, and the
 * built HTML guide must load nothing from outside while explaining the status-line failures. An
 * install into a temporary prefix must place every desktop file and leave a working pelmora-cli,
 * and cpack must build one .deb with the expected library dependencies. Tools are found on PATH;
 * the validator and packaging tests skip, rather than fail, when their optional tool is absent.
 */
#include "support/process_fixtures.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora::test;

namespace {

const QString kSourceDir = QStringLiteral(PELMORA_SOURCE_DIR);
const QString kBinaryDir = QStringLiteral(PELMORA_BINARY_DIR);

QString tool(const char *name)
{
    // findExecutable returns an empty string when the name is not on PATH; callers test isEmpty to
    // decide whether to skip.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString output(const RunResult &result)
{
    // Standard output followed by standard error, decoded as UTF-8, used both in failure messages
    // and in the emptiness check.
    return QString::fromUtf8(result.out + result.err);
}

TEST(DesktopFiles, DesktopEntryValidates)
{
    const QString validate = tool("desktop-file-validate");
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    const RunResult result =
        runProgram(validate, {kSourceDir + QStringLiteral("/desktop/net.pelmora.Pelmora.desktop")});
    // A zero exit alone is not enough; the next check also requires silent output.
    EXPECT_EQ(result.exitCode, 0) << output(result).toStdString();
    // Hints and warnings count too.
    EXPECT_TRUE(output(result).trimmed().isEmpty()) << output(result).toStdString();
}

TEST(DesktopFiles, MetainfoValidates)
{
    const QString appstream = tool("appstreamcli");
    if (appstream.isEmpty())
        GTEST_SKIP() << "appstreamcli (appstream) is not installed";
    const RunResult result =
        runProgram(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                               kSourceDir + QStringLiteral("/desktop/net.pelmora.Pelmora.metainfo.xml")});
    EXPECT_EQ(result.exitCode, 0) << output(result).toStdString();
    // With MultilineOption, ^ matches at each line start, so any line appstreamcli prefixes with
    // E: or W: fails the test, while info lines pass.
    EXPECT_FALSE(output(result).contains(QRegularExpression(QStringLiteral("^[EW]:"),
                                                            QRegularExpression::MultilineOption)))
        << output(result).toStdString();
}

TEST(DesktopFiles, UserGuideIsSelfContainedAndBesideTheProgram)
{
    QFile built(kBinaryDir + QStringLiteral("/bin/pelmora.html"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QString guide = QString::fromUtf8(built.readAll());
    // Nothing loaded from elsewhere: no scripts, style sheets, images or frames by address.
    const QRegularExpression external(QStringLiteral(R"((src|href)\s*=\s*"(?!#)|url\(|@import)"),
                                      QRegularExpression::CaseInsensitiveOption);
    // On failure, prints 80 characters from the first external reference.
    EXPECT_FALSE(guide.contains(external)) << guide.mid(guide.indexOf(external), 80).toStdString();
    // It explains the failures the user sees on the status line.
    for (const char *status : {" Invalid Username or PIN", " SMS account balance not sufficient",
                               " No response from server", " Error: ", " Not a valid account!", " Cancelled.",
                               "Ringtone is too long to send.", "Can\u00B4t find helpfile"})
        EXPECT_TRUE(guide.contains(QString::fromUtf8(status))) << status;
}

// The build installed under prefix, as a package would install it.
RunResult install(const TempFolder &prefix)
{
    return runProgram(tool("cmake"), {QStringLiteral("--install"), kBinaryDir, QStringLiteral("--prefix"), prefix.path()},
                      {}, 60000);
}

TEST(DesktopFiles, InstallPlacesEveryDesktopFile)
{
    TempFolder prefix;
    const RunResult result = install(prefix);
    ASSERT_EQ(result.exitCode, 0) << output(result).toStdString();
    // Paths relative to the prefix, covering the program, desktop entry, metainfo, both icons, the
    // guide and the two data files.
    for (const char *path : {"bin/pelmora", "share/applications/net.pelmora.Pelmora.desktop",
                             "share/metainfo/net.pelmora.Pelmora.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/net.pelmora.Pelmora.svg",
                             "share/icons/hicolor/48x48/apps/net.pelmora.Pelmora.png", "share/pelmora/pelmora.html",
                             "share/pelmora/op.dat", "share/pelmora/country.dat"})
        EXPECT_TRUE(prefix.exists(QString::fromLatin1(path))) << path;
    // Loading the PNG checks it is a real 48×48 image, not just a file with that name.
    const QImage icon(prefix.file(QStringLiteral("share/icons/hicolor/48x48/apps/net.pelmora.Pelmora.png")));
    EXPECT_EQ(icon.size(), QSize(48, 48));
}

// Installed, pelmora-cli finds the two programs it hands commands to under
// libexec: convert ringtone goes to the one on Qt Core, the rest to the full one.
TEST(DesktopFiles, InstalledCommandLineHandsEachCommandOn)
{
    TempFolder prefix;
    const RunResult installed = install(prefix);
    ASSERT_EQ(installed.exitCode, 0) << output(installed).toStdString();
    const QString cli = prefix.file(QStringLiteral("bin/pelmora-cli"));
    // A minimal ringtone in text form, passed as input and read by the commands through the -
    // argument.
    const QByteArray tune = "Tune:d=4,o=5,b=63:c";

    const RunResult encoded = runProgram(cli, {QStringLiteral("encode"), QStringLiteral("ringtone"), QStringLiteral("-")}, tune);
    EXPECT_EQ(encoded.exitCode, 0) << output(encoded).toStdString();
    // Only the fixed leading field of the encoded output is compared.
    EXPECT_TRUE(encoded.out.startsWith("|010706050415810000|")) << encoded.out.toStdString();

    const QString ott = prefix.file(QStringLiteral("tune.ott"));
    const RunResult converted = runProgram(
        cli, {QStringLiteral("convert"), QStringLiteral("ringtone"), QStringLiteral("--to"), QStringLiteral("ott"),
              QStringLiteral("-"), ott},
        tune);
    EXPECT_EQ(converted.exitCode, 0) << output(converted).toStdString();
    EXPECT_TRUE(QFile::exists(ott));

    const RunResult help = runProgram(cli, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << output(help).toStdString();
    // --help comes from the full program, so listing "send text" shows the hand-off reaches it.
    EXPECT_TRUE(help.out.contains("send text")) << help.out.toStdString();
}

TEST(DesktopFiles, DebianPackageBuildsWithItsLibraryDependencies)
{
    const QString cpack = tool("cpack");
    const QString dpkgDeb = tool("dpkg-deb");
    // dpkg-shlibdeps is never run here, but cpack needs it to compute the Depends field from the
    // binaries' linked libraries.
    if (cpack.isEmpty() || dpkgDeb.isEmpty() || tool("dpkg-shlibdeps").isEmpty())
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed";
    TempFolder out;
    const RunResult built = runProgram(cpack,
                                       {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                        kBinaryDir + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                                        out.path()},
                                       {}, 120000);
    ASSERT_EQ(built.exitCode, 0) << output(built).toStdString();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package must be produced, so the listing checks below read the right file.
    ASSERT_EQ(debs.size(), 1) << debs.join(u' ').toStdString();
    const QString deb = out.file(debs.first());

    // dpkg-deb -f prints only the named control fields, one "Name: value" per line.
    const RunResult fields = runProgram(dpkgDeb, {QStringLiteral("-f"), deb, QStringLiteral("Package"),
                                                  QStringLiteral("Version"), QStringLiteral("Depends")});
    ASSERT_EQ(fields.exitCode, 0) << output(fields).toStdString();
    const QString control = QString::fromUtf8(fields.out);
    EXPECT_TRUE(control.contains(QStringLiteral("Package: pelmora\n"))) << control.toStdString();
    EXPECT_TRUE(control.contains(QStringLiteral("Version: 2.01\n"))) << control.toStdString();
    for (const char *package : {"libqt6widgets6", "libqt6network6", "libqt6gui6", "libqt6core6", "libsodium23",
                                "libc6", "libstdc++6"})
        EXPECT_TRUE(control.contains(QRegularExpression(QStringLiteral(R"([ ,]%1( |,|$))").arg(
                        QRegularExpression::escape(QString::fromLatin1(package))),
                                                        QRegularExpression::MultilineOption)))
            << package << " in " << control.toStdString();

    // dpkg-deb -c lists the archive with ./usr paths, showing the package installs under /usr.
    const RunResult contents = runProgram(dpkgDeb, {QStringLiteral("-c"), deb});
    ASSERT_EQ(contents.exitCode, 0);
    const QString listing = QString::fromUtf8(contents.out);
    for (const char *path : {"./usr/bin/pelmora", "./usr/share/applications/net.pelmora.Pelmora.desktop",
                             "./usr/share/metainfo/net.pelmora.Pelmora.metainfo.xml",
                             "./usr/share/icons/hicolor/48x48/apps/net.pelmora.Pelmora.png",
                             "./usr/share/pelmora/pelmora.html"})
        EXPECT_TRUE(listing.contains(QString::fromLatin1(path))) << path;
}

} // namespace
