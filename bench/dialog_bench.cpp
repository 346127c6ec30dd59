// Cost of opening a dialog: made from its template, queued and shown, up to the end of the first
// frame that draws it (layout, draw list, the first step of its in-timeline), at 1080×1920. The
// dialog is a result panel of 40 elements: a rounded panel, a header, three amount rows with an
// icon and an outlined label each, two buttons with captions and a row of coins. Its close (at
// once, destroyed at the end of the next frame) runs outside the timing.

#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/Controls.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/DialogBackground.h"
#include "game/ui/DialogMgr.h"

namespace {

class BenchDialog : public BaseDialog {
public:
    // Left empty so that the dialog adds no creation work of its own to the measured opening.
    void OnCreate() override {}
};
// The template's root refers to the component by this registered name, not by the class name.
EC_COMPONENT(BenchDialog, "DialogBenchPanel") {
    type.Inherits<BaseDialog>();
}

using nlohmann::json;

// Builds one object of the prefab tree. `components` has to be a JSON array, since insert() throws
// on any other JSON type; it is taken by value, so adding the RectTransform leaves the caller's
// array alone.
json Element(const std::string& name, glm::vec2 pos, glm::vec2 size, json components,
             json children = json::array()) {
    json rt = {{"type", "RectTransform"},
               {"fields", {{"anchoredPosition", {pos.x, pos.y}}, {"sizeDelta", {size.x, size.y}}}}};
    // Puts the RectTransform ahead of the components passed in.
    components.insert(components.begin(), rt);
    return {{"name", name}, {"components", components}, {"children", children}};
}
json Image(const std::string& shape = "RoundedRectangle") {
    return {{"type", "Image"}, {"fields", {{"shape", shape}}}};
}
json Label(const std::string& text) {
    return {{"type", "Text"}, {"fields", {{"text", text}, {"fontSize", 64}, {"outlineWidth", 4}}}};
}

// Builds the tree from the inside out: the panel's children first, then the panel, then the root.
// The elements add up to 40: 1 header, 3 rows of 3, 2 buttons of 2, 24 coins, the panel and the
// root.
std::string Template() {
    json children = json::array();
    children.push_back(Element("Header", {0, 600}, {800, 160}, {Label("LEVEL 12 COMPLETED")}));
    for (int row = 0; row < 3; ++row) {
        // The rows sit at y = 300, 120 and -60, which leaves a gap of 30 between rows 150 high.
        const float y = 300.f - 180.f * static_cast<float>(row);
        children.push_back(Element("Row" + std::to_string(row), {0, y}, {800, 150}, {Image()},
                                   {Element("Icon", {-300, 0}, {100, 100}, {Image("Circle")}),
                                    Element("Amount", {100, 0}, {500, 120}, {Label("+12.5K")})}));
    }
    for (int b = 0; b < 2; ++b) {
        json trigger = {{"type", "CorvexButtonEventTrigger"}};
        children.push_back(Element("Button" + std::to_string(b), {b ? 220.f : -220.f, -450.f},
                                   {380, 160}, {Image(), {{"type", "CorvexButton"}}, trigger},
                                   {Element("Caption", {0, 0}, {340, 120}, {Label("CLAIM")})}));
    }
    // The coins run from x = -460 to 460 in steps of 40. At 60 wide, each overlaps its neighbour
    // by 20.
    for (int c = 0; c < 24; ++c)
        children.push_back(Element("Coin" + std::to_string(c),
                                   {-460.f + 40.f * static_cast<float>(c), -700.f}, {60, 60},
                                   {Image("Circle")}));
    json panel = Element("Panel", {0, 0}, {960, 1600}, {Image()}, children);
    // The root starts inactive, and its anchors from 0 to 1 tie it to the full area of its parent.
    json root = {
        {"name", "BenchDialog"},
        {"active", false},
        {"components",
         {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
          {{"type", "CanvasGroup"}},
          {{"type", "DialogBenchPanel"}}}},
        {"children", {panel}}};
    return json{{"kind", "prefab"}, {"root", root}}.dump();
}

// The world both benchmarks share: a canvas, a background and a dialog manager wired together by
// hand. The engine is a member, so it is already constructed when the constructor body asks for
// the current UI system.
struct DialogScene {
    ec::Engine engine;
    DialogMgr* mgr = nullptr;

    DialogScene() {
        ec::Log::SetEnabled(false);  // as outside developer mode
        ec::UiSystem::Current()->SetScreenSize({1080, 1920});
        ec::ContentErrors errors;
        engine.assets().LoadFiles({{"Dialogs/BenchDialog.json", Template()}}, {}, errors);
        engine.world().CreateGameObject("Controls")->AddComponent<Controls>();
        ec::GameObject* canvasObject = engine.world().CreateGameObject("DialogCanvas");
        canvasObject->AddComponent<ec::RectTransform>();
        auto* canvas = canvasObject->AddComponent<ec::Canvas>();
        auto* raycaster = canvasObject->AddComponent<ec::GraphicRaycaster>();
        ec::GameObject* bgObject = engine.world().CreateGameObject("Background");
        bgObject->transform().SetParent(&canvasObject->transform(), false);
        auto* bgRect = bgObject->AddComponent<ec::RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta make the background exactly as large
        // as the canvas.
        bgRect->anchorMin = {0.f, 0.f};
        bgRect->anchorMax = {1.f, 1.f};
        bgRect->sizeDelta = {0.f, 0.f};
        auto* image = bgObject->AddComponent<ec::Image>();
        // Kept inactive until the component has its image, so the reference is in place by the
        // time the object becomes active.
        bgObject->SetActive(false);
        auto* background = bgObject->AddComponent<DialogBackground>();
        background->background = image;
        bgObject->SetActive(true);
        ec::GameObject* mgrObject = engine.world().CreateGameObject("DialogMgr");
        // Same order as for the background: the canvas, raycaster and background are all set
        // before the manager becomes active.
        mgrObject->SetActive(false);
        mgr = mgrObject->AddComponent<DialogMgr>();
        mgr->currentCanvas = canvas;
        mgr->currentGraphicRaycaster = raycaster;
        mgr->dialogBackground = background;
        mgrObject->SetActive(true);
        // Runs one frame here so that the scene's own start-up work stays out of the first
        // measured opening.
        engine.Frame(1.f / 60.f);
    }
    // Logging is a global switch, so it has to be turned on again for whatever runs next in this
    // process. The body runs before the members are destroyed, so it is already on while the
    // engine shuts down.
    ~DialogScene() { ec::Log::SetEnabled(true); }
};

void BM_DialogOpenToFirstFrame(benchmark::State& state) {
    DialogScene scene;
    // The constructor does not report load errors, so a failed load is noticed here, by the
    // manager having no templates.
    if (scene.mgr->dialogTemplates.empty()) {
        state.SkipWithError("the dialog template did not load");
        return;
    }
    for (auto _ : state) {
        BenchDialog* d = DialogMgr::Show<BenchDialog>();
        scene.engine.Frame(1.f / 60.f);
        benchmark::DoNotOptimize(d);
        state.PauseTiming();
        // The extra frame after Hide lets the closed dialog go, so the next iteration opens its
        // dialog without the previous one still around.
        if (d) d->Hide(true);
        scene.engine.Frame(1.f / 60.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DialogOpenToFirstFrame)->Unit(benchmark::kMicrosecond);

// A shown dialog once it has settled: what it costs every frame after its in-animation.
void BM_DialogShownFrame(benchmark::State& state) {
    DialogScene scene;
    // A null result is the only failure check here; the dialog then stays open for the whole
    // benchmark.
    if (!DialogMgr::Show<BenchDialog>()) {
        state.SkipWithError("the dialog template did not load");
        return;
    }
    // 30 frames of 1/60 s give the in-animation half a second of game time before the timing
    // starts.
    for (int i = 0; i < 30; ++i) scene.engine.Frame(1.f / 60.f);
    for (auto _ : state) scene.engine.Frame(1.f / 60.f);
}
BENCHMARK(BM_DialogShownFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
