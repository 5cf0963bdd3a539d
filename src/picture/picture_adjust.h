#pragma once

#include "picture/image_import.h"
#include "picture/picture_buffer.h"

#include <QImage>
#include <QRectF>
#include <QString>

namespace pelmora {

// Making a photo into a picture that reads on a 72 x 14 or 72 x 28 display:
// which part of the image, how its colours become black and white, and
// pixels set by hand. At its defaults an adjustment gives exactly the bits
// an import gives.

enum class FitMode {
    TopLeftCorner, // the image's top-left pixels, one for one, as an import takes them
    ScaleToFit,    // the whole image, aspect ratio kept, centred
    ChooseArea,    // a chosen rectangle of the image, scaled to fit as the whole one is
};

// A grey level's packed colour (red + 256 x green + 65536 x blue) grows by
// this much a level.
inline constexpr qint32 kPackedGreyStep = 1 + 256 + 65536;
// The grey level the import's rule makes black at most: greys 0 to 18
// (packed 0 to 1184274) are at most kBlackThreshold, grey 19 is not.
inline constexpr int kDefaultThreshold = 18;
static_assert(kDefaultThreshold * kPackedGreyStep <= kBlackThreshold
              && (kDefaultThreshold + 1) * kPackedGreyStep > kBlackThreshold);
inline constexpr int kMaxThreshold = 255;

struct ToneOptions
{
    // The grey level at or below which a pixel is black, 0 to 255. Colours
    // are compared as the import compares them, by their packed value, and
    // the default level is exactly the import's rule. Not used when dithering.
    int threshold = kDefaultThreshold;
    // Floyd-Steinberg error diffusion on the luminance, about mid-grey.
    bool dither = false;
    // Black and white swapped over the whole picture.
    bool invert = false;

    friend bool operator==(const ToneOptions &, const ToneOptions &) = default;
};

// The packed colour at or below which a pixel is black at that threshold:
// kBlackThreshold at the default, one grey step a level off it, so grey g is
// black exactly when g <= threshold.
qint32 packedThresholdFor(int threshold);

struct PictureAdjustment
{
    FitMode fit = FitMode::TopLeftCorner;
    // For ChooseArea: the chosen rectangle in fractions of the image's width
    // and height (0 to 1); an empty one is the whole image.
    QRectF area;
    ToneOptions tone;

    // Nothing differs from an import.
    bool isDefault() const { return fit == FitMode::TopLeftCorner && tone == ToneOptions{}; }
    friend bool operator==(const PictureAdjustment &, const PictureAdjustment &) = default;
};

// What an adjustment is made from.
struct AdjustSource
{
    // The top-left pixels as the import decodes them (at most 72 x 28,
    // ARGB32, transparent where the image is), one for one.
    QImage corner;
    // The whole image, its longest side at most kThumbnailMaxSide (ARGB32).
    QImage thumbnail;
    // The rows an import gives it: 14 or 28 by the image's height.
    int naturalRows = 0;

    bool isNull() const { return corner.isNull() || thumbnail.isNull(); }
};

// A picture already in bits (a NOL, NGG or OTB file, a picture sent
// before) as a source: black and white pixels, the same as thumbnail and corner.
AdjustSource adjustSourceFromBits(const QString &bits);

// The rows a picture takes: the source's own in the top-left corner,
// otherwise the kind's (14 for a logo or group graphic, 28 for a picture message).
int adjustedRows(const AdjustSource &source, FitMode fit, bool pictureMessage);

// The 72 x rows image the tone is applied to, laid over white: the corner,
// or the (chosen part of the) thumbnail scaled to fit and centred. Opaque.
QImage fittedImage(const AdjustSource &source, const PictureAdjustment &adjustment, int rows);

// Picture bits ("1" black, rows of 72) of a 72-wide opaque image by the tone.
QString toneBits(const QImage &fitted, const ToneOptions &tone);

// The adjusted picture: 72 x rows bits.
QString adjustedPictureBits(const AdjustSource &source, const PictureAdjustment &adjustment, int rows);

// Pixels set by hand over an adjusted picture. They keep their place when
// the adjustment changes; rows past the picture's height are not used.
class PixelEdits
{
public:
    bool isEmpty() const { return m_marks.isEmpty(); }
    // The pixel at (x, y) set black or white; outside 72 x 28 nothing.
    void set(int x, int y, bool black);
    // Every pixel white.
    void clearAll();
    // The bits with the edits laid over them.
    QString appliedTo(const QString &bits) const;

    friend bool operator==(const PixelEdits &, const PixelEdits &) = default;

private:
    QString m_marks; // 72 x 28: ' ' untouched, '0' white, '1' black; empty when none
};

// Whether the pixel at (x, y) of the bits is black; false outside them.
bool isBlackAt(const QString &bits, int x, int y);

} // namespace pelmora
