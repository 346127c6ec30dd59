#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the command line can say, parsed and checked.
struct CommandLine {
    enum class Mode { Play, SaveTool, ContentCheck, Sim };
    Mode mode = Mode::Play;

    std::string size = "540x960";
    int width = 540, height = 960;  // --size, checked
    std::string platform;
    std::string savePath;
    bool fresh = false;
    bool headless = false;
    bool autoplay = false;
    std::optional<int> levels;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;  // --dt on the command line (the windowed player then steps by it)
    std::optional<uint64_t> seed;
    std::string inputScript;
    std::string recordPath;
    std::string tracePath;
    std::vector<std::string> screenshots;  // SECONDS:PATH
    std::string scene;
    std::string logPath;
    bool verbose = false;
    bool startupTimes = false;
    std::string frameTimesPath;

    std::vector<std::string> saveArgs;  // after "save"
    std::string contentDir;             // after "content check"
    std::string reportPath;             // sim --report
};

// Parses argv. On failure or --help, prints what it must and returns the exit code to use.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);
