// Content files: reading fields through the registration, references, nested prefabs, copies,
// folder listings, scenes, and the error report for each kind of bad content.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Instantiate.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Material.h"
#include "engine/tween/AnimationCurve.h"
#include "support/ContentFixture.h"

namespace {

// Content names these values by the strings given in EC_ENUM, and Plain, the probe's default,
// differs from the value kRunnerPrefab sets.
enum class Flavour { Plain, Spicy, Sweet };

// A record held inside the probe. Its focus field lets the tests check that references one level
// below the component's own fields are resolved on load and remapped on copy.
struct Stats {
    int hp = 0;
    float speed = 0.f;
    ec::Ref<ec::GameObject> focus;
};

// The component the content tests read, copy and write. The plain defaults here differ from the
// values in kRunnerPrefab, so a field the loader skipped shows up as a failed comparison.
class ContentProbe : public ec::Component {
public:
    bool flag = false;
    int32_t count = 0;
    // kRunnerPrefab sets 5000000000, above the 32-bit limit of 2147483647, so a reader that
    // narrows to int fails the test.
    int64_t big = 0;
    float speed = 0.f;
    std::string label;
    glm::vec3 offset{0.f};
    // Identity, with w first. Content gives Euler angles in degrees instead, as in [0, 0, 90].
    glm::quat turn{1, 0, 0, 0};
    ec::Color tint;
    Flavour flavour = Flavour::Plain;
    std::vector<int> numbers;
    Stats stats;
    // Written in content as an object path and bound to that object's Transform. Paths start at
    // the root of the prefab, not at the object holding the component: Watcher in the Level prefab
    // reaches its sibling through "Hero/Body/Head".
    ec::Ref<ec::Transform> target;
    // The path names an object, and the field's type picks the component on it: "Body" binds to
    // the ContentProbe on Body.
    ec::Ref<ContentProbe> buddy;
    // Names an asset. Copies keep the same pointer, so a change to the material through one copy
    // is seen by the others.
    ec::Material* material = nullptr;
    ec::Template<ec::GameObject> spawn;
    ec::AnimationCurve curve;
    // Not registered: copies start from the default.
    int scratch = 7;

    // What the fields held when Awake ran.
    float speedAtAwake = -1.f;
    // Keeps the value speed had when Awake ran. -1 means Awake has not run, 0 that it ran before
    // the fields were filled in.
    void Awake() override { speedAtAwake = speed; }
};

// Has no fields. It serves where an object just needs some component, and its life() state shows
// whether an inactive object was woken.
class ContentMarker : public ec::Component {};

}  // namespace

// These strings are the spelling content must use and the one WriteFields puts out. Any other,
// such as "Sour", is reported as an unknown value.
EC_ENUM(Flavour, {"Plain", Flavour::Plain}, {"Spicy", Flavour::Spicy}, {"Sweet", Flavour::Sweet});

namespace {

// Each string is the key inside the JSON object given for the record, so "stats": {"hp": 9} sets
// hp and leaves the other members as they are registered here untouched.
EC_RECORD(Stats, "ContentTestStats") {
    type.Field("hp", &Stats::hp);
    type.Field("speed", &Stats::speed);
    type.Field("focus", &Stats::focus);
}

// This list decides what is read, written and copied. A member left out, like scratch, starts from
// its default in every copy, and a key in content that matches no entry is an error. A new member
// the tests set from content needs a line here.
EC_COMPONENT(ContentProbe, "ContentProbe") {
    type.Field("flag", &ContentProbe::flag);
    type.Field("count", &ContentProbe::count);
    type.Field("big", &ContentProbe::big);
    type.Field("speed", &ContentProbe::speed);
    type.Field("label", &ContentProbe::label);
    type.Field("offset", &ContentProbe::offset);
    type.Field("turn", &ContentProbe::turn);
    type.Field("tint", &ContentProbe::tint);
    type.Field("flavour", &ContentProbe::flavour);
    type.Field("numbers", &ContentProbe::numbers);
    type.Field("stats", &ContentProbe::stats);
    type.Field("target", &ContentProbe::target);
    type.Field("buddy", &ContentProbe::buddy);
    type.Field("material", &ContentProbe::material);
    type.Field("spawn", &ContentProbe::spawn);
    type.Field("curve", &ContentProbe::curve);
}

// Nothing to register but the name, which is still needed: a component type content names without
// a registration is reported as unknown.
EC_COMPONENT(ContentMarker, "ContentMarker") {}

// The colour has no alpha digits and reads as opaque, (1, 0, 0, 1). The asset's name, "Red", comes
// from the file name it is loaded under.
const char* kRedMaterial =
    R"({"kind": "asset", "type": "Material", "fields": {"color": "#FF0000"}})";

// A tree of Runner, Body and Head. Body carries a second probe for buddy to find, and Head is
// inactive so the tests can check that its state survives loading and copying. The fields name the
// assets Red and Pebble, so the tests load those files along with this one; an unknown asset name
// fails the load.
const char* kRunnerPrefab = R"({
  "kind": "prefab",
  "root": {
    "name": "Runner", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [{"type": "ContentProbe", "fields": {
      "flag": true, "count": 12, "big": 5000000000, "speed": 2.5, "label": "hello",
      "offset": [1, 0, -1], "turn": [0, 0, 90], "tint": "#00FF0080", "flavour": "Spicy",
      "numbers": [3, 1, 2], "stats": {"hp": 9, "speed": 1.5, "focus": "Body/Head"},
      "target": "Body/Head", "buddy": "Body", "material": "Red", "spawn": "Pebble",
      "curve": {"keys": [[0, 0], [1, 10]]}
    }}],
    "children": [
      {"name": "Body", "scale": [2, 1, 1],
       "components": [{"type": "ContentProbe", "fields": {"label": "body", "target": "."}}],
       "children": [{"name": "Head", "active": false, "components": [{"type": "ContentMarker"}]}]}
    ]
  }
})";

// The prefab that spawn refers to. The bad content cases also use it as an asset of the wrong
// type, as a name already taken and as the valid file that must vanish with a failed load.
const char* kPebblePrefab =
    R"({"kind": "prefab", "root": {"name": "Pebble", "components": [{"type": "ContentMarker"}]}})";

// GoogleTest builds the fixture anew for each test, so assets, objects and scenes from one test
// don't reach the next.
class ContentTest : public ::testing::Test {
protected:
    ec::Engine engine;
};

// Checks the prefab's template tree directly, before anything is copied, so a failure here lies in
// loading and not in Instantiate.
TEST_F(ContentTest, ReadsEveryFieldKindThroughTheRegistration) {
    // Runner comes before Pebble in the list although it refers to it: a file may name an asset
    // that is listed later.
    ectest::LoadOrFail(engine, {{"materials/Red.json", kRedMaterial},
                                {"prefabs/Runner.json", kRunnerPrefab},
                                {"prefabs/Pebble.json", kPebblePrefab}});
    auto* prefab = engine.assets().Find<ec::Prefab>("Runner");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* root = prefab->root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isTemplate());
    // Nothing in the content turns the root off. It is inactive because it is a template.
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->transform().localPosition(), glm::vec3(1, 2, 3));
    // The angle goes through a quaternion and back, hence the tolerance.
    EXPECT_NEAR(root->transform().localEulerAngles().y, 90.f, 1e-3f);

    auto* p = root->GetComponent<ContentProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, 12);
    EXPECT_EQ(p->big, 5000000000LL);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->offset, glm::vec3(1, 0, -1));
    EXPECT_NEAR(ec::math::ToEuler(p->turn).z, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(p->tint.g, 1.f);
    // The last two digits of #00FF0080 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(p->flavour, Flavour::Spicy);
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->stats.hp, 9);
    // Found by walking the tree, so the reference checks below compare against the object itself
    // and not just its name.
    ec::GameObject* head = &root->transform().Find("Body/Head")->gameObject();
    EXPECT_EQ(p->stats.focus.get(), head);
    EXPECT_EQ(p->target.get(), &head->transform());
    EXPECT_EQ(p->buddy.get(),
              root->transform().Find("Body")->gameObject().GetComponent<ContentProbe>());
    ASSERT_NE(p->material, nullptr);
    EXPECT_EQ(p->material->color, ec::Color(1, 0, 0, 1));
    EXPECT_EQ(p->spawn.prefab(), engine.assets().Find<ec::Prefab>("Pebble"));
    // With keys at (0, 0) and (1, 10), the value half way is 5.
    EXPECT_FLOAT_EQ(p->curve.Evaluate(0.5f), 5.f);
    // activeSelf is the object's own switch, set by "active": false in the content, unlike the
    // root's inactivity above.
    EXPECT_FALSE(head->activeSelf());
}

// Copies once from the prefab and once from a live object, to cover references that point into the
// copied tree and references that point out of it.
TEST_F(ContentTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTree) {
    ectest::LoadOrFail(engine, {{"materials/Red.json", kRedMaterial},
                                {"prefabs/Runner.json", kRunnerPrefab},
                                {"prefabs/Pebble.json", kPebblePrefab}});
    auto* prefab = engine.assets().Find<ec::Prefab>("Runner");
    // Changes an unregistered member on the template. A plain memberwise copy would carry the 99
    // over; a copy made through the registration gives the default, 7.
    prefab->root()->GetComponent<ContentProbe>()->scratch = 99;

    // The position passed in takes the place of the prefab's own [1, 2, 3].
    ec::GameObject* copy = ec::Instantiate(*prefab, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().position(), glm::vec3(10, 0, 0));

    auto* p = copy->GetComponent<ContentProbe>();
    ASSERT_NE(p, nullptr);
    // Gives 0 if Awake runs before the fields are copied, and -1 if it doesn't run at all.
    EXPECT_FLOAT_EQ(p->speedAtAwake, 2.5f) << "Awake must see the copied field values";
    EXPECT_EQ(p->scratch, 7) << "unregistered members are not copied";
    ec::GameObject* head = &copy->transform().Find("Body/Head")->gameObject();
    EXPECT_EQ(p->target.get(), &head->transform()) << "reference into the tree points at the copy";
    EXPECT_EQ(p->stats.focus.get(), head) << "references inside records are remapped too";
    EXPECT_EQ(p->material, engine.assets().Find<ec::Material>("Red")) << "assets are shared";
    EXPECT_FALSE(head->activeSelf());
    // The copy's root is active, but Head is switched off itself, so its components must not get
    // Awake.
    EXPECT_EQ(head->GetComponent<ContentMarker>()->life().awoken, false) << "inactive child sleeps";

    // A reference to an object outside the copied tree is kept as it is.
    ec::GameObject* outsider = engine.world().CreateGameObject("Outsider");
    // The outsider is in the world but not under copy, so the second Instantiate has no
    // counterpart to remap the reference to.
    p->target = &outsider->transform();
    ec::GameObject* second = ec::Instantiate(*copy);
    EXPECT_EQ(second->GetComponent<ContentProbe>()->target.get(), &outsider->transform());
    // Each copy appends "(Clone)" to the name of its source, and the source here is already a
    // clone.
    EXPECT_EQ(second->name(), "Runner(Clone)(Clone)");
}

// An entry with a "prefab" key starts from that prefab's tree and then applies its own name,
// position, component fields and children on top.
TEST_F(ContentTest, NestedPrefabInstancesTakeOverridesAndChildren) {
    ectest::LoadOrFail(engine, {{"materials/Red.json", kRedMaterial},
                                {"prefabs/Runner.json", kRunnerPrefab},
                                {"prefabs/Pebble.json", kPebblePrefab},
                                {"prefabs/Level.json",
                                 R"({"kind": "prefab", "root": {"name": "Level", "children": [
                     {"prefab": "Runner", "name": "Hero", "position": [0, 0, 5],
                      "components": [{"type": "ContentProbe", "fields": {"speed": 9}}],
                      "children": [{"name": "Hat"}]},
                     {"name": "Watcher", "components": [{"type": "ContentProbe", "fields": {"target": "Hero/Body/Head"}}]}
                 ]}})"}});
    auto* level = engine.assets().Find<ec::Prefab>("Level")->root();
    ASSERT_EQ(level->transform().childCount(), 2);
    // Children keep the order of the content: Hero is 0 and Watcher is 1.
    ec::GameObject& hero = level->transform().GetChild(0)->gameObject();
    EXPECT_EQ(hero.name(), "Hero");
    EXPECT_EQ(hero.transform().localPosition(), glm::vec3(0, 0, 5));
    auto* probe = hero.GetComponent<ContentProbe>();
    EXPECT_FLOAT_EQ(probe->speed, 9.f) << "override";
    EXPECT_EQ(probe->label, "hello") << "the rest comes from the nested prefab";
    // The entry's ContentProbe changes the one that came from Runner; it must not add a second.
    EXPECT_EQ(hero.GetComponents<ContentProbe>().size(), 1u);
    EXPECT_NE(hero.transform().Find("Hat"), nullptr);
    // Inside the nested copy, its own references point at its own objects.
    EXPECT_EQ(probe->target.get(), hero.transform().Find("Body/Head"));
    auto* watcher = level->transform().GetChild(1)->gameObject().GetComponent<ContentProbe>();
    // The outer file's path reaches into the nested instance and goes by the instance's new name,
    // Hero, not Runner.
    EXPECT_EQ(watcher->target.get(), hero.transform().Find("Body/Head"));
}

// A level-sized prefab: `rows` copies of the runner, each overriding its speed, and a watcher
// looking into the last one.
namespace {
// Needs rows of at least 1, since the watcher points into row rows - 1. With 400 the rows are Row0
// to Row399, with speeds 0 to 399, and the watcher's path is "Row399/Body/Head". Each row can end
// in a comma because the watcher always follows.
std::string LargeLevel(int rows) {
    std::string children;
    for (int i = 0; i < rows; ++i)
        children += R"({"prefab": "Runner", "name": "Row)" + std::to_string(i) +
                    R"(", "components": [{"type": "ContentProbe", "fields": {"speed": )" +
                    std::to_string(i) + "}}]},";
    return R"({"kind": "prefab", "root": {"name": "Level", "children": [)" + children +
           R"({"name": "Watcher", "components": [{"type": "ContentProbe", "fields": {"target": "Row)" +
           std::to_string(rows - 1) + R"(/Body/Head"}}]}]}})";
}
}  // namespace

// A prefab with enough objects is kept as text, and its tree is built when needed. The test drops
// the tree, then checks that copies made from the text match the content, overrides and references
// included.
TEST_F(ContentTest, LargePrefabsWaitAsTextAndCopyAsTheyWereAuthored) {
    constexpr int kRows = 400;  // three objects a row: past the size kept as text
    // 400 rows of three objects make 1200. If the limit is raised past that, the build stops here
    // instead of the test quietly running on a prefab that keeps its tree.
    static_assert(static_cast<size_t>(kRows) * 3 >= ec::AssetDatabase::kTextTemplateObjects);
    ectest::LoadOrFail(engine, {{"materials/Red.json", kRedMaterial},
                                {"prefabs/Runner.json", kRunnerPrefab},
                                {"prefabs/Pebble.json", kPebblePrefab},
                                {"prefabs/Level.json", LargeLevel(kRows)}});
    auto* level = engine.assets().Find<ec::Prefab>("Level");
    auto* runner = engine.assets().Find<ec::Prefab>("Runner");
    // Loaded whole, so checks after the load can read every template.
    ASSERT_TRUE(level->treeBuilt());
    EXPECT_TRUE(level->keptAsText());
    EXPECT_FALSE(runner->keptAsText()) << "small prefabs keep their trees";

    // Affects just the prefabs kept as text: Level loses its tree while Runner, which has no text
    // to rebuild from, keeps its own.
    engine.assets().DropTemplatesKeptAsText();
    EXPECT_FALSE(level->treeBuilt());
    EXPECT_TRUE(runner->treeBuilt());

    // The second round shows that the text can be built from again after the first copy has
    // dropped the tree.
    for (int copyNumber = 0; copyNumber < 2; ++copyNumber) {
        SCOPED_TRACE("copy " + std::to_string(copyNumber));
        ec::GameObject* copy = ec::Instantiate(*level);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(level->treeBuilt()) << "dropped again once copied";
        // One more than the rows, for the watcher, which sits last at index kRows.
        ASSERT_EQ(copy->transform().childCount(), kRows + 1);
        // Samples the first, middle and last rows: 0, 200 and 399.
        for (int i : {0, kRows / 2, kRows - 1}) {
            ec::GameObject& row = copy->transform().GetChild(i)->gameObject();
            EXPECT_EQ(row.name(), "Row" + std::to_string(i));
            auto* probe = row.GetComponent<ContentProbe>();
            ASSERT_NE(probe, nullptr);
            EXPECT_FLOAT_EQ(probe->speed, static_cast<float>(i)) << "the row's override";
            EXPECT_EQ(probe->label, "hello") << "the rest from the nested prefab";
            EXPECT_EQ(probe->material, engine.assets().Find<ec::Material>("Red"));
            EXPECT_EQ(probe->target.get(), row.transform().Find("Body/Head"));
            // The template tree is gone by now, so a reference left pointing into it would dangle.
            EXPECT_FALSE(probe->target->gameObject().isTemplate());
        }
        auto* watcher =
            copy->transform().GetChild(kRows)->gameObject().GetComponent<ContentProbe>();
        EXPECT_EQ(watcher->target.get(), copy->transform().GetChild(kRows - 1)->Find("Body/Head"))
            << "a reference across the tree lands in this copy";
    }
    // Asked for directly, the template is built again and stays until the next copy.
    ASSERT_NE(level->root(), nullptr);
    // Calling root() is enough to build the tree again, and without a copy nothing drops it.
    EXPECT_TRUE(level->root()->isTemplate());
    EXPECT_EQ(level->root()->transform().childCount(), kRows + 1);
    EXPECT_TRUE(level->treeBuilt());
}

// The order follows the whole path, compared by character code, and takes in subfolders:
// "Dialogs/More/c_Level" comes first because capital M sorts before small a. DialogsElsewhere is
// left out, since the folder name must match whole and not just as a prefix.
TEST_F(ContentTest, FolderListingsAreInPathOrder) {
    const char* dialog =
        R"({"kind": "prefab", "root": {"components": [{"type": "ContentMarker"}]}})";
    ectest::LoadOrFail(engine, {{"Dialogs/b_Shop.json", dialog},
                                {"Dialogs/a_Settings.json", dialog},
                                {"Dialogs/More/c_Level.json", dialog},
                                {"DialogsElsewhere/z.json", dialog},
                                {"Other/x.json", dialog}});
    std::vector<std::string> names;
    for (auto* p : engine.assets().LoadAll<ec::Prefab>("Dialogs")) names.push_back(p->name());
    EXPECT_EQ(names, (std::vector<std::string>{"c_Level", "a_Settings", "b_Shop"}));
}

// Starts one scene directly and replaces it through the asynchronous load, checking what goes
// away, what is bound and what is announced.
TEST_F(ContentTest, ScenesLoadWithReferencesAcrossRootsAndReplaceThePreviousScene) {
    // Manager's path starts with the name of another root, Camera, which is listed after it, so
    // the reference can only be bound once Camera has been built.
    ectest::LoadOrFail(
        engine,
        {{"scenes/First.json",
          R"({"kind": "scene", "objects": [{"name": "Old", "components": [{"type": "ContentMarker"}]}]})"},
         {"scenes/Second.json", R"({"kind": "scene", "objects": [
            {"name": "Manager", "components": [{"type": "ContentProbe", "fields": {"target": "Camera/Pivot", "speed": 4}}]},
            {"name": "Camera", "children": [{"name": "Pivot"}]}]})"}});
    std::vector<std::string> loaded;
    // Added before StartScene, so the first scene is recorded too.
    engine.world().scenes().sceneLoaded.Add([&](ec::Scene& s) { loaded.push_back(s.name()); });
    ASSERT_TRUE(engine.StartScene("First"));
    // A Ref tests false once its object is destroyed, which the check after the second load
    // depends on; a raw pointer would dangle there.
    ec::Ref<ec::GameObject> old = engine.world().Find("Old");
    ASSERT_TRUE(old);

    auto op = engine.world().scenes().LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    // The load moves on with the engine's frames. The limit of ten makes a load that never
    // finishes fail at the next line instead of hanging the test.
    for (int i = 0; i < 10 && !op->isDone(); ++i) engine.Frame(1.f / 60);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(old) << "objects of the previous scene are gone";
    // The first scene had no ContentProbe, so the one found must be Manager's.
    auto* manager = engine.world().FindObjectOfType<ContentProbe>();
    ASSERT_NE(manager, nullptr);
    // 4 is the speed from the content, so fields are filled in before Awake for scene objects as
    // well.
    EXPECT_FLOAT_EQ(manager->speedAtAwake, 4.f);
    EXPECT_EQ(manager->target.get(), &engine.world().Find("Pivot")->transform());
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(engine.world().scenes().activeScene().name(), "Second");
}

// Writes the probe to JSON and reads it back onto another one. Both directions use the same prefab
// tree, so references can be compared as pointers.
TEST_F(ContentTest, WrittenFieldsReadBackTheSame) {
    ectest::LoadOrFail(engine, {{"materials/Red.json", kRedMaterial},
                                {"prefabs/Runner.json", kRunnerPrefab},
                                {"prefabs/Pebble.json", kPebblePrefab}});
    auto* prefab = engine.assets().Find<ec::Prefab>("Runner");
    const auto* original = prefab->root()->GetComponent<ContentProbe>();
    ec::WriteContext wctx;
    // Turns a referenced object into its path; resolveObject below does the reverse on the same
    // tree. Using two different trees would give equal paths but different objects.
    wctx.pathOf = [&](const ec::GameObject& go) { return prefab->tree().PathOf(go); };
    nlohmann::json written;
    ec::WriteFields(*original->typeInfo(), *original, written, wctx);
    // Enums, references and assets are written as the names and paths content files use, not as
    // numbers or addresses.
    EXPECT_EQ(written["flavour"], "Spicy");
    EXPECT_EQ(written["target"], "Body/Head");
    EXPECT_EQ(written["material"], "Red");

    // Read it onto a fresh component of the same tree.
    ec::ContentErrors errors;
    ec::ReadContext rctx;
    rctx.errors = &errors;
    rctx.resolveObject = [&](std::string_view path) { return prefab->tree().Resolve(path); };
    // The lookup is by name alone, with no type given.
    rctx.findAssets = [&](std::string_view n) { return engine.assets().FindAll(n); };
    // Belongs to no object, so it starts from the member defaults and whatever matches the
    // original below must have come through the JSON.
    ContentProbe fresh;
    ec::ReadFields(*original->typeInfo(), fresh, written, rctx);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    EXPECT_EQ(fresh.label, original->label);
    EXPECT_EQ(fresh.big, original->big);
    EXPECT_EQ(fresh.numbers, original->numbers);
    EXPECT_EQ(fresh.target.get(), original->target.get());
    EXPECT_EQ(fresh.stats.focus.get(), original->stats.focus.get());
    // Sampled between the keys, so the shape of the curve is compared as well as its end points.
    EXPECT_FLOAT_EQ(fresh.curve.Evaluate(0.25f), original->curve.Evaluate(0.25f));
    EXPECT_NEAR(ec::math::ToEuler(fresh.turn).z, 90.f, 1e-3f);
}

// Every kind of bad content names its file, the JSON pointer of the bad value and the reason.
struct BadContentCase {
    // Becomes the name of the test case, so it must be unique in the list, also after spaces are
    // turned into underscores.
    const char* what;
    // Also settles the asset's name: "zz/Pebble.json" clashes with "prefabs/Pebble.json" although
    // the folders differ.
    const char* file;
    const char* text;
    // Compared exactly. Empty stands for the file as a whole, as with text that doesn't parse or a
    // name already in use.
    const char* pointer;
    const char* reason;
};
// GoogleTest finds this by argument lookup and prints the case's name with it; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const BadContentCase& c, std::ostream* os) {
    *os << c.what;
}

class BadContentTest : public ::testing::TestWithParam<BadContentCase> {};

// Loads one bad file next to two good ones. Further errors are allowed as long as one matches the
// file, pointer and reason, and a failure lists everything that was reported.
TEST_P(BadContentTest, IsReportedWithFilePointerAndReason) {
    const BadContentCase& c = GetParam();
    ectest::TempFolder folder;
    // Gives the content folder a real fonts folder, so the "fonts/nope.ttf" case fails for the
    // file alone.
    folder.Write("fonts/ok.ttf", "not really a font");
    ec::Engine engine;
    ec::ContentErrors errors;
    // Red and Pebble are valid and come first. Some cases refer to Pebble, and its absence
    // afterwards shows that a load is kept whole or not at all.
    const bool ok = engine.assets().LoadFiles({{"materials/Red.json", kRedMaterial},
                                               {"prefabs/Pebble.json", kPebblePrefab},
                                               {c.file, c.text}},
                                              folder.path(), errors);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(errors.empty());
    bool found = false;
    std::string all;
    for (auto& e : errors) {
        all += e.ToString() + "\n";
        if (e.file == c.file && e.pointer == c.pointer &&
            e.ToString().find(c.reason) != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found) << "wanted " << c.file << " " << c.pointer << " '" << c.reason << "', got:\n"
                       << all;
    EXPECT_EQ(engine.assets().Find<ec::Prefab>("Pebble"), nullptr)
        << "nothing of a failed load is kept";
}

// Pointers count list items from zero: in "numbers": [1, 2.5] the bad value is the second, so its
// pointer ends in /numbers/1. For an unknown key the pointer ends in the key itself, as in
// /fields/sped. A new case goes in this list, with a name not used by another.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, BadContentTest,
    ::testing::Values(
        BadContentCase{"json", "prefabs/A.json", "{\"kind\": \"prefab\",\n  \"root\": {,}}", "",
                       "line 2, column"},
        BadContentCase{"kind", "prefabs/A.json", R"({"kind": "gizmo"})", "/kind",
                       "unknown kind 'gizmo'"},
        BadContentCase{"asset type", "A.json", R"({"kind": "asset", "type": "Nope"})", "/type",
                       "unknown asset type 'Nope'"},
        BadContentCase{
            "component type", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"children": [{"components": [{"type": "Rocket"}]}]}})",
            "/root/children/0/components/0/type", "unknown component type 'Rocket'"},
        BadContentCase{
            "field", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"sped": 1}}]}})",
            "/root/components/0/fields/sped", "unknown field 'sped'"},
        BadContentCase{
            "value type", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"count": "ten"}}]}})",
            "/root/components/0/fields/count", "expected a whole number"},
        BadContentCase{
            "list item type", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"numbers": [1, 2.5]}}]}})",
            "/root/components/0/fields/numbers/1", "expected a whole number"},
        BadContentCase{
            "enum", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"flavour": "Sour"}}]}})",
            "/root/components/0/fields/flavour", "unknown value 'Sour'"},
        BadContentCase{
            "asset", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"material": "Blue"}}]}})",
            "/root/components/0/fields/material", "unknown asset 'Blue'"},
        BadContentCase{
            "asset of another type", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"material": "Pebble"}}]}})",
            "/root/components/0/fields/material", "is not of the field's type"},
        BadContentCase{
            "path", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"target": "Body/Nose"}}]}})",
            "/root/components/0/fields/target", "no object at path 'Body/Nose'"},
        BadContentCase{
            "component on path", "prefabs/A.json",
            R"({"kind": "prefab", "root": {"components": [{"type": "ContentProbe", "fields": {"buddy": "."}}, {"type": "ContentMarker"}]}, "x": 1})",
            "/x", "unknown key 'x'"},
        BadContentCase{
            "file leaving the folder", "A.json",
            R"({"kind": "asset", "type": "Texture", "fields": {"file": "../../etc/passwd"}})",
            "/fields/file", "leaves the content folder"},
        BadContentCase{"absolute file", "A.json",
                       R"({"kind": "asset", "type": "Texture", "fields": {"file": "/etc/passwd"}})",
                       "/fields/file", "is absolute"},
        BadContentCase{
            "missing file", "A.json",
            R"({"kind": "asset", "type": "Texture", "fields": {"file": "fonts/nope.ttf"}})",
            "/fields/file", "does not exist"},
        BadContentCase{"nested prefab cycle", "prefabs/Loop.json",
                       R"({"kind": "prefab", "root": {"children": [{"prefab": "Loop"}]}})", "",
                       "contains itself"},
        BadContentCase{"duplicate name", "zz/Pebble.json", R"({"kind": "prefab", "root": {}})", "",
                       "already used by prefabs/Pebble.json"}),
    [](const ::testing::TestParamInfo<BadContentCase>& param) {
        // GoogleTest doesn't accept spaces in test names, so "asset type" becomes "asset_type".
        // The cast to unsigned char is needed because isalnum is undefined for negative values.
        std::string n = param.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The name "link.txt" has no ".." and isn't absolute, so the path text alone looks fine; the link
// has to be followed to see that it ends outside the folder.
TEST(ContentPathTest, LinksOutOfTheFolderAreRefused) {
    ectest::TempFolder outside;
    outside.Write("secret.txt", "x");
    ectest::TempFolder folder;
    // Throws, and so fails the test, where the system doesn't let the process create symbolic
    // links.
    std::filesystem::create_symlink(outside.path() / "secret.txt", folder.path() / "link.txt");
    folder.Write("inside.txt", "y");
    std::filesystem::path resolved;
    // The function returns the reason for refusing as text and an empty string when the path is
    // accepted.
    EXPECT_NE(ec::ResolveContentPath(folder.path(), "link.txt", resolved)
                  .find("leaves the content folder"),
              std::string::npos);
    // An ordinary file in the same folder is still accepted, so the refusal above comes from the
    // link and not from the folder.
    EXPECT_EQ(ec::ResolveContentPath(folder.path(), "inside.txt", resolved), "");
    EXPECT_EQ(resolved.filename(), "inside.txt");
}

}  // namespace
