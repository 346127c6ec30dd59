#pragma once

// A listener that books the trigger contacts its object's events describe, for tests that
// compare what the physics world reported with what they expect.
#include <cstdint>
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace physicstest {

// Pairs of object ids, lower first, as a contact is booked.
using Pairs = std::set<std::pair<int32_t, int32_t>>;

inline std::pair<int32_t, int32_t> PairOf(const ec::GameObject& a, const ec::GameObject& b) {
    const int32_t x = a.GetInstanceID(), y = b.GetInstanceID();
    return x < y ? std::pair{x, y} : std::pair{y, x};
}

// An enter of a booked pair or an exit of an unbooked one is an error.
class ContactBook : public ec::Component {
public:
    Pairs* book = nullptr;
    int* errors = nullptr;
    void OnTriggerEnter(ec::Collider& other) override { Note(other, true); }
    void OnTriggerExit(ec::Collider& other) override { Note(other, false); }

private:
    void Note(ec::Collider& other, bool enter) {
        // Both objects hear of a contact; the one with the lower id books it.
        if (gameObject().GetInstanceID() > other.gameObject().GetInstanceID()) return;
        const auto pair = PairOf(gameObject(), other.gameObject());
        if ((book->count(pair) > 0) == enter) ++*errors;
        if (enter)
            book->insert(pair);
        else
            book->erase(pair);
    }
};

}  // namespace physicstest
