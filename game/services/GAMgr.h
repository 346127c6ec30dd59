#pragma once

#include "engine/core/Component.h"
#include "engine/platform/Analytics.h"

// Starts the analytics client once for the whole launch (it survives scene loads), and sends the
// game's progression events: "world1", "stage1" and the number of completed levels at the moment
// of sending. A level's start event therefore carries one less than its completion event.
class GAMgr : public ec::Component {
public:
    static constexpr const char* PROGRESSION_WORLD = "world1";
    static constexpr const char* PROGRESSION_STAGE = "stage1";

    void Awake() override;

    // Sent by the run start (before the level counter rises) and on landing (after it rose).
    static void SendProgressionEvent(ec::ProgressionStatus status);
};
