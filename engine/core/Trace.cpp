/*
 * Writes game events as JSON lines to one output shared by the whole process. Open picks the
 * output and hooks the log; log lines and scene loads then reach Record, which drops them while
 * nothing is open.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace ec {

namespace {
struct TraceState {
    std::FILE* out = nullptr;
    bool ownsFile = false;
    int logListener = 0;
};
TraceState& State() {
    static TraceState s;
    return s;
}
}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
    // Drops the previous file and log listener first, so a reopened trace gets each log line once.
    Close();
    TraceState& s = State();
    if (path == "-") {
        s.out = stdout;
        s.ownsFile = false;
    } else {
        s.out = std::fopen(path.c_str(), "w");
        if (!s.out) {
            error = "cannot write the trace to '" + path + "'";
            return false;
        }
        s.ownsFile = true;
    }
    s.logListener = Log::AddListener([](std::string_view line) {
        Record("log", {{"text", std::string(line)}});
    });
    return true;
}

void Trace::Close() {
    TraceState& s = State();
    // Zero stands for no listener, so closing twice does nothing.
    if (s.logListener) Log::RemoveListener(s.logListener);
    s.logListener = 0;
    if (s.out && s.ownsFile) std::fclose(s.out);
    s.out = nullptr;
}

bool Trace::IsOpen() {
    return State().out != nullptr;
}

void Trace::Record(std::string_view kind, nlohmann::json fields) {
    TraceState& s = State();
    if (!s.out) return;
    nlohmann::json rec = nlohmann::json::object();
    rec["frame"] = Time::frameCount();
    // Microsecond precision is plenty and keeps the lines short.
    rec["time"] = std::round(static_cast<double>(Time::time()) * 1e6) / 1e6;
    rec["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) rec[it.key()] = it.value();
    // Invalid UTF-8 in a text becomes the replacement character; the default handler would throw.
    const std::string line = rec.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fprintf(s.out, "%s\n", line.c_str());
    std::fflush(s.out);
}

void Trace::Attach(SceneManager& scenes) {
    // Close leaves this handler in place and Record ignores loads until the next Open, so one
    // Attach serves several traces.
    scenes.sceneLoaded.Add([](Scene& scene) { Record("scene", {{"name", scene.name()}}); });
}

}  // namespace ec
