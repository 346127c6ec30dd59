/*
 * Connects a script replay and a recorder to an InputSystem for the lifetime of the session. Start
 * does everything that can fail before touching the input system, so a failed call leaves that
 * system as it was.
 */
#include "engine/input/InputSession.h"

#include "engine/input/InputSystem.h"

namespace ec {

InputSession::~InputSession() {
    if (!input_) return;
    // The input system holds raw pointers into this session, so they are cleared before the
    // members die; it must outlive the session.
    input_->SetBackend(nullptr);
    input_->SetRecorder(nullptr);
}

bool InputSession::Start(InputSystem& input, InputBackend* device, const std::string& scriptPath,
                         const std::string& recordPath, bool touchEmulation, std::string& error) {
    if (!scriptPath.empty()) {
        InputScript script;
        if (!InputScript::Load(scriptPath, script, error)) return false;
        scripted_ = std::make_unique<ScriptedInput>(std::move(script));
    }
    if (!recordPath.empty() && !recorder_.Open(recordPath, error)) return false;
    input_ = &input;
    input.SetBackend(scripted_ ? scripted_.get() : device);
    input.SetTouchEmulation(touchEmulation);
    if (recorder_.isOpen()) input.SetRecorder(&recorder_);
    return true;
}

}  // namespace ec
