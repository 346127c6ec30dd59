// Object lifecycle: the order of the component callbacks for every way an object comes to life,
// deferred destruction and what handles read afterwards.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TemplateTree.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The one log that the probes and Mark write to and the tests compare as a whole. It is global and
// also collects the callbacks set off by an engine's destruction, so a test has to clear it before
// measuring anything.
std::vector<std::string> g_calls;

// Adds a separator to the log. The leading dashes keep it apart from the probes' "name.callback"
// entries, so an expected list also shows in which stretch of a test a callback ran.
void Mark(const std::string& text) {
    g_calls.push_back("--" + text);
}

// Records every callback as "<object name>.<callback>"; hooks let a test act from inside one.
class LifecycleProbe : public ec::Component {
public:
    // Hooks of a single probe, each run after its callback is recorded, so whatever a hook causes
    // appears later in the log. An empty hook is skipped.
    std::function<void(LifecycleProbe&)> onUpdate, onDestroy, onDisable;
    // Static because Awake can run inside AddComponent, before the caller holds a pointer on which
    // to set a hook. It outlives the test that sets it, so that test must reset it.
    static inline std::function<void(LifecycleProbe&)> onAnyAwake;

    void Awake() override {
        Record("Awake");
        if (onAnyAwake) onAnyAwake(*this);
    }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override {
        Record("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Record("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

private:
    void Record(const char* what) { g_calls.push_back(name() + "." + what); }
};

EC_COMPONENT(LifecycleProbe, "CoreTestLifecycleProbe") {}

// An engine plus helpers to populate it.
struct Stage {
    // Deactivates and parents the object before adding the probe, because adding a component to an
    // object that is active in the hierarchy wakes it at once. In the other order a probe meant to
    // be inactive would already have logged Awake and OnEnable.
    LifecycleProbe* Spawn(const std::string& name, bool active = true,
                          ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (!active) go->SetActive(false);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        return go->AddComponent<LifecycleProbe>();
    }
    void Frame() { engine.Frame(1.f / 60); }

    // Destroying the stage destroys the engine, which runs OnDisable and OnDestroy for awake
    // objects still in the world. Those entries reach g_calls after the test body is done.
    ec::Engine engine;
};

class Lifecycle : public ::testing::Test, public Stage {
protected:
    // TearDown runs while the engine is still alive, and the callbacks of its destruction are
    // logged afterwards. Clearing here keeps the leftovers of an earlier test out of this one.
    void SetUp() override { g_calls.clear(); }
    void TearDown() override { g_calls.clear(); }
};

// One row of a table test: run acts on a fresh Stage, and expected is the complete log in order,
// so an extra callback fails the row just as a missing one does.
struct LifecycleCase {
    const char* name;
    std::function<void(Stage&)> run;
    std::vector<std::string> expected;
};

TEST(LifecycleOrderTable, CallbacksRunInEngineOrder) {
    const std::vector<LifecycleCase> cases = {
        {"created active, updated, destroyed",
         [](Stage& t) {
             // Awake and OnEnable run during the spawn, before the "--f1" mark; Start waits for
             // the first frame.
             LifecycleProbe* a = t.Spawn("a");
             Mark("f1");
             t.Frame();
             Mark("f2");
             t.Frame();
             // Called between frames, this only marks the object. The next frame skips its updates
             // and runs OnDisable and OnDestroy, which is why both come after "--f3", and the
             // frame after that logs nothing.
             ec::Destroy(&a->gameObject());
             Mark("f3");
             t.Frame();
             Mark("f4");
             t.Frame();
         },
         {"a.Awake", "a.OnEnable", "--f1", "a.Start", "a.Update", "a.LateUpdate", "--f2",
          "a.Update", "a.LateUpdate", "--f3", "a.OnDisable", "a.OnDestroy", "--f4"}},

        {"created inactive, activated later, toggled",
         [](Stage& t) {
             LifecycleProbe* a = t.Spawn("a", false);
             // A whole frame passes before the first mark, yet the expected list begins with
             // "--activate": an inactive object gets no callbacks, not even Awake.
             t.Frame();
             Mark("activate");
             a->gameObject().SetActive(true);
             t.Frame();
             Mark("deactivate");
             a->gameObject().SetActive(false);
             t.Frame();
             Mark("reactivate");
             // The second activation repeats OnEnable but neither Awake nor Start, which run once
             // in a component's life.
             a->gameObject().SetActive(true);
             t.Frame();
         },
         {"--activate", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
          "--deactivate", "a.OnDisable", "--reactivate", "a.OnEnable", "a.Update", "a.LateUpdate"}},

        {"child of an inactive parent wakes with the parent, parent first",
         [](Stage& t) {
             LifecycleProbe* p = t.Spawn("p", false);
             // The child is active itself but lies under an inactive parent, so adding its probe
             // wakes nothing. On activation each object gets Awake and OnEnable as a pair, parent
             // first, while Start, Update and LateUpdate each pass over both objects before the
             // next phase begins.
             t.Spawn("c", true, &p->gameObject());
             t.Frame();
             Mark("activate");
             p->gameObject().SetActive(true);
             t.Frame();
         },
         {"--activate", "p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start",
          "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}},

        {"destroyed before ever being active: no callbacks at all",
         [](Stage& t) {
             LifecycleProbe* a = t.Spawn("a", false);
             // A probe that never woke has nothing to undo, so even OnDisable and OnDestroy are
             // left out.
             ec::Destroy(&a->gameObject());
             t.Frame();
         },
         {}},

        {"disabled component: Awake only, until enabled",
         [](Stage& t) {
             ec::GameObject* go = t.engine.world().CreateGameObject("a");
             // The object is inactive while the probe is added so that the probe can be disabled
             // before it wakes. On an active object AddComponent would have run OnEnable already.
             go->SetActive(false);
             auto* a = go->AddComponent<LifecycleProbe>();
             a->SetEnabled(false);
             go->SetActive(true);
             t.Frame();
             Mark("enable");
             a->SetEnabled(true);
             t.Frame();
         },
         {"a.Awake", "--enable", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

        {"component added during Update starts and updates next frame",
         [](Stage& t) {
             LifecycleProbe* a = t.Spawn("a");
             ec::GameObject* b = t.engine.world().CreateGameObject("b");
             // The new probe wakes in the middle of a's Update, so b.Awake and b.OnEnable come
             // before a.LateUpdate. It joins neither the running update nor that frame's
             // LateUpdate; its Start opens the next frame, ahead of a.Update.
             a->onUpdate = [b](LifecycleProbe& self) {
                 b->AddComponent<LifecycleProbe>();
                 // Makes the hook run once; otherwise the second frame would add another probe to
                 // b. It comes last because it destroys the running closure together with its
                 // captured b.
                 self.onUpdate = nullptr;
             };
             Mark("f1");
             t.Frame();
             Mark("f2");
             t.Frame();
         },
         {"a.Awake", "a.OnEnable", "--f1", "a.Start", "a.Update", "b.Awake", "b.OnEnable",
          "a.LateUpdate", "--f2", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
          "b.LateUpdate"}},

        {"instantiated from a template, inactive child wakes on its activation",
         [](Stage& t) {
             // Objects in a template tree do not wake: the probes added below log nothing, and the
             // expected list begins with "--instantiate".
             ec::TemplateTree tree;
             ec::GameObject* root = tree.Create("t", nullptr);
             root->AddComponent<LifecycleProbe>();
             ec::GameObject* kid = tree.Create("k", root);
             kid->AddComponent<LifecycleProbe>();
             ec::GameObject* off = tree.Create("off", root);
             off->AddComponent<LifecycleProbe>();
             // The copy takes over this inactive state, so its "off" child stays silent through
             // the first frame while the root and "k" wake during the instantiation.
             off->SetActive(false);
             Mark("instantiate");
             ec::GameObject* copy =
                 ec::InstantiateInto(t.engine.world(), *root, nullptr, false, nullptr, nullptr);
             Mark("f1");
             t.Frame();
             Mark("activate");
             // The copied root is renamed to "t(Clone)" but its children keep their names, so the
             // child can be found as "off". Its Start then runs before the Update of objects that
             // started a frame earlier.
             copy->transform().Find("off")->gameObject().SetActive(true);
             t.Frame();
         },
         {"--instantiate",   "t(Clone).Awake", "t(Clone).OnEnable",   "k.Awake",
          "k.OnEnable",      "--f1",           "t(Clone).Start",      "k.Start",
          "t(Clone).Update", "k.Update",       "t(Clone).LateUpdate", "k.LateUpdate",
          "--activate",      "off.Awake",      "off.OnEnable",        "off.Start",
          "t(Clone).Update", "k.Update",       "off.Update",          "t(Clone).LateUpdate",
          "k.LateUpdate",    "off.LateUpdate"}},
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case's Stage logged while it was destroyed at the end of its
        // loop pass.
        g_calls.clear();
        Stage stage;
        c.run(stage);
        // Compared while the stage still exists, so the callbacks of its shutdown are not part of
        // the expected list.
        EXPECT_THAT(g_calls, ElementsAreArray(c.expected));
    }
    g_calls.clear();
}

TEST_F(Lifecycle, DestroyIsDeferredAndTakesTheSubtree) {
    LifecycleProbe* a = Spawn("a");
    LifecycleProbe* b = Spawn("b");
    LifecycleProbe* c = Spawn("c", true, &b->gameObject());
    LifecycleProbe* d = Spawn("d");
    ec::Ref<LifecycleProbe> refB = b, refC = c, refD = d;
    ec::Ref<ec::GameObject> goB = &b->gameObject();
    // Gets the Start calls out of the way, so the log of the next frame holds updates and teardown
    // only.
    Frame();

    bool seenDuringFrame = false;
    // a was spawned first and so updates first. That marks b before b's own turn comes, and
    // b.Update is already missing from this same frame.
    a->onUpdate = [&](LifecycleProbe& self) {
        ec::Destroy(&b->gameObject());
        ec::Destroy(&b->gameObject());  // twice: still one OnDestroy
        // Handles to a marked object still read as alive for the rest of the frame; they turn null
        // once the teardown has run.
        seenDuringFrame = refB != nullptr && goB != nullptr;
        self.onUpdate = nullptr;
    };
    // b's OnDestroy destroys d: the chain completes in the same frame.
    b->onDestroy = [d](LifecycleProbe&) { ec::Destroy(&d->gameObject()); };
    g_calls.clear();
    Frame();

    EXPECT_TRUE(seenDuringFrame);
    // Once marked, b and its child c get no more updates; their OnDisable and OnDestroy still run.
    EXPECT_THAT(g_calls, ElementsAre("a.Update", "d.Update", "a.LateUpdate", "d.LateUpdate",
                                     "b.OnDisable", "c.OnDisable", "b.OnDestroy", "c.OnDestroy",
                                     "d.OnDisable", "d.OnDestroy"));
    // The handles read null through each form of access: comparison, conversion to bool and get().
    // refC shows that a child's handle dies with the parent, refD that the chained destruction
    // finished in the same frame.
    EXPECT_EQ(refB, nullptr);
    EXPECT_EQ(refC, nullptr);
    EXPECT_EQ(refD, nullptr);
    EXPECT_EQ(goB, nullptr);
    EXPECT_FALSE(refB);
    EXPECT_EQ(refB.get(), nullptr);
    // Four objects were spawned; b, its child c and the chained d are gone, which leaves a.
    EXPECT_EQ(engine.world().objectCount(), 1u);

    g_calls.clear();
    Frame();
    EXPECT_THAT(g_calls, ElementsAre("a.Update", "a.LateUpdate"));
}

// Scenes built in code for the scene paths below.
class ProbeScenes : public ec::SceneSource {
public:
    // Accepts whatever name it is asked for, so the tests can load a scene called "Any".
    bool HasScene(std::string_view) const override { return true; }
    // Builds the same objects, in the same order and with the same names, as the case that creates
    // them in code. That lets all three cases share one expected list.
    void BuildScene(std::string_view, ec::World& world) override {
        ec::GameObject* keep = world.CreateGameObject("keep");
        keep->AddComponent<LifecycleProbe>();
        ec::GameObject* dup = world.CreateGameObject("dup");
        dup->AddComponent<LifecycleProbe>();
        ec::GameObject* child = world.CreateGameObject("dupChild");
        child->transform().SetParent(&dup->transform(), false);
        child->AddComponent<LifecycleProbe>();
    }
};

// An object that destroys itself while it wakes (a duplicate single instance does) has done its
// own start-up work, but must not start or update, however it came to life.
TEST_F(Lifecycle, AnObjectDestroyedWhileWakingNeverStartsOrUpdates) {
    // dup is marked inside its own Awake, yet its OnEnable and the waking of dupChild still
    // follow. Neither of them starts or updates, and both are torn down at the end of the first
    // frame, after keep.LateUpdate. The last two entries are the second frame, with keep alone.
    const std::vector<std::string> expected = {
        "keep.Awake",         "keep.OnEnable",     "dup.Awake",          "dup.OnEnable",
        "dupChild.Awake",     "dupChild.OnEnable", "keep.Start",         "keep.Update",
        "keep.LateUpdate",    "dup.OnDisable",     "dupChild.OnDisable", "dup.OnDestroy",
        "dupChild.OnDestroy", "keep.Update",       "keep.LateUpdate"};
    const std::vector<LifecycleCase> cases = {
        {"created in code",
         [](Stage& t) {
             t.Spawn("keep");
             LifecycleProbe* dup = t.Spawn("dup");
             t.Spawn("dupChild", true, &dup->gameObject());
             t.Frame();
             t.Frame();
         },
         expected},
        {"in the first scene",
         [](Stage& t) {
             // ASSERT_TRUE returns from this lambda only, so the comparison of the log after run
             // still takes place.
             ASSERT_TRUE(t.engine.StartScene("Any"));
             t.Frame();
             t.Frame();
         },
         expected},
        {"in a scene loaded in the background",
         [](Stage& t) {
             auto op = t.engine.world().scenes().LoadSceneAsync("Any");
             // The limit of four frames keeps a load that never finishes from hanging the test.
             // The expected list has just two rounds of updates, those of the two frames after the
             // loop, so frames spent loading must not update the new objects.
             for (int i = 0; i < 4 && !op->isDone(); ++i) t.Frame();
             ASSERT_TRUE(op->isDone());
             t.Frame();
             t.Frame();
         },
         expected},
    };
    // Matches the exact name, so dupChild does not destroy itself and goes only because its parent
    // does.
    LifecycleProbe::onAnyAwake = [](LifecycleProbe& p) {
        if (p.name() == "dup") ec::Destroy(&p.gameObject());
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        // Declared before the stage and therefore destroyed after it, because the scene system is
        // given a pointer to it.
        ProbeScenes scenes;
        Stage stage;
        stage.engine.world().scenes().SetSource(&scenes);
        c.run(stage);
        EXPECT_THAT(g_calls, ElementsAreArray(c.expected));
    }
    // The hook is static, so left in place it would go on destroying objects named "dup" in later
    // tests.
    LifecycleProbe::onAnyAwake = nullptr;
    g_calls.clear();
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    LifecycleProbe* a = Spawn("a");
    ec::GameObject& go = a->gameObject();
    ec::Ref<LifecycleProbe> ref = a;
    Frame();
    // Only marks the component, but lookups skip it from this moment, before any frame has run.
    ec::Destroy(a);
    EXPECT_EQ(go.GetComponent<LifecycleProbe>(), nullptr)
        << "a component being destroyed is not found";
    g_calls.clear();
    Frame();
    EXPECT_THAT(g_calls, ElementsAre("a.OnDisable", "a.OnDestroy")) << "no update once marked";
    EXPECT_EQ(ref, nullptr);
    // The transform is itself a component, so one entry remains after the probe is gone.
    EXPECT_EQ(go.components().size(), 1u);  // the transform
    EXPECT_TRUE(go.IsAlive());

    g_calls.clear();
    ec::Destroy(&go.transform());  // refused: an object always has its transform
    Frame();
    EXPECT_TRUE(go.IsAlive());
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
    LifecycleProbe* a = Spawn("a");
    ec::Ref<LifecycleProbe> ref = a;
    ec::Destroy(&a->gameObject(), 0.5f);
    // 0.125 is an exact binary fraction, so the sums carry no rounding: three frames reach 0.375,
    // short of the 0.5 delay, and the fourth reaches exactly 0.5.
    for (int i = 0; i < 3; ++i) engine.Frame(0.125f);
    EXPECT_NE(ref, nullptr);
    engine.Frame(0.125f);  // time reaches 0.5
    EXPECT_EQ(ref, nullptr);
}

TEST_F(Lifecycle, OnDisableThatAddsAComponentDuringDestroy) {
    // A callback growing the component list of an object being torn down must not upset the
    // teardown; the late addition is destroyed with the object.
    LifecycleProbe* a = Spawn("a");
    // Only this probe carries the hook. The one it adds has none, so the teardown cannot go on
    // adding components forever.
    a->onDisable = [](LifecycleProbe& self) { self.gameObject().AddComponent<LifecycleProbe>(); };
    // With two more probes on the object, the list that grows during the teardown also holds other
    // components that must still get through it.
    a->gameObject().AddComponent<LifecycleProbe>();
    a->gameObject().AddComponent<LifecycleProbe>();
    Frame();
    ec::Destroy(&a->gameObject());
    Frame();
    EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST(LifecycleShutdown, EverythingGetsItsOnDestroyEvenWhatOnDestroySpawns) {
    g_calls.clear();
    {
        Stage stage;
        LifecycleProbe* a = stage.Spawn("a");
        stage.Spawn("child", true, &a->gameObject());
        LifecycleProbe* b = stage.Spawn("b");
        // A handler that makes something on its way out (a lazily created manager, an effect).
        b->onDestroy = [&stage](LifecycleProbe&) { stage.Spawn("spawnedOnShutdown"); };
        stage.Frame();
        // The last statement before the scope ends, so the log holds nothing but what the
        // destruction of the stage produces.
        g_calls.clear();
    }
    // Roots go in reverse order of creation, b before a, while inside a subtree the parent comes
    // before its child. The object spawned by b's OnDestroy wakes normally and is torn down last,
    // so the shutdown has to keep going until no objects are left.
    EXPECT_THAT(g_calls, ElementsAre("b.OnDisable", "b.OnDestroy", "spawnedOnShutdown.Awake",
                                     "spawnedOnShutdown.OnEnable", "a.OnDisable", "child.OnDisable",
                                     "a.OnDestroy", "child.OnDestroy",
                                     "spawnedOnShutdown.OnDisable", "spawnedOnShutdown.OnDestroy"));
    g_calls.clear();
}

// --- finding objects and components ---------------------------------------------------------

class Marker : public ec::Component {
public:
    // Tells the markers apart: the queries return pointers, and the tests compare the ids behind
    // them, in order.
    int id = 0;
};
class SpecialMarker : public Marker {};
// Nothing can derive from a final type, so a lookup for it can only match the type itself.
class LastMarker final : public Marker {};

class Queries : public ::testing::Test {
protected:
    ec::GameObject* Make(const std::string& name, int id, ec::GameObject* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->AddComponent<Marker>()->id = id;
        return go;
    }
    // Reads each entry without a null check, so a single lookup wrapped in braces must have found
    // something. Lookups expected to fail are compared with nullptr directly instead.
    static std::vector<int> Ids(const std::vector<Marker*>& found) {
        std::vector<int> ids;
        for (Marker* m : found) ids.push_back(m->id);
        return ids;
    }
    ec::Engine engine;
};

TEST_F(Queries, FindObjectsOfTypeWithAndWithoutInactive) {
    ec::GameObject* a = Make("a", 1);
    ec::GameObject* b = Make("b", 2);
    Make("c", 3, b);  // active itself, inactive through b
    ec::GameObject* d = Make("d", 4);
    b->SetActive(false);
    // Disabling a component does not hide it from the search; only an inactive object does. That
    // is why 4 is in the first result while 2 and 3, on b and below it, are not.
    d->GetComponent<Marker>()->SetEnabled(false);
    d->AddComponent<SpecialMarker>()->id = 5;

    EXPECT_EQ(Ids(ec::FindObjectsOfType<Marker>()), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(Ids(ec::FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids({ec::FindObjectOfType<SpecialMarker>()}), (std::vector<int>{5}));
    // Asking for the derived type returns none of the plain Markers, although asking for Marker
    // returns the SpecialMarker as well.
    EXPECT_EQ(ec::FindObjectsOfType<SpecialMarker>(true).size(), 1u);

    ec::Destroy(a);
    engine.Frame(1.f / 60);
    EXPECT_EQ(Ids(ec::FindObjectsOfType<Marker>(true)), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(Queries, GetComponentFamily) {
    // root(1) ── off(2, inactive) ── deep(3)
    //        └── on(4) ── leaf(5, SpecialMarker 6 too)
    ec::GameObject* root = Make("root", 1);
    ec::GameObject* off = Make("off", 2, root);
    Make("deep", 3, off);
    ec::GameObject* on = Make("on", 4, root);
    ec::GameObject* leaf = Make("leaf", 5, on);
    leaf->AddComponent<SpecialMarker>()->id = 6;
    off->SetActive(false);

    struct Case {
        const char* what;
        std::vector<int> got, expected;
    };
    // The lookups run while this table is being built, so they see the tree as drawn above, before
    // "on" is moved.
    const std::vector<Case> cases = {
        {"GetComponent on self", Ids({root->GetComponent<Marker>()}), {1}},
        {"GetComponent finds a derived type", Ids({leaf->GetComponent<SpecialMarker>()}), {6}},
        {"GetComponents", Ids(leaf->GetComponents<Marker>()), {5, 6}},
        {"InChildren starts with self", Ids({root->GetComponentInChildren<Marker>()}), {1}},
        {"InChildren skips inactive", Ids({root->GetComponentInChildren<SpecialMarker>()}), {6}},
        {"InChildren of an inactive object", Ids({off->GetComponentInChildren<Marker>(true)}), {2}},
        {"InParent", Ids({leaf->GetComponentInParent<Marker>()}), {5}},
        {"InParent from a component",
         Ids({leaf->GetComponent<SpecialMarker>()->GetComponentInParent<Marker>()}),
         {5}},
        {"ComponentsInChildren active only",
         Ids(root->GetComponentsInChildren<Marker>()),
         {1, 4, 5, 6}},
        {"ComponentsInChildren with inactive",
         Ids(root->GetComponentsInChildren<Marker>(true)),
         {1, 2, 3, 4, 5, 6}},
        {"ComponentsInChildren from an inactive object",
         Ids(off->GetComponentsInChildren<Marker>()),
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

    // Without the flag an inactive object's own component is not found either, although the search
    // starts at that object.
    EXPECT_EQ(off->GetComponentInChildren<Marker>(), nullptr);
    // The search goes from the object upwards, so the SpecialMarker on leaf, below root, is out of
    // reach.
    EXPECT_EQ(root->GetComponentInParent<SpecialMarker>(), nullptr);

    // Depth first in sibling order: moving "on" first changes the order.
    on->transform().SetAsFirstSibling();
    EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)),
              (std::vector<int>{1, 4, 5, 6, 2, 3}));
}

TEST_F(Queries, GetComponentOfAFinalTypeFindsOnlyThatTypeAndSkipsWhatIsBeingDestroyed) {
    // Base, a sibling type and two of the final type; the first of those is being destroyed.
    ec::GameObject* go = Make("go", 1);
    go->AddComponent<SpecialMarker>()->id = 2;
    LastMarker* doomed = go->AddComponent<LastMarker>();
    doomed->id = 3;
    go->AddComponent<LastMarker>()->id = 4;
    // Of two matches the one added first is returned, which makes doomed the answer until it is
    // marked.
    EXPECT_EQ(go->GetComponent<LastMarker>(), doomed);
    ec::Destroy(doomed);
    ASSERT_NE(go->GetComponent<LastMarker>(), nullptr);
    EXPECT_EQ(go->GetComponent<LastMarker>()->id, 4);
    EXPECT_EQ(Make("other", 5)->GetComponent<LastMarker>(), nullptr);
    // Asked for the base type, the lookup returns the first component of any Marker type in order
    // of adding, here the plain one with id 1.
    EXPECT_EQ(go->GetComponent<Marker>()->id, 1);
}

// Whether a type is a Marker is remembered per type: asked again and again over more types than
// are remembered at once (so answers are forgotten and found again), every answer stays right.
template <int N>
class NumberedMarker final : public Marker {};
// The counterpart that is not a Marker, so lookups over these types must answer no.
template <int N>
class NumberedOther final : public ec::Component {};

// The comma folds expand from left to right, so the components are added in the order of N and the
// ids run upwards from 100.
template <int... N>
void AddNumbered(ec::GameObject& markers, ec::GameObject& others,
                 std::integer_sequence<int, N...>) {
    ((markers.AddComponent<NumberedMarker<N>>()->id = 100 + N), ...);
    (others.AddComponent<NumberedOther<N>>(), ...);
}

TEST_F(Queries, WhetherATypeIsABaseIsRememberedAndStaysRight) {
    ec::GameObject* markers = engine.world().CreateGameObject("markers");
    ec::GameObject* others = engine.world().CreateGameObject("others");
    // Gives 48 distinct types, 24 that are Markers and 24 that are not. The later rounds below ask
    // about each of them again.
    AddNumbered(*markers, *others, std::make_integer_sequence<int, 24>{});
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(others->GetComponent<Marker>(), nullptr) << "round " << round;
        std::vector<int> expected;
        for (int n = 0; n < 24; ++n) expected.push_back(100 + n);
        EXPECT_EQ(Ids(markers->GetComponents<Marker>()), expected) << "round " << round;
        EXPECT_EQ(others->GetComponents<Marker>().size(), 0u) << "round " << round;
    }
}

TEST_F(Queries, InstanceIdsAreUniqueAndHandlesCompare) {
    ec::GameObject* a = Make("a", 1);
    ec::GameObject* b = Make("b", 2);
    EXPECT_NE(a->GetInstanceID(), b->GetInstanceID());
    // An object and a component on it have different ids too, so an id names one or the other.
    EXPECT_NE(a->GetComponent<Marker>()->GetInstanceID(), a->GetInstanceID());

    ec::Ref<Marker> ra = a->GetComponent<Marker>();
    ec::Ref<Marker> ra2 = a->GetComponent<Marker>();
    // A handle to a derived type converts to a handle to its base; it still points at the same
    // component and goes null together with the original.
    ec::Ref<ec::Component> asBase = ra;
    ec::Ref<Marker> none;
    EXPECT_TRUE(ra == ra2);
    EXPECT_TRUE(ra == a->GetComponent<Marker>());
    EXPECT_FALSE(ra == none);
    EXPECT_EQ(asBase.get(), ra.get());
    EXPECT_EQ(ra->id, 1);

    ec::Destroy(a);
    engine.Frame(1.f / 60);
    EXPECT_TRUE(ra == none) << "a dead handle equals an empty one";
    EXPECT_EQ(asBase, nullptr);
    EXPECT_EQ(ec::Ref<Marker>(static_cast<Marker*>(nullptr)), nullptr);
}

}  // namespace

// --- waking a subtree ----------------------------------------------------------------------------

// Counts, when it wakes, the markers it can see below it, and may switch one child off.
class ChildCounter : public ec::Component {
public:
    size_t seen = 0;
    ec::GameObject* switchOff = nullptr;
    void Awake() override {
        // Counts before switching anything off, so the child it is about to deactivate is still
        // included.
        seen = GetComponentsInChildren<Marker>().size();
        if (switchOff) switchOff->SetActive(false);
    }
};

// A Marker, so that ChildCounter counts it along with the plain ones.
class AwakeCounter : public Marker {
public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(Queries, AnAwakeSeesTheActiveComponentsOfItsWholeSubtree) {
    ec::GameObject* root = engine.world().CreateGameObject("root");
    // Keeps the subtree asleep while it is built, so that the single activation below wakes it in
    // one go.
    root->SetActive(false);
    auto* counter = root->AddComponent<ChildCounter>();
    ec::GameObject* a = Make("a", 1, root);
    ec::GameObject* b = Make("b", 2, a);
    ec::GameObject* off = Make("off", 3, root);
    off->SetActive(false);
    ec::GameObject* later = engine.world().CreateGameObject("later");
    later->transform().SetParent(&root->transform(), false);
    auto* laterProbe = later->AddComponent<AwakeCounter>();
    counter->switchOff = later;

    // Wakes the subtree before returning, so the checks need no frame. The whole subtree already
    // counts as active when the root's Awake runs, even though the objects below have not woken
    // yet.
    root->SetActive(true);
    EXPECT_EQ(counter->seen, 3u) << "a, b and later are active below the root; off is not";
    EXPECT_EQ(laterProbe->awakes, 0) << "switched off by an earlier Awake, it never woke";
    EXPECT_FALSE(later->activeInHierarchy());
    EXPECT_TRUE(b->activeInHierarchy());
    // The skipped Awake was only put off: it runs on the object's next activation.
    later->SetActive(true);
    EXPECT_EQ(laterProbe->awakes, 1);
}
