#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace pelmora {

// A whole WAV file: RIFF header, a PCM "fmt " chunk for 16-bit mono at
// sampleRate, and a "data" chunk with the samples little-endian.
QByteArray wavFile(const std::vector<qint16> &pcm, int sampleRate);

} // namespace pelmora
