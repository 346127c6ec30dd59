/*
 * Starts analytics when its object awakes and keeps that object across scene loads. Sending is
 * static, needs no instance and passes the stored level total as text.
 */
#include "game/services/GAMgr.h"

#include <string>

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(GAMgr, "GAMgr") {}

void GAMgr::Awake() {
    ec::DontDestroyOnLoad(gameObject());
    ec::Analytics::Initialize();
}

void GAMgr::SendProgressionEvent(ec::ProgressionStatus status) {
    ec::Analytics::AddProgressionEvent(status, PROGRESSION_WORLD, PROGRESSION_STAGE,
                                       std::to_string(Storage::LevelTotal().Value()));
}
