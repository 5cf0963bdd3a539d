#pragma once

#include <QString>

#include <functional>

namespace pelmora::test {

inline QString picturePath(const char *name)
{
    return QStringLiteral(PELMORA_FIXTURES_DIR "/picture/") + QString::fromLatin1(name);
}

// 72 x rows picture bits from a rule: black where black(x, y) holds.
inline QString bitsWhere(int rows, const std::function<bool(int, int)> &black)
{
    QString bits;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < 72; ++x)
            bits.append(black(x, y) ? u'1' : u'0');
    }
    return bits;
}

// The picture in the fixtures slope.nol and slope.ngg: x == 5y and the last column.
inline bool slope(int x, int y)
{
    return x == 5 * y || x == 71;
}

// Its 252 hex digits, worked out by hand row by row (leftmost pixel in the
// digit's high bit).
inline const QString kSlopeHex = QStringLiteral(
    "800000000000000001"
    "040000000000000001"
    "002000000000000001"
    "000100000000000001"
    "000008000000000001"
    "000000400000000001"
    "000000020000000001"
    "000000001000000001"
    "000000000080000001"
    "000000000004000001"
    "000000000000200001"
    "000000000000010001"
    "000000000000000801"
    "000000000000000041");

} // namespace pelmora::test
