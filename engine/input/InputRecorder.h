#pragma once

#include <fstream>
#include <string>

#include "engine/input/InputEvent.h"

namespace ec {

// Writes the input of a played session as an input script (see InputScript), one event per line,
// flushed as it goes, so that even a session that ends in a crash can be replayed.
class InputRecorder {
public:
    ~InputRecorder();
    // False with a reason when the file cannot be created.
    bool Open(const std::string& path, std::string& error);
    void Record(const InputEvent& event);
    void Close();
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
    bool first_ = true;
};

}  // namespace ec
