#pragma once
#include <functional>
#include <string>

namespace engine {

class Renderer2D;

/// Standard orders of the draw passes of a frame: the world (scene renderers through the main
/// camera), then the UI (canvases), then debug overlays. Modules may use values in between.
struct DrawPassOrder {
    static constexpr int World = 1000;
    static constexpr int UI = 2000;
    static constexpr int Debug = 3000;
};

/// The list of draw passes that the render system runs every drawn frame, lowest order first
/// (equal orders in the order they were added). Independent of whether a RenderSystem exists yet,
/// so a module can register at start-up. Each pass starts with an identity transform and no clip.
class DrawPasses {
public:
    using PassFn = std::function<void(Renderer2D&)>;
    /// Registers a pass; returns its id for Remove (ids are never reused).
    static int Add(int order, std::string name, PassFn fn);
    /// Unregisters; unknown ids are ignored. Safe to call from inside a pass.
    static void Remove(int id);
    /// Runs every pass on `renderer`.
    static void RunAll(Renderer2D& renderer);
    static int count();
};

/// Registers a pass for as long as this object lives (a component member, for example).
class ScopedDrawPass {
public:
    ScopedDrawPass() = default;
    ScopedDrawPass(int order, std::string name, DrawPasses::PassFn fn)
        : id_(DrawPasses::Add(order, std::move(name), std::move(fn))) {}
    ~ScopedDrawPass() { Reset(); }
    ScopedDrawPass(ScopedDrawPass&& o) noexcept : id_(o.id_) { o.id_ = -1; }
    ScopedDrawPass& operator=(ScopedDrawPass&& o) noexcept {
        if (this != &o) {
            Reset();
            id_ = o.id_;
            o.id_ = -1;
        }
        return *this;
    }
    void Reset() {
        if (id_ >= 0) DrawPasses::Remove(id_);
        id_ = -1;
    }
    bool active() const { return id_ >= 0; }

private:
    int id_ = -1;
};

}  // namespace engine
