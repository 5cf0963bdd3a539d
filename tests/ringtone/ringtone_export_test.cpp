/*
 * Checks the ringtone file layer end to end. ringtoneFileBytes turns a payload in hex into OTT,
 * RTTTL or WAV octets, saveRingtoneFile writes them, and readRingtoneSource reads a file back as
 * RTTTL text that RingtoneConversion turns into a payload again. The fixed payloads below are
 * compared byte for byte, WAV headers are read field by field, and round trips must give back the
 * same hex. Where soxi or gammu is on the path, each acts as an outside reader of the written
 * files; without them those tests skip. Each test that touches files works in its own TempFolder.
 */
#include "ringtone/ringtone_encoder.h"
#include "ringtone/ringtone_export.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// The encoder's worked examples: one quarter C5 at 63 bpm, and 8c6, 8e6,
// 4g.6 at 125 bpm, both titled abc.
const QString kOneNoteHex = QStringLiteral("024A3A4D85898C04000710922800");
const QString kThreeNotesHex = QStringLiteral("024A3A4D85898C04000B1CA22C2AC30900");

// Converts through the checked path and returns the payload hex. A refused tune only fails the
// current test softly, so callers that go on to use the hex assert first that it is not empty.
QString hexOf(const QString &rtttl)
{
    RingtoneConversion conversion;
    const RingtoneResult result = conversion.convertChecked(rtttl);
    EXPECT_TRUE(result.ok) << rtttl.toStdString();
    return conversion.hex();
}

// Reads a little-endian 32-bit field at a byte offset, the order WAV stores its header numbers in.
// There is no bounds check here, so callers first assert that the buffer holds at least offset + 4
// bytes.
quint32 word32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Works like word32At for 16-bit fields and needs offset + 2 bytes.
quint16 word16At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// For OTT the file is exactly the payload's octets. The hex of the bytes, upper-cased to match the
// constant, is therefore the constant itself.
TEST(RingtoneExport, OttIsThePayloadItself)
{
    const RingtoneFileBytes file = ringtoneFileBytes(kOneNoteHex, RingtoneFileFormat::Ott);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.bytes.toHex().toUpper(), kOneNoteHex.toLatin1());
    // The same octets as the file writer of the OTT format gives.
    EXPECT_EQ(file.bytes, writeOtt(QStringLiteral("abc:d=4,o=5,b=63:c")).bytes);
}

// The RTTTL file ends with CR LF. d=8 and o=6 are taken from the two eighth notes in the sixth
// octave, so only the dotted quarter g writes its own duration.
TEST(RingtoneExport, RtttlIsTheMelodyReadBackWithItsMostCommonDefaults)
{
    const RingtoneFileBytes file = ringtoneFileBytes(kThreeNotesHex, RingtoneFileFormat::Rtttl);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.bytes, QByteArray("abc:d=8,o=6,b=125:c,e,4g.\r\n"));
}

TEST(RingtoneExport, WavIsSixteenBitMonoAtEightKilohertz)
{
    const RingtoneFileBytes file = ringtoneFileBytes(kThreeNotesHex, RingtoneFileFormat::Wav);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    const QByteArray &wav = file.bytes;
    // 8c6, 8e6 and 4g.6 at 125 bpm: 0.24 + 0.24 + 0.72 s, 9600 samples.
    const quint32 dataBytes = 9600 * 2;
    // At 125 bpm a quarter lasts 60 / 125 = 0.48 s, which gives the note lengths above. The 9600
    // two-byte samples follow a 44-byte header.
    ASSERT_EQ(wav.size(), 44 + qsizetype(dataBytes));
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the data, 19236 here.
    EXPECT_EQ(word32At(wav, 4), 36 + dataBytes);
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(word16At(wav, 20), 1);     // PCM
    EXPECT_EQ(word16At(wav, 22), 1);     // mono
    EXPECT_EQ(word32At(wav, 24), 8000u); // samples a second
    EXPECT_EQ(word16At(wav, 34), 16);    // bits a sample
    EXPECT_EQ(wav.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(word32At(wav, 40), dataBytes);
}

TEST(RingtoneExport, SoxReadsTheWavFile)
{
    const QString soxi = QStandardPaths::findExecutable(QStringLiteral("soxi"));
    if (soxi.isEmpty())
        GTEST_SKIP() << "soxi (package sox) is not installed";
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("abc.wav"));
    ASSERT_TRUE(saveRingtoneFile(path, ringtoneFileBytes(kThreeNotesHex, RingtoneFileFormat::Wav).bytes));
    // Runs soxi with one option on the saved file, waits up to 30 s and returns its trimmed
    // standard output. The options -r, -c, -b and -s ask for the rate, channel count, bits per
    // sample and sample count.
    const auto ask = [&](const char *option) {
        QProcess process;
        process.start(soxi, {QLatin1String(option), path});
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(ask("-r"), QStringLiteral("8000"));
    EXPECT_EQ(ask("-c"), QStringLiteral("1"));
    EXPECT_EQ(ask("-b"), QStringLiteral("16"));
    EXPECT_EQ(ask("-s"), QStringLiteral("9600"));
}

TEST(RingtoneExport, NothingIsWrittenWithoutAReadablePayload)
{
    for (const RingtoneFileFormat format : {RingtoneFileFormat::Ott, RingtoneFileFormat::Rtttl, RingtoneFileFormat::Wav}) {
        // An empty payload is refused for every format, WAV included.
        EXPECT_FALSE(ringtoneFileBytes(QString(), format).ok());
        // The command is cut before its end: not a ringtone any tool reads.
        const RingtoneFileBytes cut = ringtoneFileBytes(kOneNoteHex.left(16), format);
        EXPECT_FALSE(cut.ok());
        // A refused payload yields no bytes at all, not a partial file.
        EXPECT_TRUE(cut.bytes.isEmpty());
    }
}

// One tune for the round trip; name becomes the test's suffix, and rtttl is the tune itself.
struct TuneCase
{
    const char *name;
    QString rtttl;
};

class SavedRingtone : public ::testing::TestWithParam<TuneCase>
{
};

// What the box shows after opening a saved file converts to the payload that
// was saved, for both file formats the box opens.
TEST_P(SavedRingtone, ReopensToTheSamePayload)
{
    const QString hex = hexOf(GetParam().rtttl);
    ASSERT_FALSE(hex.isEmpty());
    test::TempFolder folder;
    // readRingtoneSource chooses how to read a file from its suffix, so each format is saved under
    // the suffix ringtoneFileSuffix gives it.
    for (const RingtoneFileFormat format : {RingtoneFileFormat::Ott, RingtoneFileFormat::Rtttl}) {
        const QString path = folder.file(QStringLiteral("tune.") + ringtoneFileSuffix(format));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(saveRingtoneFile(path, ringtoneFileBytes(hex, format).bytes));
        const RingtoneSource source = readRingtoneSource(path);
        ASSERT_TRUE(source.ok()) << source.ottError.toStdString();
        // The reopened text need not equal the original tune; only its conversion must give the
        // same payload hex.
        EXPECT_EQ(hexOf(source.text), hex) << source.text.toStdString();
    }
}

// The rows cover dots, sharps, pauses in other octaves, every duration from 1 to 32 and a
// non-ASCII title. gtest requires each row name to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tunes, SavedRingtone, ::testing::Values(
    TuneCase{"one_note", QStringLiteral("abc:d=4,o=5,b=63:c")},
    TuneCase{"dots_and_octaves", QStringLiteral("dots:d=4,o=5,b=100:4c.,8d.6,2p,16e,c#7")},
    TuneCase{"sharps", QStringLiteral("sharps:d=8,o=6,b=180:c#,d#,f#,g#,a#,c#7")},
    TuneCase{"pauses_in_other_octaves", QStringLiteral("pauses:d=16,o=5,b=140:p,8c6,p,4p,c,p,2p7,c7")},
    TuneCase{"every_duration", QStringLiteral("lengths:d=4,o=5,b=200:1c,2d,4e,8f,16g,32a")},
    TuneCase{"accented_title", QStringLiteral("Caf\u00E9:d=4,o=5,b=63:c,e,g")}),
    [](const ::testing::TestParamInfo<TuneCase> &row) { return std::string(row.param.name); });

// gammu, an independent Smart Messaging implementation, reads the saved RTTTL
// file to the notes our decoder reads from the payload.
TEST(RingtoneExport, GammuReadsTheSavedRtttlToTheSameNotes)
{
    const QString gammu = QStandardPaths::findExecutable(QStringLiteral("gammu"));
    if (gammu.isEmpty())
        GTEST_SKIP() << "gammu is not installed";
    // The tune mixes pauses, a sharp, a dot and octaves 4 to 7, so the comparison meets each kind
    // of note.
    const QString hex = hexOf(QStringLiteral("Tune:d=4,o=5,b=180:8c6,8p,8d#6,4g.6,16a#7,2p,32b4"));
    test::TempFolder folder;
    const QString text = folder.file(QStringLiteral("tune.txt"));
    const QString ott = folder.file(QStringLiteral("gammu.ott"));
    ASSERT_TRUE(saveRingtoneFile(text, ringtoneFileBytes(hex, RingtoneFileFormat::Rtttl).bytes));
    QProcess process;
    // copyringtone reads the RTTTL text and writes its own OTT file. If it exits with a nonzero
    // code, gammu's standard error is printed.
    process.start(gammu, {QStringLiteral("copyringtone"), text, ott});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // readOttFile decodes the file gammu wrote, and melodyOfPayload decodes our payload. Both
    // sides are then compared as decoded melodies, not as raw octets.
    const OttDecoding theirs = readOttFile(ott);
    const OttDecoding ours = melodyOfPayload(hex);
    ASSERT_TRUE(theirs.ok()) << theirs.error.toStdString();
    ASSERT_TRUE(ours.ok());
    EXPECT_EQ(theirs.melody->title, QStringLiteral("Tune"));
    EXPECT_EQ(theirs.melody->tempo, 180);
    ASSERT_EQ(theirs.melody->notes.size(), ours.melody->notes.size());
    for (std::size_t i = 0; i < ours.melody->notes.size(); ++i) {
        SCOPED_TRACE(i);
        const MelodyNote &a = theirs.melody->notes[i];
        const MelodyNote &b = ours.melody->notes[i];
        EXPECT_EQ(a.pitch, b.pitch);
        EXPECT_EQ(a.duration, b.duration);
        EXPECT_EQ(a.specifier, b.specifier);
        // Octave is compared only for notes that are not pauses; for a pause it is not part of
        // what the two sides must agree on.
        if (!b.isPause()) {
            EXPECT_EQ(a.octave, b.octave);
        }
    }
}

TEST(RingtoneSourceFile, AnOttFileShowsAsRtttlTextInAnyLetterCase)
{
    test::TempFolder folder;
    // The upper-case suffix is still read as OTT. The text shown has no trailing CR LF, unlike the
    // RTTTL file written from the same payload.
    folder.write(QStringLiteral("TUNE.OTT"), QByteArray::fromHex(kThreeNotesHex.toLatin1()));
    const RingtoneSource source = readRingtoneSource(folder.file(QStringLiteral("TUNE.OTT")));
    ASSERT_TRUE(source.ok()) << source.ottError.toStdString();
    EXPECT_EQ(source.text, QStringLiteral("abc:d=8,o=6,b=125:c,e,4g."));
}

TEST(RingtoneSourceFile, AMalformedOttFileIsRefusedWithTheReason)
{
    test::TempFolder folder;
    // cut.ott keeps the first 10 octets, text.ott holds RTTTL text under an OTT name, empty.ott
    // has zero bytes and missing.ott is never written. Each must give a reason and no text.
    folder.write(QStringLiteral("cut.ott"), QByteArray::fromHex(kThreeNotesHex.left(20).toLatin1()));
    folder.write(QStringLiteral("text.ott"), "abc:d=4,o=5,b=63:c");
    folder.write(QStringLiteral("empty.ott"), QByteArray());
    for (const char *name : {"cut.ott", "text.ott", "empty.ott", "missing.ott"}) {
        SCOPED_TRACE(name);
        const RingtoneSource source = readRingtoneSource(folder.file(QLatin1String(name)));
        EXPECT_FALSE(source.ok());
        EXPECT_FALSE(source.ottError.isEmpty());
        EXPECT_TRUE(source.text.isEmpty());
    }
}

TEST(RingtoneSourceFile, OtherFilesAreReadAsTextWithTheirLimit)
{
    test::TempFolder folder;
    folder.write(QStringLiteral("tune.rtttl"), "abc:d=4,o=5,b=63:c");
    // One byte over kMaxRingtoneFileBytes is enough for the file to be refused as FileTooLarge
    // instead of read.
    folder.write(QStringLiteral("huge.txt"), QByteArray(kMaxRingtoneFileBytes + 1, 'c'));
    EXPECT_EQ(readRingtoneSource(folder.file(QStringLiteral("tune.rtttl"))).text, QStringLiteral("abc:d=4,o=5,b=63:c"));
    EXPECT_EQ(readRingtoneSource(folder.file(QStringLiteral("huge.txt"))).refusal, RingtoneRefusal::FileTooLarge);
}

TEST(RingtoneSaveFile, ReplacesAnOldFileWholeAndFailsWithoutAFolder)
{
    test::TempFolder folder;
    // The old file is far longer than the new content, so reading back exactly "new" shows the
    // file was truncated and not only overwritten at its start.
    folder.write(QStringLiteral("tune.ott"), QByteArray(4096, 'x'));
    ASSERT_TRUE(saveRingtoneFile(folder.file(QStringLiteral("tune.ott")), QByteArray("new")));
    EXPECT_EQ(folder.read(QStringLiteral("tune.ott")), QByteArray("new"));
    // The folder none does not exist and is not created, so the save fails.
    EXPECT_FALSE(saveRingtoneFile(folder.file(QStringLiteral("none/tune.ott")), QByteArray("new")));
}

} // namespace
