/*
 * Sends each line to stderr, then the open file, then the listeners, all from one shared state.
 * Write asks the switch first, while Error goes straight to Emit.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace ec {

namespace {

struct LogState {
    bool enabled = true;
    bool forced = false;
    bool toStderr = true;
    std::FILE* file = nullptr;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
};

LogState& State() {
    static LogState state;
    return state;
}

void Emit(std::string_view line) {
    LogState& s = State();
    if (s.toStderr) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        // Flushed per line so that the last lines before a crash are not left in the stdio buffer.
        std::fflush(s.file);
    }
    // Copy so a listener may remove itself while being called.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(line);
}

}  // namespace

void Log::Write(std::string_view line) {
    if (IsEnabled()) Emit(line);
}

void Log::Error(std::string_view line) { Emit(line); }

void Log::SetEnabled(bool enabled) {
    // A refused switch-off is not stored, so it does not take effect later when the forcing ends.
    if (!enabled && State().forced) return;
    State().enabled = enabled;
}

bool Log::IsEnabled() { return State().enabled || State().forced; }

void Log::SetForced(bool forced) { State().forced = forced; }

void Log::SetStderr(bool on) { State().toStderr = on; }

bool Log::OpenFile(const std::string& path) {
    // Closing first means a failed open leaves no file, and the message below goes to the other
    // sinks.
    CloseFile();
    State().file = std::fopen(path.c_str(), "a");
    if (!State().file) {
        Emit("Cannot open log file " + path);
        return false;
    }
    return true;
}

void Log::CloseFile() {
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

int Log::AddListener(Listener listener) {
    int id = State().nextId++;
    State().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    auto& l = State().listeners;
    std::erase_if(l, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace ec
