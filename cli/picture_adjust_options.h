#pragma once

#include "arguments.h"

#include "picture/picture_adjust.h"
#include "picture/picture_file.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace pelmora::cli {

// The Adjust picture panel's fit and tone on the command line, at the
// panel's defaults when not given.
inline constexpr auto kAdjustUsage = "[--fit corner|scale] [--threshold N] [--dither] [--invert]";

QStringList adjustValueOptions();
QStringList adjustFlagOptions();

// The adjustment the options ask for; nothing, with why, when a value does
// not fit (a fit other than corner or scale, a threshold outside 0 to 255,
// a threshold with --dither, which does not use it).
std::optional<PictureAdjustment> adjustmentOf(const Arguments &parsed, QString &why);

// The loaded picture as the tab adjusts it: scaled pictures take `scaledRows`
// (14 for a logo, 28 for a picture message; nothing: the image's own size
// class). Nothing when the image cannot be read again or is too large to
// scale: the tab's message went to err and status holds the exit status.
std::optional<QString> adjustedBits(const QString &path, const PictureLoad &load, const PictureAdjustment &adjustment,
                                    std::optional<int> scaledRows, QTextStream &err, int &status);

} // namespace pelmora::cli
