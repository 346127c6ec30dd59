// A bot session killed with SIGKILL at random moments leaves a save that opens, passes SQLite's
// integrity check and holds the level and balance the game last wrote (tools/kill-test does the
// killing and the checking; its long run is fifty kills).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/RunProgram.h"

namespace {

TEST(KillTest, FiveKillsDuringPlayLeaveASoundSave) {
    const std::string cmd =
        std::string("'" EC_SOURCE_DIR "/tools/kill-test' --kills 5 --seed 3 --exe '") +
        EC_EMBERCLUTCH_EXE + "' 2>&1";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("kill 5/5 after"), std::string::npos) << out;
    EXPECT_NE(out.find("5 kills in"), std::string::npos) << out;
}

}  // namespace
