#include "game/framework/util/TextureScaleUtil.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <cmath>
#include <condition_variable>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/Debug.h"

namespace Moravel::Util {

using engine::Texture2D;

std::unique_ptr<TextureScaleUtil::Rgba[]> TextureScaleUtil::_textureColors;
std::unique_ptr<TextureScaleUtil::Rgba[]> TextureScaleUtil::_newColors;
size_t TextureScaleUtil::_sourceCount = 0;
engine::Vector2 TextureScaleUtil::_ratio;
int TextureScaleUtil::_orgWidth = 0;
int TextureScaleUtil::_orgHeight = 0;
int TextureScaleUtil::_targetWidth = 0;
int TextureScaleUtil::_finishCount = 0;
std::optional<std::mutex> TextureScaleUtil::_mutex;
std::vector<TextureScaleUtil::SliceResult> TextureScaleUtil::_slices;
std::vector<TextureScaleUtil::SliceRecord> TextureScaleUtil::_lastSlices;
int TextureScaleUtil::processorCount = 0;

namespace {

// The calling thread waits on this, under _mutex, until the counter reaches 0.
std::condition_variable& finished() {
    static std::condition_variable cv;
    return cv;
}

const std::array<float, 256>& ByteToFloat() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Pixels [first, last) of `bytes` (`ch` channels each) into colours.
template <class Pixel>
void ReadColors(const uint8_t* bytes, int ch, size_t first, size_t last, Pixel* out) {
    const auto& lut = ByteToFloat();
    const uint8_t* p = bytes + first * ch;
    for (size_t i = first; i < last; ++i, p += ch)
        out[i] = {lut[p[0]], lut[p[1]], lut[p[2]], ch == 4 ? lut[p[3]] : 1.0f};
}

// Colours [first, last) into `bytes`.
template <class Pixel>
void WriteColors(const Pixel* colors, size_t first, size_t last, int ch, uint8_t* bytes) {
    uint8_t* p = bytes + first * ch;
    for (size_t i = first; i < last; ++i, p += ch) {
        const Pixel& c = colors[i];
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
        if (ch == 4) p[3] = ToByte(c.a);
    }
}

}  // namespace

// What the slices of the running resampling share besides the members.
struct TextureScaleUtil::Job {
    std::vector<uint8_t> source;
    int channels = 4;
    uint8_t* target = nullptr;
    bool useBilinear = true;
    int slices = 1;
    std::barrier<>* sourceRead = nullptr;
};
TextureScaleUtil::Job* TextureScaleUtil::currentJob = nullptr;

void TextureScaleUtil::SetProcessorCount(int count) { processorCount = std::max(0, count); }

int TextureScaleUtil::ProcessorCount() {
    if (processorCount > 0) return processorCount;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

const std::vector<TextureScaleUtil::SliceRecord>& TextureScaleUtil::LastSlices() { return _lastSlices; }

TextureScaleUtil::Rgba TextureScaleUtil::ColorLerpUnclamped(const Rgba& c1, const Rgba& c2, float value) {
    return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
            c1.a + (c2.a - c1.a) * value};
}

void TextureScaleUtil::ChangeScale(Texture2D* texture, int width, int height, bool useBilinear) {
    _lastSlices.clear();
    if (!texture || texture->empty()) {
        engine::Debug::LogError("[TextureScaleUtil.ChangeScale] 텍스쳐가 정상적이지 않습니다.");
        return;
    }
    auto bad = [](int v) { return v <= 0 || v > kMaxSide; };
    if (bad(width) || bad(height)) {
        engine::Debug::LogError(std::string("[TextureScaleUtil.ChangeScale] ") + (bad(width) ? "width" : "height") +
                                " 가 정상적이지 않습니다.");
        return;
    }

    const int W = texture->width();
    const int H = texture->height();
    if (useBilinear) {
        // (W - 1) / width written as two float divisions; a one-pixel side gives a ratio of 0.
        _ratio = {1.0f / (static_cast<float>(width) / static_cast<float>(W - 1)),
                  1.0f / (static_cast<float>(height) / static_cast<float>(H - 1))};
    } else {
        _ratio = {static_cast<float>(W) / static_cast<float>(width),
                  static_cast<float>(H) / static_cast<float>(height)};
    }
    _orgWidth = W;
    _orgHeight = H;
    _targetWidth = width;

    // The source bytes move out and the picture takes its new size at once, so every slice can
    // turn its own rows back into bytes while they are still in its cache.
    // The float buffers are four times the picture's bytes: take them before the picture is
    // touched, so a picture too large for the memory left stays as it was.
    _sourceCount = static_cast<size_t>(W) * H;
    try {
        _textureColors = std::make_unique_for_overwrite<Rgba[]>(_sourceCount);
        _newColors = std::make_unique_for_overwrite<Rgba[]>(static_cast<size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        _textureColors.reset();
        _newColors.reset();
        engine::Debug::LogError("[TextureScaleUtil.ChangeScale] 메모리가 부족합니다.");
        return;
    }

    // The source bytes move out and the picture takes its new size at once, so every slice can
    // turn its own rows back into bytes while they are still in its cache.
    Job job;
    job.source = std::move(texture->data());
    job.channels = texture->channels();
    texture->Reinitialize(width, height, texture->format());
    job.target = texture->data().data();
    job.useBilinear = useBilinear;

    const int n = std::min(ProcessorCount(), height);
    if (!_mutex) _mutex.emplace();
    {
        std::lock_guard<std::mutex> lock(*_mutex);
        _finishCount = 0;
    }
    job.slices = std::max(n, 1);
    _slices.assign(static_cast<size_t>(job.slices), SliceResult{});
    std::barrier<> sourceRead(job.slices);
    job.sourceRead = &sourceRead;
    currentJob = &job;

    if (n >= 2) {
        {
            std::lock_guard<std::mutex> lock(*_mutex);
            _finishCount = n;
        }
        const int slice = height / n;
        std::vector<std::thread> workers;
        workers.reserve(static_cast<size_t>(n - 1));
        std::vector<int> onCaller;
        for (int k = 0; k < n - 1; ++k) {
            try {
                workers.emplace_back(&TextureScaleUtil::RunSlice, k, ThreadData{k * slice, (k + 1) * slice}, false);
            } catch (const std::system_error&) {
                // No thread to be had: the calling thread takes this slice too.
                onCaller.push_back(k);
            }
        }
        for (int k : onCaller) ReadSourceBand(k);
        for (size_t i = 0; i < onCaller.size(); ++i) sourceRead.arrive_and_drop();
        RunSlice(n - 1, ThreadData{(n - 1) * slice, height}, true);
        for (int k : onCaller) SampleSlice(k, ThreadData{k * slice, (k + 1) * slice}, true);

        engine::Debug::Log("Scaleing Process Begin.");
        {
            std::unique_lock<std::mutex> lock(*_mutex);
            finished().wait(lock, [] { return _finishCount <= 0; });
        }
        for (std::thread& t : workers) t.join();
        engine::Debug::Log("Scaleing Process End.");
    } else {
        RunSlice(0, ThreadData{0, height}, true);
    }
    currentJob = nullptr;

    for (const SliceResult& s : _slices) {
        if (!s.outOfRange) continue;
        engine::Debug::LogError(std::to_string(_sourceCount) + ", " + std::to_string(s.outOfRange->rowBase) + ", " +
                                std::to_string(s.outOfRange->column));
        break;
    }
    for (const SliceResult& s : _slices) _lastSlices.push_back(s.record);

    _textureColors.reset();
    _newColors.reset();
    _slices.clear();
}

void TextureScaleUtil::ReadSourceBand(int index) {
    const Job& job = *currentJob;
    const size_t first = static_cast<size_t>(_orgHeight) * index / job.slices * _orgWidth;
    const size_t last = static_cast<size_t>(_orgHeight) * (index + 1) / job.slices * _orgWidth;
    ReadColors(job.source.data(), job.channels, first, last, _textureColors.get());
}

void TextureScaleUtil::RunSlice(int index, ThreadData obj, bool onCallingThread) {
    // Every slice first turns a band of source rows into colours; sampling starts once all are in.
    ReadSourceBand(index);
    currentJob->sourceRead->arrive_and_wait();
    SampleSlice(index, obj, onCallingThread);
}

void TextureScaleUtil::SampleSlice(int index, ThreadData obj, bool onCallingThread) {
    const Job& job = *currentJob;
    SliceResult& out = _slices[static_cast<size_t>(index)];
    out.record = {obj, onCallingThread};
    out.outOfRange = job.useBilinear ? BilinearScale(obj) : PointScale(obj);
    WriteColors(_newColors.get(), static_cast<size_t>(obj.Start) * _targetWidth,
                static_cast<size_t>(obj.End) * _targetWidth, job.channels, job.target);
    std::lock_guard<std::mutex> lock(*_mutex);
    --_finishCount;
    finished().notify_one();
}

std::optional<TextureScaleUtil::OutOfRange> TextureScaleUtil::PointScale(ThreadData obj) {
    const int W = _orgWidth;
    const int H = _orgHeight;
    const int tw = _targetWidth;
    // Row and column are truncated separately and kept inside the source: summing the row base
    // and the column in floats loses whole pixels once a picture passes 2^22 pixels.
    std::vector<int> columns(static_cast<size_t>(tw));
    for (int x = 0; x < tw; ++x) columns[static_cast<size_t>(x)] = std::min(static_cast<int>(_ratio.x * x), W - 1);
    for (int y = obj.Start; y < obj.End; ++y) {
        const int row = std::min(static_cast<int>(_ratio.y * y), H - 1);
        const Rgba* src = _textureColors.get() + static_cast<size_t>(row) * W;
        Rgba* dst = _newColors.get() + static_cast<size_t>(y) * tw;
        for (int x = 0; x < tw; ++x) dst[x] = src[columns[static_cast<size_t>(x)]];
    }
    return std::nullopt;
}

std::optional<TextureScaleUtil::OutOfRange> TextureScaleUtil::BilinearScale(ThreadData obj) {
    const int W = _orgWidth;
    const int H = _orgHeight;
    const int tw = _targetWidth;
    const int64_t count = static_cast<int64_t>(_sourceCount);
    std::optional<OutOfRange> first;

    struct Column {
        int floor;  // as sampled, for the range check
        int left;   // kept inside the source
        int right;
        float lerp;
    };
    std::vector<Column> columns(static_cast<size_t>(tw));
    for (int x = 0; x < tw; ++x) {
        const float fx = _ratio.x * x;
        const int xFloor = static_cast<int>(std::floor(fx));
        columns[static_cast<size_t>(x)] = {xFloor, std::min(xFloor, W - 1), std::min(xFloor + 1, W - 1),
                                           fx - static_cast<float>(xFloor)};
    }

    for (int y = obj.Start; y < obj.End; ++y) {
        const float fy = _ratio.y * y;
        const int yFloor = static_cast<int>(std::floor(fy));
        const float yLerp = fy - static_cast<float>(yFloor);
        const int64_t y1 = static_cast<int64_t>(yFloor) * W;
        const int64_t y2 = static_cast<int64_t>(yFloor + 1) * W;
        const Rgba* row1 = _textureColors.get() + static_cast<size_t>(std::min(yFloor, H - 1)) * W;
        const Rgba* row2 = _textureColors.get() + static_cast<size_t>(std::min(yFloor + 1, H - 1)) * W;
        Rgba* dst = _newColors.get() + static_cast<size_t>(y) * tw;
        for (int x = 0; x < tw; ++x) {
            const Column& c = columns[static_cast<size_t>(x)];
            // The four samples in their order; the last one always has the largest number.
            if (!first && y2 + c.floor + 1 >= count) {
                const std::array<std::pair<int64_t, int64_t>, 4> samples{
                    {{y1, c.floor}, {y1, c.floor + 1}, {y2, c.floor}, {y2, c.floor + 1}}};
                for (const auto& [base, column] : samples) {
                    if (base + column >= count) {
                        first = OutOfRange{base, column};
                        break;
                    }
                }
            }
            const Rgba top = ColorLerpUnclamped(row1[c.left], row1[c.right], c.lerp);
            const Rgba bottom = ColorLerpUnclamped(row2[c.left], row2[c.right], c.lerp);
            dst[x] = ColorLerpUnclamped(top, bottom, yLerp);
        }
    }
    return first;
}

}  // namespace Moravel::Util
