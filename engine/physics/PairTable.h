#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ec::physics {

// Map from a pair key (never 0) to a 32-bit index: open addressing with linear probing, kept at
// most half full. The trigger step looks up every overlapping pair that changed, so lookups must
// not chase pointers.
class PairTable {
public:
    uint32_t* Find(uint64_t key);
    // The value slot for `key` and whether it was just added (then holding `value`).
    std::pair<uint32_t*, bool> Insert(uint64_t key, uint32_t value);
    void Erase(uint64_t key);
    // Room for `pairs` entries without growing (a steady step must not allocate).
    void Reserve(size_t pairs);
    size_t size() const { return size_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t value = 0;
    };
    size_t IndexOf(uint64_t key) const;
    void Grow();
    void Rehash(size_t slots);

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

}  // namespace ec::physics
