#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// A 64-bit integer, stored as its decimal text (the store has no 64-bit entries). An absent key
// reads as 0 whatever the default. An integer entry, or a float entry holding a whole number, reads
// as that number. Anything else (text that is not a decimal 64-bit integer, a fraction) reads as 0
// and is logged once; writing over such a value says in the log what was lost.
class LongProperty final : public Property<int64_t> {
public:
    using Property::Property;
    int64_t Get() const override;
    void Set(int64_t val) override;
    // Held at the ends of the 64-bit range rather than wrapping around.
    void Increase(int64_t val) { Set(SaturatingAdd(Get(), val)); }

private:
    // The stored value when it is readable; else nullopt, with its text in `shown`.
    std::optional<int64_t> Read(std::string& shown) const;
    mutable std::string reported_;  // the unreadable value last logged
    mutable bool hasReported_ = false;
};

}  // namespace Corvex::PersistenceStorage
