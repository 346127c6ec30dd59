// The frame's walk over the running tweens also drops the killed ones and frees their slots.
// Whatever a callback kills or makes during that walk, every tween still alive steps exactly once
// a frame, a killed one never again, and slots freed in the walk are not handed out twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace {

using ec::Tween;
using ec::Tweens;

// Five long tweens made in order (a to e) that count their steps; one of them (c) runs the case's
// action from its own step in the second frame.
struct Walk {
    ec::Engine engine;
    std::vector<Tween> tweens;
    std::vector<int> steps = std::vector<int>(5, 0);
    std::vector<Tween> made;  // tweens the action made
    std::vector<int> madeSteps = std::vector<int>(4, 0);
    std::function<void(Walk&)> action;
    int frame = 0;

    // Endless plain tweens of a value nobody reads: their setter counts the steps.
    Walk() {
        for (int i = 0; i < 5; ++i)
            tweens.push_back(Tweens::To([] { return 0.f; },
                                        [this, i](float) {
                                            ++steps[static_cast<size_t>(i)];
                                            if (i == 2 && frame == 1 && action) action(*this);
                                        },
                                        1.f, 1000.f));
    }
    Tween Make() {
        const size_t k = made.size();
        made.push_back(
            Tweens::To([] { return 0.f; }, [this, k](float) { ++madeSteps[k]; }, 1.f, 1000.f));
        return made.back();
    }
    void Frame() {
        engine.Frame(1.f / 60.f);
        ++frame;
    }
};

TEST(TweenWalkTest, KillsAndMakesDuringTheWalkLeaveEveryOtherTweenSteppingOnceAFrame) {
    struct Case {
        const char* name;
        std::function<void(Walk&)> action;
        std::vector<bool> killed;  // a to e, after the action
        int madeAlive;             // tweens the action made that are still alive
    };
    const Case cases[] = {
        {"kills itself", [](Walk& w) { w.tweens[2].Kill(); }, {0, 0, 1, 0, 0}, 0},
        {"kills one walked past", [](Walk& w) { w.tweens[0].Kill(); }, {1, 0, 0, 0, 0}, 0},
        {"kills one still ahead", [](Walk& w) { w.tweens[4].Kill(); }, {0, 0, 0, 0, 1}, 0},
        {"kills all", [](Walk&) { Tweens::KillAll(); }, {1, 1, 1, 1, 1}, 0},
        {"makes one", [](Walk& w) { w.Make(); }, {0, 0, 0, 0, 0}, 1},
        {"makes one and kills it", [](Walk& w) { w.Make().Kill(); }, {0, 0, 0, 0, 0}, 0},
        {"kills itself, then makes two in the freed room",
         [](Walk& w) {
             w.tweens[2].Kill();
             w.tweens[3].Kill();
             w.Make();
             w.Make();
         },
         {0, 0, 1, 1, 0},
         2},
    };
    for (const Case& c : cases) {
        Walk w;
        w.action = c.action;
        ec::TweenSystem* system = ec::TweenSystem::Current();
        ASSERT_NE(system, nullptr);
        w.Frame();
        w.Frame();  // the action runs in this one
        const std::vector<int> after = w.steps;
        for (int f = 0; f < 3; ++f) w.Frame();
        int alive = 0;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(w.tweens[i].IsActive(), !c.killed[i]) << c.name << ", tween " << i;
            // Killed ones never step again; the others step once in each of the later frames.
            EXPECT_EQ(w.steps[i] - after[i], c.killed[i] ? 0 : 3) << c.name << ", tween " << i;
            alive += c.killed[i] ? 0 : 1;
        }
        int madeAlive = 0;
        for (size_t k = 0; k < w.made.size(); ++k) {
            if (!w.made[k].IsActive()) continue;
            ++madeAlive;
            // Made during the walk: first steps in the next frame, then once a frame.
            EXPECT_EQ(w.madeSteps[k], 3) << c.name << ", made " << k;
        }
        EXPECT_EQ(madeAlive, c.madeAlive) << c.name;
        EXPECT_EQ(system->liveTweens(), alive + madeAlive) << c.name;
    }
}

TEST(TweenWalkTest, ASlotFreedInTheWalkIsNotSteppedAgainUnderItsOldEntry) {
    // A sequence killed between frames, with a tween nested in it after it was listed: the walk
    // meets the sequence, then a tween whose step makes two more, then the nested tween's old
    // entry. Were the sequence's slots freed at once, the new tweens would get them and one would
    // step twice in its first frame.
    Walk w;
    w.Frame();
    ec::Sequence sequence = Tweens::NewSequence();
    bool made = false;
    Tweens::To([] { return 0.f; },
               [&](float) {
                   if (made) return;
                   made = true;
                   w.Make();
                   w.Make();
               },
               1.f, 1000.f);
    sequence.Append(Tweens::To([] { return 0.f; }, [](float) {}, 1.f, 1.f));
    sequence.Kill();
    for (int f = 0; f < 3; ++f) w.Frame();
    ASSERT_EQ(w.made.size(), 2u);
    // Made in the first of these frames, they step in the two after it.
    EXPECT_EQ(w.madeSteps[0], 2);
    EXPECT_EQ(w.madeSteps[1], 2);
}

}  // namespace
