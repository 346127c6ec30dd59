/*
 * Gives text values to the keyed property family: each read or write builds its key from the
 * prefix and the member, then goes straight to the current store, with no copy held here.
 */
#pragma once

#include <cstdint>
#include <string>

#include "game/persistence/DynamicProperty.h"

namespace Corvex::PersistenceStorage {

// Stored as a text entry per member.
template <class K>
class DynamicStringProperty final : public DynamicProperty<K, std::string> {
public:
    using DynamicProperty<K, std::string>::DynamicProperty;
    std::string Get(const K& variable) const override {
        return this->Store().GetString(this->KeyFor(variable), this->defaultValue);
    }
    void Set(const K& variable, std::string val) override {
        this->Store().SetString(this->KeyFor(variable), val);
    }
};

}  // namespace Corvex::PersistenceStorage
