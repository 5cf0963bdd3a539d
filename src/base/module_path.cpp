/*
 * Finds module files and loads their entry points. modulePath prefers a file beside the program
 * and otherwise uses a folder fixed at build time. loadModuleEntry caches the outcome for each
 * path and symbol, success or failure, behind one mutex.
 */
#include "base/module_path.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace pelmora {

QString modulePath(QLatin1String fileName)
{
    const QString dir = QCoreApplication::applicationDirPath() + u'/';
    const QString beside = dir + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    // The modules' folder, relative to the installed programs' one.
    return dir + QStringLiteral(PELMORA_MODULE_DIR_FROM_BIN "/") + fileName;
}

ModuleEntry loadModuleEntry(const QString &path, const char *symbol)
{
    static QMutex mutex;
    static QHash<QString, ModuleEntry> loaded;
    const QMutexLocker locker(&mutex);
    // A line break joins path and symbol into one key, so one file asked for two symbols gets two
    // entries.
    const QString key = path + u'\n' + QLatin1String(symbol);
    if (const auto known = loaded.constFind(key); known != loaded.cend())
        return *known;
    QLibrary library(path);
    ModuleEntry entry;
    if (!library.load()) {
        entry.error = library.errorString();
    } else {
        entry.function = library.resolve(symbol);
        // Qt gives no reason for a missing symbol.
        if (!entry.function)
            entry.error = QStringLiteral("it has no ") + QLatin1String(symbol);
    }
    loaded.insert(key, entry);
    return entry;
}

} // namespace pelmora
