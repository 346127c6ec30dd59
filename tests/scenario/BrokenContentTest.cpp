// Content a level designer's tools may produce by mistake: the checker and the game both refuse
// it with one line per problem, naming file, place and reason, and exit 2; nothing aborts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so Replace then stops at its own check
// that the text is there.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Changes the first match only. ASSERT_NE needs a void function and leaves just this one: after a
// failed match the file stays as it was and the calling test goes on.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    // The temporary stream truncates the file and closes at the end of the statement, so the text
    // is on disk before a program is started on it.
    std::ofstream(file) << text;
}

// Builds the text by hand, one opening and one closing piece per level. Depth 2 gives {"kind":
// "prefab", "root": {"children": [{"children": [{}]}]}}.
std::string DeepPrefab(int depth) {
    std::string text = R"({"kind": "prefab", "root": )";
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "}";
}

// The function pointer takes only lambdas without captures, so each breakage works from the
// content folder it is handed.
struct Breakage {
    const char* name;
    void (*apply)(const fs::path& content);
    const char* says;  // the error line holds this
};

// Each text is matched as part of the output. For the deep nesting it stops at the first child, so
// the depth at which the program gives up can change without touching this table.
const Breakage kBreakages[] = {
    {"huge number",
     [](const fs::path& c) {
         // A double ends near 1.8e308, so 1e400 overflows. It is the second element of position,
         // hence the index 1 in the expected place.
         std::ofstream(c / "prefabs" / "Huge.json")
             << R"({"kind": "prefab", "root": {"position": [0, 1e400, 0]}})";
     },
     "prefabs/Huge.json: /root/position/1: invalid JSON: number overflow"},
    {"link loop", [](const fs::path& c) { fs::create_symlink("loop.json", c / "loop.json"); },
     "loop.json: /: cannot be read: Too many levels of symbolic links"},
    {"deep nesting",
     [](const fs::path& c) { std::ofstream(c / "prefabs" / "Deep.json") << DeepPrefab(5000); },
     "prefabs/Deep.json: /root/children/0"},
    {"control characters in a key",
     [](const fs::path& c) {
         std::ofstream(c / "prefabs" / "Ctl.json")
             << R"({"kind": "prefab", "root": {"na\u001b[2Jme\n": 1}})";
     },
     "prefabs/Ctl.json: /root/na\\x1b[2Jme\\n: unknown key 'na\\x1b[2Jme\\n'"},
    {"no boot scene", [](const fs::path& c) { fs::remove(c / "scenes" / "Boot.json"); },
     "scenes/Boot.json: /: the game starts from the scene 'Boot', and there is none"},
    {"a hand-over to no scene",
     [](const fs::path& c) { fs::remove(c / "scenes" / "Corvex_MainScene.json"); },
     "object 'Initial' loads the scene 'Corvex_MainScene', and there is none"},
    {"no constants",
     [](const fs::path& c) {
         fs::remove(c / "Const.json");
         // The one field that names it; the object's fields stay a valid (empty) object.
         Replace(c / "scenes" / "Boot.json", R"("_const": "Const")", "");
     },
     "Const.json: /: the game needs its constants asset"},
};

TEST(BrokenContent, CheckAndGameRefuseItWithOneLinePerProblem) {
    // Every case breaks its own fresh copy of the shipped content, so no breakage carries over to
    // the next and the source folder stays untouched.
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.name);
        ectest::TempFolder dir;
        const fs::path content = dir.path() / "content";
        fs::copy(fs::path(EC_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        b.apply(content);

        const auto check = ectest::RunEmberclutch("content check '" + content.string() + "'");
        EXPECT_EQ(check.exitCode, 2) << check.err;
        EXPECT_NE(check.err.find(b.says), std::string::npos) << check.err;
        // Each problem on a line of its own: no raw control characters break the format.
        for (char ch : check.err)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << int(ch);

        // The variable points the game at the same broken copy, and the short run length ends the
        // run soon should the content be accepted.
        const auto game =
            ectest::RunEmberclutch("--headless --seconds 0.1 --fresh",
                                   "env EMBERCLUTCH_CONTENT='" + content.string() + "'");
        EXPECT_EQ(game.exitCode, 2) << game.err;
        EXPECT_NE(game.err.find(b.says), std::string::npos) << game.err;
    }
}

}  // namespace
