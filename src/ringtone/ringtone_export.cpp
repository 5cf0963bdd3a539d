/*
 * Turns a converted payload into files and reads ringtone files back into editable text. Every
 * export first decodes the hex payload with the OTT decoder and refuses the file if it does not
 * decode. It then emits the raw octets, the decoded melody as RTTTL text, or a WAV synthesized at
 * kDefaultSynthRate. Saving goes through QSaveFile, so the target is replaced only on commit.
 * Loading is chosen by the .ott extension: OTT files are decoded and rewritten as RTTTL, and
 * anything else goes through readRingtoneFile with its size limit.
 */
#include "ringtone/ringtone_export.h"

#include "base/wav_writer.h"
#include "ringtone/melody_synth.h"

#include <QFileInfo>
#include <QSaveFile>

namespace pelmora {

QString ringtoneFileSuffix(RingtoneFileFormat format)
{
    switch (format) {
    case RingtoneFileFormat::Ott:
        return QStringLiteral("ott");
    case RingtoneFileFormat::Rtttl:
        return QStringLiteral("txt");
    case RingtoneFileFormat::Wav:
        return QStringLiteral("wav");
    }
    return {};
}

OttDecoding melodyOfPayload(const QString &hex)
{
    // Hex digits are ASCII, so toLatin1 loses nothing, and fromHex accepts either letter case.
    return decodeOtt(QByteArray::fromHex(hex.toLatin1()));
}

RingtoneFileBytes ringtoneFileBytes(const QString &hex, RingtoneFileFormat format)
{
    RingtoneFileBytes file;
    // An empty payload means nothing was converted, so no file bytes are made.
    if (hex.isEmpty()) {
        file.error = QStringLiteral("There is no converted ringtone.");
        return file;
    }
    const OttDecoding decoded = melodyOfPayload(hex);
    // The payload is the encoder's own; one that does not read back is
    // never written out as if it were a ringtone.
    if (!decoded.ok()) {
        file.error = decoded.error;
        return file;
    }
    switch (format) {
    case RingtoneFileFormat::Ott:
        file.bytes = QByteArray::fromHex(hex.toLatin1());
        break;
    case RingtoneFileFormat::Rtttl:
        // Other tools' RTTTL readers drop a last note that no line break ends.
        file.bytes = melodyToRtttl(*decoded.melody).toUtf8() + "\r\n";
        break;
    case RingtoneFileFormat::Wav:
        file.bytes = wavFile(synthesizeMelody(*decoded.melody, kDefaultSynthRate), kDefaultSynthRate);
        break;
    }
    return file;
}

bool saveRingtoneFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels the save, leaving any existing file as it was. commit then replaces
    // the file and reports its own failure.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isOttFileName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("ott"), Qt::CaseInsensitive) == 0;
}

RingtoneSource readRingtoneSource(const QString &path)
{
    RingtoneSource source;
    // An OTT file that fails to decode sets only ottError. The refusal stays None and the text
    // stays empty, so ok() is false.
    if (isOttFileName(path)) {
        const OttDecoding decoded = readOttFile(path);
        if (decoded.ok())
            source.text = melodyToRtttl(*decoded.melody);
        else
            source.ottError = decoded.error;
        return source;
    }
    const RingtoneFile file = readRingtoneFile(path);
    source.text = file.text;
    source.refusal = file.refusal;
    return source;
}

} // namespace pelmora
