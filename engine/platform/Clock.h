#pragma once

#include <chrono>
#include <string>

namespace ec {

// The device clock: the current instant, and the local time zone's offset from UTC at any instant
// (it changes with daylight saving, so it is asked per instant).
class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    virtual std::chrono::seconds UtcOffset(std::chrono::system_clock::time_point at) const = 0;
};

// The operating system's clock and time zone.
class SystemClock final : public ClockBackend {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
    std::chrono::seconds UtcOffset(std::chrono::system_clock::time_point at) const override;
};

// A clock that says what a test tells it: a set instant, moved by hand, and a fixed offset.
class ManualClock final : public ClockBackend {
public:
    std::chrono::system_clock::time_point now{};
    std::chrono::seconds offset{0};
    std::chrono::system_clock::time_point Now() const override { return now; }
    std::chrono::seconds UtcOffset(std::chrono::system_clock::time_point) const override { return offset; }
    void Advance(std::chrono::seconds by) { now += by; }
};

// Calendar fields of an instant in some zone.
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::chrono::seconds utcOffset{0};
};

class Clock {
public:
    static void SetBackend(const ClockBackend* backend);  // not owned; null is the system clock
    static std::chrono::system_clock::time_point UtcNow();
    static std::chrono::seconds UtcOffset(std::chrono::system_clock::time_point at);
    // The instant in local time and in UTC.
    static CivilTime ToLocal(std::chrono::system_clock::time_point at);
    static CivilTime ToUtc(std::chrono::system_clock::time_point at);
    static CivilTime LocalNow() { return ToLocal(UtcNow()); }
    // "2026-01-02T10:00:00Z".
    static std::string FormatUtc(std::chrono::system_clock::time_point at);
};

}  // namespace ec
