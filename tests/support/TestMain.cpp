#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests check log lines through listeners; keep stderr for failures only.
    ec::Log::SetStderr(false);
    return RUN_ALL_TESTS();
}
