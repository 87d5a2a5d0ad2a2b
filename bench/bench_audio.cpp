// The sound engine's costs: starting effects from the frame (a storm of pin hits must not cost
// the frame anything to speak of) and mixing a full set of voices on the device's thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

std::shared_ptr<const AudioClip> Note(const std::string& name, int midi) {
    return std::make_shared<AudioClip>(Synth::Make(name, 0.3, [midi](Synth::Canvas& c) {
        c.AddTone(0.0, {.frequency = Synth::Note(midi), .seconds = 0.3, .decay = 0.08});
    }));
}

// 1,000 effect starts in one frame, spread over 20 sounds (pins, zones, obstacles, ...); the
// figure is the cost of the whole frame's worth of starts. limits:1 keeps each sound to 4 voices
// 30 ms apart, as the game does; limits:0 lets a sound have as many voices as the mixer, with
// no spacing: hundreds of starts a frame reach the mixer's ring and the log, the worst case.
void BM_ThousandEffectStartsInOneFrame(benchmark::State& state) {
    Application::SetPersistentDataPath("/tmp/pegfall-bench-audio");
    Engine engine;
    AudioOptions o;
    o.openDevice = false;
    const bool limits = state.range(0) != 0;
    AudioSystem* audio = AudioSystem::Install(engine, o);
    audio->RenderOffline([](const float*, int) {});  // a listener: the starts reach the mixer
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(Audio::Register(Note("fx" + std::to_string(i), 60 + i),
                                      limits ? SoundRules{.maxVoices = 4, .minInterval = 0.03}
                                             : SoundRules{.maxVoices = AudioMixer::kMaxVoices}));
    int started = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            started += Audio::Play(ids[static_cast<std::size_t>(i % 20)], {.pitch = 1.0f + (i % 5) * 0.1f});
        state.PauseTiming();
        engine.RunFrames(1);  // the mixer takes the frame's starts; the log is written
        state.ResumeTiming();
    }
    state.counters["started_per_frame"] = benchmark::Counter(static_cast<double>(started) / state.iterations());
    benchmark::DoNotOptimize(audio);
}
BENCHMARK(BM_ThousandEffectStartsInOneFrame)->Arg(1)->Arg(0)->ArgName("limits")->Unit(benchmark::kMicrosecond);

// One device buffer (1,024 frames, 23 ms of sound) with every voice sounding, pitched.
void BM_MixFullVoices(benchmark::State& state) {
    AudioMixer mixer;
    const auto clip = Synth::Make(
        "long", 10.0, [](Synth::Canvas& c) { c.AddTone(0.0, {.frequency = 440.0, .seconds = 10.0, .decay = 0.0}); });
    for (uint32_t v = 1; v <= AudioMixer::kMaxVoices; ++v) {
        AudioCommand c;
        c.clip = &clip;
        c.voice = v;
        c.loop = true;
        c.gain = 0.05f;
        c.pitch = 0.5f + 0.03f * static_cast<float>(v);
        mixer.Submit(c);
    }
    std::vector<float> out(2048);
    for (auto _ : state) {
        mixer.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.activeVoices();
}
BENCHMARK(BM_MixFullVoices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
