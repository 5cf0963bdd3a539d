#pragma once

#include "ringtone/ott_file.h"
#include "ringtone/ringtone_encoder.h"

#include <QByteArray>
#include <QString>

namespace pelmora {

// A converted ringtone heard and traded with other tools. Everything is made
// from the conversion's payload, the octets that are sent, read back by the
// OTT decoder: what is heard or saved is what the phone receives.

enum class RingtoneFileFormat {
    Ott,   // the payload's octets
    Rtttl, // the melody as RTTTL text, UTF-8, ended by CR LF
    Wav,   // the melody as a phone's buzzer plays it, 16-bit mono at 8 kHz
};

// The file name extension of a format, without the dot: "ott", "txt" (the
// ringtone box's own files), "wav".
QString ringtoneFileSuffix(RingtoneFileFormat format);

// The melody of a payload (upper- or lower-case hex), read back from its octets.
OttDecoding melodyOfPayload(const QString &hex);

struct RingtoneFileBytes
{
    QByteArray bytes; // the whole file; empty when refused
    QString error;    // why there is no file

    bool ok() const { return error.isEmpty(); }
};

// The file of a payload in that format.
RingtoneFileBytes ringtoneFileBytes(const QString &hex, RingtoneFileFormat format);

// Writes a ringtone file whole, replacing it atomically, so a failed save
// leaves the old file as it was.
bool saveRingtoneFile(const QString &path, const QByteArray &bytes);

// Whether the ringtone box reads the file as an OTT ringtone: its extension
// is ".ott" in any letter case.
bool isOttFileName(const QString &path);

struct RingtoneSource
{
    QString text;
    // None, or FileTooLarge for a text file over the limit.
    RingtoneRefusal refusal = RingtoneRefusal::None;
    // Why an OTT file could not be read; empty otherwise.
    QString ottError;

    bool ok() const { return refusal == RingtoneRefusal::None && ottError.isEmpty(); }
};

// What the ringtone box shows for a file: an OTT file decoded to RTTTL text,
// any other file read as text (an unreadable or empty one gives no text).
RingtoneSource readRingtoneSource(const QString &path);

// The message box of an OTT file that cannot be read: the tab's refusal title.
inline constexpr auto kOttUnreadableTitle = "Ringtone?";
inline constexpr auto kOttUnreadableText = "This OTT ringtone could not be read.";

} // namespace pelmora
