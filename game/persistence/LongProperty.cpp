#include "game/persistence/LongProperty.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"

namespace Corvex::PersistenceStorage {

int64_t LongProperty::Get() const {
    const std::string text = Store().GetString(propertyName, "0");
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) {
        ec::Log::Write("LongProperty " + propertyName + ": '" + text +
                       "' is not a 64-bit integer; reading 0");
        return 0;
    }
    return value;
}

void LongProperty::Set(int64_t val) {
    Store().SetString(propertyName, std::to_string(val));
}

}  // namespace Corvex::PersistenceStorage
