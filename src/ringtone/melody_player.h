#pragma once

#include "ringtone/ott_file.h"

#include <QObject>
#include <QString>

#include <memory>

namespace pelmora {

class SoundOutput;

// Plays a melody on the default sound output, as a phone's buzzer would,
// without blocking: the sound output pulls the samples from memory while
// the window goes on. Tests replace it with a double (RingtoneTab::setPlayer).
class MelodyPlayer : public QObject
{
    Q_OBJECT

public:
    explicit MelodyPlayer(QObject *parent = nullptr);
    ~MelodyPlayer() override;

    // Empty when a melody can be played; otherwise why not, in words for
    // the user (no sound output on this computer, for example).
    virtual QString unavailableReason() const;
    virtual bool isPlaying() const;
    // Starts playing and returns at once; false when the sound output
    // cannot be started (then `finished` is not emitted).
    virtual bool play(const Melody &melody);
    // Stops the sound; emits `finished` when something was playing.
    virtual void stop();

signals:
    // Sound outputs came or went: unavailableReason may have changed.
    void availabilityChanged();
    // The melody played to its end or was stopped.
    void finished();

private:
    // The sound output, its module loaded at the first question; null when
    // the module cannot be loaded.
    SoundOutput *output() const;

    mutable std::unique_ptr<SoundOutput> m_output;
    mutable bool m_loaded = false;
};

// Why the Play button is disabled on a computer without a sound output.
inline constexpr auto kNoSoundOutputText = "No sound output was found on this computer, so the ringtone cannot be played.";
// ... and when Pelmora's sound module is missing or does not load.
inline constexpr auto kNoSoundModuleText = "Pelmora's sound module (libpelmora_sound.so) could not be loaded, so the ringtone cannot be played.";

} // namespace pelmora
