#pragma once

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// Stored as a 32-bit float entry.
class FloatProperty final : public Property<float> {
public:
    using Property::Property;
    float Get() const override { return Store().GetFloat(propertyName, defaultValue); }
    void Set(float val) override { Store().SetFloat(propertyName, val); }
};

}  // namespace Corvex::PersistenceStorage
