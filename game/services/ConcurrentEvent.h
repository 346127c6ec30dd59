#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AtomicSharedPtr.h"
#include "engine/core/MethodKey.h"

// A multicast callback list whose subscriptions may be added and removed from any thread, as the
// ad network's callbacks arrive on threads of their own. The list itself is never changed: a
// change builds a new list from the one it saw and swaps it in only if no other change came
// first, else it tries again on the newer list. A raise calls the list that is current when it
// starts, so handlers added or removed meanwhile take effect on the next raise.
template <class... Args>
class ConcurrentEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        const Id id = nextId_.fetch_add(1, std::memory_order_relaxed);
        // Copied, not moved: a change that loses the race is made again on the newer list.
        Change([&](List& list) { list.push_back(Entry{id, handler, nullptr, {}}); });
        return id;
    }

    template <class T>
    Id Add(T* object, void (T::*method)(Args...)) {
        const Id id = nextId_.fetch_add(1, std::memory_order_relaxed);
        Handler handler = [object, method](Args... args) { (object->*method)(args...); };
        Change([&](List& list) { list.push_back(Entry{id, handler, object, ec::MethodKey::Of(method)}); });
        return id;
    }

    void Remove(Id id) {
        Change(
            [id](List& list) { std::erase_if(list, [id](const Entry& e) { return e.id == id; }); });
    }

    // Removes the latest subscription of this (object, method) pair, if there is one.
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        const ec::MethodKey key = ec::MethodKey::Of(method);
        Change([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->object == object && it->method == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    bool HasSubscribers() const {
        const auto list = list_.load();
        return list && !list->empty();
    }

    size_t SubscriberCount() const {
        const auto list = list_.load();
        return list ? list->size() : 0;
    }

    void Raise(Args... args) const {
        const auto list = list_.load();
        if (!list) return;
        for (const Entry& e : *list) e.handler(args...);
    }

private:
    struct Entry {
        Id id;
        Handler handler;
        const void* object;
        ec::MethodKey method;
    };
    using List = std::vector<Entry>;


    // Compare-and-swap until the change lands on the list it was made from.
    template <class F>
    void Change(F change) {
        std::shared_ptr<const List> seen = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(seen ? *seen : List{});
            change(*next);
            if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next))))
                return;
        }
    }

    ec::AtomicSharedPtr<const List> list_;
    std::atomic<Id> nextId_{1};
};
