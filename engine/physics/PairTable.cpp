/*
 * Maps nonzero pair keys to indices in one flat array, probing forward from a hashed slot and
 * wrapping at the end. Key 0 marks a free slot and ends a search, so free slots must remain;
 * Insert grows the table before it passes half full. Insert, Erase and Reserve may move entries,
 * so a pointer to a value must not be kept across them.
 */
#include "engine/physics/PairTable.h"

namespace ec::physics {

size_t PairTable::IndexOf(uint64_t key) const {
    // splitmix64's finaliser spreads the two packed ids over the whole word.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebull;
    key ^= key >> 31;
    // The mask acts as a modulo because the slot count is a power of two: it starts at 64 and only
    // doubles.
    return static_cast<size_t>(key) & (slots_.size() - 1);
}

uint32_t* PairTable::Find(uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (size_t i = IndexOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return &slots_[i].value;
        if (slots_[i].key == 0) return nullptr;
    }
}

std::pair<uint32_t*, bool> PairTable::Insert(uint64_t key, uint32_t value) {
    // With 64 slots the 32nd entry still fits, since 64 > 64 is false; the 33rd doubles the table.
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = IndexOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return {&slots_[i].value, false};
        if (slots_[i].key == 0) {
            slots_[i] = Slot{key, value};
            ++size_;
            return {&slots_[i].value, true};
        }
    }
}

void PairTable::Erase(uint64_t key) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    size_t i = IndexOf(key);
    while (slots_[i].key != key) {
        if (slots_[i].key == 0) return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion: pull later members of the probe run into the hole.
    size_t hole = i;
    for (size_t j = (i + 1) & mask; slots_[j].key != 0; j = (j + 1) & mask) {
        const size_t home = IndexOf(slots_[j].key);
        // Move j into the hole unless its home lies cyclically in (hole, j].
        const bool homeBetween =
            hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
        // With hole 5 and j 6, a home of 6 stays put, but a home of 4 or 5 moves back, because a
        // search from there would stop at the emptied slot.
        if (!homeBetween) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --size_;
}

void PairTable::Grow() {
    Rehash(slots_.empty() ? 64 : slots_.size() * 2);
}

void PairTable::Reserve(size_t pairs) {
    // At most half full.
    size_t slots = slots_.empty() ? 64 : slots_.size();
    while (slots < 2 * pairs) slots *= 2;
    if (slots != slots_.size()) Rehash(slots);
}

void PairTable::Rehash(size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    size_ = 0;
    for (const Slot& s : old)
        if (s.key != 0) Insert(s.key, s.value);
}

}  // namespace ec::physics
