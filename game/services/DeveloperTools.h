#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace ec {
class GameObject;
class Scene;
class World;
}  // namespace ec

// The developer panel: its buttons' actions, kept across scene loads. DebugMode, the developer
// mode of this launch, is decided once in the first scene; the pools' logging, the start-up
// scripts and this panel read it.
class DeveloperTools : public ec::Component {
public:
    static inline bool DebugMode = false;

    static constexpr const char* SECOND_SCENE_NAME = "Corvex_SecondScene";

    // The object holding the developer buttons.
    ec::Ref<ec::GameObject> buttonsWrapper;
    // The object of the panel's own input dispatcher. The second scene brings its own, so in
    // developer mode the panel's goes when that scene arrives.
    ec::Ref<ec::GameObject> eventSystem;

    void Awake() override;
    void OnDestroy() override;

    void ToggleButtonsWrapper();
    // Deletes every saved value: all progress, settings and developer switches.
    void Dev_DeleteSavedData();

private:
    void OnSceneLoaded(ec::Scene& scene);

    ec::World* world_ = nullptr;
    ec::Event<ec::Scene&>::Id sceneLoadedId_ = 0;
};
