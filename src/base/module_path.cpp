#include "base/module_path.h"

#include <QCoreApplication>
#include <QFileInfo>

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

} // namespace pelmora
