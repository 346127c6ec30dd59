/*
 * Turns argv into a filled CommandLine, or into an exit code when the program should stop at once.
 * CLI11 declares the options and writes them straight into the struct, while validators built here
 * refuse bad numbers during the parse. The main command and its subcommands bind some of the same
 * fields, so later code reads one place whichever way an option was given. Rules that CLI11 is not
 * told about, such as splitting a size or comparing two options, are checked after the parse, and
 * the first failure ends the run with a message on stderr.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "engine/core/FloatText.h"

namespace {

// The ranges each number on the command line must lie in; stated in the error when it does not.
constexpr int kMaxSide = 16384;            // pixels, either side of --size
constexpr double kMaxSeconds = 1'000'000;  // --seconds: about eleven and a half days of game time
constexpr double kMinDt = 1e-4, kMaxDt = 1.0;
constexpr int kMaxLevels = 1'000'000;

// A whole decimal number of type T, digits only (no sign, no spaces), that fits in T.
template <class T>
bool ParseDigits(std::string_view text, T& out) {
    // from_chars would take a leading minus for a signed T, so "-5" has to be refused here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Overflow shows in the error code: "99999999999" does not fit an int and fails, although it
    // is all digits. The local ec hides the namespace of that name inside this function.
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// A finite number in (low, high] or [low, high]; CLI11's own ranges let NaN through.
CLI::Validator FiniteRange(double low, double high, bool lowIncluded, const std::string& unit) {
    std::ostringstream range;
    // At the default precision of 6, the limit 1000000 would print as 1e+06 in the help and in
    // errors.
    range.precision(10);
    range << (lowIncluded ? "[" : "(") << low << ", " << high << "]" << unit;
    const std::string described = range.str();
    // The lambda copies its captures because the validator is called during the parse, after this
    // function has returned. To CLI11 an empty string means accepted, and other text is the error.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            const bool number = ec::ParseDouble(text, v);
            // Every comparison with NaN is false, so only isfinite stops it. The last test handles
            // the open end: with a low of 0 and lowIncluded false, "0" fails and "0.001" passes.
            if (!number || !std::isfinite(v) || v > high || v < low || (!lowIncluded && v == low))
                return "expects a number in " + described + ", got '" + text + "'";
            return {};
        },
        "NUMBER in " + described);
}

}  // namespace

// An empty result means carry on with cl; 0 means help was printed and 2 means the command line
// was refused. With a code returned, cl may already be partly filled.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& cl) {
    CLI::App app{"Emberclutch: carry a swinging train of eggs, hatch a dragon, burn the scenery."};
    app.set_help_flag("-h,--help", "Show this help and exit");

    const CLI::Validator levelsCheck(
        [](std::string& text) -> std::string {
            int n = 0;
            if (ParseDigits(text, n) && n >= 1 && n <= kMaxLevels) return {};
            return "expects a whole number from 1 to " + std::to_string(kMaxLevels) + ", got '" +
                   text + "'";
        },
        "N in [1, " + std::to_string(kMaxLevels) + "]");
    // No range test is needed, since the type is the range: 18446744073709551616 overflows
    // uint64_t and is refused.
    const CLI::Validator seedCheck(
        [](std::string& text) -> std::string {
            uint64_t seed = 0;
            if (ParseDigits(text, seed)) return {};
            return "expects a whole number from 0 to " +
                   std::to_string(std::numeric_limits<uint64_t>::max()) + ", got '" + text + "'";
        },
        "N in [0, 2^64)");

    // default_val also writes the text into cl.size, so the split after the parse has something to
    // read when the option is absent.
    app.add_option("--size", cl.size, "Window size WxH (windowed player)")->default_val("540x960");
    app.add_option("--platform", cl.platform, "Platform the game believes it runs on")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    auto* save = app.add_option("--save", cl.savePath, "Save file to use instead of the default");
    auto* fresh = app.add_flag("--fresh", cl.fresh, "Use a fresh temporary save file");
    save->excludes(fresh);
    app.add_flag("--headless", cl.headless, "Run without a window at a fixed time step");
    app.add_flag("--autoplay", cl.autoplay, "Let the bot play through the input layer");
    app.add_option("--levels", cl.levels, "Stop after N completed levels")->check(levelsCheck);
    app.add_option("--seconds", cl.seconds, "Stop after S seconds of game time")
        ->check(FiniteRange(0.0, kMaxSeconds, false, " s"));
    auto* dt =
        app.add_option("--dt", cl.dt,
                       "Fixed time step in seconds (headless; in a window, every frame's step)")
            ->check(FiniteRange(kMinDt, kMaxDt, true, " s"))
            ->default_val(1.0 / 60.0);
    app.add_option("--seed", cl.seed, "Seed of the random generator")->check(seedCheck);
    app.add_option("--input", cl.inputScript, "Scripted input file (JSON)");
    app.add_option("--record", cl.recordPath,
                   "Write the input played to PATH (replay it with --input)");
    app.add_option("--trace", cl.tracePath, "Write the JSON Lines trace to PATH, or - for stdout");
    app.add_option("--screenshot-at", cl.screenshots,
                   "Capture the frame at SECONDS into PATH (repeatable)")
        ->type_name("SECONDS:PATH");
    app.add_option("--scene", cl.scene, "Start from this scene instead of the boot scene");
    app.add_option("--log", cl.logPath, "Also write the log to PATH");
    app.add_flag("--verbose", cl.verbose,
                 "Keep the log on even where the game would switch it off");
    app.add_flag(
        "--startup-times", cl.startupTimes,
        "Say how long the first frame and the usable start button took from process start");
    app.add_option("--frame-times", cl.frameTimesPath,
                   "Windowed: write each frame's wall time and the peak memory to PATH");

    auto* saveCmd = app.add_subcommand(
        "save",
        "Inspect or change the save file: show | get KEY | set KEY int|float|text VALUE | wipe");
    saveCmd->add_option("args", cl.saveArgs, "Command and its arguments")->required();
    // An option after a subcommand's name is matched against that subcommand, so it is declared
    // again here, on the same field.
    saveCmd->add_option("--save", cl.savePath, "Save file to use instead of the default");

    auto* content = app.add_subcommand("content", "Content tools");
    auto* check = content->add_subcommand("check", "Validate every content file; exit 2 on errors");
    check->add_option("DIR", cl.contentDir, "Content folder (default: the game's)");
    // A bare "content" is an error, as it has nothing to do without a tool named.
    content->require_subcommand(1);

    auto* sim = app.add_subcommand(
        "sim", "Play levels headless with the bot and report the balance of money and dragons");
    sim->add_option("--levels", cl.levels, "Levels to play (default 50)")->check(levelsCheck);
    sim->add_option("--seed", cl.seed, "Seed of the random generator")->check(seedCheck);
    sim->add_option("--report", cl.reportPath, "Write the figures as an SVG report to PATH");
    sim->add_option("--save", cl.savePath, "Play on this save file instead of a fresh one");
    sim->add_option("--trace", cl.tracePath, "Write the JSON Lines trace to PATH, or - for stdout");
    sim->add_option("--log", cl.logPath, "Write the game's log to PATH");
    sim->add_flag("--verbose", cl.verbose, "Show the game's log on the terminal too");

    // CallForHelp derives from ParseError, so its handler must come first; otherwise --help would
    // be reported as an error with code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "emberclutch: " << e.what() << "\n"
                  << "Run 'emberclutch --help' for the options.\n";
        return 2;
    }
    // A subcommand converts to true once it has been parsed. With none given, the mode stays as
    // the caller set it.
    if (*saveCmd) cl.mode = CommandLine::Mode::SaveTool;
    if (*check) cl.mode = CommandLine::Mode::ContentCheck;
    if (*sim) cl.mode = CommandLine::Mode::Sim;
    // cl.dt holds 1/60 even when the option is absent, so only the count tells a chosen step from
    // the default.
    cl.dtGiven = dt->count() > 0;

    // The split is at the first colon, so a path may hold more of them: "2.5:a:b.png" gives 2.5
    // seconds and "a:b.png". Both sides must be non-empty. The strings stay unsplit in cl.
    for (const auto& shot : cl.screenshots) {
        const auto colon = shot.find(':');
        bool ok = colon != std::string::npos && colon > 0 && colon + 1 < shot.size();
        if (ok) {
            double at = -1;
            ok = ec::ParseDouble(std::string_view(shot).substr(0, colon), at) &&
                 std::isfinite(at) && at >= 0.0;
        }
        if (!ok) {
            std::cerr << "emberclutch: --screenshot-at expects SECONDS:PATH, got '" << shot
                      << "'\n";
            return 2;
        }
    }
    const auto x = cl.size.find('x');
    // The npos test must come first, because x + 1 would wrap to 0 without an 'x'. "540x960" gives
    // 540 and 960, while "540x960x2" fails, as "960x2" is not all digits.
    if (x == std::string::npos || !ParseDigits(std::string_view(cl.size).substr(0, x), cl.width) ||
        !ParseDigits(std::string_view(cl.size).substr(x + 1), cl.height) || cl.width < 1 ||
        cl.height < 1 || cl.width > kMaxSide || cl.height > kMaxSide) {
        std::cerr << "emberclutch: --size expects WxH, two whole numbers of pixels from 1 to "
                  << kMaxSide << ", like 540x960, got '" << cl.size << "'\n";
        return 2;
    }
    if (cl.autoplay && !cl.inputScript.empty()) {
        std::cerr << "emberclutch: --autoplay and --input both play the input; use one of them\n";
        return 2;
    }
    // Zero was already refused for both limits by their validators, so either one, once given, is
    // a real end. The other modes are exempt.
    if (cl.mode == CommandLine::Mode::Play && cl.headless && !cl.seconds && !cl.levels) {
        std::cerr
            << "emberclutch: a headless run needs --seconds S or --levels N to know when to stop\n";
        return 2;
    }
    return std::nullopt;
}
