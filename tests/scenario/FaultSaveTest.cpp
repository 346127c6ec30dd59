// The game's save removed or replaced while a bot session plays on it: the session ends normally
// and the save at its path holds every level and the last balance the game wrote.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 12;
// Has to stay below kLevels, with room to spare: the fault must strike after some levels were
// saved and while others are still to be played.
constexpr int kFaultAfterLevel = 3;

// The log line is the fixed part of a message that must turn up exactly once in the game's error
// output.
struct SaveFault {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* logLine;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of SaveFault.
// Failures then show the name of the case.
void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.name;
}

// Reads the trace from the start on each call, while the game may still be writing it. A missing
// file counts as 0, and searching for text instead of parsing copes with a half-written last line.
// The match depends on the trace having no space after the colon.
int LevelsTraced(const fs::path& trace) {
    std::ifstream in(trace);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"level\"") != std::string::npos) ++n;
    return n;
}

class SaveFaultDuringPlay : public ::testing::TestWithParam<SaveFault> {};

// The game is forked here because the test must act while it plays; the later reads of the save
// can simply run to their end.
TEST_P(SaveFaultDuringPlay, TheSaveEndsUpWithEveryLevelAndTheLastBalance) {
    const SaveFault& fault = GetParam();
    ectest::TempFolder dir;
    const fs::path save = dir.path() / "S.db", trace = dir.path() / "trace.jsonl",
                   err = dir.path() / "stderr.txt";
    const std::string levels = std::to_string(kLevels);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        // Returns only when the program could not be started.
        execl(EC_EMBERCLUTCH_EXE, EC_EMBERCLUTCH_EXE, "--headless", "--autoplay", "--seed", "3",
              "--save", save.c_str(), "--levels", levels.c_str(), "--trace", trace.c_str(),
              static_cast<char*>(nullptr));
        // Ends the child without running the exit handlers or flushing the buffers it inherited
        // from the test process. The loop below then sees the child as ended.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Wait for the level, then pull the save away from under the game.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    bool ended = false;
    while (LevelsTraced(trace) < kFaultAfterLevel && std::chrono::steady_clock::now() < giveUp) {
        // With WNOHANG the call gives 0 while the game runs and its pid once it has ended. That
        // also reaps it, so an ended run must not reach the second waitpid.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A game that is still running after the time limit must not outlive the test, which fails two
    // lines further on.
    if (!ended && LevelsTraced(trace) < kFaultAfterLevel) kill(pid, SIGKILL);
    ASSERT_FALSE(ended) << "the run ended before the fault";
    ASSERT_GE(LevelsTraced(trace), kFaultAfterLevel) << "no level in two minutes";
    // With the present numbers, 3 to 11 finished levels let the test go on.
    ASSERT_LT(LevelsTraced(trace), kLevels) << "the fault came too late to matter";
    fault.apply(save);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string log = ectest::ReadWhole(err);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    size_t lines = 0;
    for (size_t at = log.find(fault.logLine); at != std::string::npos;
         at = log.find(fault.logLine, at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;

    // The last matching record wins. The start value of -1 stands for a trace without any balance.
    long long lastBalance = -1;
    std::istringstream in(ectest::ReadWhole(trace));
    for (std::string line; std::getline(in, line);) {
        const auto rec = nlohmann::json::parse(line);
        if (rec["kind"] == "store" && rec["key"] == "currency_main")
            lastBalance = rec["value"].get<long long>();
    }
    // A separate process reads the file at the save's path, so this checks what is on disk there
    // and not what the game held in memory.
    const auto level =
        ectest::RunEmberclutch("save get level_total --save '" + save.string() + "'");
    const auto balance =
        ectest::RunEmberclutch("save get currency_main --save '" + save.string() + "'");
    EXPECT_EQ(level.out, levels + "\n") << level.err;
    EXPECT_EQ(balance.out, std::to_string(lastBalance) + "\n") << balance.err;
}

// The same bytes on every run: 1, 14, 27 and so on, wrapping at 256, so the twentieth step gives
// 261 - 256 = 5.
void Garbage(const fs::path& p) {
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < 5000; ++i) out.put(static_cast<char>(i * 13 + 1));
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheBotPlays, SaveFaultDuringPlay,
    ::testing::Values(SaveFault{"Removed",
                                [](const fs::path& p) {
                                    fs::remove(p);
                                    // SQLite's write-ahead log can hold committed changes that the
                                    // main file lacks, so it goes too. Removing a file that does
                                    // not exist is no error here.
                                    fs::remove(p.string() + "-wal");
                                },
                                "was removed while the game ran; wrote the game's "},
                      SaveFault{"ReplacedWithGarbage",
                                [](const fs::path& p) {
                                    // Removing first makes Garbage create a new file at the path.
                                    // Opening the old one for writing would truncate it in place,
                                    // which is a different fault from a replacement.
                                    fs::remove(p);
                                    Garbage(p);
                                },
                                "was replaced while the game ran; moved the new file aside as "}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
