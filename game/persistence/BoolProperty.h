#pragma once

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// Stored as the integer 1 or 0; any other stored integer reads as false.
class BoolProperty final : public Property<bool> {
public:
    using Property::Property;
    bool Get() const override { return Store().GetInt(propertyName, defaultValue ? 1 : 0) == 1; }
    void Set(bool val) override { Store().SetInt(propertyName, val ? 1 : 0); }
};

}  // namespace Corvex::PersistenceStorage
