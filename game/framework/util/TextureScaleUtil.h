#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture2D.h"

namespace Moravel::Util {

/// Resamples a picture in memory, in place, with bilinear or nearest-pixel sampling. The target
/// rows are split into one slice per processor (at most one per row); worker threads take every
/// slice but the last, which the calling thread works on itself before it waits for the others.
///
/// The working state is static: one resampling at a time, called from the main thread, which it
/// blocks until every slice is done. Log lines are written from the calling thread only (the log
/// and its listeners belong to the main thread).
class TextureScaleUtil {
public:
    /// One slice of target rows: [Start, End).
    struct ThreadData {
        int32_t Start = 0;
        int32_t End = 0;
    };
    /// What one slice of the last resampling did (for tools and tests).
    struct SliceRecord {
        ThreadData rows;
        bool onCallingThread = false;
    };

    /// Largest target side accepted; larger sizes are refused like a 0 size.
    static constexpr int kMaxSide = 16384;

    /// Resamples `texture` to width x height. Refused with an error line, picture unchanged, when
    /// the texture is missing or has no pixels, or when a size is 0 (negative or above kMaxSide
    /// count as 0). A source one pixel wide or high makes the bilinear sampler reach past the
    /// source: it logs the first such sample once and reads the edge pixel instead.
    static void ChangeScale(engine::Texture2D* texture, int width, int height, bool useBilinear);

    /// Processors to split over; 0 (the default) uses the device's count.
    static void SetProcessorCount(int count);
    static int ProcessorCount();
    /// The slices of the last resampling, in row order; empty after a refused call.
    static const std::vector<SliceRecord>& LastSlices();

private:
    // One colour of four 32-bit floats (red, green, blue, alpha). Left uninitialised when made, so
    // the slices fill their own rows of fresh buffers in parallel.
    struct Rgba {
        float r, g, b, a;
    };
    // The first sample of a slice that lay past the end of the source, as the log line gives it.
    struct OutOfRange {
        int64_t rowBase = 0;
        int64_t column = 0;
    };
    struct SliceResult {
        SliceRecord record;
        std::optional<OutOfRange> outOfRange;
    };

    struct Job;

    static void ReadSourceBand(int index);
    static void RunSlice(int index, ThreadData obj, bool onCallingThread);
    static void SampleSlice(int index, ThreadData obj, bool onCallingThread);
    static std::optional<OutOfRange> BilinearScale(ThreadData obj);
    static std::optional<OutOfRange> PointScale(ThreadData obj);
    static Rgba ColorLerpUnclamped(const Rgba& c1, const Rgba& c2, float value);

    // The source pixels and the target pixels, row by row from the bottom row.
    static std::unique_ptr<Rgba[]> _textureColors;
    static std::unique_ptr<Rgba[]> _newColors;
    static size_t _sourceCount;
    static engine::Vector2 _ratio;
    static int _orgWidth;
    static int _orgHeight;
    static int _targetWidth;
    static int _finishCount;
    static std::optional<std::mutex> _mutex;
    static std::vector<SliceResult> _slices;
    static std::vector<SliceRecord> _lastSlices;
    static int processorCount;
    static Job* currentJob;
};

}  // namespace Moravel::Util
