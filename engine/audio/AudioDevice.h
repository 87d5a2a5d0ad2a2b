#pragma once
#include <array>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

/// The sound output: an SDL audio device that calls back for every buffer, which the mixer
/// fills (16-bit stereo; SDL converts to whatever the device wants). Headless, it opens SDL's
/// dummy driver (silent, but the callback runs like a real device's).
class AudioDevice {
public:
    /// Frames per device buffer: 11.6 ms at 44.1 kHz, the delay from a start to its sound.
    static constexpr int kDeviceFrames = 512;

    ~AudioDevice();
    /// Opens the output for `mixer` (which must outlive the device or its Close). False, with
    /// `error` set, when no output could be opened; the game then plays on without sound.
    bool Open(AudioMixer& mixer, bool headless, std::string& error);
    void Close();
    bool isOpen() const { return open_; }
    /// The driver in use ("dummy", "pulseaudio", ...), empty when closed.
    std::string driver() const;

private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    AudioMixer* mixer_ = nullptr;
    unsigned device_ = 0;  // SDL_AudioDeviceID
    bool open_ = false;
    bool subsystem_ = false;
    std::array<float, AudioMixer::kBlockFrames * 2> scratch_{};
};

}  // namespace engine
