/*
 * Connects the mixer to an SDL audio device. Open starts SDL's audio subsystem and then the
 * device; from then on SDL calls Callback on its own thread, which pulls float blocks from the
 * mixer and converts them to 16-bit samples. The flags subsystem_ and open_ record how far Open
 * got, so Close undoes just those steps and can be called repeatedly.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(AudioMixer& mixer, bool headless, std::string& error) {
    Close();
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // A driver already chosen in the environment wins over the dummy. This must come before the
    // subsystem starts, which is when SDL reads the variable.
    if (headless && !(chosen && *chosen)) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    subsystem_ = true;
    // No format changes allowed: SDL converts our 16-bit stereo to whatever the device wants.
    SDL_AudioSpec want{};
    want.freq = mixer.outputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = [](void* self, Uint8* stream, int bytes) { Callback(self, stream, bytes); };
    want.userdata = this;
    mixer_ = &mixer;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        error = std::string("SDL audio device: ") + SDL_GetError();
        mixer_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    open_ = true;
    // SDL opens devices paused; callbacks begin only after this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// The device closes before mixer_ is cleared, so no callback can still be using the pointer.
void AudioDevice::Close() {
    if (open_) {
        SDL_CloseAudioDevice(device_);  // waits for a callback under way
        device_ = 0;
        open_ = false;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

std::string AudioDevice::driver() const {
    const char* d = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return d ? d : "";
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* dev = static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // One frame is two 16-bit samples, 4 bytes, so 2048 bytes make 512 frames.
    int frames = bytes / static_cast<int>(2 * sizeof(int16_t));
    if (!dev->mixer_) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    // scratch_ holds one mixer block, so a longer buffer is filled in pieces.
    while (frames > 0) {
        const int n = std::min(frames, AudioMixer::kBlockFrames);
        dev->mixer_->Render(dev->scratch_.data(), n);
        for (int i = 0; i < 2 * n; ++i) {
            // Without the clamp a sample of 1.1 would become 36044, which does not fit in 16 bits.
            const float s = std::clamp(dev->scratch_[static_cast<std::size_t>(i)], -1.0f, 1.0f);
            out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
        }
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace engine
