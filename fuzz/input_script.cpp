// The input-script reader (--input files and --record output, possibly cut off mid-write): any
// bytes give a script or a reason, and a script that reads is replayed onto a screen.

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ec::InputScript script;
    std::string error;
    if (!ec::InputScript::Parse(text, script, error)) return 0;
    ec::Screen::SetSize(540, 960);
    ec::ScriptedInput input(std::move(script));
    std::vector<ec::InputEvent> events;
    input.Poll(events);
    return 0;
}
