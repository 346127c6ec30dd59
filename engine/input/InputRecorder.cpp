/*
 * Streams input events into a JSON document assembled by hand: Open writes the header and the
 * opening brackets, Record appends one event stamped with the current unscaled time, and Close
 * adds the closing brackets.
 */
#include "engine/input/InputRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"

namespace ec {

InputRecorder::~InputRecorder() {
    Close();
}

bool InputRecorder::Open(const std::string& path, std::string& error) {
    Close();
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the input recording " + path;
        return false;
    }
    first_ = true;
    out_ << "{\"screen\": [" << Screen::width() << ", " << Screen::height() << "], \"events\": [\n";
    out_.flush();
    return true;
}

void InputRecorder::Record(const InputEvent& event) {
    if (!out_.is_open()) return;
    // The separator goes before every event but the first, so a flushed file ends after a whole
    // event, not in a dangling comma.
    out_ << (first_ ? "" : ",\n") << InputScript::EventToJson({Time::unscaledTime(), event}).dump();
    first_ = false;
    out_.flush();
}

void InputRecorder::Close() {
    if (!out_.is_open()) return;
    out_ << "\n]}\n";
    out_.close();
}

}  // namespace ec
