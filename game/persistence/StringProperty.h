/*
 * Reads and writes a text value directly through the key-value store, handing it the default on
 * each read and keeping no copy.
 */
#pragma once

#include <string>

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// Stored as a text entry.
class StringProperty final : public Property<std::string> {
public:
    using Property::Property;
    std::string Get() const override { return Store().GetString(propertyName, defaultValue); }
    void Set(std::string val) override { Store().SetString(propertyName, val); }
};

}  // namespace Corvex::PersistenceStorage
