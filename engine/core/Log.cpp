#include "engine/core/Log.h"

#include <cstdio>
#include <list>

namespace ec {

namespace {

struct LogState {
    bool enabled = true;
    bool forced = false;
    bool toStderr = true;
    std::FILE* file = nullptr;
    int nextId = 1;
    // A list, so a listener added while lines go out does not move the one being called.
    std::list<std::pair<int, Log::Listener>> listeners;
    int emitting = 0;      // lines going out to listeners, nested when a listener writes one
    bool removed = false;  // a listener left while lines went out: its entry waits, with id 0
};

LogState& State() {
    static LogState state;
    return state;
}

void Emit(std::string_view line) {
    LogState& s = State();
    if (s.toStderr) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
    if (s.listeners.empty()) return;
    // Listeners may add or remove listeners (themselves too) while being called; one added now
    // hears the next line, one removed now hears no more.
    ++s.emitting;
    auto it = s.listeners.begin();
    for (std::size_t n = s.listeners.size(); n > 0; --n, ++it)
        if (it->first != 0) it->second(line);
    if (--s.emitting == 0 && s.removed) {
        s.listeners.remove_if([](const auto& entry) { return entry.first == 0; });
        s.removed = false;
    }
}

}  // namespace

void Log::Write(std::string_view line) {
    if (IsEnabled()) Emit(line);
}

void Log::Error(std::string_view line) {
    Emit(line);
}

void Log::SetEnabled(bool enabled) {
    // A refused switch-off is not stored, so it does not take effect later when the forcing ends.
    if (!enabled && State().forced) return;
    State().enabled = enabled;
}

bool Log::IsEnabled() {
    return State().enabled || State().forced;
}

void Log::SetForced(bool forced) {
    State().forced = forced;
}

void Log::SetStderr(bool on) {
    State().toStderr = on;
}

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
    LogState& s = State();
    if (s.emitting == 0) {
        s.listeners.remove_if([id](const auto& entry) { return entry.first == id; });
        return;
    }
    for (auto& entry : s.listeners)
        if (entry.first == id) {
            entry.first = 0;
            s.removed = true;
        }
}

}  // namespace ec
