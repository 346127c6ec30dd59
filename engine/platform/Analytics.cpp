/*
 * Sends the game's progression events to a replaceable backend and to the run trace. The backend
 * pointer and the initialized flag are shared by the whole process: a backend is set first, then
 * initialized, and events follow. The file backend turns each call into one JSON line stamped with
 * the current UTC time.
 */
#include "engine/platform/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Clock.h"

namespace ec {

namespace {
AnalyticsBackend* g_backend = nullptr;
bool g_initialized = false;
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

void FileAnalytics::Append(const std::string& line) {
    // The file is opened and closed for every line, so a finished event is handed to the system
    // before the call returns. Binary mode keeps the line end a bare '\n' on Windows too.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (!out) {
        // Only the first failure is logged, since failed_ is never cleared; later events still try
        // the file again.
        if (!failed_) Log::Error("analytics: cannot write " + path_);
        failed_ = true;
        return;
    }
    out << line << '\n';
}

void FileAnalytics::Initialize() {
    Append(
        nlohmann::json{{"event", "initialize"}, {"utc", Clock::FormatUtc(Clock::UtcNow())}}.dump());
}

void FileAnalytics::Progression(ProgressionStatus status, const std::vector<std::string>& names) {
    Append(nlohmann::json{{"event", "progression"},
                          {"status", ProgressionStatusName(status)},
                          {"progression", names},
                          {"utc", Clock::FormatUtc(Clock::UtcNow())}}
               .dump());
}

void Analytics::SetBackend(AnalyticsBackend* backend) {
    g_backend = backend;
    // A new backend has not been started yet, so the flag drops until Initialize is called again.
    g_initialized = false;
}

void Analytics::Initialize() {
    if (g_backend) g_backend->Initialize();
    // Set even without a backend, so callers waiting on isInitialized can go on.
    g_initialized = true;
}

bool Analytics::isInitialized() {
    return g_initialized;
}

void Analytics::AddProgressionEvent(ProgressionStatus status, const std::string& p1,
                                    const std::string& p2, const std::string& p3) {
    std::vector<std::string> names;
    // Leaving out empty names closes the gap: "world1", "", "0" becomes ["world1", "0"], so a
    // name's position does not tell which argument it came from.
    for (const std::string* p : {&p1, &p2, &p3})
        if (!p->empty()) names.push_back(*p);
    Trace::Record("analytics", {{"status", ProgressionStatusName(status)}, {"progression", names}});
    if (g_backend) g_backend->Progression(status, names);
}

}  // namespace ec
