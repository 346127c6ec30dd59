#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/content/AssetDatabase.h"
#include "engine/ui/Canvas.h"

namespace ec {

namespace {
UiSystem* g_ui = nullptr;

const bool kRegistered =
    Engine::RegisterSubsystem([](Engine& e) { return std::make_unique<UiSystem>(e); });
}  // namespace

UiSystem::UiSystem(Engine& engine) : events_(*this) {
    g_ui = this;
    builtinFont_.SetName("DejaVuSans-Bold");
    builtinFont_.file.relative = "fonts/DejaVuSans-Bold.ttf";
    builtinFont_.file.absolute = FindContentFolder() / builtinFont_.file.relative;
    engine.AddPhaseHandler(FramePhase::Render, [this] { PrepareFrame(); });
}

UiSystem::~UiSystem() {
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
    // The content's first font when it has one (so labels naming it and plain shapes share one
    // atlas), looked up again only when the set of loaded assets changed.
    AssetDatabase* db = AssetDatabase::Current();
    const size_t count = db ? db->assets().size() : 0;
    if (db != cachedDb_ || count != cachedCount_ || (cachedFont_ && !cachedLife_->alive)) {
        cachedDb_ = db;
        cachedCount_ = count;
        cachedFont_ = db ? db->FindFirstOfType<Font>() : nullptr;
        cachedLife_ = cachedFont_ ? cachedFont_->liveness() : nullptr;
    }
    return cachedFont_ ? *cachedFont_ : builtinFont_;
}

void UiSystem::Register(Canvas* canvas) {
    if (std::find(registered_.begin(), registered_.end(), canvas) == registered_.end())
        registered_.push_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase(registered_, canvas);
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
    for (Canvas* c : sorted_) c->Rebuild();
}

}  // namespace ec
