#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace ec {

namespace {
UiSystem* g_ui = nullptr;

const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& e) { return std::make_unique<UiSystem>(e); });
}  // namespace

UiSystem::UiSystem(SubsystemHost& engine) : events_(*this) {
    g_ui = this;
    // Pooled pop-ups bring their own canvases when first shown mid-run: room for them up front.
    registered_.reserve(256);
    sorted_.reserve(256);
    engine.AddPhaseHandler(FramePhase::Render, [this] { PrepareFrame(); });
}

UiSystem::~UiSystem() {
    // Destroying an older system must not clear the pointer to a newer one.
    if (g_ui == this) g_ui = nullptr;
}

UiSystem* UiSystem::Current() {
    return g_ui;
}

void UiSystem::SetScreenSize(glm::vec2 size) {
    if (size.x > 0.f && size.y > 0.f) screenSize_ = size;
}

Font& UiSystem::defaultFont() {
    if (customFont_) return *customFont_;
    return passFont_ ? *passFont_ : Font::Default();
}

void UiSystem::Register(Canvas* canvas) {
    if (std::find(registered_.begin(), registered_.end(), canvas) == registered_.end())
        registered_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase(registered_, canvas);
    // Removed here too, so that canvases() does not hold the pointer until the next PrepareFrame.
    std::erase(sorted_, canvas);
}

void UiSystem::PrepareFrame() {
    sorted_.clear();
    for (Canvas* c : registered_) {
        if (!c->isRootCanvas()) continue;
        // Insertion keeps enable order among equal sorting orders (and does not allocate).
        auto at = sorted_.end();
        while (at != sorted_.begin() && (*(at - 1))->sortingOrder > c->sortingOrder) --at;
        sorted_.insert(at, c);
    }
    // Every element asks for the default font; nothing loads or unloads assets while the pass
    // runs, so it is looked up once.
    Font* const outer = passFont_;
    passFont_ = &defaultFont();
    for (Canvas* c : sorted_) c->Rebuild();
    passFont_ = outer;
}

}  // namespace ec
