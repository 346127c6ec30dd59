#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <functional>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/persistence/TimeManager.h"
#include "support/LogCapture.h"

namespace persisttest {

using ectest::LogCapture;

// A new installation: an empty store made current for the test, and the log it writes.
class FreshSave : public ::testing::Test {
protected:
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    LogCapture log;
};

// Sets TZ (a POSIX rule or a zone name) for a scope and puts the previous setting back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            old_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

// Zones the date tests run under: no offset; US Eastern with summer time (a POSIX rule, so it
// needs no zone files); a half-hour offset east of UTC.
inline const char* const kZones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"};

// A new installation under UTC with a clock the test moves by hand (`utcNow`, UTC ticks), and
// launches of the game's timer on a fresh engine each.
class HandClockTimer : public FreshSave {
protected:
    void SetUp() override {
        ::TimeManager::SetClock([this] { return utcNow; });
    }
    void TearDown() override { ::TimeManager::SetClock({}); }

    // A fresh engine with a TimeManager, as at a launch; returns the game's timer.
    Corvex::PersistenceStorage::SavedTimerProperty& Launch() {
        engine.reset();
        engine = std::make_unique<ec::Engine>();
        engine->world().CreateGameObject("TimeManager")->AddComponent<::TimeManager>();
        return *::TimeManager::Timed_Prop_Potion();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }

    ScopedTimeZone zone{"UTC0"};
    // 2026-03-01 10:00:00 UTC.
    int64_t utcNow = Corvex::PersistenceStorage::DateTime::FromCivil(2026, 3, 1, 10, 0, 0).ticks;
    std::unique_ptr<ec::Engine> engine;
};

}  // namespace persisttest
