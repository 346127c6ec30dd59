#pragma once

#include <cstdint>

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// Stored as a 32-bit integer entry.
class IntProperty final : public Property<int32_t> {
public:
    using Property::Property;
    int32_t Get() const override { return Store().GetInt(propertyName, defaultValue); }
    void Set(int32_t val) override { Store().SetInt(propertyName, val); }
    // 32-bit arithmetic: wraps around at the ends of the range.
    void Increase(int32_t val) {
        Set(static_cast<int32_t>(static_cast<uint32_t>(Get()) + static_cast<uint32_t>(val)));
    }
};

}  // namespace Corvex::PersistenceStorage
