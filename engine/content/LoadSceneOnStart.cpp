/*
 * Registers the component's two fields for content and, on Start, schedules a single delayed scene
 * load through Invoke.
 */
#include "engine/content/LoadSceneOnStart.h"

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(LoadSceneOnStart, "LoadSceneOnStart") {
    type.Field("scene", &LoadSceneOnStart::scene);
    type.Field("delay", &LoadSceneOnStart::delay);
}

void LoadSceneOnStart::Start() {
    World& world = *gameObject().world();
    // The callback holds its own copy, so changing `scene` during the delay does not redirect the
    // load.
    const std::string target = scene;
    Invoke("LoadScene", delay, [&world, target] { world.scenes().LoadScene(target); });
}

}  // namespace ec
