#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ec {

class Engine;

// The run trace: JSON Lines, one record per line, flushed as written. Every record carries
// "frame", "time" (game seconds) and "kind"; tests and tools read it, so fields only get added.
class Trace {
public:
    // "-" writes to standard output. False with a reason when the file cannot be opened.
    static bool Open(const std::string& path, std::string& error);
    static void Close();
    static bool IsOpen();

    static void Record(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

    // Records scene loads and log lines of this engine from now on.
    static void Attach(Engine& engine);
};

}  // namespace ec
