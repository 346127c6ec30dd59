#include "game/services/FBMgr.h"

#include "engine/core/Log.h"
#include "engine/platform/Social.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(FBMgr, "FBMgr") {}

void FBMgr::Awake() {
    ComponentSingleton<FBMgr>::Awake();
    // A second manager is on its way out: reporting the activation again would count it twice.
    if (Instance() != this) return;
    ec::DontDestroyOnLoad(gameObject());
    if (ec::Social::IsInitialized()) {
        ec::Social::ActivateApp();
        return;
    }
    ec::Log::Write("Initializing the social SDK");
    // The SDK may call back after this manager is gone; the handle then reads as none.
    ec::Ref<FBMgr> self(this);
    ec::Social::Init(
        [self] {
            if (FBMgr* mgr = self.get()) mgr->InitCallback();
        },
        [self](bool shown) {
            if (FBMgr* mgr = self.get()) mgr->OnHideUnity(shown);
        });
}

void FBMgr::InitCallback() {
    if (ec::Social::IsInitialized()) {
        ec::Social::ActivateApp();
        ec::Log::Write("Social SDK initialized");
    } else {
        ec::Log::Write("Failed to initialize the social SDK");
    }
}

// Nothing to pause or resume: the game keeps running under the SDK's screens.
void FBMgr::OnHideUnity(bool) {}
