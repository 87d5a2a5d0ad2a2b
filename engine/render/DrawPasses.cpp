#include "engine/render/DrawPasses.h"

#include <algorithm>
#include <vector>

#include "engine/render/Renderer2D.h"

namespace engine {
namespace {

struct PassEntry {
    int id;
    int order;
    std::string name;
    DrawPasses::PassFn fn;
    bool removed = false;
};

struct PassList {
    std::vector<PassEntry> passes;
    int nextId = 1;
    int running = 0;  // >0 while RunAll iterates: removals are deferred
};

PassList& List() {
    static PassList list;
    return list;
}

}  // namespace

int DrawPasses::Add(int order, std::string name, PassFn fn) {
    auto& l = List();
    PassEntry e{l.nextId++, order, std::move(name), std::move(fn)};
    // Stable by order: insert after every pass of equal or lower order.
    auto it = std::upper_bound(l.passes.begin(), l.passes.end(), order,
                               [](int o, const PassEntry& p) { return o < p.order; });
    int id = e.id;
    if (l.running > 0) {
        // Adding while iterating would invalidate the loop; append and re-sort after it.
        l.passes.push_back(std::move(e));
    } else {
        l.passes.insert(it, std::move(e));
    }
    return id;
}

void DrawPasses::Remove(int id) {
    auto& l = List();
    for (auto& p : l.passes) {
        if (p.id == id) p.removed = true;
    }
    if (l.running == 0) {
        std::erase_if(l.passes, [](const PassEntry& p) { return p.removed; });
    }
}

void DrawPasses::RunAll(Renderer2D& renderer) {
    auto& l = List();
    ++l.running;
    // Index loop: a pass may add passes (appended) while we run.
    size_t n = l.passes.size();
    for (size_t i = 0; i < n; ++i) {
        if (l.passes[i].removed || !l.passes[i].fn) continue;
        renderer.ResetState();
        auto fn = l.passes[i].fn;  // copy: the entry may move if a pass adds another
        fn(renderer);
    }
    renderer.ResetState();
    --l.running;
    if (l.running == 0) {
        std::erase_if(l.passes, [](const PassEntry& p) { return p.removed; });
        std::stable_sort(l.passes.begin(), l.passes.end(),
                         [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
    }
}

int DrawPasses::count() {
    int n = 0;
    for (const auto& p : List().passes) n += p.removed ? 0 : 1;
    return n;
}

}  // namespace engine
