/*
 * Tests wavFile, which turns 16-bit mono samples and a sample rate into the bytes of a WAV file.
 * The parameterized cases compare the whole output with headers spelled out by hand. A second test
 * writes a tone to disk and asks the soxi tool for rate, channels, depth, encoding and sample
 * count, and it is skipped where soxi is not installed.
 */
#include "base/wav_writer.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

struct WavCase
{
    const char *name;
    std::vector<qint16> pcm;
    int sampleRate;
    QByteArray bytes; // written out by hand from the RIFF WAVE layout
};

class WavWriterTest : public ::testing::TestWithParam<WavCase>
{
};

TEST_P(WavWriterTest, WritesTheCanonicalHeaderAndLittleEndianSamples)
{
    // Hex with separating blanks lets a failure show which byte differs.
    EXPECT_EQ(wavFile(GetParam().pcm, GetParam().sampleRate).toHex(' '), GetParam().bytes.toHex(' '));
}

// Under the RIFF layout, the size after "RIFF" is 36 plus the data size, and the data size is two
// bytes per sample. Five samples give 10 data bytes and none give 0. The byte rate is twice the
// sample rate, and -1 and -32768 show the little-endian two's complement form.
INSTANTIATE_TEST_SUITE_P(Files, WavWriterTest, ::testing::Values(
    WavCase{"five_samples", {0, 1, -1, 32767, -32768}, 8000,
            QByteArray("RIFF") + QByteArray::fromHex("2E000000") + "WAVE"
                + "fmt " + QByteArray::fromHex("10000000" "0100" "0100" "401F0000" "803E0000" "0200" "1000")
                + "data" + QByteArray::fromHex("0A000000" "0000" "0100" "FFFF" "FF7F" "0080")},
    WavCase{"no_samples", {}, 44100,
            QByteArray("RIFF") + QByteArray::fromHex("24000000") + "WAVE"
                + "fmt " + QByteArray::fromHex("10000000" "0100" "0100" "44AC0000" "88580100" "0200" "1000")
                + "data" + QByteArray::fromHex("00000000")}),
    [](const ::testing::TestParamInfo<WavCase> &row) { return std::string(row.param.name); });

// Runs soxi with one option on the file and returns its trimmed standard output. On a time-out or
// a non-zero exit it returns "soxi failed:" followed by soxi's error output, so the comparison
// fails and shows why.
QString soxInfo(const QString &option, const QString &path)
{
    QProcess soxi;
    soxi.start(QStandardPaths::findExecutable(QStringLiteral("soxi")), {option, path});
    if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
        return QStringLiteral("soxi failed: ") + QString::fromLocal8Bit(soxi.readAllStandardError());
    return QString::fromLatin1(soxi.readAllStandardOutput()).trimmed();
}

// SoX, an independent reader, sees the format and length the header claims.
TEST(WavWriter, SoxReadsRateChannelsDepthAndLength)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soxi")).isEmpty())
        GTEST_SKIP() << "soxi (package sox) is not installed";
    // 12345 samples, an odd count, in runs of eight at 1000 and eight at -1000; soxi -s must
    // report every one of them.
    std::vector<qint16> pcm(12345);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<qint16>((i % 16 < 8) ? 1000 : -1000);
    test::TempFolder folder;
    folder.write(QStringLiteral("tone.wav"), wavFile(pcm, 8000));
    const QString path = folder.file(QStringLiteral("tone.wav"));
    EXPECT_EQ(soxInfo(QStringLiteral("-r"), path), QStringLiteral("8000"));
    EXPECT_EQ(soxInfo(QStringLiteral("-c"), path), QStringLiteral("1"));
    EXPECT_EQ(soxInfo(QStringLiteral("-b"), path), QStringLiteral("16"));
    EXPECT_EQ(soxInfo(QStringLiteral("-e"), path), QStringLiteral("Signed Integer PCM"));
    EXPECT_EQ(soxInfo(QStringLiteral("-s"), path), QStringLiteral("12345"));
}

} // namespace
