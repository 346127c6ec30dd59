// Scaling by screen shape: phones, tablets and tall screens each take their own factor.

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "game/util/AspectRatioScaler.h"

namespace {

struct ScalerCase {
    int width, height;
    float expected;  // NORMAL = 2, TABLETS = 3, TALL = 4
};
// GoogleTest finds this by argument-dependent lookup and names a failing case by its size instead
// of its raw bytes.
void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class AspectScalerTest : public ::testing::TestWithParam<ScalerCase> {
protected:
    void TearDown() override { ec::Screen::SetSize(width_, height_); }
    // Read when the fixture is constructed, before the test changes the global screen size, so
    // TearDown can put it back for later tests.
    int width_ = ec::Screen::width(), height_ = ec::Screen::height();
};

TEST_P(AspectScalerTest, TakesTheFactorOfTheScreenShapeOnceItStarts) {
    ec::Screen::SetSize(GetParam().width, GetParam().height);
    ec::Engine engine;
    auto* scaler = engine.world().CreateGameObject("Logo")->AddComponent<AspectRatioScaler>();
    // The three factors differ from each other and from the initial scale of 1, so the result
    // shows which shape was chosen.
    scaler->RATIO_NORMAL = 2.f;
    scaler->RATIO_TABLETS = 3.f;
    scaler->RATIO_TALL = 4.f;
    EXPECT_EQ(scaler->transform().localScale(), glm::vec3(1.f)) << "nothing before it starts";
    engine.Frame(1.f / 60);
    EXPECT_EQ(scaler->transform().localScale(), glm::vec3(GetParam().expected));
}

// Width over height is 0.5625 and 0.625 for normal, 0.75 and about 0.667 for tablets, and 0.45 and
// about 0.46 for tall.
INSTANTIATE_TEST_SUITE_P(Screens, AspectScalerTest,
                         ::testing::Values(ScalerCase{1080, 1920, 2.f}, ScalerCase{1000, 1600, 2.f},
                                           ScalerCase{1536, 2048, 3.f}, ScalerCase{640, 960, 3.f},
                                           ScalerCase{1080, 2400, 4.f},
                                           ScalerCase{1080, 2340, 4.f}));

}  // namespace
