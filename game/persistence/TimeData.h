#pragma once

#include <cstdint>
#include <string>

namespace Corvex::PersistenceStorage {

// A duration handed to a timer, as hours, minutes and seconds (any of them may exceed its usual
// range; they are added up as a total).
struct TimeData {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;

    TimeData() = default;
    TimeData(int32_t h, int32_t m, int32_t s) : hours(h), minutes(m), seconds(s) {}

    // "TimeData: 1:2:3".
    std::string ToString() const {
        return "TimeData: " + std::to_string(hours) + ":" + std::to_string(minutes) + ":" +
               std::to_string(seconds);
    }
};

}  // namespace Corvex::PersistenceStorage
