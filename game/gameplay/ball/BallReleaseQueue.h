#pragma once
#include <cstdint>
#include <functional>

namespace DefaultNamespace {

/// Lets the balls of bursts (a ball grown into a bomb, a rainbow bomb) into play at most
/// `ballsPerFrame` a frame over all bursts, first come first served.
///
/// A burst makes its balls at one point: let out together they start inside one another and
/// fall as one dense cloud, and when bursts feed bursts at the ball cap several such clouds
/// meet. The physics engine then has to find and solve thousands of overlapping pairs for many
/// steps, which made single frames cost several times the frame budget. Let out a few a frame,
/// the same balls fall as a short stream.
///
/// Only the frame in which a ball appears changes: every burst still releases exactly its
/// count of balls, each one made, reset, placed, sized and coloured by the burst's own rule
/// when its turn comes, and each one is counted against the registry's cap like any other.
/// While nothing waits and the frame's share is not used up, a ball is released at once, so a
/// burst that fits into the share plays out as if there were no queue.
class BallReleaseQueue {
public:
    /// Makes one ball of a burst. False when it cannot (no registry, no template): the rest of
    /// that burst is dropped, as a burst stops at its first ball that cannot be made.
    using ReleaseOne = std::function<bool()>;

    /// Balls released per frame over all bursts; 0 or less releases every burst at once.
    static inline int ballsPerFrame = 12;

    /// Releases `count` balls with `release`: as many now as this frame's share allows when
    /// nothing waits, the rest in the coming frames after the bursts that wait already.
    static void Release(int count, ReleaseOne release);
    /// Balls waiting to be released.
    static int Pending();
    /// Drops every waiting ball (the registry is emptied for a new run).
    static void Clear();

    /// What the queue has done in the current engine (for tests and diagnostics).
    struct Totals {
        int64_t bursts = 0;    ///< bursts handed to Release
        int64_t asked = 0;     ///< balls those bursts asked for
        int64_t released = 0;  ///< balls made
        int64_t dropped = 0;   ///< balls dropped (a burst that failed, Clear)
        int mostInOneFrame = 0;
        int mostWaiting = 0;
    };
    static Totals Count();
};

}  // namespace DefaultNamespace
