// The content loader on one made-up file: a prefab, scene, level, constants, material or any other
// kind the file says it is. Whatever the bytes, loading must end in success or in errors that name
// the file, never in a crash; a prefab that loads is also instantiated and destroyed.

#include <string>

#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ec::Engine* engine = [] {
        ec::Log::SetStderr(false);
        return new ec::Engine();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ec::ContentErrors errors;
    ec::AssetDatabase& assets = engine->assets();
    if (assets.LoadFiles({{"prefabs/Fuzzed.json", text}}, EC_SOURCE_DIR "/content", errors)) {
        if (const ec::Prefab* prefab = assets.Find<ec::Prefab>("Fuzzed"))
            if (ec::GameObject* copy = ec::Instantiate(*prefab)) engine->world().DestroyNow(*copy);
        assets.Clear();
    }
    return 0;
}
