/*
 * Turns an adjust source into picture bits in two stages. fittedImage lays the corner, or a scaled
 * part of the thumbnail, onto a white canvas 72 wide. toneBits then makes that canvas black and
 * white, by a packed-colour threshold or by error diffusion, and can invert the result.
 * adjustSourceFromBits lets a picture already in bits take the same path. PixelEdits keeps
 * hand-set pixels in a fixed 72 x 28 grid, which appliedTo lays over whatever bits the adjustment
 * gives.
 */
#include "picture/picture_adjust.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace pelmora {

namespace {

constexpr int kPictureMarks = kPictureWidth * kLargePictureHeight;

// A colour laid over the white background by its alpha, as the import lays it.
QRgb overWhite(QRgb pixel)
{
    const int alpha = qAlpha(pixel);
    // Each channel is blended onto white with rounding: a channel of 0 at alpha 128 gives (0 + 255
    // * 127 + 127) / 255 = 127.
    const auto over = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
}

// The image laid over white, every pixel opaque.
QImage opaqueOverWhite(const QImage &image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage opaque(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            out[x] = overWhite(in[x]);
    }
    return opaque;
}

// The pixels of the area (fractions of the image) in the image; the whole
// image when the area is empty or lies outside it.
QRect areaPixels(QSize size, const QRectF &area)
{
    const QRect whole(QPoint(0, 0), size);
    if (area.isEmpty())
        return whole;
    // Fractions become pixels: an area of (0.5, 0, 0.5, 1) on a 200 x 100 image covers x 100 to
    // 200 over all rows. toAlignedRect rounds outwards, so a partly covered pixel is kept.
    const QRectF scaled(area.x() * size.width(), area.y() * size.height(), area.width() * size.width(),
                        area.height() * size.height());
    QRect pixels = scaled.toAlignedRect().intersected(whole);
    if (pixels.isEmpty())
        return whole;
    return pixels;
}

// Rec. ITU-R BT.601 luma of an opaque colour, 0 to 255.
double luminance(QRgb rgb)
{
    return 0.299 * qRed(rgb) + 0.587 * qGreen(rgb) + 0.114 * qBlue(rgb);
}

QString thresholdBits(const QImage &fitted, int threshold)
{
    // The comparison uses the packed colour, not a luma, so the default threshold gives the same
    // bits as the import.
    const qint32 limit = packedThresholdFor(threshold);
    QString bits(fitted.width() * fitted.height(), u'0');
    for (int y = 0; y < fitted.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(fitted.constScanLine(y));
        for (int x = 0; x < fitted.width(); ++x) {
            if (packedColour(line[x]) <= limit)
                bits[y * fitted.width() + x] = u'1';
        }
    }
    return bits;
}

// Floyd and Steinberg, "An adaptive algorithm for spatial greyscale" (1976):
// each pixel's error goes 7/16 right, 3/16 down left, 5/16 down, 1/16 down right.
QString ditheredBits(const QImage &fitted)
{
    const int width = fitted.width();
    const int height = fitted.height();
    std::vector<double> grey(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(fitted.constScanLine(y));
        for (int x = 0; x < width; ++x)
            grey[std::size_t(y * width + x)] = luminance(line[x]);
    }
    // Error only goes right or down, into pixels not yet decided. spread drops any error that
    // would fall past the left, right or bottom edge, and y + 0 or y + 1 is never negative.
    const auto spread = [&](int x, int y, double error) {
        if (x >= 0 && x < width && y < height)
            grey[std::size_t(y * width + x)] += error;
    };
    QString bits(width * height, u'0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double value = grey[std::size_t(y * width + x)];
            // The midpoint of 0 to 255 decides, and the error is what that choice misses: a value
            // of 100 becomes black with error 100, sending 43.75 to the right.
            const bool black = value < 127.5;
            if (black)
                bits[y * width + x] = u'1';
            const double error = value - (black ? 0.0 : 255.0);
            spread(x + 1, y, error * 7 / 16);
            spread(x - 1, y + 1, error * 3 / 16);
            spread(x, y + 1, error * 5 / 16);
            spread(x + 1, y + 1, error * 1 / 16);
        }
    }
    return bits;
}

} // namespace

qint32 packedThresholdFor(int threshold)
{
    const int level = std::clamp(threshold, 0, kMaxThreshold);
    // The limit moves one packed grey step per level from the import's limit. Level 18 gives
    // exactly kBlackThreshold, and 19 adds 65793. Levels outside 0 to 255 are clamped first.
    return kBlackThreshold + (level - kDefaultThreshold) * kPackedGreyStep;
}

AdjustSource adjustSourceFromBits(const QString &bits)
{
    AdjustSource source;
    // Bits shorter than 72 characters give no rows and leave a null source. A partial last row is
    // dropped by the integer division.
    const int rows = int(bits.size() / kPictureWidth);
    if (rows <= 0)
        return source;
    QImage image(kPictureWidth, rows, QImage::Format_ARGB32);
    for (int y = 0; y < rows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kPictureWidth; ++x)
            line[x] = bits.at(y * kPictureWidth + x) == u'1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    source.corner = image;
    source.thumbnail = image;
    // The natural rows are the height class of the given rows, so a 14-row logo stays 14 rows in
    // the top-left fit.
    source.naturalRows = pictureHeightClass(rows);
    return source;
}

int adjustedRows(const AdjustSource &source, FitMode fit, bool pictureMessage)
{
    if (fit == FitMode::TopLeftCorner)
        return source.naturalRows;
    return pictureMessage ? kLargePictureHeight : kSmallPictureHeight;
}

QImage fittedImage(const AdjustSource &source, const PictureAdjustment &adjustment, int rows)
{
    QImage fitted(kPictureWidth, rows, QImage::Format_RGB32);
    fitted.fill(qRgb(255, 255, 255));
    // The top-left fit copies pixels one for one, cropped to 72 x rows. A smaller corner leaves
    // white to its right and below.
    if (adjustment.fit == FitMode::TopLeftCorner) {
        const QImage corner = source.corner.convertToFormat(QImage::Format_ARGB32);
        const int width = std::min(corner.width(), kPictureWidth);
        const int height = std::min(corner.height(), rows);
        for (int y = 0; y < height; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(corner.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(fitted.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = overWhite(in[x]);
        }
        return fitted;
    }
    if (source.thumbnail.isNull())
        return fitted;
    const QRect area = adjustment.fit == FitMode::ChooseArea ? areaPixels(source.thumbnail.size(), adjustment.area)
                                                             : QRect(QPoint(0, 0), source.thumbnail.size());
    const QImage part = opaqueOverWhite(source.thumbnail.copy(area));
    // The part is scaled to fit inside 72 x rows with its aspect ratio kept, and never below 1 x
    // 1. A 200 x 100 area in 72 x 28 becomes 56 x 28, drawn from x = 8.
    const QSize size = part.size().scaled(QSize(kPictureWidth, rows), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage scaled = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&fitted);
    painter.drawImage(QPoint((kPictureWidth - size.width()) / 2, (rows - size.height()) / 2), scaled);
    return fitted;
}

QString toneBits(const QImage &fitted, const ToneOptions &tone)
{
    const QImage opaque = fitted.convertToFormat(QImage::Format_RGB32);
    QString bits = tone.dither ? ditheredBits(opaque) : thresholdBits(opaque, tone.threshold);
    // Inversion works on the finished bits, so the threshold still picks the dark pixels, which
    // then become white.
    if (tone.invert) {
        for (QChar &bit : bits)
            bit = bit == u'1' ? u'0' : u'1';
    }
    return bits;
}

QString adjustedPictureBits(const AdjustSource &source, const PictureAdjustment &adjustment, int rows)
{
    return toneBits(fittedImage(source, adjustment, rows), adjustment.tone);
}

void PixelEdits::set(int x, int y, bool black)
{
    if (x < 0 || x >= kPictureWidth || y < 0 || y >= kLargePictureHeight)
        return;
    // The grid is created at the first edit, filled with ' ', so untouched pixels keep the
    // adjusted picture's value.
    if (m_marks.isEmpty())
        m_marks = QString(kPictureMarks, u' ');
    m_marks[y * kPictureWidth + x] = black ? u'1' : u'0';
}

void PixelEdits::clearAll()
{
    // Clearing marks every cell white instead of emptying the grid, so the cleared picture stays
    // white under any later adjustment.
    m_marks = QString(kPictureMarks, u'0');
}

QString PixelEdits::appliedTo(const QString &bits) const
{
    if (m_marks.isEmpty())
        return bits;
    QString edited = bits;
    // Only as many marks as the bits have are laid over: a 14-row picture uses the first 1008
    // marks and ignores rows 14 to 27.
    const qsizetype count = std::min(edited.size(), m_marks.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (m_marks.at(i) != u' ')
            edited[i] = m_marks.at(i);
    }
    return edited;
}

bool isBlackAt(const QString &bits, int x, int y)
{
    if (x < 0 || x >= kPictureWidth || y < 0)
        return false;
    const qsizetype at = qsizetype(y) * kPictureWidth + x;
    return at < bits.size() && bits.at(at) == u'1';
}

} // namespace pelmora
