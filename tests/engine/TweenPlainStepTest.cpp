// Plain tweens (no sequence, no per-update callback, no curve) take a lighter step, and a
// target's tweens are found through an index: both must behave exactly as the general path and
// the full scan of every root did.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace {

using ec::Ease;
using ec::LoopType;
using ec::Tween;
using ec::Tweens;

class Gauge : public ec::Component {
public:
    float value = 0.f;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(TweenPlainStepTest, APlainTweenPlaysAsTheGeneralPathDoes) {
    // The same tween twice: once plain, once with an (empty) per-update callback, which sends it
    // down the general path. Frame times land on loop ends exactly (1/64) or never (1/60).
    struct Case {
        const char* name;
        Ease ease;
        float duration;
        int loops;
        LoopType type;
        float delay;
        float dt;
    };
    const Case cases[] = {
        {"once", Ease::OutQuad, 0.5f, 1, LoopType::Restart, 0.f, 1.f / 64},
        {"once, uneven frames", Ease::InOutSine, 0.3f, 1, LoopType::Restart, 0.f, 1.f / 60},
        {"three restarts", Ease::Linear, 0.25f, 3, LoopType::Restart, 0.f, 1.f / 64},
        {"four yoyo legs", Ease::InOutSine, 0.25f, 4, LoopType::Yoyo, 0.f, 1.f / 64},
        {"yoyo, uneven", Ease::OutBack, 0.35f, 3, LoopType::Yoyo, 0.1f, 1.f / 60},
        {"endless yoyo (the hover)", Ease::InOutSine, 0.5f, -1, LoopType::Yoyo, 0.f, 1.f / 60},
        {"endless restarts", Ease::OutElastic, 0.2f, -1, LoopType::Restart, 0.05f, 1.f / 64},
        {"longer than a frame's worth of loops", Ease::InCubic, 0.01f, 5, LoopType::Yoyo, 0.f,
         1.f / 60},
    };
    for (const Case& c : cases) {
        ec::Engine engine;
        Gauge* plain = engine.world().CreateGameObject("Plain")->AddComponent<Gauge>();
        Gauge* general = engine.world().CreateGameObject("General")->AddComponent<Gauge>();
        int plainDone = 0, generalDone = 0;
        auto make = [&](Gauge* g, int& done) {
            return Tweens::To(*g, &Gauge::value, 10.f, c.duration)
                .SetEase(c.ease)
                .SetLoops(c.loops, c.type)
                .SetDelay(c.delay)
                .OnComplete([&done] { ++done; });
        };
        Tween a = make(plain, plainDone);
        Tween b = make(general, generalDone);
        b.OnUpdate([] {});
        for (int frame = 0; frame < 120; ++frame) {
            engine.Frame(c.dt);
            ASSERT_TRUE(SameBits(plain->value, general->value))
                << c.name << ", frame " << frame << ": " << plain->value << " against "
                << general->value;
            ASSERT_EQ(a.IsActive(), b.IsActive()) << c.name << ", frame " << frame;
            ASSERT_EQ(plainDone, generalDone) << c.name << ", frame " << frame;
        }
        EXPECT_EQ(a.IsActive(), c.loops < 0) << c.name;
    }
}

TEST(TweenPlainStepTest, ATweenControlledMidRunLeavesAndRejoinsTheLighterStepUnchanged) {
    // A running plain tween takes the shortest step; once paused, relinked, switched to real time,
    // given a callback or left without its target it must take the general one, and come back
    // when it may. Each change is made to a plain tween and to its general twin alike.
    struct Rig {
        Tween tween;
        Gauge* gauge;
        ec::GameObject* owner;  // what the tween gets linked to
    };
    struct Case {
        const char* name;
        std::function<void(Rig&)> atFrame20;
        std::function<void(Rig&)> atFrame40;
        bool targetGoes = false;  // the gauges cannot be read after frame 40
    };
    const Case cases[] = {
        {"paused, then played again", [](Rig& r) { r.tween.Pause(); },
         [](Rig& r) { r.tween.Play(); }},
        {"switched to real time under a slower game", [](Rig& r) { r.tween.SetIgnoreTimeScale(); },
         [](Rig& r) { r.tween.SetIgnoreTimeScale(false); }},
        {"linked to an object destroyed later", [](Rig& r) { r.tween.SetLink(*r.owner); },
         [](Rig& r) { ec::Destroy(r.owner); }},
        {"its target destroyed", [](Rig&) {}, [](Rig& r) { ec::Destroy(&r.gauge->gameObject()); },
         true},
        {"given an update callback, then none", [](Rig& r) { r.tween.OnUpdate([] {}); },
         [](Rig& r) { r.tween.OnUpdate(nullptr); }},
        {"restarted", [](Rig&) {}, [](Rig& r) { r.tween.Restart(); }},
        {"killed by its target", [](Rig&) {}, [](Rig& r) { Tweens::Kill(r.gauge); }},
    };
    struct SlowGame {
        SlowGame() { ec::Time::SetTimeScale(0.5f); }
        ~SlowGame() { ec::Time::SetTimeScale(1.f); }
    };
    for (const Case& c : cases) {
        ec::Engine engine;
        const SlowGame slow;
        int done[2] = {0, 0};
        Rig rigs[2];
        for (int i = 0; i < 2; ++i) {
            Gauge* g = engine.world().CreateGameObject("Gauge")->AddComponent<Gauge>();
            int* count = &done[i];
            rigs[i] = {Tweens::To(*g, &Gauge::value, 10.f, 0.4f)
                           .SetEase(Ease::InOutSine)
                           .SetLoops(3, LoopType::Yoyo)
                           .SetTarget(*g)
                           .OnComplete([count] { ++*count; }),
                       g, engine.world().CreateGameObject("Owner")};
        }
        rigs[1].tween.OnUpdate([] {});  // the general twin
        for (int frame = 0; frame < 150; ++frame) {
            for (Rig& r : rigs) {
                if (frame == 20) c.atFrame20(r);
                if (frame == 40) c.atFrame40(r);
            }
            if (frame == 20) rigs[1].tween.OnUpdate([] {});  // still the general twin
            engine.Frame(1.f / 60);
            ASSERT_EQ(rigs[0].tween.IsActive(), rigs[1].tween.IsActive())
                << c.name << ", frame " << frame;
            ASSERT_EQ(done[0], done[1]) << c.name << ", frame " << frame;
            if (c.targetGoes && frame >= 40) continue;
            ASSERT_TRUE(SameBits(rigs[0].gauge->value, rigs[1].gauge->value))
                << c.name << ", frame " << frame << ": " << rigs[0].gauge->value << " against "
                << rigs[1].gauge->value;
        }
    }
}

TEST(TweenPlainStepTest, KillsAndCompletesAskedForDuringAPlainStep) {
    struct Case {
        const char* name;
        bool complete;  // the setter completes its own tween instead of killing it
    };
    for (const Case& c :
         {Case{"killed by its own setter", false}, Case{"completed by its own setter", true}}) {
        ec::Engine engine;
        Gauge* g = engine.world().CreateGameObject("Gauge")->AddComponent<Gauge>();
        int completes = 0, steps = 0;
        Tween t = Tweens::To([g] { return g->value; },
                             [g, &steps, &c](float v) {
                                 g->value = v;
                                 // The second step asks, while the step is running.
                                 if (++steps == 2) {
                                     if (c.complete)
                                         Tweens::Complete(g);
                                     else
                                         Tweens::Kill(g);
                                 }
                             },
                             8.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetTarget(*g)
                      .OnComplete([&completes] { ++completes; });
        for (int frame = 0; frame < 4; ++frame) engine.Frame(0.125f);
        EXPECT_FALSE(t.IsActive()) << c.name;
        if (c.complete) {
            EXPECT_EQ(g->value, 8.f) << c.name;  // put on its end value
            EXPECT_EQ(completes, 1) << c.name;
        } else {
            EXPECT_EQ(g->value, 2.f) << c.name;  // where its second step left it
            EXPECT_EQ(completes, 0) << c.name;
        }
    }

    // A tween killed by an earlier tween's callback in the same frame does not move again.
    ec::Engine engine;
    Gauge* first = engine.world().CreateGameObject("First")->AddComponent<Gauge>();
    Gauge* second = engine.world().CreateGameObject("Second")->AddComponent<Gauge>();
    Tweens::To(*first, &Gauge::value, 1.f, 0.25f).OnComplete([second] { Tweens::Kill(second); });
    Tween victim = Tweens::To(*second, &Gauge::value, 100.f, 1.f).SetEase(Ease::Linear);
    for (int frame = 0; frame < 4; ++frame) engine.Frame(0.0625f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(second->value, 18.75f);  // three steps of 1/16, not the fourth
    engine.Frame(0.0625f);
    EXPECT_EQ(second->value, 18.75f);
}

TEST(TweenPlainStepTest, KillByTargetFindsExactlyTheTargetsRootTweens) {
    ec::Engine engine;
    std::vector<Gauge*> gauges;
    for (int i = 0; i < 600; ++i)
        gauges.push_back(engine.world().CreateGameObject("G")->AddComponent<Gauge>());
    Gauge* x = gauges[0];
    Gauge* y = gauges[1];

    // Retargeted: found by its new target only.
    Tween moved = Tweens::To(*x, &Gauge::value, 1.f, 5.f);
    moved.SetTarget(*y);
    EXPECT_FALSE(Tweens::IsTweening(x));
    EXPECT_TRUE(Tweens::IsTweening(y));
    EXPECT_EQ(Tweens::Kill(x), 0);
    EXPECT_EQ(Tweens::Kill(y), 1);
    EXPECT_FALSE(moved.IsActive());

    // A killed tween's slot taken by a tween of another target after the next tick.
    Tweens::To(*x, &Gauge::value, 1.f, 5.f).Kill();
    engine.Frame(0.01f);
    Tween other = Tweens::To(*y, &Gauge::value, 1.f, 5.f);
    EXPECT_EQ(Tweens::Kill(x), 0);
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::Kill(y), 1);

    // Nested in a sequence: not a root, so not found by its target.
    Tween inner = Tweens::To(*x, &Gauge::value, 1.f, 0.5f);
    ec::Sequence seq = Tweens::NewSequence().Append(inner);
    EXPECT_EQ(Tweens::Kill(x), 0);
    EXPECT_TRUE(seq.IsActive());
    seq.Kill();

    // Many targets with tweens, some sharing a bucket of the index: each kill finds its own.
    std::vector<Tween> tweens;
    for (Gauge* g : gauges) tweens.push_back(Tweens::To(*g, &Gauge::value, 1.f, 5.f));
    engine.Frame(0.01f);
    for (size_t i = 0; i < gauges.size(); i += 3) EXPECT_EQ(Tweens::Kill(gauges[i]), 1) << i;
    for (size_t i = 0; i < gauges.size(); ++i) {
        EXPECT_EQ(tweens[i].IsActive(), i % 3 != 0) << i;
        EXPECT_EQ(Tweens::IsTweening(gauges[i]), i % 3 != 0) << i;
    }

    // Completing a target's tweens runs their callbacks in the order they were made, even after
    // others of the same target left the index in between.
    Gauge* z = engine.world().CreateGameObject("Z")->AddComponent<Gauge>();
    std::vector<int> order;
    std::vector<Tween> mine;
    for (int i = 0; i < 6; ++i)
        mine.push_back(Tweens::To(*z, &Gauge::value, 1.f, 5.f).OnComplete([&order, i] {
            order.push_back(i);
        }));
    mine[1].Kill();
    mine[4].Kill();
    engine.Frame(0.01f);  // frees them, reshuffling what is left of the target's list
    EXPECT_EQ(Tweens::Kill(z, true), 4);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 5}));
}

}  // namespace
