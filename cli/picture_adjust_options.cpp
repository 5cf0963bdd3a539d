/*
 * Turns the picture options given on the command line into a PictureAdjustment and applies it to a
 * loaded picture. adjustValueOptions and adjustFlagOptions name the options that take a value and
 * the flag options. adjustmentOf reads them from the parsed arguments and stops at the first value
 * that does not fit. adjustedBits returns the loaded bits unchanged at the defaults. Otherwise it
 * builds an adjust source, either from the image file read again or from the loaded bits, and
 * returns the bits adjusted at the chosen row count.
 */
#include "picture_adjust_options.h"

#include "output.h"

#include "picture/picture_adjust_source.h"
#include "picture/picture_texts.h"

namespace pelmora::cli {

QStringList adjustValueOptions()
{
    return {QStringLiteral("--fit"), QStringLiteral("--threshold")};
}

QStringList adjustFlagOptions()
{
    return {QStringLiteral("--dither"), QStringLiteral("--invert")};
}

std::optional<PictureAdjustment> adjustmentOf(const Arguments &parsed, QString &why)
{
    PictureAdjustment adjustment;
    // An absent --fit keeps the default fit. "corner" also leaves it untouched, since only "scale"
    // changes it.
    if (parsed.has(QStringLiteral("--fit"))) {
        const QString fit = parsed.value(QStringLiteral("--fit"));
        if (fit == u"scale") {
            adjustment.fit = FitMode::ScaleToFit;
        } else if (fit != u"corner") {
            why = QStringLiteral("--fit takes corner or scale");
            return std::nullopt;
        }
    }
    // Flags are read before the threshold so the dither conflict is caught whatever order they
    // were given in.
    adjustment.tone.dither = parsed.flags.contains(QStringLiteral("--dither"));
    adjustment.tone.invert = parsed.flags.contains(QStringLiteral("--invert"));
    if (parsed.has(QStringLiteral("--threshold"))) {
        bool number = false;
        const int threshold = parsed.value(QStringLiteral("--threshold")).toInt(&number);
        // For example, "256", "-1" and "abc" fail here, while "0" and "255" pass.
        if (!number || threshold < 0 || threshold > kMaxThreshold) {
            why = QStringLiteral("--threshold takes a grey level from 0 to 255");
            return std::nullopt;
        }
        if (adjustment.tone.dither) {
            why = QStringLiteral("--threshold is not used with --dither");
            return std::nullopt;
        }
        adjustment.tone.threshold = threshold;
    }
    return adjustment;
}

std::optional<QString> adjustedBits(const QString &path, const PictureLoad &load, const PictureAdjustment &adjustment,
                                    std::optional<int> scaledRows, QTextStream &err, int &status)
{
    // At the defaults the picture is the one loaded, as in the tab.
    if (adjustment.isDefault())
        return load.bits;
    AdjustSource source;
    // When adjustsFromImageFile accepts the path, the file is read again so the adjustment starts
    // from the image itself; otherwise the source is rebuilt from the bits already loaded.
    if (adjustsFromImageFile(path)) {
        const AdjustSourceReading reading = readAdjustSource(path);
        switch (reading.status) {
        case AdjustSourceStatus::Read:
            source = reading.source;
            break;
        case AdjustSourceStatus::TooLarge:
            status = refuse(err, adjustSourceTooLargeText(reading.neededBytes));
            return std::nullopt;
        case AdjustSourceStatus::Unreadable:
        // A cancelled read gets the same unreadable text as a failed one.
        case AdjustSourceStatus::Cancelled:
            status = refuse(err, QString::fromLatin1(picturetext::kUnreadableText));
            return std::nullopt;
        }
    } else {
        source = adjustSourceFromBits(load.bits);
    }
    // Corner fitting, or a missing scaledRows, keeps the source's natural row count. With scale,
    // adjustedRows is told whether scaledRows is above kSmallPictureHeight.
    const int rows = adjustment.fit == FitMode::TopLeftCorner || !scaledRows
        ? source.naturalRows
        : adjustedRows(source, adjustment.fit, *scaledRows > kSmallPictureHeight);
    return adjustedPictureBits(source, adjustment, rows);
}

} // namespace pelmora::cli
