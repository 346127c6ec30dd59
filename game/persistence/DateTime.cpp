/*
 * Converts dates between tick counts, calendar fields, local time and the 64-bit code of the save
 * format. Calendar work goes through a day number, which FloorDiv splits off a tick count and
 * CivilFromDays turns into year, month and day, or which DaysFromCivil builds from them.
 * EncodeDateCode and DecodeDateCode sit on top and call the zone conversions for local values
 * only. The conversions that can fail return an empty optional.
 */
#include "game/persistence/DateTime.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace Corvex::PersistenceStorage {

namespace {

// The largest valid tick count, about 3.16e18, is below 2^62, about 4.61e18, so valid ticks fit in
// bits 0-61 and leave the two kind bits free.
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
constexpr uint64_t kUtcBit = uint64_t{1} << 62;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return (a > 0) == (b > 0) ? std::numeric_limits<int64_t>::max()
                                  : std::numeric_limits<int64_t>::min();
    return r;
}

// Days since 0001-01-01 of a proleptic Gregorian date, and back (the civil-date algorithms of
// Howard Hinnant, shifted from the Unix epoch).
constexpr int64_t kDaysFrom0001To1970 = 719162;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so January and February belong to the year before and the leap
    // day comes last. For 1970-01-01 that gives y 1969, era 4, yoe 369, doy 306 and doe 135080,
    // and the result is 584388 + 135080 - 719468 + 719162 = 719162.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kDaysFrom0001To1970;
}

void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d) {
    const int64_t z = days - kDaysFrom0001To1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted so far before dividing, so that the last day of a leap year
    // is not taken for the next year. Day number 719162 has doe 135080, which gives (135080 - 92 +
    // 3 - 0) / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Plain division truncates towards zero: -1 tick over a day would give day 0 and a negative
    // rest. Flooring gives day -1 and a rest between 0 and one tick short of a day.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

TimeSpan TimeSpan::FromHms(int64_t h, int64_t m, int64_t s) {
    int64_t t = SaturatingMul(h, kTicksPerHour);
    t = SaturatingAdd(t, SaturatingMul(m, kTicksPerMinute));
    t = SaturatingAdd(t, SaturatingMul(s, kTicksPerSecond));
    return {t};
}

TimeSpan TimeSpan::FromSeconds(double seconds) {
    const double t = std::round(seconds * kTicksPerSecond);
    // The negated test also catches NaN, which ends up at the maximum. The 9.2e18 limit lies just
    // inside the int64_t range, so the cast below is defined.
    if (!(t < 9.2e18)) return {std::numeric_limits<int64_t>::max()};
    if (!(t > -9.2e18)) return {std::numeric_limits<int64_t>::min()};
    return {static_cast<int64_t>(t)};
}

DateTime operator+(DateTime d, TimeSpan s) {
    return {SaturatingAdd(d.ticks, s.ticks), d.kind};
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind) {
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return {days * TimeSpan::kTicksPerDay + TimeSpan::FromHms(hour, minute, second).ticks, kind};
}

std::string DateTime::ToString() const {
    int64_t y;
    unsigned m, d;
    const int64_t days = FloorDiv(ticks, TimeSpan::kTicksPerDay);
    const int64_t rest = ticks - days * TimeSpan::kTicksPerDay;
    CivilFromDays(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld.%07lld",
                  static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / TimeSpan::kTicksPerHour),
                  static_cast<long long>(rest / TimeSpan::kTicksPerMinute % 60),
                  static_cast<long long>(rest / TimeSpan::kTicksPerSecond % 60),
                  static_cast<long long>(rest % TimeSpan::kTicksPerSecond));
    std::string out = buf;
    if (kind == DateTimeKind::Local) out += " local";
    if (kind == DateTimeKind::Utc) out += " UTC";
    return out;
}

std::optional<int64_t> UtcToLocalTicks(int64_t utcTicks) {
    if (utcTicks < 0 || utcTicks > DateTime::kMaxTicks) return std::nullopt;
    // The count is floored to whole seconds only to look up the offset; the offset is then added
    // to the full tick count, so the fraction of a second survives.
    const std::time_t seconds = static_cast<std::time_t>(
        FloorDiv(utcTicks - DateTime::kUnixEpochTicks, TimeSpan::kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::nullopt;
    const int64_t localTicks =
        utcTicks + static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
    if (localTicks < 0 || localTicks > DateTime::kMaxTicks) return std::nullopt;
    return localTicks;
}

std::optional<int64_t> LocalToUtcTicks(int64_t localTicks) {
    if (localTicks < 0 || localTicks > DateTime::kMaxTicks) return std::nullopt;
    const int64_t days = FloorDiv(localTicks, TimeSpan::kTicksPerDay);
    const int64_t rest = localTicks - days * TimeSpan::kTicksPerDay;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    std::tm tm{};
    tm.tm_year = static_cast<int>(y - 1900);
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(rest / TimeSpan::kTicksPerHour);
    tm.tm_min = static_cast<int>(rest / TimeSpan::kTicksPerMinute % 60);
    tm.tm_sec = static_cast<int>(rest / TimeSpan::kTicksPerSecond % 60);
    tm.tm_isdst = -1;  // let the zone rules say whether summer time applies
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    // -1 is also the proper result for the last second before 1970 in UTC, so it counts as failure
    // only with errno set, which is why errno is cleared first.
    if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
    const int64_t utcTicks = static_cast<int64_t>(t) * TimeSpan::kTicksPerSecond +
                             DateTime::kUnixEpochTicks + rest % TimeSpan::kTicksPerSecond;
    if (utcTicks < 0 || utcTicks > DateTime::kMaxTicks) return std::nullopt;
    return utcTicks;
}

std::optional<int64_t> EncodeDateCode(DateTime value, std::string& error) {
    if (!value.IsValid()) {
        error = "the date " + std::to_string(value.ticks) + " ticks is outside the range of dates";
        return std::nullopt;
    }
    switch (value.kind) {
        case DateTimeKind::Unspecified:
            return value.ticks;
        case DateTimeKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(value.ticks) | kUtcBit);
        case DateTimeKind::Local: {
            const auto utc = LocalToUtcTicks(value.ticks);
            if (!utc) {
                error = "the local time " + value.ToString() + " has no UTC equivalent in range";
                return std::nullopt;
            }
            // Bit 63 is the sign bit, so the codes of local times are negative numbers.
            return static_cast<int64_t>(static_cast<uint64_t>(*utc) | kLocalBit);
        }
    }
    error = "unknown date kind";
    return std::nullopt;
}

std::optional<DateTime> DecodeDateCode(int64_t code, std::string& error) {
    const uint64_t bits = static_cast<uint64_t>(code);
    const int64_t ticks = code & kTicksMask;
    if (ticks > DateTime::kMaxTicks) {
        error = "the date code " + std::to_string(code) + " is outside the range of dates";
        return std::nullopt;
    }
    // Tested before the UTC bit, so a code with both bits set reads as local.
    if (bits & kLocalBit) {
        const auto local = UtcToLocalTicks(ticks);
        if (!local) {
            error =
                "the date code " + std::to_string(code) + " is outside the range of local dates";
            return std::nullopt;
        }
        return DateTime{*local, DateTimeKind::Local};
    }
    return DateTime{ticks, (bits & kUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

}  // namespace Corvex::PersistenceStorage
