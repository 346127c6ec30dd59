// The windowed game on a machine with no sound device and no game controller, stopped for two
// seconds in the middle of play (a stall such as a dragged window or a laptop lid): it says once
// that sound and vibration are off, plays on silently and ends its run normally.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(FaultDevicesTest, NoSoundDeviceNoControllerAndATwoSecondStall) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    ectest::TempFolder dir;
    const auto trace = dir.path() / "trace.jsonl";
    // The shell stops the game 2.5 s after its start for two seconds, then lets it run on to five
    // seconds of game time. Sound drivers that do not exist stand for a machine without a device;
    // the CI machines have no game controller.
    const std::string game = std::string("'") + EC_EMBERCLUTCH_EXE +
                             "' --fresh --autoplay --seed 3 --size 270x480 --seconds 5 --verbose "
                             "--trace '" +
                             trace.string() + "'";
    const std::string script = game +
                               " & pid=\\$!; sleep 2.5; kill -STOP \\$pid || exit 9; sleep 2; kill "
                               "-CONT \\$pid || exit 9; wait \\$pid";
    const auto errPath = dir.path() / "stderr.txt";
    const std::string cmd =
        "XDG_DATA_HOME='" + (dir.path() / "data").string() +
        "' ALSOFT_DRIVERS=no-such-driver SDL_AUDIODRIVER=no-such-driver LIBGL_ALWAYS_SOFTWARE=1 "
        "ASAN_OPTIONS=detect_leaks=0 '" EC_SOURCE_DIR "/tools/with-xvfb' -s 640x800x24 sh -c \"" +
        script + "\" </dev/null >/dev/null 2>'" + errPath.string() + "'";
    const auto began = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    struct {
        int exitCode;
        std::string err;
    } r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ectest::ReadWhole(errPath)};
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(r.err, "Sound is off: "), 1u) << r.err;
    EXPECT_EQ(Count(r.err, "Vibration is off: no game controller"), 1u) << r.err;

    // It played on after the stall: the bot started the run and the game reached its end time.
    bool started = false;
    double last = 0;
    std::istringstream in(ectest::ReadWhole(trace));
    for (std::string line; std::getline(in, line);) {
        const auto rec = nlohmann::json::parse(line);
        if (rec["kind"] == "event" && rec["name"] == "OnRunStarted") started = true;
        last = rec["time"].get<double>();
    }
    EXPECT_TRUE(started);
    // The stall is one short step, not two seconds of game time at once: five seconds of game
    // time still take five seconds of running on top of the two stopped (a single 2 s step would
    // end the run about two seconds sooner; a slow machine only makes it later).
    EXPECT_GE(elapsed, 6.8);
    EXPECT_GT(last, 1.5);
}

}  // namespace
