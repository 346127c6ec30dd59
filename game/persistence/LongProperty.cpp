/*
 * Turns whatever entry the store holds under the key into a 64-bit integer and writes it back as
 * decimal text. Get and Set both go through Read, which yields a number or describes the entry it
 * could not use. Get then answers 0, while Set logs the description and replaces the entry.
 */
#include "game/persistence/LongProperty.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Corvex::PersistenceStorage {

std::optional<int64_t> LongProperty::Read(std::string& shown) const {
    const auto stored = Store().Entry(propertyName);
    if (!stored) return 0;  // absent: 0 whatever the default
    if (auto* i = std::get_if<int32_t>(&*stored)) return *i;
    if (auto* f = std::get_if<float>(&*stored)) {
        // 2^63 is the first float above the range.
        if (std::isfinite(*f) && std::trunc(*f) == *f && *f >= -9.2233720368547758e18f &&
            *f < 9.2233720368547758e18f)
            return static_cast<int64_t>(*f);
        shown = "the float " + ec::KeyValueEntry{propertyName, *f}.ValueText();
        return std::nullopt;
    }
    const std::string& text = std::get<std::string>(*stored);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // Comparing `ptr` with `end` rejects trailing characters, so "12abc" is unreadable rather than
    // 12; a number past the 64-bit range is rejected through `ec`.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc{} && ptr == end && !text.empty()) return value;
    shown = "'" + text + "'";
    return std::nullopt;
}

int64_t LongProperty::Get() const {
    std::string shown;
    if (auto value = Read(shown)) return *value;
    // Remembering the last reported text keeps repeated reads of one bad value from filling the
    // log.
    if (!hasReported_ || reported_ != shown) {
        hasReported_ = true;
        reported_ = shown;
        ec::Log::Write("LongProperty " + propertyName + ": " + shown +
                       " is not a 64-bit integer; reading 0");
    }
    return 0;
}

void LongProperty::Set(int64_t val) {
    std::string shown;
    if (!Read(shown))
        ec::Log::Write("LongProperty " + propertyName + ": writing " + std::to_string(val) +
                       " over " + shown + ", which could not be read");
    Store().SetString(propertyName, std::to_string(val));
}

}  // namespace Corvex::PersistenceStorage
