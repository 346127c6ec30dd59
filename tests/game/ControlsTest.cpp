// The per-frame press flags, pointer position and pick queries of Controls, driven only through
// the input layer on the desktop (mouse) and phone (touch) paths.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "game/runner/Controls.h"
#include "game/util/ScreenUtils.h"
#include "support/LogCapture.h"
#include "support/PrintCases.h"

namespace {

using ec::InputEvent;

// The result becomes the suffix of a test name, so each string has to be alphanumeric and differ
// from the others used in the same suite. The switch has no default, which lets the compiler warn
// about an enumerator without a case.
std::string PlatformName(ec::RuntimePlatform p) {
    switch (p) {
        case ec::RuntimePlatform::LinuxPlayer:
            return "Linux";
        case ec::RuntimePlatform::WindowsPlayer:
            return "Windows";
        case ec::RuntimePlatform::OSXPlayer:
            return "Mac";
        case ec::RuntimePlatform::Android:
            return "Android";
        case ec::RuntimePlatform::IPhonePlayer:
            return "iOS";
        case ec::RuntimePlatform::WebGLPlayer:
            return "WebGL";
    }
    return "Unknown";
}

// An engine with a Controls object on the platform a test asks for; phone platforms let the mouse
// drive touch 0, as `--platform android|ios` does.
class ControlsFixture : public ::testing::Test {
protected:
    // The screen size is process-wide and is set before the first frame; the pixel arithmetic of
    // the pick tests depends on 540 x 960.
    ControlsFixture() {
        ec::Screen::SetSize(540, 960);
        input = engine.GetSubsystem<ec::InputSystem>();
        controls = engine.world().CreateGameObject("Controls")->AddComponent<Controls>();
    }
    // The platform is static state, so it is reset here or the next test would start on the one
    // chosen last.
    ~ControlsFixture() override { ec::Application::Reset(); }

    // The platform goes first because isMobilePlatform answers for the one currently set. Call
    // this before pushing events, since it decides whether mouse events also act as touch 0.
    void UsePlatform(ec::RuntimePlatform platform) {
        ec::Application::SetPlatform(platform);
        input->SetTouchEmulation(ec::Application::isMobilePlatform());
    }
    // This only hands the event to the input system; the tests look at its effect after the next
    // Step. Several events may be pushed for one frame. With the default mouse source the same
    // test body works on both paths, because on a phone platform the mouse stands in for touch 0.
    void Pointer(InputEvent::Type type, glm::vec2 at,
                 InputEvent::Source source = InputEvent::Source::Mouse, int id = 0) {
        InputEvent e;
        e.type = type;
        e.source = source;
        e.id = id;
        e.position = at;
        input->Push(e);
    }
    void Step() { engine.Frame(1.f / 60.f); }

    // The engine owns both the input system and, through its world, the Controls component, so the
    // two raw pointers below are valid just as long as it lives.
    ec::Engine engine;
    ec::InputSystem* input = nullptr;
    Controls* controls = nullptr;
};

// Rows fill this by position: {true, true, false} is a press frame, {false, true, false} a held
// one and {false, false, true} a release.
struct Flags {
    bool down, dragging, up;
};

// Uses EXPECT and not ASSERT, so a wrong frame reports all of its flags together; where tells
// which step it was.
void ExpectFlags(const Controls& c, Flags f, const std::string& where) {
    EXPECT_EQ(c.TouchDown, f.down) << where;
    EXPECT_EQ(c.IsDragging, f.dragging) << where;
    EXPECT_EQ(c.TouchUp, f.up) << where;
}

class ControlsPlatformTest : public ControlsFixture,
                             public ::testing::WithParamInterface<ec::RuntimePlatform> {
protected:
    // SetUp runs after the fixture's constructor, so Controls already exists when the platform is
    // chosen, but no frame has run yet.
    void SetUp() override { UsePlatform(GetParam()); }
};

TEST_P(ControlsPlatformTest, PressDragReleaseRaisesEachFlagOnItsFrames) {
    struct Row {
        InputEvent::Type type;
        glm::vec2 at;
        Flags expect;
    };
    // Dragging is already true on the press frame and already false on the release frame, so it
    // overlaps with TouchDown but not with TouchUp. The release position can still be read on its
    // own frame.
    const std::vector<Row> steps = {
        {InputEvent::Type::PointerDown, {100, 200}, {true, true, false}},
        {InputEvent::Type::PointerMove, {150, 220}, {false, true, false}},
        {InputEvent::Type::PointerMove, {180, 230}, {false, true, false}},
        {InputEvent::Type::PointerUp, {180, 230}, {false, false, true}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Pointer(steps[i].type, steps[i].at);
        Step();
        ExpectFlags(*controls, steps[i].expect, "step " + std::to_string(i));
        EXPECT_EQ(controls->TouchPosition(), steps[i].at) << "step " << i;
    }
    // A frame without events shows that TouchUp lasts for one frame and does not linger until the
    // next press.
    Step();
    ExpectFlags(*controls, {false, false, false}, "after release");
}

// Both events are pushed before a single Step, as with a tap shorter than a frame. Neither may get
// lost, though the two paths spread them over frames differently.
TEST_P(ControlsPlatformTest, PressAndReleaseInOneFrameStillShowBothEdges) {
    Pointer(InputEvent::Type::PointerDown, {50, 60});
    Pointer(InputEvent::Type::PointerUp, {50, 60});
    Step();
    if (!ec::Application::isMobilePlatform()) {
        // The mouse shows both edges in the frame, and the press is over.
        ExpectFlags(*controls, {true, false, true}, "tap frame");
        Step();
        ExpectFlags(*controls, {false, false, false}, "after the tap");
        return;
    }
    // A touch has one phase per frame: it begins now and ends on the next frame.
    ExpectFlags(*controls, {true, true, false}, "press frame");
    Step();
    ExpectFlags(*controls, {false, false, true}, "release frame");
}

// Locking freezes the flags and does not clear them. The lock falls right after the press frame,
// so even TouchDown, normally true for one frame, stays true for as long as the lock holds.
TEST_P(ControlsPlatformTest, WhileLockedEveryFlagKeepsItsValue) {
    Pointer(InputEvent::Type::PointerDown, {10, 10});
    Step();
    controls->InputLocked = true;
    // Pushed after the lock is set, so the release edge falls into the first locked frame and is
    // over by the time of the unlock.
    Pointer(InputEvent::Type::PointerUp, {10, 10});
    for (int i = 0; i < 3; ++i) {
        Step();
        ExpectFlags(*controls, {true, true, false}, "locked frame " + std::to_string(i));
    }
    // Unlocking resets nothing by itself; the next frame works the flags out again. TouchDown
    // drops on both paths, but on a desktop the drag goes on because the release edge that would
    // have ended it has passed.
    controls->InputLocked = false;
    Step();
    // The release went by while locked: a phone sees no finger left, a desktop sees no new edge.
    ExpectFlags(*controls, {false, !ec::Application::isMobilePlatform(), false}, "unlocked");
}

INSTANTIATE_TEST_SUITE_P(Platforms, ControlsPlatformTest,
                         ::testing::Values(ec::RuntimePlatform::LinuxPlayer,
                                           ec::RuntimePlatform::WindowsPlayer,
                                           ec::RuntimePlatform::Android,
                                           ec::RuntimePlatform::IPhonePlayer),
                         [](const auto& param) { return PlatformName(param.param); });

// Finger 0 comes from the emulated mouse and finger 1 from a real touch event, so the two sources
// must be able to coexist in one frame.
TEST_F(ControlsFixture, OnAPhoneOnlyTheFirstFingerCounts) {
    UsePlatform(ec::RuntimePlatform::Android);
    Pointer(InputEvent::Type::PointerDown, {100, 100});
    Step();
    // The second frame lets TouchDown fall back, leaving the held state that finger 1 must not
    // disturb: a new TouchDown or TouchUp here would come from the wrong finger.
    Step();
    ExpectFlags(*controls, {false, true, false}, "first finger held");

    Pointer(InputEvent::Type::PointerDown, {300, 300}, InputEvent::Source::Touch, 1);
    Step();
    ExpectFlags(*controls, {false, true, false}, "second finger down");
    EXPECT_TRUE(controls->Multitouch());
    EXPECT_EQ(controls->TouchPosition(), glm::vec2(100, 100));

    Pointer(InputEvent::Type::PointerUp, {300, 300}, InputEvent::Source::Touch, 1);
    Step();
    ExpectFlags(*controls, {false, true, false}, "second finger up");

    Pointer(InputEvent::Type::PointerUp, {100, 100});
    Step();
    ExpectFlags(*controls, {false, false, true}, "first finger up");
    // The ended touch still counts on its release frame, where it raises TouchUp, so the checks
    // for no touches wait one frame more.
    Step();
    EXPECT_FALSE(controls->Multitouch());
    EXPECT_EQ(controls->TouchPosition(), glm::vec2(0, 0)) << "no touch reads as the origin";
}

// A cancel frame leaves the drag on, and the drag ends a frame later because the touch is gone.
// TouchUp is not raised at either point, so code that finishes a gesture on TouchUp alone does not
// hear of a cancel.
TEST_F(ControlsFixture, ACancelledTouchEndsTheDragWithoutARelease) {
    UsePlatform(ec::RuntimePlatform::Android);
    Pointer(InputEvent::Type::PointerDown, {100, 100}, InputEvent::Source::Touch, 0);
    Step();
    Pointer(InputEvent::Type::PointerCancel, {100, 100}, InputEvent::Source::Touch, 0);
    Step();
    ExpectFlags(*controls, {false, true, false}, "cancel frame");
    Step();
    ExpectFlags(*controls, {false, false, false}, "no touch left");
}

// The web player is a phone where the browser reports a touch screen (finger 0 drives the flags)
// and a desktop otherwise (mouse button 0), so no platform the game runs on is left without input.
TEST_F(ControlsFixture, TheWebPlayerPlaysAsAPhoneOnATouchScreenAndAsADesktopOtherwise) {
    for (const bool touchScreen : {false, true}) {
        const std::string where = touchScreen ? "touch screen: " : "no touch screen: ";
        // Set before UsePlatform, which asks isMobilePlatform once and passes the answer on to the
        // touch emulation.
        ec::Application::SetWebTouchScreen(touchScreen);
        UsePlatform(ec::RuntimePlatform::WebGLPlayer);
        const auto source = touchScreen ? InputEvent::Source::Touch : InputEvent::Source::Mouse;
        Pointer(InputEvent::Type::PointerDown, {100, 100}, source);
        Step();
        ExpectFlags(*controls, {true, true, false}, where + "press");
        Pointer(InputEvent::Type::PointerMove, {140, 120}, source);
        Step();
        ExpectFlags(*controls, {false, true, false}, where + "drag");
        EXPECT_EQ(controls->TouchPosition(), glm::vec2(140, 120)) << where;
        Pointer(InputEvent::Type::PointerUp, {140, 120}, source);
        Step();
        ExpectFlags(*controls, {false, false, true}, where + "release");
        // An idle frame clears TouchUp, so the second pass starts from rest on the same Controls
        // object.
        Step();
    }
}

// An orthographic camera 10 units behind the origin, ten units of half-height: on the 540 × 960
// screen the centre pixel is world (0, 0) and 48 pixels make one world unit.
class ControlsPickTest : public ControlsFixture {
protected:
    // The camera looks along +z from z = -10. The visible area is 20 units high and 540 / 48 =
    // 11.25 wide, so targets must keep x within 5.625 and y within 10 of the centre to be
    // reachable by a pointer. The platform is left to each test, which calls UsePlatform first.
    void SetUp() override {
        ec::GameObject* cam = engine.world().CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<ec::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10.f;
        engine.world().CreateGameObject("Screen")->AddComponent<ScreenUtils>();
    }

    // The position is set before the collider is added, so the collider is at its final place from
    // the start.
    template <class C>
    C* Make(const char* name, glm::vec3 at) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetPosition(at);
        return go->AddComponent<C>();
    }

    // The inverse of what the camera does for a pick: world (2, 3) is pixel (270 + 96, 480 + 144)
    // = (366, 624), and (-2, -3) is (174, 336). It holds only for the camera and screen size set
    // up above.
    static glm::vec2 PixelOf(glm::vec2 world) {
        return {270.f + 48.f * world.x, 480.f + 48.f * world.y};
    }
};

TEST_F(ControlsPickTest, TwoDimensionalPickOnlyWhilePressed) {
    UsePlatform(ec::RuntimePlatform::LinuxPlayer);
    auto* button = Make<ec::BoxCollider2D>("Button", {2, 3, 0});
    auto* other = Make<ec::BoxCollider2D>("Other", {-2, -3, 0});
    Pointer(InputEvent::Type::PointerMove, PixelOf({2, 3}));
    Step();
    EXPECT_FALSE(controls->IsObjectClicked(button->gameObject(), true)) << "hovering is no press";

    Pointer(InputEvent::Type::PointerDown, PixelOf({2, 3}));
    Step();
    // The query also writes touching, so that field describes the latest call: true after asking
    // for the button, false after asking for the other object in the same frame.
    EXPECT_TRUE(controls->IsObjectClicked(button->gameObject(), true));
    EXPECT_TRUE(controls->touching);
    EXPECT_FALSE(controls->IsObjectClicked(other->gameObject(), false));
    EXPECT_FALSE(controls->touching);

    Step();
    EXPECT_TRUE(controls->IsObjectClicked(button->gameObject())) << "while dragging";
    // The release happens on the button itself, so the refusal afterwards comes from the missing
    // press and not from the position.
    Pointer(InputEvent::Type::PointerUp, PixelOf({2, 3}));
    Step();
    EXPECT_FALSE(controls->IsObjectClicked(button->gameObject()))
        << "the release frame is no press";
}

TEST_F(ControlsPickTest, TwoDimensionalPickTriesEveryFingerAndSkipsEmptyOnes) {
    UsePlatform(ec::RuntimePlatform::Android);
    auto* button = Make<ec::BoxCollider2D>("Button", {2, 3, 0});
    // Finger 0 over nothing, finger 1 over nothing, finger 2 on the button.
    Pointer(InputEvent::Type::PointerDown, PixelOf({-4, -8}), InputEvent::Source::Touch, 0);
    Pointer(InputEvent::Type::PointerDown, PixelOf({4, -8}), InputEvent::Source::Touch, 1);
    Pointer(InputEvent::Type::PointerDown, PixelOf({2, 3}), InputEvent::Source::Touch, 2);
    Step();
    EXPECT_TRUE(controls->IsObjectClicked(button->gameObject()));
    // The two results differ on purpose: the return value covers every finger, while touching
    // follows the first finger only. Here finger 2 makes the query true and finger 0 leaves
    // touching false.
    EXPECT_FALSE(controls->touching) << "the first finger is not on it";
    // touchPos is left at the world point of the finger that hit: finger 2 at pixel (366, 624)
    // maps back to (2, 3).
    EXPECT_NEAR(controls->touchPos.x, 2.f, 1e-4f);
    EXPECT_NEAR(controls->touchPos.y, 3.f, 1e-4f);

    Pointer(InputEvent::Type::PointerUp, PixelOf({2, 3}), InputEvent::Source::Touch, 2);
    Step();
    // The second frame takes finger 2 out of the touches. Fingers 0 and 1 are still down, so the
    // query fails with touches present and not for want of any.
    Step();
    EXPECT_FALSE(controls->IsObjectClicked(button->gameObject()));
}

// Depth counts from the camera at z = -10: the crate's centre at z = 20 is 30 units away and the
// far crate's at z = 95 is 105 away, so only the first is within reach.
TEST_F(ControlsPickTest, ThreeDimensionalPickReachesAHundredUnits) {
    UsePlatform(ec::RuntimePlatform::Android);
    auto* crate = Make<ec::BoxCollider>("Crate", {2, 3, 20});
    auto* far = Make<ec::BoxCollider>("FarCrate", {-2, -3, 95});
    // Capturing starts before the first pick because Raycast3D logs the name of the object it
    // hits, which is checked below.
    ectest::LogCapture log;

    Pointer(InputEvent::Type::PointerMove, PixelOf({2, 3}));
    Step();
    EXPECT_EQ(controls->Raycast3D(), nullptr) << "not pressed";
    EXPECT_FALSE(controls->IsAny3DObjectClicked());

    Pointer(InputEvent::Type::PointerDown, PixelOf({2, 3}));
    Step();
    EXPECT_EQ(controls->Raycast3D(), &crate->gameObject());
    EXPECT_TRUE(log.Has("Crate"));
    EXPECT_TRUE(controls->Is3DObjectClicked(crate->gameObject()));
    EXPECT_FALSE(controls->Is3DObjectClicked(far->gameObject()));

    // The pointer slides onto the far crate while still held down, so the empty result is due to
    // distance and not to a missing press.
    Pointer(InputEvent::Type::PointerMove, PixelOf({-2, -3}));
    Step();
    EXPECT_EQ(controls->Raycast3D(), nullptr) << "the far crate is more than a hundred units out";
    EXPECT_FALSE(controls->IsAny3DObjectClicked());

    // The release goes back over the near crate. Unlike the two-dimensional pick, which refuses
    // the release frame, this one still answers on it and stops one frame later.
    Pointer(InputEvent::Type::PointerUp, PixelOf({2, 3}));
    Step();
    EXPECT_TRUE(controls->Is3DObjectClicked(crate->gameObject()))
        << "the release frame still picks";
    Step();
    EXPECT_FALSE(controls->IsAny3DObjectClicked());
}

// Swipes: one press-drag-release per row, on one Controls, so a diagonal keeps the row before.
class ControlsSwipeTest : public ControlsPlatformTest {
protected:
    // Takes five frames: press, a move to the midpoint, a move to the end, release, and an idle
    // one that clears the release before another Drag. From (100, 100) to (400, 100) the midpoint
    // is (250, 100). With equal ends the moves go nowhere, which makes it a tap.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Pointer(InputEvent::Type::PointerDown, from);
        Step();
        Pointer(InputEvent::Type::PointerMove, (from + to) * 0.5f);
        Step();
        Pointer(InputEvent::Type::PointerMove, to);
        Step();
        Pointer(InputEvent::Type::PointerUp, to);
        Step();
        Step();
    }
    // Holds copies, so a record that Controls later changes through its reference does not alter
    // the swipes collected before.
    std::vector<Swipe> seen;
};

TEST_P(ControlsSwipeTest, ClassifiesByNearestAxisAndKeepsTheLastForDiagonals) {
    controls->onSwipe.Add([this](Swipe& s) { seen.push_back(s); });
    // The centre of the screen, so an offset of 200 px stays on it in every direction.
    const glm::vec2 o{270, 480};
    // direction is what controls->swipe must report after the row, also for a row with swiped
    // false, where no listener is called.
    struct Row {
        const char* what;
        glm::vec2 to;
        bool swiped;
        SwipeDirection direction;
    };
    // Offsets of 200 px at the given angle from +x: cos/sin of 25° are 0.906/0.423, of 35°
    // 0.819/0.574, of 45° 0.707.
    const std::vector<Row> rows = {
        {"first diagonal", o + glm::vec2(141.4f, 141.4f), true, SwipeDirection::LEFT},
        {"up", o + glm::vec2(0, 200), true, SwipeDirection::UP},
        {"diagonal down-right", o + glm::vec2(141.4f, -141.4f), true, SwipeDirection::UP},
        {"25 degrees is right", o + glm::vec2(181.3f, 84.5f), true, SwipeDirection::RIGHT},
        {"35 degrees is diagonal", o + glm::vec2(-163.8f, 114.7f), true, SwipeDirection::RIGHT},
        {"tap", o, false, SwipeDirection::RIGHT},
        {"down, short", o + glm::vec2(-5, -40), true, SwipeDirection::DOWN},
        {"left", o + glm::vec2(-200, 10), true, SwipeDirection::LEFT},
    };
    // The order of the rows matters, as a diagonal repeats the direction before it. The first one
    // reports LEFT, the value of a fresh record; the one after "up" reports UP; the one at 35
    // degrees points left but keeps RIGHT from the row at 25 degrees. A diagonal still calls the
    // listener; only the tap does not. The short row shows that about 40 px are enough for a
    // swipe.
    for (const Row& row : rows) {
        const size_t before = seen.size();
        Drag(o, row.to);
        ASSERT_EQ(seen.size(), before + (row.swiped ? 1 : 0)) << row.what;
        EXPECT_EQ(controls->swipe.Direction(), row.direction) << row.what;
        // After a tap the last entry of seen belongs to an earlier row, so it must not be compared
        // with this one.
        if (!row.swiped) continue;
        EXPECT_EQ(seen.back().start, o) << row.what;
        EXPECT_EQ(seen.back().end, row.to) << row.what;
        EXPECT_EQ(seen.back().Direction(), row.direction) << row.what;
        // A swipe leaves tmp at unit length whatever the distance dragged, about 200 px or 40 px
        // alike.
        EXPECT_NEAR(glm::length(controls->tmp), 1.f, 1e-5f) << row.what;
    }
}

TEST_P(ControlsSwipeTest, WithoutListenersNothingIsRecorded) {
    // No drag in this test passes through (-7, -7), so finding it unchanged proves that the press
    // was not recorded, and not that it happened to match.
    controls->firstPressPos = {-7, -7};
    Drag({100, 100}, {400, 100});
    EXPECT_EQ(controls->firstPressPos, glm::vec2(-7, -7));
    EXPECT_EQ(controls->secondPressPos, glm::vec2(0, 0));

    controls->onSwipe.Add([this](Swipe& s) { seen.push_back(s); });
    Drag({100, 100}, {400, 100});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(controls->firstPressPos, glm::vec2(100, 100));
    EXPECT_EQ(seen[0].Direction(), SwipeDirection::RIGHT);

    // The drag that follows goes straight up, so a swipe still being recognised would change the
    // direction to UP; it stays at RIGHT from the drag before.
    controls->ClearOnSwipeListeners();
    Drag({100, 100}, {100, 400});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(controls->swipe.Direction(), SwipeDirection::RIGHT);
}

TEST_P(ControlsSwipeTest, NoSwipeIsRecognisedWhileLocked) {
    controls->onSwipe.Add([this](Swipe& s) { seen.push_back(s); });
    Pointer(InputEvent::Type::PointerDown, {100, 100});
    Step();
    controls->InputLocked = true;
    // This is 300 px to the right of the press and would count as a RIGHT swipe without the lock.
    // The press itself was made unlocked, so it is the locked release that keeps the swipe from
    // being reported.
    Pointer(InputEvent::Type::PointerUp, {400, 100});
    Step();
    Step();
    EXPECT_TRUE(seen.empty());
}

// One desktop and one phone platform cover both input paths. Deriving from ControlsPlatformTest
// does not bring its tests along, so this suite needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Platforms, ControlsSwipeTest,
                         ::testing::Values(ec::RuntimePlatform::OSXPlayer,
                                           ec::RuntimePlatform::Android),
                         [](const auto& param) { return PlatformName(param.param); });

// The first diagonal in the swipe table relies on this starting direction. The numbers are pinned
// so that reordering the enumerators fails here.
TEST(SwipeTest, FreshRecordPointsLeftAndEnumValuesAreStable) {
    EXPECT_EQ(Swipe{}.Direction(), SwipeDirection::LEFT);
    EXPECT_EQ(static_cast<int>(SwipeDirection::LEFT), 0);
    EXPECT_EQ(static_cast<int>(SwipeDirection::UP), 1);
    EXPECT_EQ(static_cast<int>(SwipeDirection::RIGHT), 2);
    EXPECT_EQ(static_cast<int>(SwipeDirection::DOWN), 3);
}

}  // namespace
