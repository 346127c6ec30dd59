#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MethodKey.h"

namespace ec {

// A multicast callback list, the engine's form of a static game event.
//
// Handlers run synchronously in subscription order. A handler removed while the event is being
// raised is not called later in that raise; a handler added during a raise is first called on the
// next raise. Handlers are identified either by the id Add returns or, for member functions, by
// (object, method), so `Remove(this, &T::OnX)` undoes `Add(this, &T::OnX)`.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) { return AddEntry(std::move(handler), nullptr, {}); }

    template <class T>
    Id Add(T* object, void (T::*method)(Args...)) {
        return AddEntry([object, method](Args... args) { (object->*method)(args...); }, object,
                        MethodKey::Of(method));
    }

    void Remove(Id id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        Compact();
    }

    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        MethodKey key = MethodKey::Of(method);
        for (auto& e : entries_) {
            if (!e->removed && e->object == object && e->method == key) {
                e->removed = true;
                break;
            }
        }
        Compact();
    }

    // Removes every handler bound to this object.
    void RemoveAll(const void* object) {
        for (auto& e : entries_)
            if (e->object == object) e->removed = true;
        Compact();
    }

    void Clear() {
        for (auto& e : entries_) e->removed = true;
        Compact();
    }

    bool HasSubscribers() const {
        for (auto& e : entries_)
            if (!e->removed) return true;
        return false;
    }

    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e->removed) ++n;
        return n;
    }

    void Raise(Args... args) {
        ++raising_;
        // Entries may be appended during the loop; only those present at the start are called.
        const size_t count = entries_.size();
        // Entries live on the heap and are only erased outside a raise, so the one being called
        // stays put even when a handler subscribes or unsubscribes.
        for (size_t i = 0; i < count; ++i) {
            Entry& e = *entries_[i];
            if (!e.removed) e.handler(args...);
        }
        --raising_;
        Compact();
    }

    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry {
        Id id;
        Handler handler;
        const void* object;
        MethodKey method;
        bool removed = false;
    };

    Id AddEntry(Handler handler, const void* object, MethodKey key) {
        Id id = nextId_++;
        entries_.push_back(
            std::make_unique<Entry>(Entry{id, std::move(handler), object, key, false}));
        return id;
    }

    void Compact() {
        if (raising_ == 0)
            std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    Id nextId_ = 1;
    int raising_ = 0;
};

}  // namespace ec
