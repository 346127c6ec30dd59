/*
 * Turns each `co_await` in a routine into a RoutineWait on its promise, for a scheduler to read
 * once the routine is suspended. The overloads all return suspend_always, so control goes back to
 * whoever resumed the routine, even for a wait of zero seconds.
 */
#include "engine/routine/Routine.h"

namespace ec {

namespace {
// Starting from a fresh record drops the previous wait's predicate, handle and stamps.
RoutineWait MakeWait(RoutineWait::Kind kind) {
    RoutineWait w;
    w.kind = kind;
    return w;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = MakeWait(RoutineWait::Kind::Seconds);
    wait.seconds = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = MakeWait(RoutineWait::Kind::Realtime);
    wait.seconds = w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = MakeWait(RoutineWait::Kind::Frame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = MakeWait(RoutineWait::Kind::EndOfFrame);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = MakeWait(RoutineWait::Kind::Until);
    wait.predicate = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
    wait = MakeWait(RoutineWait::Kind::While);
    wait.predicate = std::move(w.predicate);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle h) {
    wait = MakeWait(RoutineWait::Kind::Handle);
    // Only the id is kept, so waiting does not own the other routine.
    wait.handle = h.id;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
    wait = MakeWait(RoutineWait::Kind::Child);
    // A child from an earlier await may still be held; its frame would leak if it were simply
    // overwritten.
    if (child) child.destroy();
    // Release empties `nested`, which leaves this promise as the frame's one owner; otherwise both
    // destructors would destroy it.
    child = nested.Release();
    return {};
}

}  // namespace ec
