#pragma once

#include <cstring>

namespace ec {

// The bytes of a pointer to member function, so handler lists can find "this method of this
// object" again when it unsubscribes.
struct MethodKey {
    unsigned char bytes[2 * sizeof(void*)] = {};

    template <class M>
    static MethodKey Of(M method) {
        static_assert(sizeof(M) <= sizeof(bytes));
        MethodKey key;
        std::memcpy(key.bytes, &method, sizeof(M));
        return key;
    }
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
};

}  // namespace ec
