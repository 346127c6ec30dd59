// World text layout from the shipped font and the particle simulation, both without a GL context.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace {

// World text lays out through the shared text engine, about the object's origin.
class WorldTextTest : public ::testing::Test {
protected:
    // No font is assigned, so the text uses whatever ResolvedFont falls back to. The layout checks
    // depend on real glyph metrics, so setup fails at once if that atlas did not load.
    void SetUp() override {
        text = engine.world().CreateGameObject("Label")->AddComponent<ec::TextMesh>();
        ASSERT_TRUE(text->ResolvedFont().atlas().loaded());
    }
    // Corners of the inked glyph boxes, in world units: min x, min y, max x, max y.
    glm::vec4 Extent(const std::string& s, ec::TextAlign align, float size = 1.f) {
        text->text = s;
        text->alignment = align;
        text->characterSize = size;
        // Fills the fixture's layout, which the tests read after calling Extent. It holds the
        // result of the latest call only.
        text->Layout(layout);
        // Glyph boxes are measured at the size the atlas was baked at, so they are scaled to the
        // em size in use. With an em of 1 and a bake size of 50, a box 10 wide would come out as
        // 0.2.
        const float px = text->EmSize() / text->ResolvedFont().atlas().bakeSize();
        // Starts inside out so that the first glyph sets all four sides. Text without glyphs
        // returns these values unchanged.
        glm::vec4 r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& g : layout.glyphs()) {
            const glm::vec4& b = g.glyph->box;
            r = {std::min(r.x, g.pen.x + b.x * px), std::min(r.y, g.pen.y + b.y * px),
                 std::max(r.z, g.pen.x + b.z * px), std::max(r.w, g.pen.y + b.w * px)};
        }
        return r;
    }
    ec::Engine engine;
    ec::TextMesh* text = nullptr;
    ec::TextLayout layout;
};

TEST_F(WorldTextTest, ScalesAndAnchorsAtTheAlignmentPoint) {
    using A = ec::TextAlign;
    const glm::vec4 left = Extent("WINGS", A::MiddleLeft);
    EXPECT_EQ(layout.glyphs().size(), 5u);
    EXPECT_NEAR(layout.size().y, 1.f, 1e-3f);  // one line spans the character size
    EXPECT_GT(layout.size().x, 2.5f);
    // Ink may begin slightly off the pen position, so the edges are compared with some slack.
    EXPECT_GE(left.x, -0.1f);
    // Centred on the object both ways by default.
    const glm::vec4 mid = Extent("WINGS", A::MiddleCenter);
    EXPECT_NEAR(mid.x, -mid.z, 0.15f);
    EXPECT_LT(mid.y, 0.f);
    EXPECT_GT(mid.w, 0.f);
    const glm::vec4 right = Extent("WINGS", A::MiddleRight);
    // Right alignment ends the text at the origin, so its ink lies on the negative side of x.
    EXPECT_LE(right.z, 0.1f);
    const glm::vec4 top = Extent("WINGS", A::UpperCenter);
    // Y grows upwards: upper alignment hangs the text below the origin, and lower alignment stands
    // it on top.
    EXPECT_LE(top.w, 0.05f);
    const glm::vec4 bottom = Extent("WINGS", A::LowerCenter);
    EXPECT_GE(bottom.y, -0.05f);
    // Twice the size, twice the width.
    const glm::vec4 twice = Extent("WINGS", A::MiddleLeft, 2.f);
    // Widths are compared rather than edges, which leaves the position out of it.
    EXPECT_NEAR(twice.z - twice.x, (left.z - left.x) * 2.f, 0.02f);
}

TEST_F(WorldTextTest, BreaksLinesAndSkipsSpaces) {
    using A = ec::TextAlign;
    const glm::vec4 one = Extent("WINGS", A::UpperLeft);
    const glm::vec4 two = Extent("+1\nWINGS", A::UpperLeft);
    // Two glyphs for "+1" and five for "WINGS"; the line break adds none.
    EXPECT_EQ(layout.glyphs().size(), 7u);
    EXPECT_EQ(layout.lines().size(), 2u);
    EXPECT_NEAR(layout.size().y, 2.f, 0.05f);
    EXPECT_NEAR(two.z - two.x, one.z - one.x, 0.02f);  // the widest line
    EXPECT_LT(two.y, one.y - 0.9f);                    // the second line hangs below the first
    Extent("a b", A::UpperLeft);
    EXPECT_EQ(layout.glyphs().size(), 2u);
    // No font file: nothing to draw, and no crash.
    ec::Font missing;
    missing.file.relative = "fonts/none.ttf";
    text->font = &missing;
    // The returned extent means nothing without glyphs, so only the layout is checked.
    Extent("WINGS", A::MiddleCenter);
    EXPECT_TRUE(layout.glyphs().empty());
}

class ParticleTest : public ::testing::Test {
protected:
    // The object is switched off while the component is added, so playOnAwake can be cleared
    // before the system wakes. Otherwise it could start by itself and spoil the particle counts.
    ec::ParticleSystem* Make(const char* name, ec::Transform* parent = nullptr) {
        auto* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(parent, false);
        go->SetActive(false);
        auto* ps = go->AddComponent<ec::ParticleSystem>();
        ps->playOnAwake = false;
        go->SetActive(true);
        return ps;
    }
    // Steps whole frames at 60 per second. Adding 0.5 rounds to the nearest count, so 1.6 s gives
    // 96 frames even if the product falls just below 96.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine.Frame(1.f / 60.f);
    }
    ec::Engine engine;
};

TEST_F(ParticleTest, BurstsRatesAndLifetimes) {
    auto* ps = Make("Fx");
    ps->burstCount = 12;
    ps->rateOverTime = 30.f;
    // The lifetime and duration outlast the first stretch of the test, so no particle expires and
    // no second cycle adds a burst while counting.
    ps->startLifetime = 10.f;
    ps->duration = 100.f;
    ps->Play();
    // The burst comes out inside Play, before any frame has run.
    EXPECT_EQ(ps->particleCount(), 12);
    Run(1.f);
    // The burst of 12 plus 30 from one second at the steady rate; one either way allows for a
    // fraction of a particle still pending.
    EXPECT_NEAR(ps->particleCount(), 42, 1);
    // A plain Stop ends emission but keeps living particles, and the system counts as playing
    // until the last one is gone.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Run(1.f);
    EXPECT_NEAR(ps->particleCount(), 42, 1);
    Run(11.f);  // every particle outlives at most 1.2 x startLifetime
    // The last particles were emitted just before Stop, and 12 s have passed since, which is 1.2
    // times the lifetime of 10 s.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, OneCycleEffectsEndAndLoopingOnesBurstEachCycle) {
    auto* once = Make("Once");
    once->looping = false;
    once->duration = 0.5f;
    once->rateOverTime = 0.f;
    once->burstCount = 5;
    once->startLifetime = 0.2f;
    auto* loop = Make("Loop");
    loop->duration = 0.5f;
    loop->rateOverTime = 0.f;
    loop->burstCount = 5;
    loop->startLifetime = 100.f;
    once->Play();
    loop->Play();
    // Ends 0.1 s after the burst due at 1.5 s, so small errors in summed frame time cannot drop it
    // from the count.
    Run(1.6f);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_EQ(loop->particleCount(), 20);  // at 0, 0.5, 1.0 and 1.5 s
}

TEST_F(ParticleTest, GravitySpaceAndTheCap) {
    auto* ps = Make("Fx");
    // With spread, radius and speed variation at zero, the particle starts at exactly 5 along y,
    // so its velocity can be predicted.
    ps->rateOverTime = 0.f;
    ps->spreadAngle = 0.f;
    ps->shapeRadius = 0.f;
    ps->speedVariation = 0.f;
    ps->startSpeed = 5.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 10.f;
    // Emit works without Play, and the particle is still simulated by the frames that follow.
    ps->Emit(1);
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    // Half a second of gravity takes 4.905 off the speed and leaves 0.095.
    EXPECT_NEAR(ps->particles()[0].velocity.y, 5.f - 9.81f * 0.5f, 0.05f);

    // Local space: particles ride along when the object moves; world space: they stay behind.
    ps->gravityModifier = 0.f;
    // Removes the old particle, so index 0 below is the one emitted next.
    ps->Clear();
    ps->simulationSpace = ec::SimulationSpace::Local;
    ps->Emit(1);
    auto* world = Make("World");
    world->rateOverTime = 0.f;
    world->spreadAngle = 0.f;
    world->shapeRadius = 0.f;
    world->startSpeed = 0.f;
    world->Emit(1);
    // No frame runs after the move, so any change in x comes from the space the particle is kept
    // in, not from its motion.
    ps->transform().SetPosition({10.f, 0.f, 0.f});
    world->transform().SetPosition({10.f, 0.f, 0.f});
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 10.f, 1e-4f);
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.f, 1e-4f);

    ps->maxParticles = 7;
    // The cap covers living particles too: one is already alive, so only six of the hundred are
    // added.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, PlayAndStopReachChildrenAndLeaveTheGameRandomAlone) {
    auto* parent = Make("Parent");
    auto* child = Make("Child", &parent->transform());
    parent->rateOverTime = child->rateOverTime = 60.f;
    ec::Random::InitState(7);
    // The second number that seed 7 gives, worked out before any particles exist.
    const uint32_t expected = [] {
        ec::Random::InitState(7);
        ec::Random::NextU32();
        return ec::Random::NextU32();
    }();
    // Seeds again and takes the first number, so the next draw equals expected only if the
    // particles took nothing from the shared generator in between.
    ec::Random::InitState(7);
    ec::Random::NextU32();
    parent->Play();
    EXPECT_TRUE(child->isEmitting());
    Run(0.5f);
    // About 30 particles are due after half a second at 60 per second; the limit leaves room.
    EXPECT_GT(child->particleCount(), 20);
    EXPECT_EQ(ec::Random::NextU32(), expected);
    // The first argument extends the stop to children and the second removes living particles, so
    // the child is empty at once.
    parent->Stop(true, true);
    EXPECT_FALSE(child->isEmitting());
    EXPECT_EQ(child->particleCount(), 0);
    // With false, only the parent starts.
    parent->Play(false);
    EXPECT_FALSE(child->isEmitting());
}

}  // namespace
