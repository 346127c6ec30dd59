#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "engine/routine/CoroutineSupport.h"
#include "engine/routine/RoutineFramePool.h"

namespace ec {

// Waits a routine can `co_await`. Every wait but WaitForEndOfFrame resumes no earlier than the next
// frame, so `co_await NextFrame{}` in a routine started from Update resumes in the next frame.
struct WaitForSeconds {
    float seconds = 0.f;  // game time (scaled)
};
struct WaitForSecondsRealtime {
    float seconds = 0.f;  // real time, unaffected by the time scale
};
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

// Identifies a started routine; `co_await handle` waits until that routine has ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// The wait a suspended routine is parked on.
struct RoutineWait {
    enum class Kind { None, Frame, Seconds, Realtime, EndOfFrame, Until, While, Handle, Child };
    Kind kind = Kind::None;
    float seconds = 0.f;  // Seconds / Realtime: how long, as asked for
    // Stamped by the scheduler when the routine parks on the wait (routines know no clock).
    double resumeAt = 0.0;  // on the exact clock, so waits stay exact on long sessions
    int64_t setOnFrame = 0;
    std::function<bool()> predicate;
    uint64_t handle = 0;
};

// The return type of a routine: `Routine Fly() { co_await WaitForSeconds{1}; ... }`.
// A Routine does nothing until given to Component::StartCoroutine or awaited by another routine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine this one awaits
        std::exception_ptr error;

        ~promise_type() {
            if (child) child.destroy();
        }
        // Frames come from the routine frame pool: starting the same routine again reuses the
        // block its last run left.
        static void* operator new(size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* frame, size_t size) noexcept {
            RoutineFramePool::Release(frame, size);
        }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitForEndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(WaitWhile w);
        std::suspend_always await_transform(RoutineHandle h);
        std::suspend_always await_transform(Routine&& nested);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace ec
