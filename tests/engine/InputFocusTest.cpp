// The window losing the focus while something is held: the release may happen where the window
// cannot see it, so the game must not be left with a finger or key down for ever.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "support/LogCapture.h"

namespace {

using ec::Input;
using ec::TouchPhase;

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

class InputFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ec::Screen::SetSize(540, 960);
        input = engine.GetSubsystem<ec::InputSystem>();
        ASSERT_NE(input, nullptr);
        sdl.SetSurface(540, 960, 540, 960);
        input->SetBackend(&sdl);
        ec::Log::SetStderr(false);
    }
    void TearDown() override { input->SetBackend(nullptr); }

    ec::Engine engine;
    ec::InputSystem* input = nullptr;
    ec::SdlInput sdl;
};

TEST_F(InputFocusTest, LosingTheFocusLetsGoOfWhatIsHeldOnce) {
    input->SetTouchEmulation(true);  // the mouse is finger 0, as the phone build plays
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 160));
    sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    engine.Frame(1.f / 60.f);
    ASSERT_TRUE(Input::GetMouseButton(0));
    ASSERT_TRUE(Input::GetKey(ec::KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);

    ectest::LogCapture log;
    sdl.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Frame(1.f / 60.f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(ec::KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.f, 800.f)) << "where it was last seen";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "The window lost the focus: let go of 1 pointer(s) and 1 key(s) held");

    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(ec::KeyCode::W));
    EXPECT_EQ(Input::touchCount(), 0);

    // The release that comes later (or never) changes nothing, and a new focus loss with nothing
    // held says nothing.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONUP, 100, 160));
    sdl.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
    sdl.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Frame(1.f / 60.f);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKeyUp(ec::KeyCode::W));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(InputFocusTest, RealFingersAreCancelledAndTheirIdsFreed) {
    input->SetTouchSupported(true);
    sdl.Handle(FingerEvent(SDL_FINGERDOWN, 41, 0.25f, 0.5f));
    sdl.Handle(FingerEvent(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
    sdl.Handle(FingerEvent(SDL_FINGERMOTION, 42, 0.5f, 0.25f));
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(Input::touchCount(), 2);
    sdl.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(270.f, 720.f));
    engine.Frame(1.f / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
    // A finger coming down after the focus is back starts again from the first id.
    sdl.Handle(FingerEvent(SDL_FINGERDOWN, 43, 0.5f, 0.5f));
    engine.Frame(1.f / 60.f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

}  // namespace
