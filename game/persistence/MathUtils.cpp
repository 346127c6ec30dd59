/*
 * Formats amounts as short labels, animates a money label across frames, and does small angle,
 * range and random-point calculations. The group separator and a table of number texts are the
 * state kept between calls, both built on first use. MoneyCounter is a coroutine that formats each
 * step with FormatNumber, so a changed separator shows from its next step on.
 */
#include "game/persistence/MathUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/physics/Navigation.h"

namespace {

std::string& Separator() {
    static std::string separator = ",";
    return separator;
}

// Digits of |num| grouped in threes: the "#,0" pattern.
std::string Grouped(int64_t num) {
    // Negating as unsigned keeps the lowest int64 value well defined, since its magnitude, 2^63,
    // does not fit in int64.
    uint64_t magnitude = num < 0 ? 0 - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
    const std::string digits = std::to_string(magnitude);
    std::string out = num < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 1234567 gets
        // one before index 1 (6 left) and index 4 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += Separator();
        out += digits[i];
    }
    return out;
}

const std::array<std::string, 1000>& StringNumbers() {
    static const auto table = [] {
        std::array<std::string, 1000> t;
        for (size_t i = 0; i < t.size(); ++i) t[i] = std::to_string(i);
        return t;
    }();
    return table;
}

// Casting an out-of-range float to an integer is undefined, so the ends are returned instead. The
// negated comparison also catches NaN, which gives the maximum.
int64_t TruncToInt64(float v) {
    // 2^63 is the first float past the int64 range.
    if (!(v < 9.2233720368547758e18f)) return std::numeric_limits<int64_t>::max();
    if (!(v > -9.2233720368547758e18f)) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// The shortest signed turn in degrees, above -180 and up to 180: from 350 to 10 the difference
// -340 becomes 20, and from 10 to 350 it becomes -20.
float DeltaAngle(float current, float target) {
    float delta = target - current;
    delta -= std::floor(delta / 360.f) * 360.f;
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

}  // namespace

std::string MathUtils::FormatNumber(int64_t num) {
    // Tested from the largest threshold down; division truncates, so 19,999 shows as "19K".
    if (num >= 100'000'000) return Grouped(num / 1'000'000) + "M";
    if (num >= 10'000'000) return std::to_string(num / 1'000'000) + "M";
    if (num >= 100'000) return Grouped(num / 1'000) + "K";
    if (num >= 10'000) return std::to_string(num / 1'000) + "K";
    return Grouped(num);
}

void MathUtils::SetGroupSeparator(std::string separator) {
    Separator() = std::move(separator);
}

const std::string& MathUtils::GroupSeparator() {
    return Separator();
}

ec::Routine MathUtils::MoneyCounter(int64_t startMoneyValue, int64_t endMoneyValue,
                                    std::function<void(const std::string&)> setText, float duration,
                                    std::string preString) {
    float elapsed = 0.f;
    // A float holds whole numbers exactly only up to 2^24, so the steps of large amounts are
    // approximate; the last label uses the integer instead.
    const float from = static_cast<float>(startMoneyValue);
    const float to = static_cast<float>(endMoneyValue);
    // A duration of 0 or less skips the loop, and with it the division, and goes straight to the
    // end amount.
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.f, 1.f);
        setText(preString + FormatNumber(TruncToInt64(from + (to - from) * t)));
        co_await ec::NextFrame{};
        elapsed += ec::Time::deltaTime();
    }
    setText(preString + FormatNumber(endMoneyValue));
}

float MathUtils::Map(float x, float in_min, float in_max, float out_min, float out_max) {
    // in_min and in_max must differ, as their difference is the divisor.
    return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
}

std::string MathUtils::GetStringNumber(int32_t i) {
    // The cached texts are short enough to be copied without allocating.
    if (i >= 0 && i < 1000) return StringNumbers()[static_cast<size_t>(i)];
    return std::to_string(i);
}

std::string MathUtils::ToRoman(int32_t number) {
    if (number < 0 || number > 3999) throw std::out_of_range("insert value betwheen 1 and 3999");
    static constexpr std::pair<int32_t, const char*> kNumerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    // Greedy from the largest value down, with the subtractive pairs in the table: 1994 gives M,
    // CM, XC, IV.
    for (const auto& [value, text] : kNumerals) {
        while (number >= value) {
            out += text;
            number -= value;
        }
    }
    return out;
}

glm::vec2 MathUtils::PosAtCircle(glm::vec2 center, float radius, float angle) {
    // Degrees to radians; angle 0 lies on the positive x side of the center.
    const float a = angle * 0.017453292f;
    return center + radius * glm::vec2(std::cos(a), std::sin(a));
}

float MathUtils::ClampAngle(float angle, float min, float max) {
    const bool outside = angle < min || angle > max;
    if (min < 0.f && max > 0.f && outside) {
        // One turn back can bring the angle into a range around zero: 350 in -30..30 becomes -10.
        angle -= 360.f;
    } else if (min > 0.f && outside) {
        angle += 360.f;
    } else {
        return std::clamp(angle, min, max);
    }
    if (angle >= min && angle <= max) return angle;
    // Still outside, so the end nearer around the circle wins: 100 in -30..30 is now -260, 130
    // degrees from min and 70 from max, giving 30.
    return std::fabs(DeltaAngle(angle, min)) < std::fabs(DeltaAngle(angle, max)) ? min : max;
}

int32_t MathUtils::Mod(int32_t x, int32_t m) {
    // The C++ remainder takes the sign of x, hence the second step: for -1 and 5, -1 becomes 4.
    return ((x % m) + m) % m;
}

glm::vec3 MathUtils::RandomWanderPoint(glm::vec3 pos, float radius) {
    const glm::vec3 r = ec::Random::insideUnitSphere();
    return pos + glm::vec3(r.x * radius, 0.f, r.z * radius);
}

double MathUtils::DateTimeToUnixTimestamp(Corvex::PersistenceStorage::DateTime time) {
    return static_cast<double>(time.ticks - Corvex::PersistenceStorage::DateTime::kUnixEpochTicks) /
           static_cast<double>(Corvex::PersistenceStorage::TimeSpan::kTicksPerSecond);
}

bool MathUtils::RandomNavSphere(glm::vec3 origin, float dist, int32_t layermask, glm::vec3& point) {
    const glm::vec3 target = origin + dist * ec::Random::insideUnitSphere();
    ec::NavigationHit hit;
    // `dist` bounds both the random offset and the search, so the point found can be up to twice
    // `dist` from origin.
    if (!ec::Navigation::SamplePosition(target, dist, layermask, hit)) return false;
    point = hit.position;
    return true;
}
