#pragma once

#include <QByteArray>

#include <functional>

namespace pelmora {

// The computer's default sound output, as the ringtone player uses it. Its
// implementation is a module (libpelmora_sound.so) loaded at the first
// question, so the window loads Qt Multimedia and the sound server's
// libraries only once a ringtone could be played.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    // False when the computer has no sound output.
    virtual bool hasOutput() const = 0;
    // wanted when the default output takes 16-bit mono at that rate, else
    // the output's own rate when it takes that; 0 when it takes neither.
    virtual int sampleRateFor(int wanted) const = 0;
    // Starts the output pulling the samples (16-bit mono, native byte
    // order) and returns at once; false when it cannot start.
    virtual bool start(const QByteArray &samples, int sampleRate) = 0;
    // Stops the sound; onFinished runs when something was playing.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    // The samples played to their end, or playing stopped.
    std::function<void()> onFinished;
    // Sound outputs came or went.
    std::function<void()> onOutputsChanged;
};

// The module's one entry point: a new output, owned by the caller.
using CreateSoundOutput = SoundOutput *(*)();
inline constexpr auto kCreateSoundOutputSymbol = "pelmoraCreateSoundOutput";
inline constexpr auto kSoundModuleName = "libpelmora_sound.so";

} // namespace pelmora
