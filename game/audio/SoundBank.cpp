/*
 * Draws the game's sounds as synthesised tones and noise and hands them to the sound system. A
 * recipe pairs a drawing function with playback rules. The recipe list is built once and then
 * stays constant, so a position in it also finds the finished clip in a parallel vector. Register
 * looks recipes up by name and either has the whole set made up front on a few threads, or passes
 * on a closure that makes one clip on demand. Both routes fill the same vector, so a clip already
 * there is not made again.
 */
#include "game/audio/SoundBank.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Synth.h"

namespace Script::Audio {

namespace {

using engine::AudioBus;
using engine::Synth;
using Tone = engine::Synth::Tone;
using Noise = engine::Synth::Noise;
using Canvas = engine::Synth::Canvas;

// The key: C major pentatonic. Note names are MIDI numbers (60 = middle C).
enum Note : int {
    // An octave is 12 numbers, so adding 12 to a note keeps its name and stays in the key: C5 (72)
    // becomes C6 (84).
    C1 = 24,
    G1 = 31,
    A1 = 33,
    C2 = 36,
    D2 = 38,
    E2 = 40,
    G2 = 43,
    A2 = 45,
    C3 = 48,
    D3 = 50,
    E3 = 52,
    G3 = 55,
    A3 = 57,
    C4 = 60,
    D4 = 62,
    E4 = 64,
    G4 = 67,
    A4 = 69,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    G5 = 79,
    A5 = 81,
    C6 = 84,
    D6 = 86,
    E6 = 88,
    G6 = 91,
    A6 = 93,
    C7 = 96
};

double F(int note) { return Synth::Note(note); }

// Every one-shot is normalised to one peak so the rules' gains alone set the balance.
constexpr float kEffectPeak = 0.9f;
// The music loops are normalised lower than the one-shots, 0.5 against 0.9, before any gain from
// the rules applies.
constexpr float kMusicPeak = 0.5f;

// A clip to be made: the bank lists them all, then makes them side by side (see Build).
struct PendingClip {
    // Also the key by which Register finds the recipe, so it must be unique in the list.
    std::string name;
    double seconds = 0.0;
    // Runs long after the recipe was listed, and perhaps on a helper thread. It must own whatever
    // it captures and must not write to anything shared.
    std::function<void(Canvas&)> build;
    float peak = kEffectPeak;
    bool loop = false;
};

PendingClip Clip(const char* name, double seconds, std::function<void(Canvas&)> build, float peak = kEffectPeak,
                 bool loop = false) {
    return {name, seconds, std::move(build), peak, loop};
}

// Normalising changes the samples, so it happens while the clip is still private to this call.
// After that the clip is handed out as const and can be shared freely.
std::shared_ptr<const engine::AudioClip> Make(const PendingClip& p) {
    auto clip = std::make_shared<engine::AudioClip>(Synth::Make(p.name, p.seconds, p.build, p.loop));
    Synth::Normalize(*clip, p.peak);
    return clip;
}

// A struck bar: the fundamental and a fourth partial that dies away quickly.
Tone Mallet(int note, double seconds, double decay, float gain) {
    return {.frequency = F(note),
            .seconds = seconds,
            .attack = 0.002,
            .decay = decay,
            .release = 0.01,
            .gain = gain,
            .partials = {{4.0, 0.25}, {10.0, 0.05}}};
}

// Partials 2 and 3 are whole multiples of the fundamental, while 4.2 is not, which gives the note
// its slightly metallic edge.
Tone Bell(int note, double seconds, double decay, float gain) {
    return {.frequency = F(note),
            .seconds = seconds,
            .attack = 0.003,
            .decay = decay,
            .release = 0.02,
            .gain = gain,
            .partials = {{2.0, 0.35}, {3.0, 0.12}, {4.2, 0.06}}};
}

Tone Pluck(int note, double seconds, double decay, float gain) {
    return {.frequency = F(note),
            .seconds = seconds,
            .attack = 0.004,
            .decay = decay,
            .release = 0.02,
            .gain = gain,
            .wave = Synth::Wave::Triangle};
}

// The release scales with the length: a pad of one 2.5 s bar gets 1 s, the 0.8 s pad in "lost"
// gets 0.32 s.
Tone Pad(int note, double seconds, float gain) {
    return {.frequency = F(note),
            .seconds = seconds,
            .attack = 0.08,
            .decay = 0.0,
            .release = seconds * 0.4,
            .gain = gain,
            .wave = Synth::Wave::Triangle};
}

void Thump(Canvas& c, double at, int note, double seconds, float gain) {
    c.AddTone(at, {.frequency = F(note + 12),
                   .endFrequency = F(note),
                   .seconds = seconds,
                   .attack = 0.002,
                   .decay = seconds * 0.35,
                   .release = 0.02,
                   .gain = gain});
}

// One bar of the loops: root for the bass, and the pentatonic notes the arpeggio walks.
struct Bar {
    // Lies well under the arpeggio notes. The loops add 12 to it where they want the octave above.
    int bass;
    std::array<int, 4> arp;
};
constexpr std::array<Bar, 4> kBars = {{
    {C2, {C5, E5, G5, A5}},
    {A1, {A4, C5, E5, G5}},
    {D2, {D5, G5, A5, C6}},
    {G1, {G4, A4, D5, E5}},
}};
// One beat is 0.625 s, so a bar is 2.5 s and eight bars make the 20 s loop. The note times in both
// loops derive from this value, so changing the tempo here moves them together.
constexpr double kBeat = 60.0 / 96.0;  // 96 beats a minute
constexpr double kBarSeconds = 4 * kBeat;
constexpr double kLoopSeconds = kBarSeconds * 8;  // the four bars twice, 20 s

// Both loops walk the same four bars twice and have the same length. Here the pads carry the
// harmony and there is no beat.
void TitleLoop(Canvas& c) {
    for (int rep = 0; rep < 2; ++rep) {
        for (std::size_t b = 0; b < kBars.size(); ++b) {
            // Start of this bar within the clip: the third bar (b = 2) of the second pass starts
            // at (4 + 2) * 2.5 = 15 s.
            const double t0 = (rep * 4 + static_cast<double>(b)) * kBarSeconds;
            const Bar& bar = kBars[b];
            c.AddTone(t0, Pad(bar.bass + 12, kBarSeconds, 0.25f));
            c.AddTone(t0, Pad(bar.arp[0], kBarSeconds, 0.08f));
            c.AddTone(t0, Pad(bar.arp[2], kBarSeconds, 0.06f));
            // A slow music-box line: one note a beat, the last bar of each half ringing out.
            for (int k = 0; k < 4; ++k) {
                // The second pass starts one note further on and wraps round. In the first bar the
                // line is C E G A the first time and E G A C the second, all an octave above the
                // table.
                const int note = bar.arp[static_cast<std::size_t>((k + rep) % 4)] + 12;
                // Each note lasts 1.8 beats but the next one comes after a single beat, so
                // neighbours overlap and the line has no gaps.
                c.AddTone(t0 + k * kBeat, Bell(note, kBeat * 1.8, 0.35, 0.12f));
            }
        }
    }
}

void BoardLoop(Canvas& c) {
    for (int rep = 0; rep < 2; ++rep) {
        for (std::size_t b = 0; b < kBars.size(); ++b) {
            const double t0 = (rep * 4 + static_cast<double>(b)) * kBarSeconds;
            const Bar& bar = kBars[b];
            for (int beat = 0; beat < 4; ++beat) {
                const double t = t0 + beat * kBeat;
                // The bass alternates between the root and its octave: the first bar plays C2, C3,
                // C2, C3.
                c.AddTone(t, Pluck(bar.bass + (beat % 2 ? 12 : 0), kBeat * 0.9, 0.25, 0.3f));
                // The first and third beats hit harder (0.2) than the second and fourth (0.12).
                Thump(c, t, C1, 0.18, beat % 2 ? 0.12f : 0.2f);
                // A short tick halfway between beats. The seed runs from 100 to 115 over the four
                // bars, giving each beat its own noise, and repeats in the second pass because rep
                // is not part of it.
                c.AddNoise(t + kBeat * 0.5, {.seconds = 0.05,
                                             .decay = 0.015,
                                             .gain = 0.05f,
                                             .lowpassHz = 9000,
                                             .seed = static_cast<uint32_t>(100 + beat + 4 * b)});
            }
            // Eighths up and down the bar's notes, an octave higher in the second half.
            static constexpr std::array<int, 8> order = {0, 1, 2, 3, 2, 1, 2, 3};
            // Eight half beats of 0.3125 s fill the 2.5 s bar exactly. In the first bar step 3 is
            // A5 (81), and in the second pass A6 (93).
            for (int k = 0; k < 8; ++k) {
                const int note = bar.arp[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])] + (rep ? 12 : 0);
                c.AddTone(t0 + k * kBeat * 0.5, Mallet(note, kBeat * 0.9, 0.12, 0.1f));
            }
            c.AddTone(t0, Pad(bar.arp[1], kBarSeconds, 0.05f));
        }
    }
}

using Recipe = std::pair<PendingClip, engine::SoundRules>;

// Every sound's recipe and rules: cheap to list, the samples are made apart (MakeAll, Made).
std::vector<Recipe> ListRecipes() {
    std::vector<Recipe> pending;
    auto add = [&pending](PendingClip clip, engine::SoundRules rules) { pending.emplace_back(std::move(clip), rules); };
    // Shared by sounds without special needs. The others state their own rules, with tighter
    // intervals for rapid events and longer ones for heavy sounds.
    const engine::SoundRules effect{.maxVoices = 2, .minInterval = 0.06, .gain = 0.35f};

    add(Clip("shot", 0.12,
             [](Canvas& c) {
                 // The tone slides down one octave, G5 to G4, within 0.1 s, and a 0.02 s burst of
                 // noise gives it an attack.
                 c.AddTone(0.0, {.frequency = F(G5),
                                 .endFrequency = F(G4),
                                 .seconds = 0.1,
                                 .attack = 0.002,
                                 .decay = 0.04,
                                 .gain = 0.6f});
                 c.AddNoise(0.0, {.seconds = 0.02, .decay = 0.006, .gain = 0.3f, .lowpassHz = 3000, .seed = 3});
             }),
        {.maxVoices = 2, .minInterval = 0.05, .gain = 0.22f});
    // The director's pin notes run from C6 up to C7, so the clip is made at the lowest of them.
    // Changing the note here shifts the whole range. Pins get four voices, the highest limit in
    // the list, because several balls can touch pins at nearly the same time.
    add(Clip("pin", 0.25, [](Canvas& c) { c.AddTone(0.0, Mallet(C6, 0.25, 0.05, 0.6f)); }),
        {.maxVoices = 4, .minInterval = 0.035, .gain = 0.26f});
    add(Clip("multiplier", 0.4,
             [](Canvas& c) {
                 const int notes[] = {C5, E5, G5, C6};
                 for (int i = 0; i < 4; ++i) c.AddTone(i * 0.045, Pluck(notes[i], 0.3, 0.09, 0.35f));
             }),
        effect);
    add(Clip("modifier", 0.45,
             [](Canvas& c) {
                 // Bell returns a plain tone description, so the vibrato can be added to it before
                 // it goes onto the canvas.
                 Tone t = Bell(E5, 0.45, 0.16, 0.5f);
                 t.vibratoHz = 7.0;
                 t.vibratoDepth = 0.01;
                 c.AddTone(0.0, t);
             }),
        effect);
    add(Clip("blackhole", 0.7,
             [](Canvas& c) {
                 c.AddTone(0.0, {.frequency = F(G4),
                                 .endFrequency = F(C3),
                                 .seconds = 0.7,
                                 .attack = 0.01,
                                 .decay = 0.35,
                                 .release = 0.05,
                                 .gain = 0.5f,
                                 .wave = Synth::Wave::Triangle,
                                 .vibratoHz = 9.0,
                                 .vibratoDepth = 0.03});
             }),
        {.maxVoices = 2, .minInterval = 0.15, .gain = 0.35f});
    add(Clip("obstacle_hit", 0.15,
             [](Canvas& c) {
                 c.AddTone(0.0, {.frequency = F(A5),
                                 .seconds = 0.15,
                                 .attack = 0.001,
                                 .decay = 0.025,
                                 .gain = 0.5f,
                                 .partials = {{2.7, 0.3}}});
                 c.AddNoise(0.0, {.seconds = 0.015, .decay = 0.004, .gain = 0.25f, .lowpassHz = 2500, .seed = 5});
             }),
        {.maxVoices = 3, .minInterval = 0.04, .gain = 0.3f});
    add(Clip("obstacle_break", 0.45,
             [](Canvas& c) {
                 // The low-pass sweeps from 2500 down to 400 Hz, so the crash grows duller as it
                 // fades. The bomb and the cola explosion use the same device with deeper end
                 // points.
                 c.AddNoise(
                     0.0,
                     {.seconds = 0.45, .decay = 0.12, .gain = 0.6f, .lowpassHz = 2500, .endLowpassHz = 400, .seed = 7});
                 Thump(c, 0.0, A2, 0.3, 0.5f);
                 c.AddTone(0.01, Mallet(E5, 0.3, 0.08, 0.2f));
             }),
        {.maxVoices = 2, .minInterval = 0.1, .gain = 0.4f});
    add(Clip("bomb", 0.9,
             [](Canvas& c) {
                 c.AddNoise(0.0, {.seconds = 0.9,
                                  .attack = 0.003,
                                  .decay = 0.25,
                                  .gain = 0.7f,
                                  .lowpassHz = 1800,
                                  .endLowpassHz = 150,
                                  .seed = 11});
                 Thump(c, 0.0, C2, 0.5, 0.7f);
             }),
        {.maxVoices = 2, .minInterval = 0.12, .gain = 0.5f});
    add(Clip("chain_break", 0.5,
             [](Canvas& c) {
                 c.AddTone(0.0, {.frequency = F(G5),
                                 .seconds = 0.5,
                                 .attack = 0.001,
                                 .decay = 0.14,
                                 .gain = 0.4f,
                                 .partials = {{2.0, 0.5}, {3.0, 0.3}, {4.2, 0.2}}});
                 c.AddTone(0.03, {.frequency = F(D6), .seconds = 0.4, .attack = 0.001, .decay = 0.1, .gain = 0.25f});
                 c.AddNoise(0.0, {.seconds = 0.03, .decay = 0.008, .gain = 0.35f, .lowpassHz = 6000, .seed = 13});
             }),
        {.maxVoices = 3, .minInterval = 0.08, .gain = 0.32f});
    add(Clip("cola_explosion", 1.8,
             [](Canvas& c) {
                 c.AddNoise(0.0, {.seconds = 1.8,
                                  .attack = 0.003,
                                  .decay = 0.45,
                                  .gain = 0.8f,
                                  .lowpassHz = 3000,
                                  .endLowpassHz = 120,
                                  .seed = 17});
                 c.AddNoise(0.05, {.seconds = 1.6,
                                   .attack = 0.05,
                                   .decay = 0.6,
                                   .gain = 0.15f,
                                   .lowpassHz = 9000,
                                   .seed = 19});  // the fizz
                 Thump(c, 0.0, C2, 0.8, 0.8f);
             }),
        {.maxVoices = 1, .minInterval = 0.5, .gain = 0.55f});
    // The three stars climb a C major chord, so stars reached in quick succession still sound in
    // harmony.
    const int stars[3] = {C6, E6, G6};
    const char* starNames[3] = {"star_1", "star_2", "star_3"};
    for (int i = 0; i < 3; ++i) {
        // The lambda runs after this function has returned, so it copies the note. A reference to
        // the loop's variables or to the local array would dangle by then.
        const int note = stars[i];
        add(Clip(starNames[i], 0.9,
                 [note](Canvas& c) {
                     c.AddTone(0.0, Bell(note, 0.9, 0.3, 0.5f));
                     c.AddTone(0.06, Bell(note + 12, 0.6, 0.2, 0.15f));
                 }),
            {.maxVoices = 1, .minInterval = 0.1, .gain = 0.3f});
    }
    add(Clip("won", 1.5,
             [](Canvas& c) {
                 const int notes[] = {C5, E5, G5, C6};
                 // Four rising notes at 0, 0.11, 0.22 and 0.33 s lead into the chord at 0.45 s,
                 // whose 1.05 s end exactly with the 1.5 s clip.
                 for (int i = 0; i < 4; ++i) c.AddTone(i * 0.11, Pluck(notes[i], 0.4, 0.18, 0.35f));
                 for (int n : {C6, E6, G6}) c.AddTone(0.45, Bell(n, 1.05, 0.4, 0.18f));
             }),
        {.maxVoices = 1, .minInterval = 0.5, .gain = 0.4f});
    add(Clip("lost", 1.4,
             [](Canvas& c) {
                 const int notes[] = {G4, E4, D4, C4};
                 for (int i = 0; i < 4; ++i) {
                     // The last note is held longer: it starts at 0.6 s and lasts 0.8 s, ending
                     // together with the pad and the 1.4 s clip.
                     c.AddTone(i * 0.2, Pluck(notes[i], i == 3 ? 0.8 : 0.35, i == 3 ? 0.35 : 0.15, 0.35f));
                 }
                 c.AddTone(0.6, Pad(C3, 0.8, 0.2f));
             }),
        {.maxVoices = 1, .minInterval = 0.5, .gain = 0.4f});
    add(Clip("click", 0.06,
             [](Canvas& c) {
                 c.AddTone(0.0, {.frequency = F(C6), .seconds = 0.06, .attack = 0.001, .decay = 0.012, .gain = 0.6f});
                 c.AddNoise(0.0, {.seconds = 0.01, .decay = 0.003, .gain = 0.2f, .lowpassHz = 7000, .seed = 23});
             }),
        {.maxVoices = 2, .minInterval = 0.03, .gain = 0.3f, .bus = AudioBus::Ui});
    add(Clip("coin", 0.5,
             [](Canvas& c) {
                 c.AddTone(0.0, Bell(E6, 0.2, 0.06, 0.4f));
                 c.AddTone(0.07, Bell(A6, 0.43, 0.15, 0.45f));
             }),
        {.maxVoices = 2, .minInterval = 0.05, .gain = 0.3f, .bus = AudioBus::Ui});
    add(Clip("music_title", kLoopSeconds, TitleLoop, kMusicPeak, true), {.maxVoices = 1, .bus = AudioBus::Music});
    add(Clip("music_board", kLoopSeconds, BoardLoop, kMusicPeak, true), {.maxVoices = 1, .bus = AudioBus::Music});
    // Plays on the music bus but is a one-shot, so it keeps the effects' peak and does not loop.
    // The run's seventh note starts at 0.33 s, just before the chord lands at 0.4 s.
    add(Clip("finale_sting", 2.6,
             [](Canvas& c) {
                 const int run[] = {C5, D5, E5, G5, A5, C6, E6};
                 for (int i = 0; i < 7; ++i) c.AddTone(i * 0.055, Pluck(run[i], 0.35, 0.12, 0.25f));
                 for (int n : {C4, G4, C5, E5, G5}) c.AddTone(0.4, Pad(n, 2.1, 0.1f));
                 for (int n : {C6, G6, C7}) c.AddTone(0.4, Bell(n, 2.0, 0.5, 0.1f));
                 Thump(c, 0.4, C2, 0.6, 0.35f);
             }),
        {.maxVoices = 1, .bus = AudioBus::Music});

    return pending;
}

// Built on the first call; the language guarantees that this happens once even if threads race for
// it. The list is const afterwards, so references and positions stay valid for the rest of the
// process.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = ListRecipes();
    return recipes;
}

// The clips made so far in this process, by recipe; every engine of the process shares them.
std::vector<std::shared_ptr<const engine::AudioClip>>& MadeClips() {
    static std::vector<std::shared_ptr<const engine::AudioClip>> made(Recipes().size());
    return made;
}

// Makes every clip not made yet. Each clip is made on its own from its own recipe, so they are
// made on a few threads at once: the bank is most of a short start-up. Same samples either way.
void MakeAll() {
    const std::vector<Recipe>& pending = Recipes();
    auto& made = MadeClips();
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (!made[i]) order.push_back(i);
    }
    // Besides saving work, this keeps order.size() - 1 below from wrapping round at zero.
    if (order.empty()) return;
    // A 20 s loop started last would keep one thread busy while the others sat idle. Taken first,
    // the loops run alongside the many short clips.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pending[a].first.seconds > pending[b].first.seconds; });  // long ones first
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each increment of the shared counter hands out one position, so no two threads get the
        // same clip. A thread stops when its number is past the end.
        for (std::size_t k = next++; k < order.size(); k = next++) {
            const std::size_t i = order[k];
            made[i] = Make(pending[i].first);
        }
    };
    // At most three helpers, and no more than the spare cores or the remaining clips. With four
    // cores and all 20 clips missing that is min(3, 3, 19) = 3, plus the calling thread. An
    // unknown core count is reported as 0 and gives no helpers, so the caller makes everything.
    const unsigned helpers = std::min({3u, std::max(1u, std::thread::hardware_concurrency()) - 1u,
                                       static_cast<unsigned>(order.size() - 1)});
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    // The threads use this function's locals by reference, so they must end before it returns.
    // Joining also makes the clips they wrote visible to the caller.
    for (std::thread& t : threads) t.join();
}

// One clip, made on the calling thread the first time it is asked for.
std::shared_ptr<const engine::AudioClip> Made(std::size_t i) {
    auto& made = MadeClips();
    if (!made[i]) made[i] = Make(Recipes()[i].first);
    return made[i];
}

}  // namespace

// Makes the whole set whether or not anything is listening. Clips already made on demand are
// reused, since MakeAll skips filled slots.
const std::vector<SoundBank::Entry>& SoundBank::Entries() {
    static const std::vector<Entry> entries = [] {
        MakeAll();
        std::vector<Entry> e;
        for (std::size_t i = 0; i < Recipes().size(); ++i) e.push_back({MadeClips()[i], Recipes()[i].second});
        return e;
    }();
    return entries;
}

SoundBank::Ids SoundBank::Register() {
    Ids ids;
    engine::AudioSystem* system = engine::AudioSystem::Current();
    if (!system) return ids;
    // Something listens (a sound device, a capture): every clip is made now, before the first
    // one is wanted. Nothing does (a headless run): each is made only if it is ever heard.
    const bool now = system->listening();
    if (now) MakeAll();
    // Searches the recipes by exact name. An unknown name yields 0, the same value an id has when
    // there is no sound system.
    auto id = [now](const char* name) {
        const std::vector<Recipe>& recipes = Recipes();
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            const PendingClip& p = recipes[i].first;
            if (p.name != name) continue;
            if (now) return engine::Audio::Register(MadeClips()[i], recipes[i].second);
            // The name and length are known without any synthesis, so they are given at once. The
            // closure holds just the position, which stays valid because the recipe list does not
            // change.
            return engine::Audio::Register(engine::LazyClip{p.name, Synth::Length(p.seconds), [i] { return Made(i); }},
                                           recipes[i].second);
        }
        return 0;
    };
    ids.shot = id("shot");
    ids.pin = id("pin");
    ids.multiplier = id("multiplier");
    ids.modifier = id("modifier");
    ids.blackHole = id("blackhole");
    ids.obstacleHit = id("obstacle_hit");
    ids.obstacleBreak = id("obstacle_break");
    ids.bomb = id("bomb");
    ids.chainBreak = id("chain_break");
    ids.colaExplosion = id("cola_explosion");
    ids.star[0] = id("star_1");
    ids.star[1] = id("star_2");
    ids.star[2] = id("star_3");
    ids.won = id("won");
    ids.lost = id("lost");
    ids.click = id("click");
    ids.coin = id("coin");
    ids.titleMusic = id("music_title");
    ids.boardMusic = id("music_board");
    ids.finaleSting = id("finale_sting");
    return ids;
}

}  // namespace Script::Audio
