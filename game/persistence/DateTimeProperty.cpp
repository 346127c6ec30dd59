/*
 * Carries a date between its store entry and a DateTime through the date code, with the default
 * standing in when either direction fails.
 */
#include "game/persistence/DateTimeProperty.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"

namespace Corvex::PersistenceStorage {

DateTime DateTimeProperty::Get() const {
    const std::string text = Store().GetString(propertyName);
    std::string error;
    int64_t code = 0;
    const char* end = text.data() + text.size();
    // Parsing stops at the first character that cannot belong to the number, so ptr has to reach
    // the end as well: "12x" is refused.
    auto [ptr, ec] = std::from_chars(text.data(), end, code);
    if (text.empty()) {
        error = "no date is stored";
    } else if (ec != std::errc{} || ptr != end) {
        error = "'" + text + "' is not a 64-bit integer";
    } else if (auto decoded = DecodeDateCode(code, error)) {
        return *decoded;
    }
    ec::Log::Write("DateTimeProperty " + propertyName + ": " + error);
    return defaultValue;
}

void DateTimeProperty::Set(DateTime val) {
    std::string error;
    auto code = EncodeDateCode(val, error);
    if (!code) {
        ec::Log::Write("DateTimeProperty " + propertyName + ": " + error + "; storing the default");
        std::string ignored;
        code = EncodeDateCode(defaultValue, ignored);
        // With no code for the default either, the stored entry stays as it was.
        if (!code) return;
    }
    Store().SetString(propertyName, std::to_string(*code));
}

}  // namespace Corvex::PersistenceStorage
