// The input step: touch phases and mouse/key flags from scripted events, taps inside one frame,
// several fingers, script parsing and the record-and-replay round trip.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSession.h"
#include "engine/input/InputSystem.h"

namespace {

using ec::Input;
using ec::InputEvent;
using ec::TouchPhase;
// Every frame in these tests lasts this long, about 0.0167 s. Script times are chosen against it,
// so changing it moves events to other frames.
constexpr float kDt = 1.f / 60.f;

// Defaults describe the mouse, with id 0; tests about real fingers pass the touch source and an id
// of their own. Fields not set here keep the defaults of InputEvent.
InputEvent Pointer(InputEvent::Type type, float x, float y,
                   InputEvent::Source source = InputEvent::Source::Mouse, int id = 0) {
    InputEvent e;
    e.type = type;
    e.source = source;
    e.id = id;
    e.position = {x, y};
    return e;
}

InputEvent Key(InputEvent::Type type, ec::KeyCode key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

// Gives each test its own engine and a shortcut to that engine's input system. The pointer is
// borrowed: the engine owns the system, so it is not to be deleted here.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is static and would otherwise be whatever an earlier test left behind.
        // Scripts that name a screen are scaled to this size.
        ec::Screen::SetSize(540, 960);
        input = engine.GetSubsystem<ec::InputSystem>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(input, nullptr);
    }
    ec::Engine engine;
    ec::InputSystem* input = nullptr;
};

TEST_F(InputTest, ScriptedDragInPhoneModeGoesThroughEveryTouchPhase) {
    std::string error;
    ec::InputScript script;
    // The script names no screen, so its positions arrive unscaled: the move to 130, 210 is read
    // back as exactly that.
    ASSERT_TRUE(ec::InputScript::Parse(R"({"events": [
        {"time": 0.05, "type": "down", "x": 100, "y": 200},
        {"time": 0.07, "type": "move", "x": 130, "y": 210},
        {"time": 0.12, "type": "up", "x": 130, "y": 210}]})",
                                       script, error))
        << error;
    ec::ScriptedInput scripted(script);
    input->SetBackend(&scripted);
    input->SetTouchEmulation(true);

    struct Expect {
        // When this is 0 the phase in the same row is filler and is not compared.
        int touches;
        TouchPhase phase;
        bool held, down, up;
    };
    // Frames at 1/60 s: the down lands on frame 3 (0.05 s), the move on frame 5, the up on frame 8.
    const std::vector<Expect> frames = {
        {0, TouchPhase::Began, false, false, false},
        {0, TouchPhase::Began, false, false, false},
        {1, TouchPhase::Began, true, true, false},
        {1, TouchPhase::Stationary, true, false, false},
        {1, TouchPhase::Moved, true, false, false},
        {1, TouchPhase::Stationary, true, false, false},
        {1, TouchPhase::Stationary, true, false, false},
        {1, TouchPhase::Ended, false, false, true},
        {0, TouchPhase::Began, false, false, false},
    };
    // Frame f + 1 ends at (f + 1) / 60 s, and an event shows in the first frame whose end reaches
    // its time. The move at 0.07 s misses frame 4 (0.067 s) and shows in frame 5 (0.083 s); the up
    // at 0.12 s shows in frame 8 (0.133 s).
    for (size_t f = 0; f < frames.size(); ++f) {
        engine.Frame(kDt);
        const Expect& x = frames[f];
        // Fatal on purpose: GetTouch(0) below relies on the count being right.
        ASSERT_EQ(Input::touchCount(), x.touches) << "frame " << f + 1;
        if (x.touches) {
            EXPECT_EQ(Input::GetTouch(0).phase, x.phase) << "frame " << f + 1;
        }
        EXPECT_EQ(Input::GetMouseButton(0), x.held) << "frame " << f + 1;
        EXPECT_EQ(Input::GetMouseButtonDown(0), x.down) << "frame " << f + 1;
        EXPECT_EQ(Input::GetMouseButtonUp(0), x.up) << "frame " << f + 1;
        // The fifth frame is the one with the move: from 100, 200 to 130, 210 is a delta of 30,
        // 10.
        if (f == 4) {
            EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30.f, 10.f));
            EXPECT_EQ(Input::mousePosition(), glm::vec3(130.f, 210.f, 0.f));
        }
    }
    EXPECT_TRUE(scripted.finished());
}

TEST_F(InputTest, DesktopMouseReportsNoTouches) {
    // Push feeds an event straight to the system, with no backend set. It waits there until the
    // next Frame.
    input->Push(Pointer(InputEvent::Type::PointerDown, 10.f, 20.f));
    engine.Frame(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::touchSupported());
}

// A source that hands over what it is given, at the input step that polls it.
struct QueuedSource final : ec::InputBackend {
    std::vector<InputEvent> next;
    int polls = 0;
    // Appends, so events already in the list stay, and then empties its own queue so that nothing
    // is handed over twice.
    void Poll(std::vector<InputEvent>& out) override {
        ++polls;
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
};

TEST_F(InputTest, AnExtraSourceActsInTheSameFrameBesideTheDevice) {
    QueuedSource device, bot;
    input->SetBackend(&device);
    input->SetExtraSource(&bot);
    // Turns the bot's mouse press into a touch as well, which the checks below read.
    input->SetTouchEmulation(true);
    device.next = {Key(InputEvent::Type::KeyDown, ec::KeyCode::Space)};
    bot.next = {Pointer(InputEvent::Type::PointerDown, 100.f, 200.f)};
    engine.Frame(kDt);
    EXPECT_TRUE(Input::GetKeyDown(ec::KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.f, 200.f));

    input->SetExtraSource(nullptr);
    // Queued after the bot was detached, so this release must never arrive. That is why the button
    // is still held after the next frame.
    bot.next = {Pointer(InputEvent::Type::PointerUp, 100.f, 200.f)};
    engine.Frame(kDt);
    EXPECT_EQ(bot.polls, 1) << "a removed source is not polled";
    EXPECT_EQ(device.polls, 2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The device is a local of this test and is gone before the fixture's engine, so the system
    // must not keep pointing at it.
    input->SetBackend(nullptr);
}

// A tap inside one frame: a mouse button or key shows both edges in that frame; a touch (and, in
// phone mode, the mouse that is finger 0) shows Began, then Ended on the next frame. Either way
// nothing is lost, and whatever follows a release in the same frame waits for the next one.
TEST(InputTapTest, ATapInsideOneFrameIsNeverLost) {
    using T = InputEvent::Type;
    using S = InputEvent::Source;
    struct Frame {
        bool held, down, up;
    };
    struct Case {
        const char* name;
        bool phone;
        std::vector<InputEvent> events;  // all pushed before the first frame
        // Called after each frame to pick out the state this case is about, either the mouse
        // button or the space key.
        std::function<Frame()> read;
        std::vector<Frame> frames;
    };
    const auto mouse = [] {
        return Frame{Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                     Input::GetMouseButtonUp(0)};
    };
    const auto space = [] {
        return Frame{Input::GetKey(ec::KeyCode::Space), Input::GetKeyDown(ec::KeyCode::Space),
                     Input::GetKeyUp(ec::KeyCode::Space)};
    };
    // In the row with two taps the four events split after the first release: frame one shows the
    // first pair of edges, frame two the second pair, frame three nothing. The last row leaves
    // phone mode off, so its two-frame rhythm comes from the touch source and not from emulation.
    const Case cases[] = {
        {"desktop mouse: both edges in one frame",
         false,
         {Pointer(T::PointerDown, 50.f, 60.f), Pointer(T::PointerUp, 55.f, 60.f)},
         mouse,
         {{false, true, true}, {false, false, false}}},
        {"key: both edges in one frame",
         false,
         {Key(T::KeyDown, ec::KeyCode::Space), Key(T::KeyUp, ec::KeyCode::Space)},
         space,
         {{false, true, true}, {false, false, false}}},
        {"desktop mouse: a second press after the release waits a frame",
         false,
         {Pointer(T::PointerDown, 50.f, 60.f), Pointer(T::PointerUp, 50.f, 60.f),
          Pointer(T::PointerDown, 50.f, 60.f), Pointer(T::PointerUp, 50.f, 60.f)},
         mouse,
         {{false, true, true}, {false, true, true}, {false, false, false}}},
        {"phone: the finger and its mouse take two frames",
         true,
         {Pointer(T::PointerDown, 50.f, 60.f), Pointer(T::PointerUp, 55.f, 60.f)},
         mouse,
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"real finger mirrored on the mouse takes two frames",
         false,
         {Pointer(T::PointerDown, 50.f, 60.f, S::Touch, 4),
          Pointer(T::PointerUp, 55.f, 60.f, S::Touch, 4)},
         mouse,
         {{true, true, false}, {false, false, true}, {false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts with no queued events and no button held over from the
        // case before.
        ec::Engine fresh;
        ec::InputSystem* in = fresh.GetSubsystem<ec::InputSystem>();
        in->SetTouchEmulation(c.phone);
        // Everything is queued before a frame has run, so the spreading over frames is entirely
        // the input system's doing.
        for (const InputEvent& e : c.events) in->Push(e);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            fresh.Frame(kDt);
            const Frame seen = c.read(), want = c.frames[i];
            EXPECT_EQ(seen.held, want.held) << "frame " << i;
            EXPECT_EQ(seen.down, want.down) << "frame " << i;
            EXPECT_EQ(seen.up, want.up) << "frame " << i;
        }
    }
}

// A key held from an earlier frame, released, pressed and released again inside one frame: the
// release shows now, the second tap (both its edges) on the next frame. In phone mode touch 0
// keeps its phases across the two frames of a tap.
TEST_F(InputTest, WhatFollowsAReleaseWaitsForTheNextFrame) {
    using T = InputEvent::Type;
    input->Push(Key(T::KeyDown, ec::KeyCode::Space));
    engine.Frame(kDt);
    // The key is down from the frame before, so the first of these ends that press. The other two
    // form a tap of their own, which must not merge with it.
    for (T t : {T::KeyUp, T::KeyDown, T::KeyUp}) input->Push(Key(t, ec::KeyCode::Space));
    engine.Frame(kDt);
    EXPECT_TRUE(Input::GetKeyUp(ec::KeyCode::Space));
    // False although a press is already queued behind the release; seeing it now would mean the
    // press was not held back.
    EXPECT_FALSE(Input::GetKeyDown(ec::KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(ec::KeyCode::Space));
    engine.Frame(kDt);
    EXPECT_TRUE(Input::GetKeyDown(ec::KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(ec::KeyCode::Space));
    // Not held, even though both edges show: the tap began and ended within the frame.
    EXPECT_FALSE(Input::GetKey(ec::KeyCode::Space));

    // The same input system goes on in phone mode, where a tap needs two frames instead of one.
    input->SetTouchEmulation(true);
    input->Push(Pointer(T::PointerDown, 50.f, 60.f));
    input->Push(Pointer(T::PointerUp, 55.f, 60.f));
    engine.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The position comes from the release event at x = 55, which waited a frame together with its
    // phase.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(55.f, 60.f, 0.f));
}

TEST_F(InputTest, FingersKeepTheirOrderAndOnlyTheFirstWorksTheMouse) {
    using S = InputEvent::Source;
    // Ids 3 and 5 differ from the positions 0 and 1, so a mix-up between a finger's id and its
    // place in the list would show.
    input->Push(Pointer(InputEvent::Type::PointerDown, 10.f, 10.f, S::Touch, 3));
    input->Push(Pointer(InputEvent::Type::PointerDown, 90.f, 90.f, S::Touch, 5));
    engine.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(10.f, 10.f, 0.f));

    input->Push(Pointer(InputEvent::Type::PointerMove, 95.f, 95.f, S::Touch, 5));
    // A cancelled finger also ends the mouse press it was driving; otherwise the button would stay
    // down with no finger to release it.
    input->Push(Pointer(InputEvent::Type::PointerCancel, 10.f, 10.f, S::Touch, 3));
    engine.Frame(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(),
              glm::vec3(10.f, 10.f, 0.f));  // finger 5 does not move the mouse

    // The cancelled touch was listed for one frame and is now gone, so finger 5 moves up to place
    // 0. Code that follows a finger must go by fingerId, not by index.
    engine.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // With multi-touch off, a second finger is ignored for as long as it stays down.
    Input::SetMultiTouchEnabled(false);
    // Finger 5 was down before multi-touch was turned off and remains listed; finger 6 is the one
    // that is ignored.
    input->Push(Pointer(InputEvent::Type::PointerDown, 40.f, 40.f, S::Touch, 6));
    engine.Frame(kDt);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, ARealFingerDoesNotTakeOverTheMouseFingerInPhoneMode) {
    using S = InputEvent::Source;
    input->SetTouchEmulation(true);
    // In phone mode this mouse press becomes the touch with fingerId 0.
    input->Push(Pointer(InputEvent::Type::PointerDown, 10.f, 10.f));
    engine.Frame(kDt);
    input->Push(Pointer(InputEvent::Type::PointerDown, 90.f, 90.f, S::Touch, 5));
    engine.Frame(kDt);
    input->Push(Pointer(InputEvent::Type::PointerUp, 90.f, 90.f, S::Touch, 5));
    engine.Frame(kDt);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the real finger must not release the mouse";
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // At least one, because the lifted finger may still be listed with its last phase; what
    // matters is that the mouse finger comes first and has not ended.
    ASSERT_GE(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_NE(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputScriptTest, BadScriptsNameTheProblem) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // In the second row both events lack coordinates, and the message has to name event 0, the
    // first one at fault. A screen width of 0 is refused too; recorded positions are scaled by the
    // screen's size, so it could not be divided by.
    const Case cases[] = {
        {R"({"events": [{"time": 1, "type": "tap", "x": 1, "y": 1}]})",
         "event 0 has an unknown type 'tap'"},
        {R"({"events": [{"time": 0, "type": "down"}, {"time": 1, "type": "down", "x": 1}]})",
         "event 0 needs numbers"},
        {R"({"events": [{"time": 1, "type": "keydown", "key": "Hyper"}]})", "unknown key 'Hyper'"},
        {R"({"events": [{"type": "up", "x": 1, "y": 1}]})", "needs a number \"time\""},
        {R"({"events": [{"time": -1, "type": "up", "x": 1, "y": 1}]})", "negative time"},
        {R"({"events": [{"time": 1, "type": "up", "x": 1, "y": 1, "source": "pen"}]})",
         "unknown source 'pen'"},
        {R"({"screen": [0, 960], "events": []})", "\"screen\" must be"},
        {R"({"evts": []})", "a list \"events\""},
        {"not json at all", "not valid JSON"},
    };
    for (const Case& c : cases) {
        ec::InputScript script;
        std::string error;
        EXPECT_FALSE(ec::InputScript::Parse(c.text, script, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

// The script was made for 270 x 480 and the fixture's screen is 540 x 960, twice as large each
// way, so 100, 50 arrives as 200, 100.
TEST_F(InputTest, ScriptsRecordedOnOneScreenReplayScaledOnAnother) {
    ec::InputScript script;
    std::string error;
    ASSERT_TRUE(ec::InputScript::Parse(
        R"({"screen": [270, 480], "events": [{"time": 0, "type": "down", "source": "touch", "id": 2, "x": 100, "y": 50}]})",
        script, error));
    ec::ScriptedInput scripted(script);
    input->SetBackend(&scripted);
    engine.Frame(kDt);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(200.f, 100.f));
}

// What a frame of input looks like, for comparing a session with its replay.
std::string Snapshot() {
    // The flags print as 1 or 0: a frame in which the mouse goes down at 270, 300 starts with
    // "1100 270.000000,300.000000". After that come the touches in list order, so a replay that
    // swaps two fingers does not match either.
    std::string s =
        std::to_string(Input::GetMouseButton(0)) + std::to_string(Input::GetMouseButtonDown(0)) +
        std::to_string(Input::GetMouseButtonUp(0)) +
        std::to_string(Input::GetKeyDown(ec::KeyCode::R)) + " " +
        std::to_string(Input::mousePosition().x) + "," + std::to_string(Input::mousePosition().y);
    for (const auto& t : Input::touches())
        s += " t" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase));
    return s;
}

// Plays a session by hand while recording it, loads the file once before the recorder is closed
// and once after, then replays it in a second engine and compares every frame with what the first
// one showed. Frame 5 is the delicate one: its new press comes after a release, so it takes effect
// a frame later, and the replay has to reproduce that delay.
TEST(InputRecordingTest, ARecordedSessionReplaysFrameForFrameEvenWhenCutOff) {
    ec::Screen::SetSize(540, 960);
    const auto path = (std::filesystem::temp_directory_path() / "ec_input_recording.json").string();
    using S = InputEvent::Source;
    using T = InputEvent::Type;
    // Frame number -> events a person made during it.
    const std::vector<std::pair<int, std::vector<InputEvent>>> session = {
        {2, {Pointer(T::PointerDown, 270.f, 300.f)}},
        {3, {Pointer(T::PointerMove, 280.f, 310.f), Pointer(T::PointerMove, 290.f, 320.f)}},
        {5,
         {Key(T::KeyDown, ec::KeyCode::R), Pointer(T::PointerUp, 290.f, 320.f),
          Pointer(T::PointerDown, 1.f, 2.f)}},
        {6, {Pointer(T::PointerDown, 400.f, 500.f, S::Touch, 1), Key(T::KeyUp, ec::KeyCode::R)}},
        {8, {Pointer(T::PointerUp, 400.f, 500.f, S::Touch, 1)}},
    };
    // One entry per frame of the live session; frame n is at index n - 1.
    std::vector<std::string> played;
    {
        ec::Engine engine;
        auto* input = engine.GetSubsystem<ec::InputSystem>();
        input->SetTouchEmulation(true);
        ec::InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(path, error)) << error;
        // Attached before the first frame, so no event of the session goes unrecorded.
        input->SetRecorder(&recorder);
        size_t next = 0;
        for (int frame = 1; frame <= 10; ++frame) {
            // The session list must be in rising frame order, because next only moves forward. The
            // increment happens once, when the inner loop takes its list, and not once per event.
            if (next < session.size() && session[next].first == frame)
                for (const auto& e : session[next++].second) input->Push(e);
            engine.Frame(kDt);
            played.push_back(Snapshot());
        }
        // No Close: the file must be replayable as a crashed session left it.
        input->SetRecorder(nullptr);
        ec::InputScript script;
        ASSERT_TRUE(ec::InputScript::Load(path, script, error)) << error;
        // 1 + 2 + 3 + 2 + 1 events were pushed. Both moves of frame 3 are kept, not merged into
        // one.
        EXPECT_EQ(script.events.size(), 9u);
        recorder.Close();
    }
    ec::InputScript script;
    std::string error;
    ASSERT_TRUE(ec::InputScript::Load(path, script, error)) << error;
    EXPECT_EQ(script.screen, glm::vec2(540.f, 960.f));
    // A new engine starts its clock from zero, as the recorded one did. Touch emulation has to
    // match the recording as well, or the replayed mouse would produce no touch.
    ec::Engine engine;
    auto* input = engine.GetSubsystem<ec::InputSystem>();
    input->SetTouchEmulation(true);
    ec::ScriptedInput scripted(script);
    input->SetBackend(&scripted);
    // The same number of frames with the same step as the live run; a different step would let
    // events fall into other frames.
    for (int frame = 1; frame <= 10; ++frame) {
        engine.Frame(kDt);
        EXPECT_EQ(Snapshot(), played[static_cast<size_t>(frame - 1)]) << "frame " << frame;
    }
    std::remove(path.c_str());
}

TEST_F(InputTest, ASessionReplaysItsScriptAndLetsGoWhenItEnds) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto script = (dir / "ec_input_session.json").string();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before a session opens it.
    std::ofstream(script) << R"({"events": [{"time": 0, "type": "keydown", "key": "Escape"}]})";
    std::string error;
    {
        // Both ways to fail are tried on one session: a script that does not exist, then a
        // recording path whose folder does not exist. The message has to contain the path in each
        // case.
        ec::InputSession bad;
        EXPECT_FALSE(
            bad.Start(*input, nullptr, (dir / "no-such-script.json").string(), "", false, error));
        EXPECT_NE(error.find("no-such-script.json"), std::string::npos);
        EXPECT_FALSE(bad.Start(*input, nullptr, "", "/nonexistent-dir/rec.json", false, error));
        EXPECT_NE(error.find("/nonexistent-dir/rec.json"), std::string::npos);
    }
    {
        ec::InputSession session;
        // The empty string means no recording, and true turns on touch emulation, which is checked
        // two lines down.
        ASSERT_TRUE(session.Start(*input, nullptr, script, "", true, error)) << error;
        EXPECT_TRUE(session.replaying());
        EXPECT_TRUE(input->touchEmulation());
        engine.Frame(kDt);
        EXPECT_TRUE(Input::GetKeyDown(ec::KeyCode::Escape));
    }
    // The session went out of scope at the brace above, and its end must detach the backend it had
    // set; otherwise the next frame would poll an object that no longer exists.
    EXPECT_EQ(input->backend(), nullptr);
    std::remove(script.c_str());
}

}  // namespace
