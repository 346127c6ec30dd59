/*
 * Drives tween sequences frame by frame through a real engine and checks when their callbacks run
 * and what values their tweens have reached. A test builds a timeline from tweens, intervals and
 * callbacks, advances the engine by fixed steps, then compares the object's transform and a shared
 * log of callback names. A sequence has to be filled before its first frame, because one that has
 * started takes no more items. The cases also cover looping, jumping to the end, killing from
 * inside a callback, destroyed objects and nesting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

using ec::Ease;
using ec::LoopType;
using ec::Sequence;
using ec::Tweens;

class SequenceTest : public ::testing::Test {
protected:
    // 1/64 is exact in binary, so adding up frames reaches times such as 0.25 and 0.5 without
    // rounding error.
    static constexpr float kDt = 1.f / 64;

    // The default ease is static and one test changes it, so it is set again before each test.
    // With a linear ease the expected values are plain fractions: a quarter of the way to 10 is
    // 2.5.
    void SetUp() override {
        obj = engine.world().CreateGameObject("obj");
        Tweens::SetDefaultEase(Ease::Linear);
    }
    ec::Transform& tr() { return obj->transform(); }
    // The time is rounded to whole frames: 0.75 s is 48 frames of 1/64. Passing a large dt makes
    // one frame cross many items at once.
    void Run(float seconds, float dt = kDt) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    // The text is copied into the callback, but the log is reached through the fixture pointer, so
    // callbacks must not run after the test has ended.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    ec::Engine engine;
    ec::GameObject* obj = nullptr;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, ACallbackRunsInTheFirstFrameThatReachesItsTime) {
    struct Case {
        float at;
        int frame;  // with frames of 1/8 s, counted from 1
    };
    // A time that falls exactly on a frame's end belongs to that frame: 0.125 runs in frame 1,
    // while 0.126 waits for frame 2, which ends at 0.25. 0.3 runs in frame 3, ending at 0.375.
    const Case cases[] = {{0.f, 1}, {0.1f, 1}, {0.125f, 1}, {0.126f, 2}, {0.3f, 3}, {1.f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        int ranIn = 0, frame = 0;
        // The handle is dropped at once and the sequence still plays. The callback reads the
        // loop's own frame counter, so ranIn records the frame it ran in, or stays 0 if it never
        // did.
        Tweens::NewSequence().InsertCallback(c.at, [&] { ranIn = frame; });
        for (frame = 1; frame <= 10; ++frame) engine.Frame(0.125f);
        EXPECT_EQ(ranIn, c.frame);
    }
}

TEST_F(SequenceTest, CallbacksAtTheSameTimeRunInInsertionOrder) {
    // Time decides first and insertion order second, so "a" runs before "b1" although it was added
    // later, and "end" falls between "b2" and "b3".
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0.5f, Note("b1"));
    s.InsertCallback(0.25f, Note("a"));
    s.InsertCallback(0.5f, Note("b2"));
    s.AppendCallback(Note("end"));  // the timeline ends at 0.5 s so far
    s.InsertCallback(0.5f, Note("b3"));
    Run(1.f, 1.f);  // one frame crosses all of them
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b1", "b2", "end", "b3"}));
}

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceItemsOnTheTimeline) {
    // On the timeline the first move covers 0 to 1 s and the scale joins it at 0. The second move
    // covers 1 to 2 s, the interval ends at 2.5 s, and the inserted move fits in 0.25 to 0.5 s
    // without making the sequence longer.
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(tr(), 4.f, 1.f))
        .Join(Tweens::ScaleY(tr(), 3.f, 0.5f))
        .Append(Tweens::LocalMoveX(tr(), 0.f, 1.f))
        .AppendInterval(0.5f)
        .AppendCallback(Note("end"))
        .Insert(0.25f, Tweens::LocalMoveZ(tr(), 1.f, 0.25f));
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // At 0.5 s the first move is halfway to 4, while the scale and the inserted move have just
    // finished.
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 2.f);
    EXPECT_FLOAT_EQ(tr().localScale().y, 3.f);
    EXPECT_FLOAT_EQ(tr().localPosition().z, 1.f);
    Run(1.f);  // the second move starts from where the first ended
    EXPECT_FLOAT_EQ(tr().localPosition().x, 2.f);
    // At 2.25 s the timeline is inside the interval, so the move has ended but the callback is
    // still to come.
    Run(0.75f);
    EXPECT_EQ(tr().localPosition().x, 0.f);
    EXPECT_TRUE(log.empty());
    Run(0.25f);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LoopingSequencesRestartOrPlayBackAndForth) {
    struct Case {
        LoopType type;
        float at;
        float x;
    };
    // One loop: 0 -> 4 over the first second, 4 -> 6 over the second.
    const Case cases[] = {
        {LoopType::Restart, 1.5f, 5.f}, {LoopType::Restart, 2.f, 0.f},
        {LoopType::Restart, 2.5f, 2.f}, {LoopType::Restart, 7.5f, 5.f},
        {LoopType::Yoyo, 2.5f, 5.f},    {LoopType::Yoyo, 3.5f, 2.f},
        {LoopType::Yoyo, 4.25f, 1.f},   {LoopType::Yoyo, 5.75f, 5.5f},
    };
    // Restart at 7.5 s is 1.5 s into the fourth loop, so x is 5. At exactly 2 s it has already
    // wrapped to 0. Yoyo at 3.5 s is on its way back at position 4 - 3.5 = 0.5 s, so x is 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.type == LoopType::Yoyo ? "yoyo" : "restart") << " at " << c.at);
        // The first move starts from wherever the object is, so x left over from the previous case
        // would shift the expected values.
        tr().SetLocalPosition(glm::vec3(0.f));
        Sequence s = Tweens::NewSequence()
                         .Append(Tweens::LocalMoveX(tr(), 4.f, 1.f))
                         .Append(Tweens::LocalMoveX(tr(), 6.f, 1.f))
                         .SetLoops(-1, c.type);
        Run(c.at);
        EXPECT_FLOAT_EQ(tr().localPosition().x, c.x);
        // An endless sequence does not finish by itself and would keep moving the object during
        // the next case.
        s.Kill();
    }
}

TEST_F(SequenceTest, ARestartingLoopRunsItsCallbacksEveryLoopAndItsDelayOnce) {
    int starts = 0;
    Tweens::NewSequence()
        .InsertCallback(0.f, [&] { ++starts; })
        .AppendInterval(0.5f)
        .SetDelay(1.f)
        .SetLoops(-1);
    Run(0.75f);
    EXPECT_EQ(starts, 0);
    // This ends at 2.25 s. If the delay were repeated in each loop, the second start would not
    // come before 2.5 s and the count would be 1.
    Run(1.5f);  // loops begin at 1.0, 1.5 and 2.0 s
    EXPECT_EQ(starts, 3);
}

// The dialog's scale-in: callbacks at 0, 1/3 and 2/3 of the in-time start independent scale
// tweens (1 -> 1.02 -> 0.99 -> 1), and the dialog turns interactable at the in-time.
TEST_F(SequenceTest, TheDialogScaleInTimeline) {
    // The scale tweens started by the callbacks set no ease of their own, so they take this
    // default.
    Tweens::SetDefaultEase(Ease::OutQuad);
    const float tIn = 0.2f;
    // A step is 0.066 s, so the third scale tween ends at 0.198 s, just before the callback at 0.2
    // s.
    const float step = 0.33f * tIn;
    int interactableFrame = 0, frame = 0;
    tr().SetLocalScale(glm::vec3(0.f));
    Sequence in = Tweens::NewSequence().SetTarget(*obj).SetLink(*obj).Pause();
    in.InsertCallback(0.f, [&] {
        tr().SetLocalScale(glm::vec3(1.f));
        Tweens::Scale(tr(), 1.02f, step);
    });
    in.InsertCallback(step, [&] { Tweens::Scale(tr(), 0.99f, step); });
    in.InsertCallback(2 * step, [&] { Tweens::Scale(tr(), 1.f, step); });
    in.InsertCallback(tIn, [&] { interactableFrame = frame; });
    Run(0.1f);
    EXPECT_EQ(tr().localScale().x, 0.f);  // paused until shown
    // Starts the paused timeline from time zero. Its first callback sets the scale to 1 before the
    // first recorded value, so the initial 0 does not enter the search for the lowest scale.
    in.Restart();

    const float dt = 1.f / 600;
    std::vector<float> scale;
    for (frame = 1; frame <= 150; ++frame) {
        engine.Frame(dt);
        scale.push_back(tr().localScale().x);
    }
    // Frames count from 1 but the vector from 0. For 0.066 s, 39.6 rounds to frame 40, which is
    // element 39.
    auto at = [&](float seconds) {
        return scale[static_cast<size_t>(std::lround(seconds / dt)) - 1];
    };
    EXPECT_NEAR(at(0.066f), 1.02f, 0.001f);
    EXPECT_NEAR(at(0.132f), 0.99f, 0.001f);
    EXPECT_NEAR(at(0.198f), 1.f, 0.001f);
    EXPECT_EQ(interactableFrame, 120);
    EXPECT_EQ(scale.back(), 1.f);
    float top = 0.f, bottom = 2.f;
    for (float v : scale) {
        top = std::max(top, v);
        if (v < 1.01f) bottom = std::min(bottom, v);
    }
    // Each tween hands over to the next in the frame it ends, so the turning points show within
    // one frame's step of their values.
    EXPECT_NEAR(top, 1.02f, 1e-4f);
    EXPECT_NEAR(bottom, 0.99f, 1e-4f);
}

TEST_F(SequenceTest, JumpingToTheEndRunsPendingCallbacksOnlyWhenAsked) {
    struct Case {
        const char* name;
        std::function<void(Sequence&)> act;
        std::vector<std::string> log;
    };
    // The jump comes at 0.25 s, when "0" has already run. Completing without callbacks skips "0.5"
    // and "1" but still reports "done"; a plain kill reports nothing more.
    const Case cases[] = {
        {"kill completing", [](Sequence& s) { s.Kill(true); }, {"0", "done"}},
        {"complete", [](Sequence& s) { s.Complete(); }, {"0", "done"}},
        {"complete with callbacks",
         [](Sequence& s) { s.Complete(true); },
         {"0", "0.5", "1", "done"}},
        {"kill", [](Sequence& s) { s.Kill(); }, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        tr().SetLocalPosition(glm::vec3(0.f));
        Sequence s = Tweens::NewSequence()
                         .InsertCallback(0.f, Note("0"))
                         .Append(Tweens::LocalMoveX(tr(), 10.f, 1.f))
                         .InsertCallback(0.5f, Note("0.5"))
                         .AppendCallback(Note("1"))
                         .OnComplete(Note("done"));
        Run(0.25f);
        c.act(s);
        // The plain kill is the one case with a single log entry. It leaves x where it was, a
        // quarter of the way at 2.5, while the others land on 10.
        const bool killedInPlace = c.log.size() == 1;
        EXPECT_FLOAT_EQ(tr().localPosition().x, killedInPlace ? 2.5f : 10.f);
        // Another second of frames shows that skipped callbacks do not turn up late and finished
        // ones do not run twice.
        Run(1.f);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(SequenceTest, AnUnplayedTimelineCompletedWithCallbacksRunsThemAllAtOnce) {
    Sequence out = Tweens::NewSequence().Pause();
    out.InsertCallback(0.f, Note("started"));
    out.Insert(0.f, Tweens::Scale(tr(), 1.02f, 0.2f).SetEase(Ease::InExpo));
    out.InsertCallback(0.2f, Note("ended"));
    // No frame has run yet, so the callbacks and the tween's end value must be applied inside this
    // call.
    out.Complete(true);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "ended"}));
    EXPECT_EQ(tr().localScale().x, 1.02f);
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsTheRest) {
    Sequence s = Tweens::NewSequence();
    // The callback reaches the sequence through the captured handle. The kill takes effect at
    // once, even for a callback due at the same time, and x stays at 2.5, the value for 0.25 s.
    s.Append(Tweens::LocalMoveX(tr(), 10.f, 1.f))
        .InsertCallback(0.25f, [&] { s.Kill(); })
        .InsertCallback(0.25f, Note("same time, later"))
        .InsertCallback(0.5f, Note("later"));
    Run(1.f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.IsActive());
    EXPECT_FLOAT_EQ(tr().localPosition().x, 2.5f);
}

TEST_F(SequenceTest, ACallbackMayCompleteOrRestartItsOwnSequence) {
    int loops = 0;
    // Without this the finished sequence would be killed, and IsComplete could not be asked of it
    // afterwards.
    Sequence s = Tweens::NewSequence().SetAutoKill(false);
    s.InsertCallback(0.25f, [&] {
        if (++loops < 3) s.Restart();
    });
    s.AppendInterval(1.f).AppendCallback(Note("end"));
    // Two passes of 0.25 s and a full one of 1.25 s take 1.75 s, so 2 s is enough to reach the
    // end.
    Run(2.f);
    // Restarted from inside at 0.25 s twice, then left to play to its end.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
    EXPECT_TRUE(s.IsComplete());

    log.clear();
    Sequence t = Tweens::NewSequence();
    // Completing from inside runs the remaining callbacks within this one, including "b" from 0.75
    // s, which the run of 0.5 s would not reach. The interrupted advance must then not run "a" a
    // second time.
    t.InsertCallback(0.25f, [&] { t.Complete(true); })
        .InsertCallback(0.25f, Note("a"))
        .InsertCallback(0.75f, Note("b"));
    Run(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));  // each once
}

TEST_F(SequenceTest, ADestroyedTargetInsideASequenceOnlyStopsItsOwnTween) {
    ec::GameObject* coin = engine.world().CreateGameObject("coin");
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(coin->transform(), 10.f, 1.f))
        .Join(Tweens::LocalMoveX(tr(), 10.f, 1.f))
        .AppendCallback(Note("end"));
    Run(0.25f);
    ec::Destroy(coin);
    // The coin's tween is gone, but the timeline keeps its length, so the joined move reaches 10
    // and the callback still runs at 1 s.
    Run(1.f);
    EXPECT_EQ(tr().localPosition().x, 10.f);
    EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(SequenceTest, ALinkedSequenceDiesWithItsOwner) {
    ec::GameObject* owner = engine.world().CreateGameObject("dialog");
    // The sequence has no tween on the owner, so the link alone ties its life to that object.
    Sequence s = Tweens::NewSequence().SetLink(*owner).InsertCallback(0.5f, Note("late"));
    Run(0.25f);
    ec::Destroy(owner);
    Run(0.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillingASequenceByTargetLeavesNestedTweensAlone) {
    // Only top-level tweens are found by target; a sequence is found by its own target.
    Sequence s = Tweens::NewSequence().Append(Tweens::LocalMoveX(tr(), 10.f, 1.f));
    Run(0.25f);
    // Kill returns how many tweens it ended. The move inside the sequence does not count, so the
    // result is 0 until the sequence gets this target itself.
    EXPECT_EQ(Tweens::Kill(tr()), 0);
    EXPECT_TRUE(s.IsPlaying());
    s.SetTarget(tr());
    EXPECT_EQ(Tweens::Kill(tr()), 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequencesFollowTheirParent) {
    Sequence inner = Tweens::NewSequence()
                         .Append(Tweens::LocalMoveX(tr(), 2.f, 0.5f))
                         .AppendCallback(Note("inner"));
    Sequence outer =
        Tweens::NewSequence().AppendInterval(0.5f).Append(inner).AppendCallback(Note("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 1.f);
    // The inner sequence lasts 0.5 s and begins at 0.5 s, so at 0.75 s it is halfway through and x
    // is 1. At 1 s both end in the same frame, the inner callback first.
    Run(0.75f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 1.f);
    Run(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    inner.Kill();  // controls on a nested sequence do nothing
}

TEST_F(SequenceTest, ARunningSequenceTakesNoNewItems) {
    Sequence s = Tweens::NewSequence().AppendInterval(1.f);
    ec::Tween late = Tweens::LocalMoveX(tr(), 5.f, 0.25f);
    Run(0.125f);  // both have started
    // Both calls are refused: the duration stays at 1 s, the callback is not kept, and the tween
    // remains independent.
    s.Append(late).AppendCallback(Note("late"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    Run(1.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tr().localPosition().x, 5.f);  // it went on playing by itself
}

}  // namespace
