// The page's raw events as the engine receives them: fingers, positions in drawable pixels with y
// from the bottom, mouse buttons and keys.

#include <vector>

#include <gtest/gtest.h>

#include "engine/input/HtmlInput.h"

using namespace ec;
using Phase = HtmlInput::TouchPhase;
using Type = InputEvent::Type;

namespace {

std::vector<InputEvent> Drain(HtmlInput& in) {
    std::vector<InputEvent> out;
    in.Poll(out);
    return out;
}

}  // namespace

TEST(HtmlInput, TouchesBecomeFingersAtTheDevicePixelRatio) {
    HtmlInput in;
    in.SetSurface(540.f, 960.f, 1080, 1920);  // a device pixel ratio of 2

    // Two fingers land (browser identifiers 7 and 3), then only the first moves: the browser
    // lists both, with the second unchanged.
    HtmlInput::TouchPoint down[] = {{7, 10.f, 20.f, true}, {3, 500.f, 900.f, true}};
    in.Touch(Phase::Start, down, 2);
    HtmlInput::TouchPoint move[] = {{7, 30.f, 40.f, true}, {3, 500.f, 900.f, false}};
    in.Touch(Phase::Move, move, 2);
    auto e = Drain(in);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, Type::PointerDown);
    EXPECT_EQ(e[0].source, InputEvent::Source::Touch);
    EXPECT_EQ(e[0].id, 0);
    EXPECT_EQ(e[0].position, glm::vec2(20.f, 1920.f - 40.f));
    EXPECT_EQ(e[1].id, 1);
    EXPECT_EQ(e[1].position, glm::vec2(1000.f, 1920.f - 1800.f));
    EXPECT_EQ(e[2].type, Type::PointerMove);
    EXPECT_EQ(e[2].id, 0);
    EXPECT_EQ(e[2].position, glm::vec2(60.f, 1920.f - 80.f));

    // The first finger lifts and a new one lands: it takes the free index 0; a cancelled touch
    // is reported as such and frees its index too.
    HtmlInput::TouchPoint up[] = {{7, 30.f, 40.f, true}};
    in.Touch(Phase::End, up, 1);
    HtmlInput::TouchPoint again[] = {{11, 1.f, 1.f, true}};
    in.Touch(Phase::Start, again, 1);
    HtmlInput::TouchPoint cancel[] = {{3, 500.f, 900.f, true}};
    in.Touch(Phase::Cancel, cancel, 1);
    e = Drain(in);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, Type::PointerUp);
    EXPECT_EQ(e[0].id, 0);
    EXPECT_EQ(e[1].type, Type::PointerDown);
    EXPECT_EQ(e[1].id, 0);
    EXPECT_EQ(e[2].type, Type::PointerCancel);
    EXPECT_EQ(e[2].id, 1);

    // Moves and ends of a touch that never began on the canvas are dropped.
    HtmlInput::TouchPoint stranger[] = {{99, 5.f, 5.f, true}};
    in.Touch(Phase::Move, stranger, 1);
    in.Touch(Phase::End, stranger, 1);
    EXPECT_TRUE(Drain(in).empty());
}

TEST(HtmlInput, MouseButtonsAreRenumberedAndPositionsScaled) {
    HtmlInput in;
    in.SetSurface(360.f, 640.f, 540, 960);  // a device pixel ratio of 1.5
    in.MouseButton(true, 0, 100.f, 100.f);
    in.MouseButton(true, 1, 0.f, 0.f);  // middle
    in.MouseButton(true, 2, 0.f, 0.f);  // right
    in.MouseButton(true, 3, 0.f, 0.f);  // back: not a button the engine knows
    in.MouseMove(360.f, 640.f);
    in.MouseButton(false, 0, 360.f, 640.f);
    const auto e = Drain(in);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].position, glm::vec2(150.f, 960.f - 150.f));
    EXPECT_EQ(e[0].source, InputEvent::Source::Mouse);
    EXPECT_EQ(e[1].id, 2);
    EXPECT_EQ(e[2].id, 1);
    EXPECT_EQ(e[3].type, Type::PointerMove);
    EXPECT_EQ(e[3].position, glm::vec2(540.f, 0.f));
    EXPECT_EQ(e[4].type, Type::PointerUp);
}

TEST(HtmlInput, KeyCodesOfTheBrowser) {
    struct Case {
        const char* code;
        KeyCode key;
    };
    const Case cases[] = {
        {"KeyA", KeyCode::A},
        {"KeyV", KeyCode::V},
        {"KeyZ", KeyCode::Z},
        {"Digit0", KeyCode::Alpha0},
        {"Digit9", KeyCode::Alpha9},
        {"F1", KeyCode::F1},
        {"F5", KeyCode::F5},
        {"F12", KeyCode::F12},
        {"F13", KeyCode::None},
        {"F", KeyCode::None},
        {"Enter", KeyCode::Return},
        {"Space", KeyCode::Space},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ShiftRight", KeyCode::RightShift},
        {"NumpadAdd", KeyCode::Plus},
        {"Equal", KeyCode::Equals},
        {"Keya", KeyCode::None},
        {"KeyAB", KeyCode::None},
        {"Quote", KeyCode::None},
        {"", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(HtmlInput::KeyFromCode(c.code), c.key) << c.code;

    // A held key's repeats are the game's (not the browser's) but add no press.
    HtmlInput in;
    EXPECT_TRUE(in.Key(true, "KeyV", false));
    EXPECT_TRUE(in.Key(true, "KeyV", true));
    EXPECT_TRUE(in.Key(false, "KeyV", false));
    EXPECT_FALSE(in.Key(true, "Quote", false));
    const auto e = Drain(in);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, Type::KeyDown);
    EXPECT_EQ(e[0].key, KeyCode::V);
    EXPECT_EQ(e[1].type, Type::KeyUp);
}
