#pragma once

#include "game/persistence/DateTime.h"
#include "game/persistence/Property.h"

namespace Corvex::PersistenceStorage {

// A date and time, stored as the decimal text of its 64-bit date code (see DateTime.h). A value
// that cannot be read back (absent, not a number, out of range) is logged and reads as the
// default; one that cannot be encoded is logged and the default is stored in its place.
class DateTimeProperty final : public Property<DateTime> {
public:
    using Property::Property;
    DateTime Get() const override;
    void Set(DateTime val) override;
};

}  // namespace Corvex::PersistenceStorage
