// Routines (C++20 coroutines on components) and delayed invokes: when each wait resumes, nesting,
// stopping, and the end of a routine with its object.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Drives an engine by hand, one fixed-length frame at a time, and checks in which frame each
// routine or delayed call goes on. Small coroutines and a host component write labelled lines to
// g_log, and a test compares that list with the one it expects, so both the order and the frame
// numbers are checked. Code run before the first Frame() call is in frame 0, and the first call is
// frame 1. The list is global because free coroutines write to it, so it has to be emptied before
// a test counts on its contents.
std::vector<std::string> g_log;

// The frame number is read at the moment of the call, which is what turns a plain label into a
// timing check: a wait of 1 s at 0.25 s a frame gives "f4:s:end".
void Note(const std::string& what) {
    g_log.push_back("f" + std::to_string(ec::Time::frameCount()) + ":" + what);
}

class Host : public ec::Component {
public:
    // Off by default, since otherwise each frame would add a line to the log of tests that don't
    // look at LateUpdate.
    bool noteLate = false;
    // Gets the host as an argument, so a hook needs no captured pointer to start a routine on it.
    std::function<void(Host&)> onUpdate;
    void Update() override {
        // Calling an empty std::function throws, and most hosts here have no hook.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (noteLate) Note("late");
    }
};

// Counts live routine frames: a routine's locals are destroyed when it ends or is stopped.
struct FrameGuard {
    // Points at a counter of the test, which has to outlive the routine: the destructor writes
    // through it whenever the frame is freed, even during engine teardown.
    int* live;
    explicit FrameGuard(int* l) : live(l) { ++*live; }
    ~FrameGuard() { --*live; }
    // A copy would count down without having counted up, and the number of live frames would come
    // out too low.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
};

// Both parameters are taken by value so that they live in the coroutine frame. References to the
// caller's temporaries would dangle by the time the wait is over and the label is used again.
template <class Wait>
ec::Routine AwaitOnce(Wait wait, std::string label) {
    Note(label + ":begin");
    co_await std::move(wait);
    Note(label + ":end");
}

// With frames at 0 the loop never suspends, so begin and end land in the same frame. With 2, a
// start in frame 0 ends in frame 2.
ec::Routine Inner(int frames) {
    Note("inner:begin");
    for (int i = 0; i < frames; ++i) co_await ec::NextFrame{};
    Note("inner:end");
}

ec::Routine Outer(int innerFrames) {
    Note("outer:begin");
    // The inner routine starts within this same frame, and its parent goes on in the frame the
    // inner one ends in: for 2 inner frames, "inner:end" and "outer:after" are both f2.
    co_await Inner(innerFrames);
    Note("outer:after");
    co_await ec::NextFrame{};
    Note("outer:end");
}

// Never ends by itself, so a test that sees it gone knows that something stopped it. It notes once
// on starting and once for each frame it is resumed in.
ec::Routine Ticker(std::string label, int* live) {
    // Constructed when the body begins to run, so a routine that is refused and never runs leaves
    // the counter alone.
    FrameGuard guard(live);
    for (;;) {
        Note(label);
        co_await ec::NextFrame{};
    }
}

class Routines : public ::testing::Test {
protected:
    Routines() {
        g_log.clear();
        host = engine.world().CreateGameObject("host")->AddComponent<Host>();
    }
    ~Routines() override { g_log.clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.25f);  // exact in binary: times add up exactly
    }

    int live = 0;  // routine frames alive; outlives the engine, which ends what is left
    ec::Engine engine;
    Host* host = nullptr;
};

// Each case starts its routine before the first frame, then 12 frames of 0.25 s pass, 3 s of real
// time. The whole log is compared, so a resume that is early, late or doubled fails the case.
TEST(RoutineWaits, EachWaitResumesWhenItShould) {
    struct Case {
        const char* name;
        float timeScale;
        std::function<void(Host&)> start;
        std::vector<std::string> expected;
        bool stillWaiting = false;  // after the 12 frames
    };
    const Case cases[] = {
        {"game seconds",
         1.f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::WaitForSeconds{1.f}, "s")); },
         {"f0:s:begin", "f4:s:end"}},
        {"game seconds at half speed",
         0.5f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::WaitForSeconds{1.f}, "s")); },
         {"f0:s:begin", "f8:s:end"}},
        {"game seconds with time stopped",
         0.f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::WaitForSeconds{0.25f}, "s")); },
         {"f0:s:begin"},
         true},
        {"real seconds with time stopped",
         0.f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::WaitForSecondsRealtime{1.f}, "r")); },
         {"f0:r:begin", "f4:r:end"}},
        {"zero seconds still waits a frame",
         1.f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::WaitForSeconds{0.f}, "z")); },
         {"f0:z:begin", "f1:z:end"}},
        {"next frame",
         1.f,
         [](Host& h) { h.StartCoroutine(AwaitOnce(ec::NextFrame{}, "n")); },
         {"f0:n:begin", "f1:n:end"}},
        {"next frame, started from Update",
         1.f,
         [](Host& h) {
             // Update runs each frame, so the frame test makes this start just one routine.
             // Starting in the middle of frame 2 checks that NextFrame means frame 3 and not a
             // later step of frame 2.
             h.onUpdate = [](Host& self) {
                 if (ec::Time::frameCount() == 2)
                     self.StartCoroutine(AwaitOnce(ec::NextFrame{}, "n"));
             };
         },
         {"f2:n:begin", "f3:n:end"}},
        {"end of frame, after LateUpdate",
         1.f,
         [](Host& h) {
             // Started during Update of frame 2, the wait has to end in that same frame but behind
             // its LateUpdate, hence "f2:late" before "f2:e:end".
             h.onUpdate = [](Host& self) {
                 if (ec::Time::frameCount() == 2)
                     self.StartCoroutine(AwaitOnce(ec::WaitForEndOfFrame{}, "e"));
             };
             h.noteLate = true;
         },
         {"f1:late", "f2:e:begin", "f2:late", "f2:e:end", "f3:late", "f4:late", "f5:late",
          "f6:late", "f7:late", "f8:late", "f9:late", "f10:late", "f11:late", "f12:late"}},
        {"until a predicate holds",
         1.f,
         [](Host& h) {
             // Already false when the wait begins in frame 0, and first true in frame 3, the frame
             // in which the routine resumes.
             h.StartCoroutine(
                 AwaitOnce(ec::WaitUntil{[] { return ec::Time::frameCount() >= 3; }}, "u"));
         },
         {"f0:u:begin", "f3:u:end"}},
        {"while a predicate holds",
         1.f,
         [](Host& h) {
             // Five frames of 0.25 s make exactly 1.25, so the comparison turns false in frame 5
             // with no rounding to allow for.
             h.StartCoroutine(
                 AwaitOnce(ec::WaitWhile{[] { return ec::Time::time() < 1.25f; }}, "w"));
         },
         {"f0:w:begin", "f5:w:end"}},
        {"nested routine",
         1.f,
         [](Host& h) { h.StartCoroutine(Outer(2)); },
         {"f0:outer:begin", "f0:inner:begin", "f2:inner:end", "f2:outer:after", "f3:outer:end"}},
        {"nested routine without waits runs straight through",
         1.f,
         [](Host& h) { h.StartCoroutine(Outer(0)); },
         {"f0:outer:begin", "f0:inner:begin", "f0:inner:end", "f0:outer:after", "f1:outer:end"}},
        {"waiting for another routine",
         1.f,
         [](Host& h) {
             // Here the second routine waits on the handle of one already running, rather than on
             // a routine it starts itself. Both end in frame 4, the awaited one first.
             ec::RoutineHandle first = h.StartCoroutine(AwaitOnce(ec::WaitForSeconds{1.f}, "a"));
             h.StartCoroutine(AwaitOnce(first, "b"));
         },
         {"f0:a:begin", "f0:b:begin", "f4:a:end", "f4:b:end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // A new engine for each case puts the frame count back to 0, which the "f0" labels rely
        // on.
        ec::Engine engine;
        Host* h = engine.world().CreateGameObject("h")->AddComponent<Host>();
        // Set before the start, so the wait is under the case's scale from its first frame: at 0.5
        // a frame adds 0.125 s of game time, and 1 s takes 8 frames.
        ec::Time::SetTimeScale(c.timeScale);
        c.start(*h);
        for (int i = 0; i < 12; ++i) engine.Frame(0.25f);
        EXPECT_THAT(g_log, ElementsAreArray(c.expected));
        EXPECT_EQ(engine.world().routines().RunningCount(), c.stillWaiting ? 1u : 0u);
    }
    g_log.clear();
}

TEST_F(Routines, StoppingOneOrAll) {
    ec::RoutineHandle a = host->StartCoroutine(Ticker("a", &live));
    ec::RoutineHandle b = host->StartCoroutine(Ticker("b", &live));
    ASSERT_TRUE(a);
    EXPECT_NE(a, b);
    // StartCoroutine runs the body up to its first wait before it returns, so both guards exist
    // though no frame has passed.
    EXPECT_EQ(live, 2);
    Frames(1);
    host->StopCoroutine(a);
    EXPECT_FALSE(engine.world().routines().IsRunning(a));
    EXPECT_TRUE(engine.world().routines().IsRunning(b));
    EXPECT_EQ(live, 1) << "a stopped routine's frame is freed at once";
    Frames(1);
    host->StopCoroutine(a);  // stopping twice is harmless
    // Only b is left to stop here. The two frames that follow would show a tick in f3 or f4 if it
    // were still alive.
    host->StopAllCoroutines();
    EXPECT_EQ(live, 0);
    Frames(2);
    EXPECT_THAT(g_log, ElementsAre("f0:a", "f0:b", "f1:a", "f1:b", "f2:b"));
}

// Destroying takes effect at the end of the next frame, while deactivating stops the routines
// inside the call. The table covers both, applied to the object itself and to its parent, and
// destroying also to the component alone.
TEST(RoutineOwners, RoutinesEndWithTheirObject) {
    struct Case {
        const char* name;
        std::function<void(Host&)> end;
        bool endsAtOnce;  // false: at the end of the frame (deferred destroy)
    };
    const Case cases[] = {
        {"object destroyed", [](Host& h) { ec::Destroy(&h.gameObject()); }, false},
        {"component destroyed", [](Host& h) { ec::Destroy(&h); }, false},
        {"parent destroyed", [](Host& h) { ec::Destroy(&h.transform().parent()->gameObject()); },
         false},
        {"object deactivated", [](Host& h) { h.gameObject().SetActive(false); }, true},
        {"parent deactivated",
         [](Host& h) { h.transform().parent()->gameObject().SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Declared before the engine so that it is destroyed after it, as guards may still count
        // down while the engine goes.
        int live = 0;
        ec::Engine engine;
        auto Frames = [&engine](int n) {
            for (int i = 0; i < n; ++i) engine.Frame(0.25f);
        };
        // A Ref reads as null once its object is destroyed, which happens to the parent in one of
        // the cases before the last lines use it.
        ec::Ref<ec::GameObject> parent = engine.world().CreateGameObject("parent");
        ec::GameObject* go = engine.world().CreateGameObject("child");
        go->transform().SetParent(&parent->transform());
        Host* h = go->AddComponent<Host>();
        h->StartCoroutine(Ticker("t", &live));
        Frames(1);
        c.end(*h);
        // Destroy has only marked the object so far, so the routine's frame is still there; after
        // SetActive(false) it is already freed.
        EXPECT_EQ(live, c.endsAtOnce ? 0 : 1);
        Frames(1);
        EXPECT_EQ(live, 0);
        Frames(1);
        // A deferred destroy lets the routine run through the rest of that frame.
        const std::vector<std::string> atOnce = {"f0:t", "f1:t"},
                                       deferred = {"f0:t", "f1:t", "f2:t"};
        EXPECT_EQ(g_log, c.endsAtOnce ? atOnce : deferred);
        // The raw pointers h and go may be used in this branch because these cases destroy
        // nothing. After a deferred destroy they would dangle.
        if (c.endsAtOnce) {
            // Coming back does not resume the routine, and an inactive object starts none.
            parent->SetActive(true);
            // Needed where the parent was the one switched off: the child is active again by now
            // and would accept a new routine.
            go->SetActive(false);
            // The refusal shows as a handle that tests false. The body never ran, so no guard was
            // made and nothing was noted.
            EXPECT_FALSE(h->StartCoroutine(Ticker("never", &live)));
            EXPECT_EQ(live, 0);
            go->SetActive(true);
            Frames(1);
            EXPECT_EQ(g_log.size(), 2u);
        }
        ec::Destroy(parent.get());
        Frames(1);
    }
}

// A local whose destructor starts a routine: stopping the routine that owns it grows the list of
// routines while the stopped one is being wound up.
struct StartsSuccessor {
    Host* host;
    ~StartsSuccessor() { host->StartCoroutine(AwaitOnce(ec::NextFrame{}, "successor")); }
};

// Loops for ever, so its local is destroyed only when the routine is stopped. The host has to be
// alive then, as the destructor starts a routine on it.
ec::Routine LeavesASuccessor(Host* host) {
    StartsSuccessor successor{host};
    for (;;) co_await ec::NextFrame{};
}

TEST_F(Routines, StoppedRoutineWhoseLocalsStartAnother) {
    for (int round = 0; round < 2; ++round) {
        g_log.clear();
        ec::RoutineHandle h = host->StartCoroutine(LeavesASuccessor(host));
        Frames(1);
        // The first round stops by handle, the second stops the lot. In the second, the successor
        // born during the call must be spared by it.
        if (round == 0)
            host->StopCoroutine(h);
        else
            host->StopAllCoroutines();
        EXPECT_FALSE(engine.world().routines().IsRunning(h));
        Frames(1);
        // The two lines are the successor's: begin, noted inside the stop call, and end, one frame
        // later. The stopped routine itself notes nothing.
        EXPECT_EQ(g_log.size(), 2u);
        EXPECT_EQ(engine.world().routines().RunningCount(), 0u);
    }
}

// Unlike deactivating the object, disabling the component leaves its routines ticking, in f1 and
// f2 here.
TEST_F(Routines, DisablingTheComponentDoesNotStopItsRoutines) {
    host->StartCoroutine(Ticker("t", &live));
    host->SetEnabled(false);
    Frames(2);
    EXPECT_THAT(g_log, ElementsAre("f0:t", "f1:t", "f2:t"));
}

ec::Routine DeactivatesItself(ec::Component* self, int* live) {
    FrameGuard guard(live);
    Note("before");
    co_await ec::NextFrame{};
    // This stops the routine while its own body is executing. The body can't be cut off
    // mid-statement, so it goes on as far as its next co_await and is freed there.
    self->gameObject().SetActive(false);
    Note("deactivated");
    co_await Inner(1);  // must not start: the routine is already stopped
    Note("after");
}

ec::Routine StopsItself(ec::Component* self) {
    Note("begin");
    // Reached inside StartCoroutine, before the first wait, so the caller gets back the handle of
    // a routine that is already stopped.
    self->StopAllCoroutines();
    Note("runs on to its next wait");
    co_await ec::NextFrame{};
    Note("never");
}

TEST_F(Routines, ARoutineThatEndsItself) {
    host->StartCoroutine(DeactivatesItself(host, &live));
    Frames(3);
    EXPECT_THAT(g_log, ElementsAre("f0:before", "f1:deactivated"));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(engine.world().routines().RunningCount(), 0u);

    g_log.clear();
    // An inactive object starts no routines, so without this the second half would get a refused
    // handle and an empty log.
    host->gameObject().SetActive(true);
    ec::RoutineHandle h = host->StartCoroutine(StopsItself(host));
    EXPECT_FALSE(engine.world().routines().IsRunning(h));
    Frames(2);
    EXPECT_THAT(g_log, ElementsAre("f3:begin", "f3:runs on to its next wait"));
}

// The wait comes first so that the exception leaves a resume during a frame, not the
// StartCoroutine call.
ec::Routine Throws() {
    co_await ec::NextFrame{};
    throw std::runtime_error("boom");
}

ec::Routine AwaitsAThrower() {
    co_await Throws();
    Note("parent goes on");
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithALogLine) {
    std::vector<std::string> lines;
    // The listener holds a reference to a local, so it is removed before the asserts, which can
    // leave the test early. Each line is copied into a string of its own.
    const int listener = ec::Log::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    ec::RoutineHandle h = host->StartCoroutine(Throws());
    host->StartCoroutine(AwaitsAThrower());
    Frames(2);
    ec::Log::RemoveListener(listener);
    EXPECT_FALSE(engine.world().routines().IsRunning(h));
    EXPECT_EQ(engine.world().routines().RunningCount(), 0u);
    ASSERT_EQ(lines.size(), 2u);
    // Both name the object, the nested one too.
    EXPECT_EQ(lines[0], "Routine on 'host' stopped by an exception: boom");
    EXPECT_EQ(lines[1], "Routine on 'host' stopped by an exception: boom");
}

// Days into a session a float clock no longer advances by a 60 Hz frame (and before that its
// steps are coarse): timed waits and invokes measure on the exact clock, so they keep their length.
TEST_F(Routines, TimedWaitsAndInvokesKeepTheirLengthDaysIntoASession) {
    // At that size a 1/60 s step is below half the float spacing of 1/16 s, so a float sum would
    // stay where it is for ever.
    engine.Frame(600000.0);  // about a week: a float's step here is 1/16 s
    constexpr double kDt = 1.0 / 60.0;
    host->StartCoroutine(AwaitOnce(ec::WaitForSeconds{0.5f}, "wait"));
    std::vector<int64_t> fired;
    host->Invoke("once", 0.25f, [&] { fired.push_back(ec::Time::frameCount()); });
    const int64_t start = ec::Time::frameCount();
    for (int i = 0; i < 40; ++i) engine.Frame(kDt);
    // 0.5 s is 30 frames and 0.25 s is 15, give or take the rounding of the sums of 1/60.
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "f" + std::to_string(start) + ":wait:begin");
    // Takes the digits between the "f" and the first colon: in "f31:wait:end" the colon is at 3,
    // so 2 characters from index 1 give 31.
    const int64_t resumed = std::stoll(g_log[1].substr(1, g_log[1].find(':') - 1));
    EXPECT_GE(resumed - start, 30);
    EXPECT_LE(resumed - start, 31);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_GE(fired[0] - start, 15);
    EXPECT_LE(fired[0] - start, 16);
}

TEST_F(Routines, InvokeAndCancel) {
    std::vector<std::string> fired;
    // The closures outlive this call, so each holds its own copy of the pointer to the literal,
    // and refers only to the list in the test.
    auto note = [&](const char* what) {
        return [&fired, what] {
            fired.push_back("f" + std::to_string(ec::Time::frameCount()) + ":" + what);
        };
    };
    host->Invoke("once", 1.f, note("once"));
    host->Invoke("cancelled", 0.5f, note("cancelled"));
    // First due at 0.5 s, then every 0.25 s, so it fires in frames 2, 3 and 4 until the cancel
    // below.
    host->InvokeRepeating("repeat", 0.5f, 0.25f, note("repeat"));
    EXPECT_TRUE(host->IsInvoking("once"));
    EXPECT_TRUE(host->IsInvoking("cancelled"));
    EXPECT_FALSE(host->IsInvoking("other"));
    host->CancelInvoke("cancelled");
    EXPECT_FALSE(host->IsInvoking("cancelled"));
    EXPECT_TRUE(host->IsInvoking("once"));

    Frames(3);
    EXPECT_TRUE(host->IsInvoking("once"));
    Frames(1);  // time reaches 1.0
    // A one-shot is forgotten once it has fired, while the repeating one stays scheduled until it
    // is cancelled.
    EXPECT_FALSE(host->IsInvoking("once"));
    EXPECT_TRUE(host->IsInvoking("repeat"));
    host->CancelInvoke();
    EXPECT_FALSE(host->IsInvoking("repeat"));
    Frames(4);
    // In frame 4 both calls are due at 1.0 s, and the one scheduled first comes first. Nothing
    // follows from the four frames after the cancel.
    EXPECT_THAT(fired, ElementsAre("f2:repeat", "f3:repeat", "f4:once", "f4:repeat"));

    // Invokes wait in game time and die with their component.
    fired.clear();
    ec::Time::SetTimeScale(0.f);
    host->Invoke("paused", 0.25f, note("paused"));
    // Frames 9 to 12 add no game time. The next one, at normal scale, adds the 0.25 s that was
    // asked for, hence f13.
    Frames(4);
    EXPECT_THAT(fired, IsEmpty());
    ec::Time::SetTimeScale(1.f);
    Frames(1);
    EXPECT_THAT(fired, ElementsAre("f13:paused"));

    Host* other = engine.world().CreateGameObject("other")->AddComponent<Host>();
    other->Invoke("orphan", 0.5f, note("orphan"));
    // The object goes at the end of frame 14, with 0.25 s of the 0.5 s passed, so the call would
    // have been due only in frame 15.
    ec::Destroy(&other->gameObject());
    Frames(3);
    EXPECT_THAT(fired, ElementsAre("f13:paused"));
}

}  // namespace
