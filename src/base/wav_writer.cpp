/*
 * Builds a whole mono 16-bit PCM WAV file in memory: the RIFF header, a "fmt " chunk describing
 * the format, then the samples in a "data" chunk, with every field little-endian.
 */
#include "base/wav_writer.h"

#include <QtEndian>

namespace pelmora {

namespace {

// Microsoft RIFF WAVE: format tag 1 is uncompressed PCM.
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kChannels = 1;
constexpr quint16 kBitsPerSample = 16;
// Bytes per sample frame: one channel of 16 bits is 2 bytes.
constexpr quint16 kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr quint32 kFmtChunkSize = 16;
// "WAVE", the "fmt " chunk and the "data" chunk header, counted in the RIFF size.
constexpr quint32 kHeaderAfterRiffSize = 4 + (8 + kFmtChunkSize) + 8;

void appendWord(QByteArray &bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

void appendDoubleWord(QByteArray &bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

} // namespace

QByteArray wavFile(const std::vector<qint16> &pcm, int sampleRate)
{
    const auto dataSize = static_cast<quint32>(pcm.size() * kBlockAlign);
    const auto rate = static_cast<quint32>(sampleRate);

    QByteArray bytes;
    // Reserved to the final size, 44 header bytes plus the data, so the appends below do not
    // reallocate.
    bytes.reserve(static_cast<qsizetype>(8 + kHeaderAfterRiffSize + dataSize));
    bytes.append("RIFF", 4);
    // The RIFF size counts everything after its own 8-byte header: 1000 samples give 36 + 2000 =
    // 2036.
    appendDoubleWord(bytes, kHeaderAfterRiffSize + dataSize);
    bytes.append("WAVE", 4);

    bytes.append("fmt ", 4);
    appendDoubleWord(bytes, kFmtChunkSize);
    appendWord(bytes, kFormatPcm);
    appendWord(bytes, kChannels);
    appendDoubleWord(bytes, rate);
    // At 8000 Hz this is 8000 × 2 = 16000.
    appendDoubleWord(bytes, rate * kBlockAlign); // bytes per second
    appendWord(bytes, kBlockAlign);
    appendWord(bytes, kBitsPerSample);

    bytes.append("data", 4);
    appendDoubleWord(bytes, dataSize);
    for (const qint16 sample : pcm) {
        char le[2];
        qToLittleEndian(sample, le);
        bytes.append(le, 2);
    }
    return bytes;
}

} // namespace pelmora
