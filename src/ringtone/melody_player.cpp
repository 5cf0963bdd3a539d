#include "ringtone/melody_player.h"

#include "base/module_path.h"
#include "ringtone/melody_synth.h"
#include "ringtone/sound_output.h"


#include <cstring>

namespace pelmora {

MelodyPlayer::MelodyPlayer(QObject *parent)
    : QObject(parent)
{
}

MelodyPlayer::~MelodyPlayer() = default;

SoundOutput *MelodyPlayer::output() const
{
    if (m_loaded)
        return m_output.get();
    m_loaded = true;
    const auto create = reinterpret_cast<CreateSoundOutput>(
        loadModuleEntry(modulePath(QLatin1String(kSoundModuleName)), kCreateSoundOutputSymbol).function);
    if (!create)
        return nullptr;
    m_output.reset(create());
    auto *self = const_cast<MelodyPlayer *>(this);
    m_output->onFinished = [self] { emit self->finished(); };
    m_output->onOutputsChanged = [self] { emit self->availabilityChanged(); };
    return m_output.get();
}

QString MelodyPlayer::unavailableReason() const
{
    // Asking connects to the sound server: only done once a melody may be
    // played, never while the window is being built.
    const SoundOutput *sound = output();
    if (!sound)
        return QString::fromLatin1(kNoSoundModuleText);
    if (!sound->hasOutput())
        return QString::fromLatin1(kNoSoundOutputText);
    return {};
}

bool MelodyPlayer::isPlaying() const
{
    return m_output && m_output->isPlaying();
}

bool MelodyPlayer::play(const Melody &melody)
{
    stop();
    SoundOutput *sound = output();
    if (!sound)
        return false;
    // A buzzer's 8 kHz, or the rate the output takes when it takes no other.
    const int rate = sound->sampleRateFor(kDefaultSynthRate);
    if (rate <= 0)
        return false;
    const std::vector<qint16> pcm = synthesizeMelody(melody, rate);
    QByteArray bytes(qsizetype(pcm.size() * sizeof(qint16)), Qt::Uninitialized);
    std::memcpy(bytes.data(), pcm.data(), std::size_t(bytes.size()));
    return sound->start(bytes, rate);
}

void MelodyPlayer::stop()
{
    if (m_output)
        m_output->stop();
}

} // namespace pelmora
