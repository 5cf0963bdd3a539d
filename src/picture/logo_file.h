#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pelmora {

// NOL (operator logo) and NGG (caller group graphic) files: a header, then
// one character per pixel, 72 x 14 pixels. The same reader serves both; no
// header value (not even the operator code of a NOL file) is used.

// Only this much of a logo file is ever read.
inline constexpr qsizetype kLogoFileReadLimit = 1201;

// The 1008 picture bits of a logo file's bytes (its first 1201 at most).
QString pictureBitsFromLogoFile(const QByteArray &bytes);

// Read the file; nothing when it cannot be opened or read.
std::optional<QString> readNolFile(const QString &path);
std::optional<QString> readNggFile(const QString &path);

} // namespace pelmora
