#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "engine/platform/MemoryKeyValueStore.h"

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

}  // namespace persisttest
