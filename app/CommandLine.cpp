#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& cl) {
    CLI::App app{"Emberclutch: carry a swinging train of eggs, hatch a dragon, burn the scenery."};
    app.set_help_flag("-h,--help", "Show this help and exit");

    app.add_option("--size", cl.size, "Window size WxH (windowed player)")->default_val("540x960");
    app.add_option("--platform", cl.platform, "Platform the game believes it runs on")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    auto* save = app.add_option("--save", cl.savePath, "Save file to use instead of the default");
    auto* fresh = app.add_flag("--fresh", cl.fresh, "Use a fresh temporary save file");
    save->excludes(fresh);
    app.add_flag("--headless", cl.headless, "Run without a window at a fixed time step");
    app.add_flag("--autoplay", cl.autoplay, "Let the bot play through the input layer");
    app.add_option("--levels", cl.levels, "Stop after N completed levels")->check(CLI::PositiveNumber);
    app.add_option("--seconds", cl.seconds, "Stop after S seconds of game time")->check(CLI::PositiveNumber);
    app.add_option("--dt", cl.dt, "Fixed time step in seconds (headless)")
        ->check(CLI::Range(1e-4, 1.0))
        ->default_val(1.0 / 60.0);
    app.add_option("--seed", cl.seed, "Seed of the random generator");
    app.add_option("--input", cl.inputScript, "Scripted input file (JSON)");
    app.add_option("--record", cl.recordPath, "Write the input played to PATH (replay it with --input)");
    app.add_option("--trace", cl.tracePath, "Write the JSON Lines trace to PATH, or - for stdout");
    app.add_option("--screenshot-at", cl.screenshots, "Capture the frame at SECONDS into PATH (repeatable)")
        ->type_name("SECONDS:PATH");
    app.add_option("--scene", cl.scene, "Start from this scene instead of the boot scene");
    app.add_option("--log", cl.logPath, "Also write the log to PATH");
    app.add_flag("--verbose", cl.verbose, "Keep the log on even where the game would switch it off");

    auto* saveCmd = app.add_subcommand("save", "Inspect or change the save file: show | get KEY | set KEY int|float|text VALUE | wipe");
    saveCmd->add_option("args", cl.saveArgs, "Command and its arguments")->required();
    saveCmd->add_option("--save", cl.savePath, "Save file to use instead of the default");

    auto* content = app.add_subcommand("content", "Content tools");
    auto* check = content->add_subcommand("check", "Validate every content file; exit 2 on errors");
    check->add_option("DIR", cl.contentDir, "Content folder (default: the game's)");
    content->require_subcommand(1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "emberclutch: " << e.what() << "\n" << "Run 'emberclutch --help' for the options.\n";
        return 2;
    }
    if (*saveCmd) cl.mode = CommandLine::Mode::SaveTool;
    if (*check) cl.mode = CommandLine::Mode::ContentCheck;

    for (const auto& shot : cl.screenshots) {
        const auto colon = shot.find(':');
        bool ok = colon != std::string::npos && colon > 0 && colon + 1 < shot.size();
        if (ok) {
            try {
                ok = std::stod(shot.substr(0, colon)) >= 0.0;
            } catch (...) {
                ok = false;
            }
        }
        if (!ok) {
            std::cerr << "emberclutch: --screenshot-at expects SECONDS:PATH, got '" << shot << "'\n";
            return 2;
        }
    }
    const auto x = cl.size.find('x');
    if (x == std::string::npos || cl.size.find_first_not_of("0123456789x") != std::string::npos || x == 0 ||
        x + 1 >= cl.size.size()) {
        std::cerr << "emberclutch: --size expects WxH, like 540x960, got '" << cl.size << "'\n";
        return 2;
    }
    if (cl.autoplay && !cl.inputScript.empty()) {
        std::cerr << "emberclutch: --autoplay and --input both play the input; use one of them\n";
        return 2;
    }
    if (cl.mode == CommandLine::Mode::Play && cl.headless && !cl.seconds && !cl.levels) {
        std::cerr << "emberclutch: a headless run needs --seconds S or --levels N to know when to stop\n";
        return 2;
    }
    return std::nullopt;
}
