/*
 * Turns system clock time points into calendar fields and text. Every reading of the time or the
 * UTC offset goes through Backend(), which picks the replacement clock if one is set and the
 * system clock otherwise. Local and UTC conversion share one path, Civil, and differ only in the
 * offset given to it.
 */
#include "engine/platform/Clock.h"

#include <cstdio>
#include <ctime>

namespace ec {

namespace {
const SystemClock kSystem;
const ClockBackend* g_backend = nullptr;
// Chosen anew on each call, so a change of backend takes effect at once; the backend is not owned
// and must outlive its use here.
const ClockBackend& Backend() { return g_backend ? *g_backend : kSystem; }

CivilTime Civil(std::chrono::system_clock::time_point at, std::chrono::seconds offset) {
    using namespace std::chrono;
    // floor rounds towards the past, which keeps times before 1970 right: a shifted time of -1 s
    // falls on day -1 with 86399 s left, giving 1969-12-31 23:59:59. Truncation would pick day 0
    // and a negative time of day.
    const auto shifted = floor<seconds>(at) + offset;
    const auto days = floor<std::chrono::days>(shifted);
    const year_month_day ymd{days};
    const hh_mm_ss hms{shifted - days};
    CivilTime c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(hms.hours().count());
    c.minute = static_cast<int>(hms.minutes().count());
    c.second = static_cast<int>(hms.seconds().count());
    c.utcOffset = offset;
    return c;
}
}  // namespace

std::chrono::seconds SystemClock::UtcOffset(std::chrono::system_clock::time_point at) const {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &t);
    std::tm utc{};
    gmtime_s(&utc, &t);
    return std::chrono::seconds(static_cast<long long>(std::difftime(std::mktime(&local), std::mktime(&utc))));
#else
    localtime_r(&t, &local);
    // tm_gmtoff is seconds east of UTC and includes any daylight saving in force at `at`.
    return std::chrono::seconds(local.tm_gmtoff);
#endif
}

void Clock::SetBackend(const ClockBackend* backend) { g_backend = backend; }
std::chrono::system_clock::time_point Clock::UtcNow() { return Backend().Now(); }
std::chrono::seconds Clock::UtcOffset(std::chrono::system_clock::time_point at) { return Backend().UtcOffset(at); }
// The offset is asked for at `at` rather than now, so a summer date read in winter still gets its
// summer offset.
CivilTime Clock::ToLocal(std::chrono::system_clock::time_point at) { return Civil(at, UtcOffset(at)); }
CivilTime Clock::ToUtc(std::chrono::system_clock::time_point at) { return Civil(at, std::chrono::seconds(0)); }

// Fractions of a second are dropped; the epoch gives "1970-01-01T00:00:00Z", 20 characters, well
// within the buffer.
std::string Clock::FormatUtc(std::chrono::system_clock::time_point at) {
    const CivilTime c = ToUtc(at);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return buf;
}

}  // namespace ec
