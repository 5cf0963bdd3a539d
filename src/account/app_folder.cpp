/*
 * Picks the folder that holds the program's data files and seeds a new per-user folder from the
 * shipped copies. chooseAppFolder tries an explicit folder first, then the executable's folder,
 * then the per-user one. Every folder it returns carries a trailing slash, so callers can append
 * file names directly.
 */
#include "account/app_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pelmora {

QString withTrailingSeparator(const QString &folder)
{
    if (folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QStringList shippedDataFiles()
{
    return {QStringLiteral("op.dat"), QStringLiteral("country.dat"), QStringLiteral("user.dat"),
            QStringLiteral("pelmora.html")};
}

QStringList requiredDataFiles()
{
    return {QStringLiteral("op.dat"), QStringLiteral("country.dat")};
}

namespace {

bool isWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

bool holdsRequiredDataFiles(const QString &folder)
{
    const QString prefix = withTrailingSeparator(folder);
    for (const QString &name : requiredDataFiles()) {
        // isFile is used, so a directory of the same name does not count.
        if (!QFileInfo(prefix + name).isFile())
            return false;
    }
    return true;
}

} // namespace

AppFolderChoice chooseAppFolder(const QString &folderOption, const QString &executableFolder,
                                const QString &perUserFolder, const QString &shippedFrom)
{
    // The option is taken as given and is not checked for existence or writability.
    if (!folderOption.isEmpty())
        return {withTrailingSeparator(folderOption), false};
    if (isWritableFolder(executableFolder) && holdsRequiredDataFiles(executableFolder))
        return {withTrailingSeparator(executableFolder), false};

    AppFolderChoice choice{withTrailingSeparator(perUserFolder), false};
    QDir().mkpath(perUserFolder);
    const QString source = withTrailingSeparator(shippedFrom);
    for (const QString &name : shippedDataFiles()) {
        const QString target = choice.folder + name;
        // Files already present are never overwritten, so a user's edited user.dat stays. seeded
        // turns true as soon as one copy succeeds.
        if (!QFileInfo::exists(target) && QFile::copy(source + name, target)) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            choice.seeded = true;
        }
    }
    return choice;
}

QString installedDataFolder(const QString &executableFolder)
{
    return QDir(executableFolder).absoluteFilePath(QStringLiteral("../") + QStringLiteral(PELMORA_DATA_INSTALL_DIR));
}

} // namespace pelmora
