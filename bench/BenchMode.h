#pragma once
#include <cstdlib>

// A smoke run (PEGFALL_BENCH_SMOKE=1, as CI runs every benchmark): each benchmark sets up its
// scene for real and runs a handful of iterations, so a broken benchmark fails quickly. The
// figures of such a run mean nothing; only a full run gives the README's figures.
namespace benchmode {

inline bool Smoke() {
    static const bool on = [] {
        const char* v = std::getenv("PEGFALL_BENCH_SMOKE");
        return v && *v && *v != '0';
    }();
    return on;
}

/// `full` in a measuring run, `smoke` in a smoke run (iterations, warm-up frames, repetitions).
inline int Count(int full, int smoke) { return Smoke() ? smoke : full; }

/// Google Benchmark's minimum time per benchmark, in seconds.
inline double MinTime(double full) { return Smoke() ? 0.01 : full; }

}  // namespace benchmode
