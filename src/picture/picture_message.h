#pragma once

#include "service/request_builder.h"

#include <QString>
#include <QStringList>

#include <array>

class QRandomGenerator;

namespace pelmora {

// The text of a picture message holds at most this many characters.
inline constexpr int kPictureMessageTextLimit = 120;
// A picture message always travels as three concatenated messages.
inline constexpr int kPictureMessageParts = 3;
// Hex characters of parts 1 and 2; part 3 carries the rest. 128 octets and
// the 12-octet user data header fill the 140 octets of user data of one
// message (3GPP TS 23.040, 9.2.3.16).
inline constexpr int kPictureMessagePartChars = 256;

// The text as it is stored and sent: every line break, LF, CR or CR LF, is
// CR LF and counts two of the 120 characters. The text dialog and the
// command line follow this one rule; the functions below apply it.
QString pictureMessageText(const QString &text);

bool pictureMessageTextFits(const QString &text);
// The dialog's counter: "5 character (max 120)".
QString pictureMessageCounterText(int characters);

// 2016 bits: a 72 x 28 picture as it is, a 72 x 14 one between seven white
// rows above and seven below.
QString centredPictureMessageBits(const QString &pictureBits);

// The whole Smart Messaging picture message in hex: version, the text item
// when there is text (pictureMessageText, its characters in Windows-1252),
// the OTA bitmap item.
QString pictureMessageBody(const QString &pictureBits, const QString &text);

// Characters 1-256, 257-512 and the rest.
std::array<QString, kPictureMessageParts> splitPictureMessageBody(const QString &body);

// 3GPP TS 23.040, 9.2.3.24.1: the 8-bit concatenation reference; 0 is not drawn.
inline constexpr int kMaxConcatReference = 255;

// A concatenation reference from 1 to kMaxConcatReference.
int drawReferenceNumber(QRandomGenerator &random);

// The three parts and their shared reference, built once with part 1.
struct PictureMessage
{
    std::array<QString, kPictureMessageParts> parts;
    int reference = 0;
};

PictureMessage preparePictureMessage(const QString &pictureBits, const QString &text, QRandomGenerator &random);
PictureMessage preparePictureMessage(const QString &pictureBits, const QString &text); // the global generator

// The header segment of part partIndex (0, 1, 2): concatenation element and
// the picture-message port.
QString pictureMessageHeaderHex(int reference, int partIndex);
// The M field of part partIndex.
QString pictureMessageField(const PictureMessage &message, int partIndex);

// The send request of part picturePartIndex; the recipient loses a leading
// "00", the sender is reduced to digits.
ServiceRequest buildPictureMessageRequest(const ServiceConfig &service, SettingsState &settings,
                                          const QString &recipientNumber, const PictureMessage &message,
                                          int picturePartIndex);
} // namespace pelmora
