/*
 * Keeps the developer panel alive across scene loads and reacts to each scene that arrives. Awake
 * subscribes to the world's scene event and OnDestroy unsubscribes with the stored id, because the
 * handler captures this and must not outlive the component.
 */
#include "game/services/DeveloperTools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/UiAction.h"

EC_COMPONENT(DeveloperTools, "DeveloperTools") {
    type.Field("buttonsWrapper", &DeveloperTools::buttonsWrapper);
    type.Field("eventSystem", &DeveloperTools::eventSystem);
}

// The panel's buttons call these.
static const bool kActions =
    ec::UiActions::Register(&DeveloperTools::ToggleButtonsWrapper, "ToggleButtonsWrapper") &&
    ec::UiActions::Register(&DeveloperTools::Dev_DeleteSavedData, "Dev_DeleteSavedData");

void DeveloperTools::Awake() {
    ec::DontDestroyOnLoad(gameObject());
    // The world is remembered so that OnDestroy unsubscribes from the same one, whatever is
    // current by then.
    world_ = ec::World::Current();
    if (world_)
        sceneLoadedId_ =
            world_->scenes().sceneLoaded.Add([this](ec::Scene& s) { OnSceneLoaded(s); });
}

void DeveloperTools::OnDestroy() {
    if (world_) world_->scenes().sceneLoaded.Remove(sceneLoadedId_);
    world_ = nullptr;
}

void DeveloperTools::OnSceneLoaded(ec::Scene& scene) {
    // DebugMode is read when the scene arrives, not at subscription; outside developer mode the
    // panel's dispatcher is left alone.
    if (scene.name() == SECOND_SCENE_NAME && DebugMode && eventSystem)
        ec::Destroy(eventSystem.get());
}

void DeveloperTools::ToggleButtonsWrapper() {
    if (ec::GameObject* wrapper = buttonsWrapper.get()) wrapper->SetActive(!wrapper->activeSelf());
}

void DeveloperTools::Dev_DeleteSavedData() {
    ec::Log::Write("Dev_DeleteSavedData");
    ec::KeyValueStore::Current().DeleteAll();
}
