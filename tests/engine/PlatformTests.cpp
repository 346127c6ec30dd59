// Platform services with their test backends: platform classes, application settings, analytics
// file and trace records, haptics, social start-up, browser addresses, the clock and handing
// freed memory back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Trace.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/Social.h"
#include "tests/support/LogCapture.h"

namespace {

using ec::Application;
using ec::RuntimePlatform;
namespace fs = std::filesystem;

// An unopenable file yields an empty vector, because the first getline already fails, so callers
// check the size before indexing. A line that isn't valid JSON, a blank one included, makes parse
// throw and fails the test.
std::vector<nlohmann::json> ReadJsonLines(const fs::path& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

class PlatformTest : public ::testing::Test {
protected:
    // Application is used through static calls, so a platform or touch flag set by one test would
    // carry into the next. gtest runs TearDown even when an ASSERT ended the test body early.
    void TearDown() override { Application::Reset(); }
};

TEST_F(PlatformTest, PlatformClassesAreTruthful) {
    // The web player is a phone or a desktop by the browser's touch screen; the flag changes
    // nothing on the other platforms.
    struct Case {
        RuntimePlatform platform;
        bool touchScreen;
        bool desktop, mobile, windows, mac, android, apple;
    };
    // The five flags after desktop and mobile are not exclusive classes: macOS and iOS both count
    // as apple, while a web player on a touch screen is mobile but neither android nor apple.
    const Case cases[] = {
        {RuntimePlatform::LinuxPlayer, false, true, false, false, false, false, false},
        {RuntimePlatform::LinuxPlayer, true, true, false, false, false, false, false},
        {RuntimePlatform::WindowsPlayer, false, true, false, true, false, false, false},
        {RuntimePlatform::OSXPlayer, false, true, false, false, true, false, true},
        {RuntimePlatform::Android, false, false, true, false, false, true, false},
        {RuntimePlatform::IPhonePlayer, true, false, true, false, false, false, true},
        {RuntimePlatform::WebGLPlayer, false, true, false, false, false, false, false},
        {RuntimePlatform::WebGLPlayer, true, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        Application::SetPlatform(c.platform);
        // Set on every row, since the flag stays from the row before: the iPhone row turns it on
        // and the first web row needs it off again to count as a desktop.
        Application::SetWebTouchScreen(c.touchScreen);
        // The label carries the enum's number and the touch flag, because some rows share a
        // platform and only the flag tells them apart in a failure message.
        const std::string i =
            std::to_string(static_cast<int>(c.platform)) + (c.touchScreen ? " touch" : "");
        EXPECT_EQ(Application::isDesktop(), c.desktop) << i;
        EXPECT_EQ(Application::isMobilePlatform(), c.mobile) << i;
        EXPECT_EQ(Application::isWindows(), c.windows) << i;
        EXPECT_EQ(Application::isMac(), c.mac) << i;
        EXPECT_EQ(Application::isAndroid(), c.android) << i;
        EXPECT_EQ(Application::isApple(), c.apple) << i;
    }
}

TEST_F(PlatformTest, CommandLinePlatformNames) {
    // Starts at a value that none of the names below should produce, so a parse that returns true
    // without writing its result is noticed.
    RuntimePlatform p = RuntimePlatform::WebGLPlayer;
    EXPECT_TRUE(Application::ParsePlatform("desktop", p));
    EXPECT_EQ(p, Application::hostPlatform());
    EXPECT_TRUE(Application::ParsePlatform("android", p));
    EXPECT_EQ(p, RuntimePlatform::Android);
    EXPECT_TRUE(Application::ParsePlatform("ios", p));
    EXPECT_EQ(p, RuntimePlatform::IPhonePlayer);
    // Names are matched with their case, and a failed parse must leave the output alone: p still
    // holds the iOS value after both refusals.
    EXPECT_FALSE(Application::ParsePlatform("Android", p));
    EXPECT_FALSE(Application::ParsePlatform("", p));
    EXPECT_EQ(p, RuntimePlatform::IPhonePlayer);
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(Application::hostPlatform(), RuntimePlatform::LinuxPlayer);
#endif
}

TEST_F(PlatformTest, ResolutionRequestsReachTheWindowAndQuitReachesTheEngine) {
    std::vector<std::pair<int, int>> asked;
    Application::SetResolutionHandler([&](int w, int h, bool) { asked.emplace_back(w, h); });
    Application::SetResolution(720, 1280, true);
    // A zero width rejects the whole request. The handler isn't called, and the values stored by
    // the 720 by 1280 request stay, including full screen, although this call passes false.
    Application::SetResolution(0, 100, false);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{720, 1280}}));
    EXPECT_EQ(Application::requestedWidth(), 720);
    EXPECT_TRUE(Application::fullScreen());

    // Quit takes no engine argument, so the engine must already exist here for the test to see its
    // flag go from false to true.
    ec::Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    Application::Quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(AnalyticsTest, FileBackendWritesOneJsonObjectPerLineAndTheTraceGetsEveryEvent) {
    const fs::path dir = fs::temp_directory_path() / "ec_analytics_test";
    // Leftovers of an interrupted run would upset the exact line counts below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    const fs::path trace = dir / "trace.jsonl";
    std::string error;
    ASSERT_TRUE(ec::Trace::Open(trace.string(), error)) << error;

    ec::FileAnalytics backend(file.string());
    ec::Analytics::SetBackend(&backend);
    // Installing a backend doesn't initialise it; only the explicit Initialize call does, and that
    // call writes the first line of the file.
    EXPECT_FALSE(ec::Analytics::isInitialized());
    ec::Analytics::Initialize();
    EXPECT_TRUE(ec::Analytics::isInitialized());
    ec::Analytics::AddProgressionEvent(ec::ProgressionStatus::Start, "world1", "stage1", "0");
    ec::Analytics::AddProgressionEvent(ec::ProgressionStatus::Complete, "world1", "", "12");
    // Detaching here splits the two outputs: the file ends with initialize, Start and Complete,
    // while the trace goes on to receive Fail.
    ec::Analytics::SetBackend(nullptr);
    // Without a backend the trace still hears about it.
    ec::Analytics::AddProgressionEvent(ec::ProgressionStatus::Fail, "world1");
    ec::Trace::Close();

    // The backend object is still alive at this point, so its lines have to reach the file without
    // waiting for its destructor.
    const auto lines = ReadJsonLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "initialize");
    EXPECT_EQ(lines[1]["event"], "progression");
    EXPECT_EQ(lines[1]["status"], "Start");
    EXPECT_EQ(lines[1]["progression"], nlohmann::json({"world1", "stage1", "0"}));
    EXPECT_EQ(lines[2]["status"], "Complete");
    // An empty middle part is left out rather than kept as an empty string, so "world1", "", "12"
    // becomes a two-element array and the score moves from third place to second.
    EXPECT_EQ(lines[2]["progression"], nlohmann::json({"world1", "12"}));
    const std::string utc = lines[1]["utc"];
    // The form is that of 2026-03-31T22:30:00Z: ten characters of date, a T, eight of time and the
    // Z make 20, which leaves no room for fractions of a second.
    EXPECT_EQ(utc.size(), 20u);
    EXPECT_EQ(utc.back(), 'Z');

    std::vector<nlohmann::json> records;
    for (const auto& r : ReadJsonLines(trace))
        if (r["kind"] == "analytics") records.push_back(r);
    // The three are Start, Complete and Fail. Initialize leaves no record of this kind in the
    // trace, though it does write a line to the file.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["status"], "Start");
    EXPECT_EQ(records[0]["progression"], nlohmann::json({"world1", "stage1", "0"}));
    EXPECT_TRUE(records[0].contains("frame"));
    EXPECT_EQ(records[2]["status"], "Fail");
    fs::remove_all(dir);
}

// The directory doesn't exist, so the file can't be created. Initialising and sending an event
// must still return normally, without an exception that would fail the test.
TEST(AnalyticsTest, AnUnwritableFileIsReportedNotFatal) {
    ec::FileAnalytics backend("/nonexistent-dir/analytics.jsonl");
    ec::Analytics::SetBackend(&backend);
    ec::Analytics::Initialize();
    ec::Analytics::AddProgressionEvent(ec::ProgressionStatus::Start, "world1");
    ec::Analytics::SetBackend(nullptr);
    EXPECT_FALSE(fs::exists("/nonexistent-dir/analytics.jsonl"));
}

TEST(HapticsTest, RequestsReachTheBackendClampedAndNothingHappensWithoutOne) {
    using Call = ec::RecordingHaptics::Call;
    ec::Haptics::PlayPreset(ec::HapticPreset::HeavyImpact);  // no backend: ignored
    ec::RecordingHaptics rec;
    ec::Haptics::SetBackend(&rec);
    ec::Haptics::PlayPreset(ec::HapticPreset::Success);
    // Both values are limited to the range 0 to 1, so the backend sees 1 and 0. The negative last
    // argument of the continuous request below likewise arrives as 0.
    ec::Haptics::PlayTransient(1.5f, -0.2f);
    ec::Haptics::PlayContinuous(0.4f, 0.6f, -1.f);
    ec::Haptics::Stop();
    // The recorder is a local object and the backend pointer is shared, so it is detached before
    // the test ends and the object goes away.
    ec::Haptics::SetBackend(nullptr);
    // Comparing the whole list also proves that the HeavyImpact asked for before a backend was set
    // is dropped, not held back and played later. Calls without a preset of their own carry
    // Selection in that field.
    EXPECT_EQ(rec.calls, (std::vector<Call>{
                             {Call::Kind::Preset, ec::HapticPreset::Success},
                             {Call::Kind::Transient, ec::HapticPreset::Selection, 1.f, 0.f},
                             {Call::Kind::Continuous, ec::HapticPreset::Selection, 0.4f, 0.6f, 0.f},
                             {Call::Kind::Stop}}));
}

TEST(HapticsTest, ControllerRumbleMatchesThePreset) {
    using G = ec::GamepadHaptics;
    // Only the order of the presets is fixed here, so their strengths can be retuned as long as
    // light stays below medium and medium below heavy.
    EXPECT_LT(G::PresetRumble(ec::HapticPreset::LightImpact).strength,
              G::PresetRumble(ec::HapticPreset::MediumImpact).strength);
    EXPECT_LT(G::PresetRumble(ec::HapticPreset::MediumImpact).strength,
              G::PresetRumble(ec::HapticPreset::HeavyImpact).strength);
    EXPECT_LT(G::PresetRumble(ec::HapticPreset::Selection).seconds,
              G::PresetRumble(ec::HapticPreset::Failure).seconds);
    // Raising the second argument shortens the rumble, while the first passes through as its
    // strength: 0.3 stays 0.3.
    EXPECT_GT(G::TransientRumble(1.f, 0.f).seconds, G::TransientRumble(1.f, 1.f).seconds);
    EXPECT_FLOAT_EQ(G::TransientRumble(0.3f, 0.5f).strength, 0.3f);
}

// A controller plugged in after start-up rumbles at the next request; pulling it out mid-game
// turns vibration off with one line, and a second controller is taken up in turn. SDL's virtual
// gamepads stand in for real ones.
TEST(HapticsTest, ControllersPluggedInAndOutWhileRunningAreFollowed) {
    // The test opens no window that could hold the focus, and SDL by default ignores controller
    // events without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    struct Motor {
        int rumbles = 0;
        Uint16 low = 0, high = 0;
    };
    auto attach = [](Motor& motor, const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        // SDL keeps this pointer and hands it back to the rumble callback, so the Motor has to
        // outlive its virtual device.
        desc.userdata = &motor;
        // SDL wants a plain C function pointer, so the lambda captures nothing and finds its motor
        // through the user pointer. Returning 0 tells SDL that the rumble succeeded.
        desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
            auto* m = static_cast<Motor*>(user);
            ++m->rumbles;
            m->low = low;
            m->high = high;
            return 0;
        };
        return SDL_JoystickAttachVirtualEx(&desc);
    };

    // Must come before the haptics object, whose constructor writes the line that the skip check
    // looks for.
    ectest::LogCapture log;
    ec::GamepadHaptics haptics;
    if (log.CountContaining("Vibration is off: no game controller") == 0)
        GTEST_SKIP() << "a real controller is connected or SDL could not start";
    haptics.PlayPreset(ec::HapticPreset::HeavyImpact);  // nothing to drive yet

    Motor first, second;
    const int firstIndex = attach(first, "First pad");
    ASSERT_GE(firstIndex, 0) << SDL_GetError();
    haptics.PlayPreset(ec::HapticPreset::HeavyImpact);
    EXPECT_TRUE(haptics.hasController());
    EXPECT_TRUE(log.Has("Vibration: game controller First pad"));
    ASSERT_EQ(first.rumbles, 1);
    const auto heavy = ec::GamepadHaptics::PresetRumble(ec::HapticPreset::HeavyImpact);
    // A strength from 0 to 1 is scaled to SDL's 16-bit range and truncated, so 0.5 would give
    // 32767. The count of exactly one above shows that the request made without a controller
    // wasn't replayed.
    EXPECT_EQ(first.low, static_cast<Uint16>(heavy.strength * 65535.f));

    // Attached while the first pad is still present, so a replacement is ready as soon as that one
    // is removed.
    const int secondIndex = attach(second, "Second pad");
    ASSERT_GE(secondIndex, 0) << SDL_GetError();
    ASSERT_EQ(SDL_JoystickDetachVirtual(firstIndex), 0) << SDL_GetError();
    // Lets SDL process the removal before the next request. That single request then has to notice
    // the loss, log it, open the second pad and rumble it.
    SDL_JoystickUpdate();
    haptics.PlayTransient(1.f, 1.f);
    EXPECT_EQ(log.CountContaining("Vibration is off: the game controller was removed"), 1);
    EXPECT_TRUE(log.Has("Vibration: game controller Second pad"));
    EXPECT_EQ(first.rumbles, 1);
    EXPECT_EQ(second.rumbles, 1);

    // Device indices close up after a removal, so the second pad, attached behind the first, is
    // now at index 0.
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
    SDL_JoystickUpdate();
    haptics.Stop();
    haptics.PlayPreset(ec::HapticPreset::Success);
    EXPECT_FALSE(haptics.hasController());
    // Two is the total for two removals. Stop and PlayPreset both run after the second one, yet
    // together they may add only one line.
    EXPECT_EQ(log.CountContaining("Vibration is off: the game controller was removed"), 2);
    EXPECT_EQ(second.rumbles, 1);
}

TEST(SocialTest, LocalBackendInitialisesAtOnce) {
    ec::LocalSocial local;
    ec::Social::SetBackend(&local);
    int completions = 0;
    EXPECT_FALSE(ec::Social::IsInitialized());
    // The completion callback runs inside Init itself, which is why the count is checked on the
    // very next line without stepping anything.
    ec::Social::Init([&] { ++completions; }, [](bool) {});
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(ec::Social::IsInitialized());
    ec::Social::ActivateApp();
    EXPECT_EQ(local.activations, 1);
    ec::Social::SetBackend(nullptr);
}

TEST(BrowserTest, OnlyWebAddressesAreOpened) {
    ec::RecordingBrowser rec;
    ec::Browser::SetBackend(&rec);
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"mailto:hello@example.com", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"https://", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://a.com/\nrm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ec::Browser::OpenURL(c.url), c.opened) << c.url;
    // Accepted addresses reach the backend unaltered and in order, the upper-case scheme included;
    // refused ones never get there.
    EXPECT_EQ(rec.urls,
              (std::vector<std::string>{"https://example.com/privacy", "HTTP://example.com",
                                        "mailto:hello@example.com"}));
    ec::Browser::SetBackend(nullptr);
}

TEST(ClockTest, LocalTimeFollowsTheOffsetAcrossMidnight) {
    using namespace std::chrono;
    ec::ManualClock manual;
    // 22:30 plus three hours is 01:30 on the next day, and as March has 31 days the month changes
    // as well. UtcNow must ignore the offset and stay on the 31st.
    manual.now = sys_days{year{2026} / 3 / 31} + hours{22} + minutes{30};
    manual.offset = hours{3};
    ec::Clock::SetBackend(&manual);
    const ec::CivilTime local = ec::Clock::LocalNow();
    EXPECT_EQ(local.year, 2026);
    EXPECT_EQ(local.month, 4);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 1);
    EXPECT_EQ(local.minute, 30);
    EXPECT_EQ(local.utcOffset, hours{3});
    EXPECT_EQ(ec::Clock::FormatUtc(ec::Clock::UtcNow()), "2026-03-31T22:30:00Z");
    manual.Advance(seconds{90});
    EXPECT_EQ(ec::Clock::FormatUtc(ec::Clock::UtcNow()), "2026-03-31T22:31:30Z");
    ec::Clock::SetBackend(nullptr);
}

TEST(ClockTest, SystemOffsetIsAskedPerInstant) {
    using namespace std::chrono;
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old is only tested
    // for null, which tells an unset variable from an empty one.
    const std::string saved = old ? old : "";
    // A zone with daylight saving, written as a POSIX rule so no zone database is needed.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // Makes the C library read TZ again; it is repeated after the restore so later tests get the
    // machine's own zone.
    tzset();
    ec::SystemClock clock;
    // POSIX counts hours west of Greenwich as positive, so EST5 means UTC-5. Daylight time runs
    // from the second Sunday in March to the first in November, which puts July at UTC-4.
    EXPECT_EQ(clock.UtcOffset(sys_days{year{2026} / 1 / 15}), hours{-5});
    EXPECT_EQ(clock.UtcOffset(sys_days{year{2026} / 7 / 15}), hours{-4});
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ProcessMemoryTest, FreedBlocksBetweenLiveOnesGoBackToTheSystem) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "only the system allocator hands pages back";
#else
    // Blocks under the allocator's own mapping threshold come from its heap, and a small block
    // kept after each one stops that heap from shrinking from its top when they are freed: the
    // pattern a level's teardown leaves between the driver's buffers.
    constexpr size_t kBlock = 64 * 1024;
    constexpr size_t kBlocks = 640;  // 40 MB
    std::vector<char*> blocks, kept;
    volatile char sink = 0;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        // Writing to the whole block makes its pages resident; malloc alone may only reserve
        // addresses, and there would be little to hand back. The volatile read that follows keeps
        // the compiler from dropping the work.
        std::memset(blocks.back(), static_cast<int>(i), kBlock);
        sink = sink + blocks.back()[i];
        kept.push_back(static_cast<char*>(std::malloc(64)));
    }
    for (char* b : blocks) std::free(b);
    // Taken after the frees, so it counts the memory the allocator still holds on to, and the
    // difference below belongs to ReleaseFreeMemory alone.
    const int64_t held = ec::ResidentBytes();
    ec::ReleaseFreeMemory();
    const int64_t released = held - ec::ResidentBytes();
    // Freed only after the second reading, as the small blocks must pin the heap until then, and
    // before the assertion, so a failure there leaks nothing.
    for (char* k : kept) std::free(k);
    ASSERT_GT(held, 0);
    // Half of 640 blocks of 64 KiB is 20 MiB. The margin allows for pages that can't be returned,
    // such as those shared with a kept block.
    EXPECT_GT(released, static_cast<int64_t>(kBlock * kBlocks / 2))
        << "resident " << held << " bytes before, " << released << " handed back";
#endif
}

}  // namespace
