#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Corvex::PersistenceStorage {

// A length of time in 100-nanosecond ticks, with the usual component and total readings.
struct TimeSpan {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    int64_t ticks = 0;

    // hours h + minutes m + seconds s, each may exceed its usual range or be negative. Saturates at
    // the ends of the tick range instead of wrapping.
    static TimeSpan FromHms(int64_t h, int64_t m, int64_t s);
    static TimeSpan FromSeconds(double seconds);

    // Components carry the sign of the span: -1 h 30 min gives Hours() -1, Minutes() -30.
    int32_t Days() const { return static_cast<int32_t>(ticks / kTicksPerDay); }
    int32_t Hours() const { return static_cast<int32_t>(ticks / kTicksPerHour % 24); }
    int32_t Minutes() const { return static_cast<int32_t>(ticks / kTicksPerMinute % 60); }
    int32_t Seconds() const { return static_cast<int32_t>(ticks / kTicksPerSecond % 60); }
    double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }

    TimeSpan operator-() const { return {-ticks}; }
    TimeSpan& operator-=(TimeSpan o) {
        ticks -= o.ticks;
        return *this;
    }
    TimeSpan& operator+=(TimeSpan o) {
        ticks += o.ticks;
        return *this;
    }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
    friend auto operator<=>(TimeSpan, TimeSpan) = default;
};

// Whether a date and time is the local time of the device, UTC, or not said.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

// A date and time: ticks since 0001-01-01 00:00:00 in the time of its kind.
struct DateTime {
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00:00

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    bool IsValid() const { return ticks >= 0 && ticks <= kMaxTicks; }

    // Adding keeps the kind; the result may be out of range (see IsValid), it never wraps.
    friend DateTime operator+(DateTime d, TimeSpan s);
    // The difference of the two tick counts, whatever their kinds.
    friend TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks - b.ticks}; }
    friend bool operator==(DateTime, DateTime) = default;

    // "2026-12-23 07:47:44.1234567" (and " local" / " UTC" after it), for logs and tests.
    std::string ToString() const;
    static DateTime FromCivil(int year, int month, int day, int hour, int minute, int second,
                              DateTimeKind kind = DateTimeKind::Unspecified);
};

// Conversions between UTC and the device's local time, with the offset in force at that instant
// under the current zone rules (TZ and the system's zone data). Empty when out of range.
std::optional<int64_t> UtcToLocalTicks(int64_t utcTicks);
std::optional<int64_t> LocalToUtcTicks(int64_t localTicks);

// The 64-bit date code of the save format: ticks in bits 0-61, the kind in bits 62-63 (bit 62
// UTC, bit 63 local). A local time is stored as the UTC ticks of the same instant, and decoded back
// into local time under the zone rules in force when it is read. On failure `error` says why.
std::optional<int64_t> EncodeDateCode(DateTime value, std::string& error);
std::optional<DateTime> DecodeDateCode(int64_t code, std::string& error);

}  // namespace Corvex::PersistenceStorage
