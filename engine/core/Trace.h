#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ec {

class SceneManager;

// The run trace: JSON Lines, one record per line, flushed as written. Every record carries
// "frame", "time" (game seconds) and "kind"; tests and tools read it, so fields only get added.
class Trace {
public:
    // "-" writes to standard output. False with a reason when the file cannot be opened.
    static bool Open(const std::string& path, std::string& error);
    static void Close();
    static bool IsOpen();

    static void Record(std::string_view kind, nlohmann::json fields = nlohmann::json::object());

    // Records the scene loads of `scenes` from now on (log lines are recorded while it is open).
    static void Attach(SceneManager& scenes);
};

}  // namespace ec
