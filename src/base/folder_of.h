#pragma once

#include <QString>

namespace pelmora {

// The path up to and including its last "/"; empty when it holds none.
// The ringtone and picture open dialogs remember their folder with it.
inline QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace pelmora
