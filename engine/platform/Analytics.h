#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace ec {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

// Where analytics events go.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Initialize() = 0;
    virtual void Progression(ProgressionStatus status, const std::vector<std::string>& names) = 0;
};

// The desktop backend: one JSON object per line appended to a file (analytics.jsonl beside the
// save), e.g. {"event":"progression","status":"Start","progression":["world1","stage1","0"],
// "utc":"2026-01-02T10:00:00Z"}.
class FileAnalytics final : public AnalyticsBackend {
public:
    explicit FileAnalytics(std::string path) : path_(std::move(path)) {}
    void Initialize() override;
    void Progression(ProgressionStatus status, const std::vector<std::string>& names) override;
    const std::string& path() const { return path_; }

private:
    void Append(const std::string& line);
    std::string path_;
    bool failed_ = false;
};

class RecordingAnalytics final : public AnalyticsBackend {
public:
    struct Event {
        ProgressionStatus status;
        std::vector<std::string> names;
    };
    void Initialize() override { ++initializations; }
    void Progression(ProgressionStatus status, const std::vector<std::string>& names) override {
        events.push_back({status, names});
    }
    int initializations = 0;
    std::vector<Event> events;
};

// The analytics client the game calls. Every progression event also goes to the run trace, with
// or without a backend.
class Analytics {
public:
    static void SetBackend(AnalyticsBackend* backend);  // not owned
    static void Initialize();
    static bool isInitialized();
    // Up to three progression names; empty names are left out.
    static void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02 = "", const std::string& progression03 = "");
};

}  // namespace ec
