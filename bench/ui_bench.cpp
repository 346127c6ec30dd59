// Cost of the UI pass on a screen of 200 elements and 2 000 glyphs at 1080×1920: laying it out
// and building its draw list from scratch, bringing it up to date when nothing changed, and when
// one element or the whole screen moves. Counters: draw commands of the canvas, vertices, and the
// heap traffic per frame (counted by the operator new below, which exists in this program only).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {
size_t g_allocations = 0;
size_t g_allocatedBytes = 0;
}  // namespace

// Kept out of line: inlined into callers, GCC pairs the malloc with the matching delete's free
// and warns about a mismatch that is not there.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    g_allocatedBytes += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// 20 rows, each a rounded panel holding 4 shapes and 5 labels of 20 letters (half of them
// outlined): 200 elements, 2 000 glyphs.
struct Screen {
    ec::Engine engine;
    ec::UiSystem& ui = *ec::UiSystem::Current();
    ec::GameObject* root = nullptr;
    ec::Canvas* canvas = nullptr;
    std::vector<ec::Graphic*> graphics;
    ec::Image* firstImage = nullptr;

    ec::GameObject* Add(ec::GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        ec::GameObject* go = engine.world().CreateGameObject("E");
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<ec::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }

    Screen() {
        ui.SetScreenSize({1080, 1920});
        root = engine.world().CreateGameObject("Canvas");
        root->AddComponent<ec::RectTransform>();
        canvas = root->AddComponent<ec::Canvas>();
        const std::string letters = "Gold 1234 Dragon Egg";  // 20 characters, 18 with ink
        const std::string label = "GoldCoins1234Dragon!";    // 20 characters, all with ink
        for (int row = 0; row < 20; ++row) {
            ec::GameObject* panel =
                Add(root, {0.5f, 1.f}, {0.f, -20.f - 95.f * float(row)}, {1040, 90});
            auto* bg = panel->AddComponent<ec::Image>();
            bg->shape = ec::ImageShape::RoundedRectangle;
            graphics.push_back(bg);
            for (int i = 0; i < 4; ++i) {
                ec::GameObject* shape =
                    Add(panel, {0.f, 0.5f}, {10.f + 60.f * float(i), 0.f}, {50, 50});
                auto* img = shape->AddComponent<ec::Image>();
                img->shape = i % 2 ? ec::ImageShape::Circle : ec::ImageShape::Rectangle;
                img->color = {0.2f * float(i), 0.5f, 0.8f, 1.f};
                if (i == 3) {
                    img->fillMethod = ec::FillMethod::Radial360;
                    img->SetFillAmount(0.6f);
                }
                graphics.push_back(img);
                if (!firstImage) firstImage = img;
            }
            for (int i = 0; i < 5; ++i) {
                ec::GameObject* t =
                    Add(panel, {0.f, 0.5f}, {260.f + 150.f * float(i), 0.f}, {150, 80});
                auto* text = t->AddComponent<ec::Text>();
                text->text = label;
                text->fontSize = 12.f;
                text->wrap = true;
                if (i % 2 == 0) text->outlineWidth = 1.5f;
                graphics.push_back(text);
            }
        }
        (void)letters;
        engine.Frame(1.f / 60.f);
        // Read as a renderer reads it, so that every pass keeps the list current.
        benchmark::DoNotOptimize(canvas->drawList().revision);
    }
};

void Report(benchmark::State& state, Screen& screen, size_t allocations, size_t bytes) {
    const auto frames = static_cast<double>(state.iterations());
    const ec::UiDrawList& list = screen.canvas->drawList();
    state.counters["draw_commands"] = double(list.commands.size());
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["allocs_per_frame"] = double(allocations) / frames;
    state.counters["bytes_per_frame"] = double(bytes) / frames;
}

template <class Change>
void RunFrames(benchmark::State& state, Change change) {
    Screen screen;
    if (screen.graphics.size() != 200) {
        state.SkipWithError("screen does not have 200 elements");
        return;
    }
    size_t glyphs = 0;
    for (ec::Graphic* g : screen.graphics)
        if (auto* t = dynamic_cast<ec::Text*>(g)) glyphs += t->layout().glyphs().size();
    if (glyphs != 2000) {
        state.SkipWithError("screen does not have 2000 glyphs");
        return;
    }
    // Warm the buffers up, then count only the measured frames.
    for (int i = 0; i < 3; ++i) {
        change(screen, i);
        screen.ui.PrepareFrame();
    }
    const size_t allocations0 = g_allocations, bytes0 = g_allocatedBytes;
    int frame = 0;
    for (auto _ : state) {
        change(screen, frame++);
        screen.ui.PrepareFrame();
        benchmark::DoNotOptimize(screen.canvas->drawList().revision);
    }
    Report(state, screen, g_allocations - allocations0, g_allocatedBytes - bytes0);
}

// Nothing changed: the pass compares and keeps the list.
void BM_UiStaticScreen(benchmark::State& state) {
    RunFrames(state, [](Screen&, int) {});
}
BENCHMARK(BM_UiStaticScreen);

// Every element rebuilt: layout, text layout, meshes and the draw list.
void BM_UiFullRebuild(benchmark::State& state) {
    RunFrames(state, [](Screen& s, int) {
        for (ec::Graphic* g : s.graphics) g->SetDirty();
    });
}
BENCHMARK(BM_UiFullRebuild);

// One element's colour animates (a tween on one image): its mesh and the list are rebuilt.
void BM_UiOneElementAnimating(benchmark::State& state) {
    RunFrames(state, [](Screen& s, int frame) { s.firstImage->SetAlpha(frame % 2 ? 0.5f : 1.f); });
}
BENCHMARK(BM_UiOneElementAnimating);

// The whole screen slides (a dialog moving in): no mesh changes, every vertex moves.
void BM_UiWholeScreenMoving(benchmark::State& state) {
    RunFrames(state, [](Screen& s, int frame) {
        for (ec::Transform* row : s.root->transform().children())
            row->SetLocalScale(glm::vec3(frame % 2 ? 0.99f : 1.f));
    });
}
BENCHMARK(BM_UiWholeScreenMoving);

}  // namespace

BENCHMARK_MAIN();
