// Text layout from the shipped font and the particle simulation, both without a GL context.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/BakedFont.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace {

using ec::BakedFont;

TEST(FontTest, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<unsigned> codepoints;
    };
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x94\xA5", {0x1F525}},
        {"\xC3", {0xFFFD}},
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(ec::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

class FontLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = BakedFont::Default();
        ASSERT_NE(font, nullptr);
    }
    glm::vec2 Extent(const std::vector<BakedFont::GlyphQuad>& q, bool maxSide) {
        glm::vec2 r = maxSide ? glm::vec2(-1e9f) : glm::vec2(1e9f);
        for (const auto& g : q) r = maxSide ? glm::max(r, g.p1) : glm::min(r, g.p0);
        return r;
    }
    BakedFont* font = nullptr;
};

TEST_F(FontLayoutTest, AtlasHoldsTheGlyphs) {
    ASSERT_NE(font->atlas(), nullptr);
    const auto& px = font->atlas()->pixels();
    size_t inked = 0;
    for (size_t i = 3; i < px.size(); i += 4) inked += px[i] > 128;
    EXPECT_GT(inked, 20000u);  // ~190 glyphs at 64 px
    EXPECT_GT(font->ascent(), 0.6f);
    EXPECT_LT(font->ascent(), 1.f);
}

TEST_F(FontLayoutTest, LayoutScalesAlignsAndBreaksLines) {
    std::vector<BakedFont::GlyphQuad> q;
    const glm::vec2 one = font->Layout("WINGS", 1.f, BakedFont::Align::Left, q);
    EXPECT_EQ(q.size(), 5u);
    EXPECT_GT(one.x, 2.5f);
    EXPECT_FLOAT_EQ(one.y, 1.f);
    EXPECT_GE(Extent(q, false).x, -0.1f);
    // Twice the size, twice the width.
    EXPECT_NEAR(font->Measure("WINGS", 2.f).x, one.x * 2.f, 1e-3f);

    q.clear();
    font->Layout("WINGS", 1.f, BakedFont::Align::Center, q);
    EXPECT_NEAR(Extent(q, false).x, -Extent(q, true).x, 0.15f);
    q.clear();
    font->Layout("WINGS", 1.f, BakedFont::Align::Right, q);
    EXPECT_LE(Extent(q, true).x, 0.1f);

    q.clear();
    const glm::vec2 two = font->Layout("+1\nWINGS", 1.f, BakedFont::Align::Left, q);
    EXPECT_FLOAT_EQ(two.y, 2.f);
    EXPECT_NEAR(two.x, one.x, 1e-4f);  // the widest line
    EXPECT_EQ(q.size(), 7u);
    EXPECT_LT(Extent(q, false).y, -1.f);  // the second line sits below the first baseline

    // Spaces advance without a quad; characters outside the atlas show as '?'.
    q.clear();
    font->Layout("a b", 1.f, BakedFont::Align::Left, q);
    EXPECT_EQ(q.size(), 2u);
    EXPECT_NEAR(font->Measure("\xE6\xBC\xA2", 1.f).x, font->Measure("?", 1.f).x, 1e-5f);
}

class ParticleTest : public ::testing::Test {
protected:
    ec::ParticleSystem* Make(const char* name, ec::Transform* parent = nullptr) {
        auto* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(parent, false);
        go->SetActive(false);
        auto* ps = go->AddComponent<ec::ParticleSystem>();
        ps->playOnAwake = false;
        go->SetActive(true);
        return ps;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine.Frame(1.f / 60.f);
    }
    ec::Engine engine;
};

TEST_F(ParticleTest, BurstsRatesAndLifetimes) {
    auto* ps = Make("Fx");
    ps->burstCount = 12;
    ps->rateOverTime = 30.f;
    ps->startLifetime = 10.f;
    ps->duration = 100.f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
    Run(1.f);
    EXPECT_NEAR(ps->particleCount(), 42, 1);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    Run(1.f);
    EXPECT_NEAR(ps->particleCount(), 42, 1);
    Run(11.f);  // every particle outlives at most 1.2 x startLifetime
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
    Run(1.6f);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_EQ(loop->particleCount(), 20);  // at 0, 0.5, 1.0 and 1.5 s
}

TEST_F(ParticleTest, GravitySpaceAndTheCap) {
    auto* ps = Make("Fx");
    ps->rateOverTime = 0.f;
    ps->spreadAngle = 0.f;
    ps->shapeRadius = 0.f;
    ps->speedVariation = 0.f;
    ps->startSpeed = 5.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 10.f;
    ps->Emit(1);
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].velocity.y, 5.f - 9.81f * 0.5f, 0.05f);

    // Local space: particles ride along when the object moves; world space: they stay behind.
    ps->gravityModifier = 0.f;
    ps->Clear();
    ps->simulationSpace = ec::SimulationSpace::Local;
    ps->Emit(1);
    auto* world = Make("World");
    world->rateOverTime = 0.f;
    world->spreadAngle = 0.f;
    world->shapeRadius = 0.f;
    world->startSpeed = 0.f;
    world->Emit(1);
    ps->transform().SetPosition({10.f, 0.f, 0.f});
    world->transform().SetPosition({10.f, 0.f, 0.f});
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 10.f, 1e-4f);
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.f, 1e-4f);

    ps->maxParticles = 7;
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, PlayAndStopReachChildrenAndLeaveTheGameRandomAlone) {
    auto* parent = Make("Parent");
    auto* child = Make("Child", &parent->transform());
    parent->rateOverTime = child->rateOverTime = 60.f;
    ec::Random::InitState(7);
    const uint32_t expected = [] {
        ec::Random::InitState(7);
        ec::Random::NextU32();
        return ec::Random::NextU32();
    }();
    ec::Random::InitState(7);
    ec::Random::NextU32();
    parent->Play();
    EXPECT_TRUE(child->isEmitting());
    Run(0.5f);
    EXPECT_GT(child->particleCount(), 20);
    EXPECT_EQ(ec::Random::NextU32(), expected);
    parent->Stop(true, true);
    EXPECT_FALSE(child->isEmitting());
    EXPECT_EQ(child->particleCount(), 0);
    parent->Play(false);
    EXPECT_FALSE(child->isEmitting());
}

}  // namespace
