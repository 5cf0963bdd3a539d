#pragma once

#include <QString>
#include <QStringList>

namespace pelmora {

// The folder of the program's data files, always ending in "/".
// A folder that already ends in "/" (the root) gets none appended.
QString withTrailingSeparator(const QString &folder);

// The data files shipped with the program, seeded into a new per-user folder.
QStringList shippedDataFiles();

// The lists every install ships beside or below the program: a folder that
// holds both is a data folder.
QStringList requiredDataFiles();

struct AppFolderChoice
{
    QString folder;     // ends in "/"
    bool seeded = false;
};

// --folder wins; else the executable's folder when it is writable and holds
// the required data files (a portable or build-tree program); else the
// per-user data folder (created on first use and seeded from shippedFrom).
// A writable folder of binaries such as /usr/local/bin is no data folder.
AppFolderChoice chooseAppFolder(const QString &folderOption, const QString &executableFolder,
                                const QString &perUserFolder, const QString &shippedFrom);

// Where the shipped data of an installed executable lies (<prefix>/share/pelmora).
QString installedDataFolder(const QString &executableFolder);

} // namespace pelmora
