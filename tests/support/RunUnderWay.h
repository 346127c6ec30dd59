#pragma once

#include "game/core/GMgr.h"
#include "game/runner/PlayerController.h"

namespace ectest {

// Whether a run is on and the runner moves under the player's finger: the game is running, no
// level is loading and the runner's movement is not locked.
inline bool RunUnderWay() {
    const GMgr* gm = GMgr::Instance();
    const PlayerController* pc = PlayerController::Instance();
    return gm && gm->GameRunning() && !gm->LevelLoading() && pc && !pc->MovementLocked;
}

}  // namespace ectest
