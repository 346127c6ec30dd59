// The logger's switch, its forced mode, listeners and the file sink.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using ::testing::ElementsAre;

// Collects the lines the logger hands out. The logger's state is static and shared by all tests,
// so the destructor puts back the switch and the forced mode and closes the file.
class LogTest : public ::testing::Test {
protected:
    LogTest() {
        listener = ec::Log::AddListener([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogTest() override {
        // The listener captured this, so it must be gone before the fixture is.
        ec::Log::RemoveListener(listener);
        ec::Log::SetForced(false);
        ec::Log::SetEnabled(true);
        ec::Log::CloseFile();
    }
    std::vector<std::string> lines;
    int listener = 0;
};

TEST_F(LogTest, SwitchForcedModeAndErrors) {
    // Write gets through when either forced or enabled is set; Error gets through in each step.
    // The last step repeats the second after a forced one, to show that forcing did not alter the
    // switch underneath.
    struct Step {
        bool forced, enabled;
        bool writeShown;
    };
    const Step steps[] = {
        {false, true, true},
        {false, false, false},
        {true, false, true},  // --verbose keeps the log on whatever the game says
        {false, false, false},
    };
    for (const Step& s : steps) {
        ec::Log::SetForced(s.forced);
        ec::Log::SetEnabled(s.enabled);
        lines.clear();
        ec::Log::Write("line");
        ec::Log::Error("error");
        EXPECT_EQ(ec::Log::IsEnabled(), s.writeShown);
        if (s.writeShown) {
            EXPECT_THAT(lines, ElementsAre("line", "error"));
        } else {
            EXPECT_THAT(lines, ElementsAre("error"));
        }
    }
    // Switching on while forced, then unforcing: stays on.
    ec::Log::SetForced(true);
    ec::Log::SetEnabled(true);
    ec::Log::SetForced(false);
    EXPECT_TRUE(ec::Log::IsEnabled());
}

TEST_F(LogTest, ListenersMayLeaveWhileCalledAndTheFileIsAppended) {
    int calls = 0;
    int self = 0;
    // Captures self by reference, because the id is known only after AddListener has returned.
    self = ec::Log::AddListener([&](std::string_view) {
        ++calls;
        ec::Log::RemoveListener(self);
    });
    ec::Log::Write("one");
    ec::Log::Write("two");
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(lines, ElementsAre("one", "two"));

    // The process id keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("ec_log_test_" + std::to_string(::getpid()) + ".txt");
    // OpenFile appends, so a leftover file would add its old lines to the text compared below.
    std::filesystem::remove(file);
    ASSERT_TRUE(ec::Log::OpenFile(file.string()));
    ec::Log::Write("first");
    ec::Log::CloseFile();
    ASSERT_TRUE(ec::Log::OpenFile(file.string()));
    ec::Log::Write("second");
    ec::Log::CloseFile();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n");
    std::filesystem::remove(file);

    lines.clear();
    EXPECT_FALSE(ec::Log::OpenFile("/nonexistent-dir/for/sure/log.txt"));
    // A failed open is itself logged, as one line that contains the path.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/nonexistent-dir/for/sure/log.txt"), std::string::npos);
}

// A listener that adds one, removes a later one and writes a line of its own while it is called:
// the added one hears from the next line on, the removed one no more, even in the same line.
TEST_F(LogTest, ListenersAddedOrRemovedWhileALineGoesOut) {
    std::vector<std::string> added, later;
    int addedId = 0, laterId = 0;
    bool first = true;
    const int changer = ec::Log::AddListener([&](std::string_view line) {
        // The nested Write below calls this listener again; without the guard it would recurse
        // without end.
        if (!first) return;
        first = false;
        addedId = ec::Log::AddListener([&](std::string_view l) { added.emplace_back(l); });
        ec::Log::RemoveListener(laterId);
        ec::Log::Write(std::string("nested in ") + std::string(line));
    });
    laterId = ec::Log::AddListener([&](std::string_view l) { later.emplace_back(l); });
    ec::Log::Write("one");
    ec::Log::Write("two");
    // The fixture's listener was added first, so it gets "one" before the changer writes the
    // nested line.
    EXPECT_THAT(lines, ElementsAre("one", "nested in one", "two"));
    // Added while "one" was going out, this listener misses that line but hears the nested one,
    // written after it joined.
    EXPECT_THAT(added, ElementsAre("nested in one", "two"));
    EXPECT_TRUE(later.empty());
    // Both listeners refer to locals of this test, so they have to leave before it returns.
    ec::Log::RemoveListener(changer);
    ec::Log::RemoveListener(addedId);
    ec::Log::Write("three");
    EXPECT_THAT(added, ElementsAre("nested in one", "two"));
}

}  // namespace
