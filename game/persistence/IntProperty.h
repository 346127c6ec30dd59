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
    // Held at the ends of the 32-bit range rather than wrapping around.
    void Increase(int32_t val) { Set(SaturatingAdd(Get(), val)); }
};

}  // namespace Corvex::PersistenceStorage
