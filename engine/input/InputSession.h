#pragma once

#include <memory>
#include <string>

#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"

namespace ec {

class InputSystem;

// What `--input SCRIPT` and `--record PATH` ask of the input layer, for any run mode: replay a
// script instead of the device, and write what is played. Undoes itself when destroyed.
class InputSession {
public:
    ~InputSession();

    // `device` is used when there is no script (may be null: headless runs have no device).
    // False with a reason when the script cannot be read or the recording cannot be written.
    bool Start(InputSystem& input, InputBackend* device, const std::string& scriptPath,
               const std::string& recordPath, bool touchEmulation, std::string& error);

    bool replaying() const { return scripted_ != nullptr; }

private:
    InputSystem* input_ = nullptr;
    std::unique_ptr<ScriptedInput> scripted_;
    InputRecorder recorder_;
};

}  // namespace ec
