// The level check: every mistake a designer is likely to make in a level is caught with file,
// place and reason, either when the content loads or by the check after it; the shipped levels
// pass it clean.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ContentCheckLevels.h"
#include "engine/app/Engine.h"
#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;

namespace {

// Where a problem is reported: the content fails to load, the check finds an error, or only a
// warning.
enum class Where { Load, Error, Warning };

// One case of the tables below, written with designated initializers, which must follow the order
// of the members. Each default describes a level without a mistake, so a case names just what
// differs and a problem it raises comes from that difference. The strings are never null: an empty
// one means "nothing of this kind", and the code tests for it by reading the first character.
struct BrokenLevel {
    const char* name;
    const char* eggs = "";  // more objects under "Eggs", "Gates" and "Obstacles"
    const char* gates = "";
    const char* obstacles = "";
    const char* says = "";  // the problem's line holds this
    Where where = Where::Error;
    // Goes unchanged between the braces of the Level component's "fields". The default points the
    // level at its finish spawner; an empty string drops the reference, and that alone makes the
    // "no finish spawner" case.
    const char* levelFields = R"("FinishSpawnerTransform": "FinishSpawner")";
    // The exact text to look for, JSON quotes included. Only its first occurrence is replaced, and
    // an empty string leaves Const.json as shipped.
    const char* constFrom = "";  // a change to Const.json
    const char* constTo = "";
    // A bare name without folder or extension; Check() adds both, fills the file and removes it
    // again.
    const char* extraFile = "";  // one more level file, unlisted
};

// Level_01 replaced by a small level: a finish spawner at z = 100 (the run ends 9.5 before it,
// at the end-of-run trigger of the main scene), one egg, and the case's objects. Eggs are
// children/1, gates children/2, obstacles children/3; the case's first egg is Eggs' second child.
std::string LevelText(const BrokenLevel& c) {
    // Builds a JSON array from a fixed first element and the case's own objects. The comma goes in
    // only when both are there, so two empty strings give "[]" and a lone first element gives
    // "[first]", both valid JSON.
    const auto list = [](const char* first, const char* more) {
        return std::string("[") + first + (*first && *more ? ", " : "") + more + "]";
    };
    // The order of the children is part of what the cases expect: their texts hold pointers such
    // as /root/children/2/children/0, so moving a group or putting one in front of it breaks them.
    // With "Egg 1" always at children/1/children/0, a case's first egg is reported at
    // children/1/children/1.
    return std::string(R"({"kind": "prefab", "root": {"name": "Level_01", "components": [)") +
           R"({"type": "Level", "fields": {)" + c.levelFields + "}}], " +
           R"("children": [{"name": "FinishSpawner", "position": [0, 0, 100]}, )" +
           R"({"name": "Eggs", "children": )" +
           list(R"({"prefab": "Egg", "name": "Egg 1", "position": [0, 0, 20]})", c.eggs) + "}, " +
           R"({"name": "Gates", "children": )" + list("", c.gates) + "}, " +
           R"({"name": "Obstacles", "children": )" + list("", c.obstacles) + "}]}}";
}

// The expected texts follow from the small level's numbers. The run ends at 100 - 9.5 = 90.5, so
// an egg at z = 91 is past it and one at 20 is not. Obstacles are reported by their near side, not
// their centre: a wall placed at z = 92 shows up as 91.75 and one at 70 as 69.75. Each text is
// searched for as a part of the output, so a case may quote the pointer, the reason or both.
// Changing a prefab's size or LevelText() means recalculating these numbers.
const BrokenLevel kBroken[] = {
    // Caught by loading the content already.
    {.name = "a gate type that does not exist",
     .gates = R"({"prefab": "GateWings", "name": "Gate", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"upgradeType": "Wingz"}}]})",
     .says = "levels/Level_01.json: /root/children/2/children/0/components/0/fields/upgradeType: "
             "unknown value 'Wingz' of enumeration UpgradeType",
     .where = Where::Load},
    {.name = "a pairing to a missing gate",
     .gates = R"({"prefab": "GateWings", "name": "Gate", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/Gone"}}]})",
     .says = "fields/referencedGate: no object at path 'Gates/Gone'",
     .where = Where::Load},
    {.name = "a pairing to an object that is no gate",
     .gates = R"({"prefab": "GateWings", "name": "Gate", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Eggs/Egg 1"}}]})",
     .says = "fields/referencedGate: object 'Eggs/Egg 1' has no component of the field's type",
     .where = Where::Load},
    {.name = "a listed level that does not exist",
     .says = "Const.json: /fields/templates/levels/10: unknown prefab 'Level_11'",
     .where = Where::Load,
     .constFrom = R"("Level_10")",
     .constTo = R"("Level_10", "Level_11")"},
    {.name = "a listed level that is no level",
     .says = "prefab 'ObstacleWall' has no root component of the field's type",
     .where = Where::Load,
     .constFrom = R"("Level_10")",
     .constTo = R"("Level_10", "ObstacleWall")"},

    // Caught by the check.
    {.name = "no finish spawner",
     .says = "levels/Level_01.json: /root: the level has no finish spawner",
     .levelFields = ""},
    {.name = "an egg past the end of the run",
     .eggs = R"({"prefab": "Egg", "name": "Late egg", "position": [0, 0, 91]})",
     .says = "levels/Level_01.json: /root/children/1/children/1: egg 'Eggs/Late egg' at z = 91 "
             "lies past the end of the run: the run ends at z = 90.5"},
    {.name = "a gate past the end of the run",
     .gates = R"({"prefab": "GateHorns", "name": "Late gate", "position": [0, 0, 95]})",
     .says = "/root/children/2/children/0: gate 'Gates/Late gate' at z = 95 lies past the end"},
    {.name = "an obstacle past the end of the run",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Late wall", "position": [1.3, 0, 92]})",
     .says = "/root/children/3/children/0: obstacle 'Obstacles/Late wall' at z = 91.75 lies past"},
    {.name = "an obstacle along the longest train before the end of the run",
     .eggs = R"({"prefab": "Egg", "name": "Egg 2", "position": [0, 0, 22]},
                {"prefab": "Egg", "name": "Egg 3", "position": [0, 0, 24]},
                {"prefab": "Egg", "name": "Egg 4", "position": [0, 0, 26]},
                {"prefab": "Egg", "name": "Egg 5", "position": [0, 0, 28]})",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Last wall", "position": [1.3, 0, 82]})",
     .says = "/root/children/3/children/0: obstacle 'Obstacles/Last wall' at z = 81.75 stands in "
             "the last stretch before the end of the run; the run ends at z = 90.5 (the finish "
             "spawner's z = 100 less 9.5): a train of all 6 eggs runs 5.5 ahead of the runner, "
             "and once its front reaches the end every egg steers to the middle; keep z = 80 to "
             "90.5 free of obstacles"},
    {.name = "an egg behind the start",
     .eggs = R"({"prefab": "Egg", "name": "Early egg", "position": [0, 0, -3]})",
     .says = "egg 'Eggs/Early egg' stands behind the start (z = -3)"},
    {.name = "an egg off the road",
     .eggs = R"({"prefab": "Egg", "name": "Wide egg", "position": [3.3, 0, 30]})",
     .says = "/root/children/1/children/1: egg 'Eggs/Wide egg' lies off the road (x from 2.85 to "
             "3.75): nothing the runner steers reaches past |x| = 2.6"},
    {.name = "a gate off the road",
     .gates = R"({"prefab": "GateWings", "name": "Wide gate", "position": [3.8, 0, 40]})",
     .says = "gate 'Gates/Wide gate' stands off the road (x from 2.6 to 5)"},
    {.name = "an egg inside a wall",
     .eggs = R"({"prefab": "Egg", "name": "Walled egg", "position": [1.0, 0, 50.2]})",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Wall right", "position": [1.3, 0, 50]})",
     .says = "/root/children/1/children/1: egg 'Eggs/Walled egg' lies inside obstacle "
             "'Obstacles/Wall right'"},
    {.name = "an egg where a moving bar sweeps",
     .eggs = R"({"prefab": "Egg", "name": "Swept egg", "position": [0.4, 0, 60]})",
     .obstacles = R"({"prefab": "ObstacleMovingBar", "name": "Bar", "position": [-1.7, 0, 60],
                      "components": [{"type": "SideToSideMover", "fields": {"distance": 1.8}}]})",
     .says = "egg 'Eggs/Swept egg' lies in the path of moving obstacle 'Obstacles/Bar'"},
    {.name = "a wall across the whole road",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Wall left", "position": [-1.2, 0, 70]},
                     {"prefab": "ObstacleWall", "name": "Wall right", "position": [1.2, 0, 70.3]})",
     .says = "/root/children/3/children/0: obstacles 'Obstacles/Wall left' and 'Obstacles/Wall "
             "right' close the whole road at z = 69.75"},
    {.name = "a moving bar that closes the lane a wall leaves",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Wall left", "position": [-1.3, 0, 70]},
                     {"prefab": "ObstacleMovingBar", "name": "Bar", "position": [1.7, 0, 70],
                      "components": [{"type": "SideToSideMover", "fields": {"distance": -1.2}}]})",
     .says = "obstacles 'Obstacles/Wall left' and 'Obstacles/Bar' close the whole road"},
    {.name = "a gate paired with itself",
     .gates = R"({"prefab": "GateWings", "name": "Lonely", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/Lonely"}}]})",
     .says = "/root/children/2/children/0: gate 'Gates/Lonely' is paired with itself"},
    {.name = "a pairing one way only",
     .gates = R"({"prefab": "GateWings", "name": "Left", "position": [-1.25, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/Right"}}]},
                {"prefab": "GateHorns", "name": "Right", "position": [1.25, 0, 40]})",
     .says = "gate 'Gates/Left' is paired with gate 'Gates/Right', but 'Gates/Right' is paired "
             "with no gate: an egg that enters 'Gates/Left' first gets the upgrades of both"},
    {.name = "a pairing to a gate paired elsewhere",
     .gates = R"({"prefab": "GateWings", "name": "A", "position": [-1.25, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/B"}}]},
                {"prefab": "GateHorns", "name": "B", "position": [1.25, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/C"}}]},
                {"prefab": "GateNest", "name": "C", "position": [0, 0, 60],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/B"}}]})",
     .says = "gate 'Gates/A' is paired with gate 'Gates/B', but 'Gates/B' is paired with gate "
             "'Gates/C'"},
    {.name = "a pool gate giving an elemental no egg has",
     .gates = R"({"prefab": "GatePool", "name": "Pool", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"poolUpgradeIndex": 3}}]})",
     .says = "pool gate 'Gates/Pool' gives elemental 3, which the main egg does not have (it has "
             "3): the gate never applies"},
    {.name = "a stand gate giving a stand no egg has",
     .gates = R"({"prefab": "GateStand", "name": "Stand", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"EggStandIndex": -1}}]})",
     .says = "stand gate 'Gates/Stand' gives stand -1"},

    // Likely slips that still play: warnings.
    {.name = "a level file no list names",
     .says = "levels/Level_12.json: /: level 'Level_12' is not listed in Const.Templates.levels",
     .where = Where::Warning,
     .extraFile = "Level_12"},
    {.name = "two eggs on one spot",
     .eggs = R"({"prefab": "Egg", "name": "Egg 1 again", "position": [0.1, 0, 20]})",
     .says =
         "/root/children/1/children/1: eggs 'Eggs/Egg 1' and 'Eggs/Egg 1 again' lie on one spot",
     .where = Where::Warning},
    {.name = "two unpaired gates side by side",
     .gates = R"({"prefab": "GateWings", "name": "Left", "position": [-1.2, 0, 40]},
                {"prefab": "GateHorns", "name": "Right", "position": [1.2, 0, 40]})",
     .says = "gates 'Gates/Left' and 'Gates/Right' stand side by side and one egg can touch both, "
             "but they are not paired",
     .where = Where::Warning},
};

// What a designer does on purpose: none of it is a problem.
const BrokenLevel kFine[] = {
    {.name = "a lane just wider than an egg between two walls",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Wall left", "position": [-1.3, 0, 70]},
                     {"prefab": "ObstacleWall", "name": "Wall right", "position": [2.3, 0, 70]})"},
    {.name = "an egg close beside a wall and one at the steering edge",
     .eggs = R"({"prefab": "Egg", "name": "Beside", "position": [0.4, 0, 50]},
                {"prefab": "Egg", "name": "Edge", "position": [2.1, 0, 52]})",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Wall left", "position": [-1.3, 0, 50]})"},
    {.name = "a wall close to the end of the run of a short train",
     .obstacles = R"({"prefab": "ObstacleWall", "name": "Late wall", "position": [1.3, 0, 82]})"},
    {.name = "an egg beyond a moving bar's sweep",
     .eggs = R"({"prefab": "Egg", "name": "Safe", "position": [1.9, 0, 60]})",
     .obstacles = R"({"prefab": "ObstacleMovingBar", "name": "Bar", "position": [-1.7, 0, 60],
                      "components": [{"type": "SideToSideMover", "fields": {"distance": 1.8}}]})"},
    {.name = "two gates paired both ways",
     .gates = R"({"prefab": "GateWings", "name": "Left", "position": [-1.25, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/Right"}}]},
                {"prefab": "GateHorns", "name": "Right", "position": [1.25, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"referencedGate": "Gates/Left"}}]})"},
    {.name = "a pool gate giving the last elemental",
     .gates = R"({"prefab": "GatePool", "name": "Pool", "position": [0, 0, 40],
                 "components": [{"type": "Upgrade", "fields": {"poolUpgradeIndex": 2}}]})"},
};

// Finds a case by the text of its name, so renaming a case in kBroken must be matched where it is
// asked for. An unknown name marks the test as failed but still returns a valid reference, the
// first case, because the caller needs something to run with.
const BrokenLevel& Named(const std::string& name) {
    for (const BrokenLevel& c : kBroken)
        if (c.name == name) return c;
    ADD_FAILURE() << "no case " << name;
    return kBroken[0];
}

// Joins the problems into one text, one per line. The tests search it for the expected words and
// also print it when they fail, so a mismatch shows what was reported instead. An empty list gives
// an empty string.
std::string Lines(const ec::ContentErrors& list) {
    std::string all;
    for (const auto& e : list) all += e.ToString() + "\n";
    return all;
}

// The shipped content, copied once; each case writes its level (and Const) over it and puts
// the shipped files back afterwards.
class LevelCheckTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the copying is paid for once and the tests
    // share one folder. That sharing is why each case has to leave the folder as it found it.
    static void SetUpTestSuite() {
        dir_ = new ectest::TempFolder;
        // Without the recursive option only the files directly in "content" would be copied, and
        // the "levels" folder the cases write to would be missing.
        fs::copy(fs::path(EC_SOURCE_DIR) / "content", Content(), fs::copy_options::recursive);
    }
    // Clears the static pointer after the delete, so nothing can reach the old folder through it
    // and a repeated run of the suite starts from null.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Usable only between the suite's set-up and tear-down, since it reads through dir_.
    static fs::path Content() { return dir_->path() / "content"; }

    // What one run of a case gave. When loaded is false the level check did not run, so errors
    // then holds the load's problems and warnings stays empty.
    struct Found {
        bool loaded = false;
        ec::ContentErrors errors, warnings;
    };
    // Runs one case from start to end: keep the shipped texts, write the case's files, load them
    // in a new engine, check the levels if the load worked, then put the files back. The shipped
    // texts have to be read before the first write, or the restore would write the case's own
    // level back and the next case would start from it.
    static Found Check(const BrokenLevel& c) {
        const std::string shippedLevel = ectest::ReadWhole(Content() / "levels" / "Level_01.json");
        const std::string shippedConst = ectest::ReadWhole(Content() / "Const.json");
        dir_->Write("content/levels/Level_01.json", LevelText(c));
        // True when the string is not empty. For example, constFrom "Level_10" and constTo
        // "Level_10", "Level_11" make the list of levels one longer, and the new entry is the one
        // reported at /fields/templates/levels/10.
        if (*c.constFrom) {
            std::string text = shippedConst;
            const auto at = text.find(c.constFrom);
            // An expectation that lets the function run on: if Const.json no longer holds the
            // text, the case fails here with that text as its message, and the files are still
            // restored below.
            EXPECT_NE(at, std::string::npos) << c.constFrom;
            if (at != std::string::npos)
                text.replace(at, std::string(c.constFrom).size(), c.constTo);
            dir_->Write("content/Const.json", text);
        }
        // The extra level is a copy of a shipped one under a new name, so the one thing wrong with
        // it is that no list names it. A level with mistakes of its own would add errors, which a
        // warning case does not allow.
        if (*c.extraFile)
            dir_->Write(std::string("content/levels/") + c.extraFile + ".json",
                        ectest::ReadWhole(Content() / "levels" / "Level_02.json"));
        // Declared outside the block so that the result outlives the engine, which is gone before
        // the files are put back.
        Found found;
        {
            // A new engine for each case, so no assets or references from the case before can hide
            // or cause a problem.
            ec::Engine engine;
            found.loaded = engine.LoadContent(Content(), found.errors);
            // The check reads the loaded assets, so it runs only after a load that worked. It adds
            // to the same error list, and that is why Load and Error cases can be searched alike.
            if (found.loaded) CheckLevels(engine.assets(), found.errors, found.warnings);
        }
        // Both files are written back whether or not the case changed Const.json, which keeps the
        // restore independent of the case's fields.
        dir_->Write("content/levels/Level_01.json", shippedLevel);
        dir_->Write("content/Const.json", shippedConst);
        // If the extra level stayed behind, later cases would get its "not listed" warning too,
        // and those that expect no warnings would fail.
        if (*c.extraFile) fs::remove(Content() / "levels" / (std::string(c.extraFile) + ".json"));
        return found;
    }

    // A pointer, because the folder is made in SetUpTestSuite() and not when the program starts;
    // inline allows the definition inside the class.
    static inline ectest::TempFolder* dir_ = nullptr;
};

// Takes every case of kBroken through Check() and looks for its text in the list it belongs to. It
// also pins when the problem is found: a case marked Load must stop the load, while the other two
// kinds must load and be caught afterwards.
TEST_F(LevelCheckTest, EachMistakeIsReportedWithFilePlaceAndReason) {
    for (const BrokenLevel& c : kBroken) {
        SCOPED_TRACE(c.name);
        const Found found = Check(c);
        EXPECT_EQ(found.loaded, c.where != Where::Load) << Lines(found.errors);
        // Load problems and check errors share one list; only warnings are kept apart.
        const ec::ContentErrors& list = c.where == Where::Warning ? found.warnings : found.errors;
        const std::string lines = Lines(list);
        EXPECT_NE(lines.find(c.says), std::string::npos) << lines;
        // A warning case has to be free of errors, because it describes a level that still plays.
        // A slip that began to raise an error as well would otherwise go unnoticed here.
        if (c.where == Where::Warning) {
            EXPECT_TRUE(found.errors.empty()) << Lines(found.errors);
        }
    }
}

TEST_F(LevelCheckTest, WhatADesignerMeansIsNoProblem) {
    // Several of these cases are the near side of a limit that kBroken crosses. The wall at z = 82
    // passes with one egg in the level but is an error once four more make the train longer.
    // Elemental 2 passes where 3 fails, as the egg has three, numbered from 0. An egg at x = 1.9
    // is clear of the bar that sweeps over x = 0.4. Together they catch a rule that becomes too
    // strict as well as one that becomes too loose.
    for (const BrokenLevel& c : kFine) {
        SCOPED_TRACE(c.name);
        const Found found = Check(c);
        EXPECT_TRUE(found.loaded);
        EXPECT_TRUE(found.errors.empty()) << Lines(found.errors);
        // Warnings count as well: what is done on purpose should not give the designer anything to
        // read.
        EXPECT_TRUE(found.warnings.empty()) << Lines(found.warnings);
    }
}

// Reads the content straight from the source folder, not the suite's copy, so it does not depend
// on the other tests having restored their files.
TEST_F(LevelCheckTest, EveryShippedLevelPasses) {
    ec::Engine engine;
    ec::ContentErrors errors, warnings;
    // Fatal on failure, because checking levels that did not load would say nothing about them.
    ASSERT_TRUE(engine.LoadContent(fs::path(EC_SOURCE_DIR) / "content", errors)) << Lines(errors);
    CheckLevels(engine.assets(), errors, warnings);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
    EXPECT_TRUE(warnings.empty()) << Lines(warnings);
}

// The command: problems go to stderr one a line and exit 2; warnings alone still pass.
TEST_F(LevelCheckTest, TheCommandExitsTwoOnProblemsAndZeroOnWarningsAlone) {
    // The counterpart of Check() for the real program: write the case's level, run the command on
    // the folder, restore. Only the level file is written, so a case that relies on constFrom or
    // extraFile would not show its mistake here.
    const auto runWith = [](const BrokenLevel& c) {
        const std::string shipped = ectest::ReadWhole(Content() / "levels" / "Level_01.json");
        dir_->Write("content/levels/Level_01.json", LevelText(c));
        const auto r = ectest::RunEmberclutch("content check '" + Content().string() + "'");
        // Restored before the result is looked at, so a failed expectation below cannot leave the
        // broken level in place for the next run.
        dir_->Write("content/levels/Level_01.json", shipped);
        return r;
    };
    const auto broken = runWith(Named("an egg inside a wall"));
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.err.find("levels/Level_01.json: /root/children/1/children/1: egg "
                              "'Eggs/Walled egg' lies inside"),
              std::string::npos)
        << broken.err;
    // The count shows that the case raises this one problem and that the other levels add none.
    EXPECT_NE(broken.err.find("1 problem in"), std::string::npos) << broken.err;

    // This case raises no error, so it shows that a warning by itself leaves the exit code at 0.
    // The warning still goes to stderr with its own prefix, while the summary and its count go to
    // stdout.
    const auto warned = runWith(Named("two unpaired gates side by side"));
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find("warning: levels/Level_01.json: /root/children/2/children/0: gates"),
              std::string::npos)
        << warned.err;
    EXPECT_NE(warned.out.find("content OK"), std::string::npos);
    EXPECT_NE(warned.out.find("(1 warning)"), std::string::npos) << warned.out;
}

}  // namespace
