#pragma once

#include <cstdint>

#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// A 64-bit integer, stored as its decimal text (the store has no 64-bit entries). An absent key
// reads as 0 whatever the default; text that is not a decimal integer is logged and reads as 0.
class LongProperty final : public Property<int64_t> {
public:
    using Property::Property;
    int64_t Get() const override;
    void Set(int64_t val) override;
    // 64-bit arithmetic: wraps around at the ends of the range.
    void Increase(int64_t val) {
        Set(static_cast<int64_t>(static_cast<uint64_t>(Get()) + static_cast<uint64_t>(val)));
    }
};

}  // namespace Corvex::PersistenceStorage
