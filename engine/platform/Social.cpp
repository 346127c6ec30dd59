#include "engine/platform/Social.h"

namespace ec {

namespace {
SocialBackend* g_backend = nullptr;
LocalSocial& Local() {
    static LocalSocial local;
    return local;
}
}  // namespace

// Nothing ever covers the game on the desktop, so the visibility callback is never called.
void LocalSocial::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void Social::SetBackend(SocialBackend* backend) { g_backend = backend; }
SocialBackend& Social::backend() { return g_backend ? *g_backend : Local(); }
void Social::Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility) {
    backend().Init(std::move(onInitComplete), std::move(onVisibility));
}
bool Social::IsInitialized() { return backend().IsInitialized(); }
void Social::ActivateApp() { backend().ActivateApp(); }

}  // namespace ec
