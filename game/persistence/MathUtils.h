#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.h"
#include "engine/routine/Routine.h"
#include "game/persistence/DateTime.h"

// Small numeric and text operations; FormatNumber, MoneyCounter and Map carry the money display.
class MathUtils {
public:
    MathUtils() = delete;

    // Short money labels: 9,999 / 10K / 1,234K / 10M / 1,234M; every quotient is whole, so no
    // fraction is ever shown. Negative amounts are always shown in full ("-20,000").
    static std::string FormatNumber(int64_t num);
    static std::string FormatNumber(int32_t num) { return FormatNumber(static_cast<int64_t>(num)); }

    // The separator between groups of three digits. The game has no locale setting, so it is a
    // comma; a locale setting, once there is one, sets it here.
    static void SetGroupSeparator(std::string separator);
    static const std::string& GroupSeparator();

    // Counts a label up (or down) from start to end over `duration` seconds of game time, one
    // step a frame, and always ends on the exact end amount. Start it on the component that owns
    // the label; `setText` receives preString + FormatNumber(amount).
    static ec::Routine MoneyCounter(int64_t startMoneyValue, int64_t endMoneyValue,
                                    std::function<void(const std::string&)> setText, float duration,
                                    std::string preString);

    // Linear rescale, not clamped.
    static float Map(float x, float in_min, float in_max, float out_min, float out_max);

    // "0".."999" from a table built once; other values formatted afresh.
    static std::string GetStringNumber(int32_t i);
    // Roman numeral of 1..3999 ("" for 0); throws std::out_of_range outside 0..3999.
    static std::string ToRoman(int32_t number);
    static glm::vec2 PosAtCircle(glm::vec2 center, float radius, float angle);
    static float ClampAngle(float angle, float min, float max);
    // x mod m in 0..m-1 for positive m. m must not be 0.
    static int32_t Mod(int32_t x, int32_t m);
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int32_t count = static_cast<int32_t>(list.size());
        for (int32_t i = 0; i < count; ++i) {
            const int32_t j = ec::Random::Range(i, count);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
    static glm::vec3 RandomWanderPoint(glm::vec3 pos, float radius);
    // Seconds from 1970-01-01 00:00:00 to the given time, read as it is (no zone conversion).
    static double DateTimeToUnixTimestamp(Corvex::PersistenceStorage::DateTime time);
    // A walkable point near origin: the navigation point nearest to origin + dist × (a random
    // point in the unit ball), searched within dist on areas sharing a bit with layermask. False,
    // with `point` untouched, when no such area lies within reach.
    static bool RandomNavSphere(glm::vec3 origin, float dist, int32_t layermask, glm::vec3& point);
};
