#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace ectest {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the game executable with `args` (already shell-quoted where needed) through the shell,
// optionally with an environment prefix such as "env -u DISPLAY". The run gets a data folder of
// its own, so it never touches (or waits for) the real save.
inline ProgramResult RunEmberclutch(const std::string& args, const std::string& envPrefix = "") {
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path();
    const auto tag = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const auto outPath = dir / ("ec-out-" + tag);
    const auto errPath = dir / ("ec-err-" + tag);
    const auto dataDir = dir / ("ec-data-" + tag);
    const std::string cmd = "XDG_DATA_HOME='" + dataDir.string() + "' " + envPrefix + " '" EC_EMBERCLUTCH_EXE "' " +
                            args + " </dev/null >'" + outPath.string() + "' 2>'" + errPath.string() + "'";
    const int status = std::system(cmd.c_str());
    ProgramResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadWhole(outPath);
    r.err = ReadWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return r;
}

}  // namespace ectest
