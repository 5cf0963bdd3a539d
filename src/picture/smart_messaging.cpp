/*
 * Builds the binary pieces of Smart Messaging picture payloads in a caller's BitWriter: the port
 * addressing and concatenation elements of a user data header, the hex header segment that wraps
 * that header, and the OTA bitmap header and pixel bits. Each append function writes at the
 * writer's current end, so the order of the caller's calls fixes the layout.
 */
#include "picture/smart_messaging.h"

#include "base/bit_writer.h"
#include "picture/picture_buffer.h"

namespace pelmora::smartmsg {

void appendPortAddressing(BitWriter &userDataHeader, int destinationPort)
{
    userDataHeader.appendOctet(kIeiPort16);
    userDataHeader.appendOctet(kIeiPort16Length);
    // Destination port, then originator port, each a 16-bit word; together they are the four
    // octets that kIeiPort16Length announces.
    userDataHeader.appendWord(destinationPort);
    userDataHeader.appendWord(kOriginatorPort);
}

void appendConcatenation(BitWriter &userDataHeader, int reference, int partCount, int partNumber)
{
    userDataHeader.appendOctet(kIeiConcat8);
    userDataHeader.appendOctet(kIeiConcat8Length);
    userDataHeader.appendOctet(reference);
    userDataHeader.appendOctet(partCount);
    userDataHeader.appendOctet(partNumber);
}

QString headerSegmentHex(QByteArrayView userDataHeader)
{
    BitWriter segment;
    segment.appendOctet(kServiceHeaderOctet);
    // The user data header and its own length octet.
    segment.appendOctet(userDataHeader.size() + 1);
    // 3GPP TS 23.040, 9.2.3.24: user data header length.
    segment.appendOctet(userDataHeader.size());
    segment.appendBytes(userDataHeader);
    return segment.toHex();
}

void appendOtaBitmapHeader(BitWriter &out, int height)
{
    out.appendOctet(kOtaInfoField);
    out.appendOctet(kPictureWidth);
    out.appendOctet(height);
    out.appendOctet(kOtaColours);
}

void appendPictureBits(BitWriter &out, QStringView pictureBits)
{
    // Any character other than '1' becomes a white pixel (0), so an unexpected character still
    // takes exactly one bit and never shifts the pixels after it.
    for (const QChar pixel : pictureBits)
        out.appendBits(pixel == u'1' ? 1 : 0, 1);
}

} // namespace pelmora::smartmsg
