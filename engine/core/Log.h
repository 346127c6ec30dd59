#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ec {

// The engine's one logger: plain text lines, no levels. The game switches it off outside developer
// mode; `--verbose` forces it on. Sinks: stderr (on by default), an optional file, and listeners
// (the trace writer is one).
class Log {
public:
    using Listener = std::function<void(std::string_view line)>;

    static void Write(std::string_view line);
    // Always written, whatever the switch says: errors a person must see (bad content, I/O).
    static void Error(std::string_view line);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // While forced, SetEnabled(false) is ignored (the `--verbose` switch).
    static void SetForced(bool forced);

    static void SetStderr(bool on);
    // Appends to the file; false (and an error line) when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

}  // namespace ec
