#include "engine/ui/PointerFeed.h"

#include <memory>

#include "engine/core/EngineSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace ec {

void PointerFeed::Update(const InputSystem& input, EventSystem& events) {
    const InputSystem::Buttons& button = input.mouse[0];
    const glm::vec2 at = input.mousePosition;
    if (button.down) {
        held_ = true;
        last_ = at;
        events.PointerDown(at);
    } else if (held_ && button.up) {
        // A slow frame can bring the last moves and the release together: move first, so a drag
        // still reads as one.
        if (at != last_) events.PointerMove(at);
        held_ = false;
        events.PointerUp(at);
    } else if (held_ && at != last_) {
        last_ = at;
        events.PointerMove(at);
    }
}

void InstallPointerFeed(SubsystemHost& engine) {
    auto pointer = std::make_shared<PointerFeed>();
    engine.AddPhaseHandler(FramePhase::Input, [pointer] {
        InputSystem* in = InputSystem::Current();
        UiSystem* ui = UiSystem::Current();
        if (in && ui) pointer->Update(*in, ui->events());
    });
}

}  // namespace ec
