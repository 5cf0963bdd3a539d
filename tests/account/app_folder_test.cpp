/*
 * Tests how the data folder is chosen. An explicit folder option always wins. Otherwise the
 * executable's folder is used when it can be written and already holds both op.dat and
 * country.dat. Failing that, a per-user folder is used, filled from the shipped folder when it
 * lacks the data; seeded tells whether that copy happened on this call.
 */
#include "account/app_folder.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace pelmora;
using pelmora::test::TempFolder;

namespace {

TEST(appFolder, TrailingSeparatorOnlyWhenMissing)
{
    // A separator is added only when the path does not already end in one, so "/" stays "/".
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/pelmora")), QStringLiteral("/opt/pelmora/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/opt/pelmora/")), QStringLiteral("/opt/pelmora/"));
}

TEST(appFolder, FolderOptionWinsThenWritableExecutableFolderWithTheData)
{
    TempFolder exe;
    TempFolder user;
    exe.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\n");
    exe.write(QStringLiteral("country.dat"), "Sweden,46\r\n");
    // The option comes back with its trailing separator, whatever the other three folders hold.
    EXPECT_EQ(chooseAppFolder(QStringLiteral("/somewhere"), exe.path(), user.path(), exe.path()).folder,
              QStringLiteral("/somewhere/"));
    // The executable folder is passed without its trailing separator and returned with it. seeded
    // is false because nothing was copied.
    const AppFolderChoice choice = chooseAppFolder(QString(), exe.path().chopped(1), user.path(), exe.path());
    EXPECT_EQ(choice.folder, exe.path());
    EXPECT_FALSE(choice.seeded);
}

// root running /usr/bin/pelmora, or a group-writable /usr/local/bin: the
// folder can be written but holds no data, so it is not the data folder.
TEST(appFolder, WritableExecutableFolderWithoutTheDataIsPassedOver)
{
    TempFolder exe;
    TempFolder shipped;
    TempFolder home;
    shipped.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\n");
    shipped.write(QStringLiteral("country.dat"), "Sweden,46\r\n");
    // The executable folder has op.dat but no country.dat, so it counts as lacking the data.
    exe.write(QStringLiteral("op.dat"), "only one of the two\r\n");
    const QString perUser = home.path() + QStringLiteral("pelmora");

    const AppFolderChoice choice = chooseAppFolder(QString(), exe.path(), perUser, shipped.path());
    // The per-user folder did not exist: it is created, seeded and returned with a separator.
    EXPECT_EQ(choice.folder, perUser + u'/');
    EXPECT_TRUE(choice.seeded);
    EXPECT_TRUE(QFile::exists(perUser + QStringLiteral("/country.dat")));
    // Nothing is written into the passed-over folder.
    EXPECT_FALSE(exe.exists(QStringLiteral("phone.dat")));
    EXPECT_FALSE(exe.exists(QStringLiteral("country.dat")));
}

TEST(appFolder, ReadOnlyExecutableFolderSeedsThePerUserFolderOnce)
{
    TempFolder exe;
    TempFolder shipped;
    TempFolder home;
    shipped.write(QStringLiteral("op.dat"), "\"Telia, Sweden\",24001\r\n");
    shipped.write(QStringLiteral("country.dat"), "Sweden,46\r\n");
    // Root may write anywhere, so the folder that cannot take our files is
    // one that does not exist, as under a removed install.
    const QString installed = exe.path() + QStringLiteral("usr/bin");
    const QString perUser = home.path() + QStringLiteral("data/pelmora");

    // The executable folder does not exist, so the per-user folder is chosen and seeded.
    const AppFolderChoice first = chooseAppFolder(QString(), installed, perUser, shipped.path());
    EXPECT_EQ(first.folder, perUser + u'/');
    EXPECT_TRUE(first.seeded);
    EXPECT_TRUE(QFile::exists(perUser + QStringLiteral("/op.dat")));

    // A user's own edits survive the next start.
    QFile edited(perUser + QStringLiteral("/op.dat"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("mine");
    edited.close();
    // The per-user folder already holds the data, so it is not seeded again and the edited op.dat
    // stays.
    const AppFolderChoice second = chooseAppFolder(QString(), installed, perUser, shipped.path());
    EXPECT_FALSE(second.seeded);
    QFile check(perUser + QStringLiteral("/op.dat"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("mine"));
}

} // namespace
