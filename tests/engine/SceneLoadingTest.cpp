// Scene loading: background loads held at 0.9 until activation is allowed, the done flag, the
// scene-loaded notification, and what survives a load.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Scenes built in code, so these tests do not depend on content files.
class CodeScenes : public ec::SceneSource {
public:
    // The transparent std::less<> lets find() take a string_view directly, without building a
    // std::string for each lookup.
    std::map<std::string, std::function<void(ec::World&)>, std::less<>> scenes;
    // Grows only when a scene is really built, so a test can tell a load that is held back from
    // one that has already run its builder.
    std::vector<std::string> built;

    bool HasScene(std::string_view name) const override {
        return scenes.find(name) != scenes.end();
    }
    // Uses the result of find() unchecked, so the name has to be one that HasScene() accepts.
    void BuildScene(std::string_view name, ec::World& world) override {
        built.emplace_back(name);
        scenes.find(name)->second(world);
    }
};

// Global because the components that write to it are gone by the time a test reads it.
std::vector<std::string> g_destroyed;

class Doomed : public ec::Component {
public:
    std::function<void()> onDestroy, onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void OnDestroy() override {
        // The name is noted before the hook runs, so the list keeps the order of destruction even
        // if the hook touches other objects.
        g_destroyed.push_back(name());
        if (onDestroy) onDestroy();
    }
};

// Keeps the order given, so a test can check the order of roots as well as which ones there are.
std::vector<std::string> Names(const std::vector<ec::GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto* go : objects) out.push_back(go->name());
    return out;
}

class SceneLoading : public ::testing::Test {
protected:
    // The source is set before anything loads. Scene A has two roots, a1 and a2, and a child below
    // a2, which is enough to tell roots from nested objects; B has a single root.
    SceneLoading() {
        g_destroyed.clear();
        engine.world().scenes().SetSource(&source);
        source.scenes["A"] = [](ec::World& w) {
            w.CreateGameObject("a1")->AddComponent<Doomed>();
            ec::GameObject* a2 = w.CreateGameObject("a2");
            a2->AddComponent<Doomed>();
            ec::GameObject* child = w.CreateGameObject("a2child");
            child->transform().SetParent(&a2->transform());
            child->AddComponent<Doomed>();
        };
        source.scenes["B"] = [](ec::World& w) { w.CreateGameObject("b1"); };
        // Notes one name for each finished load, so a repeated or missing notification shows up in
        // the list.
        engine.world().scenes().sceneLoaded.Add(
            [this](ec::Scene& s) { loaded.push_back(s.name()); });
    }
    // This body runs before the engine member is destroyed, so names that OnDestroy may add during
    // that are left for the next constructor to clear.
    ~SceneLoading() override { g_destroyed.clear(); }

    ec::SceneManager& scenes() { return engine.world().scenes(); }
    ec::GameObject* Find(const char* name) { return engine.world().Find(name); }

    CodeScenes source;  // outlives the engine
    ec::Engine engine;
    std::vector<std::string> loaded;
};

// Takes one background load through its stages: held at 0.9 with the old scene untouched, then
// released and completed within a single frame. Objects kept in different ways are set up first,
// to see afterwards which of them are still there.
TEST_F(SceneLoading, BackgroundLoadWaitsForActivationAndKeepsWhatIsKept) {
    // LoadSceneNow needs no frame: the scene is active and filled when it returns.
    ASSERT_TRUE(scenes().LoadSceneNow("A"));
    EXPECT_EQ(scenes().activeScene().name(), "A");
    EXPECT_THAT(Names(scenes().activeScene().GetRootGameObjects()), ElementsAre("a1", "a2"));

    // Kept: a root and (through it) its child, plus one parented under it later. Refused: a child.
    ec::GameObject* keeper = engine.world().CreateGameObject("keeper");
    ec::GameObject* keeperChild = engine.world().CreateGameObject("keeperChild");
    keeperChild->transform().SetParent(&keeper->transform());
    ec::DontDestroyOnLoad(*keeper);
    ec::GameObject* late = engine.world().CreateGameObject("late");
    late->transform().SetParent(&keeper->transform());
    ec::DontDestroyOnLoad(*Find("a2child"));
    // A kept root moved under a scene object goes down with that scene.
    ec::GameObject* strayKeeper = engine.world().CreateGameObject("strayKeeper");
    ec::DontDestroyOnLoad(*strayKeeper);
    strayKeeper->transform().SetParent(&Find("a1")->transform());
    EXPECT_EQ(keeperChild->scene(), &scenes().dontDestroyOnLoadScene());

    // After the unload, raw pointers to destroyed objects would dangle. A Ref can still be
    // compared with null, which is how the later checks tell gone from kept.
    ec::Ref<ec::GameObject> a1 = Find("a1"), a2child = Find("a2child"), stray = strayKeeper;
    ec::Ref<ec::GameObject> kept = keeper, keptChild = keeperChild, keptLate = late;

    std::shared_ptr<ec::AsyncOperation> op = scenes().LoadSceneAsync("B");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sceneName(), "B");
    // Has to be set before the next frame, since a load that is free to activate would switch
    // scenes as soon as it is ready.
    op->allowSceneActivation = false;
    int completions = 0;
    // Captures locals by reference, so the operation must complete while this test is still
    // running, as it does below.
    op->completed.Add([&](ec::AsyncOperation& done) {
        ++completions;
        EXPECT_EQ(&done, op.get());
    });

    float last = op->progress();
    EXPECT_FLOAT_EQ(last, 0.f);
    // Twenty frames give the load ample time to reach its ceiling. Progress may stand still, but
    // it may not fall back or pass 0.9 while activation is withheld.
    for (int frame = 0; frame < 20; ++frame) {
        engine.Frame(1.f / 60);
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(scenes().activeScene().name(), "A");
    // At 0.9 the builder of B has not run: building belongs to the activation, not to the
    // background part.
    EXPECT_THAT(source.built, ElementsAre("A"));
    EXPECT_NE(a1, nullptr);
    EXPECT_THAT(loaded, ElementsAre("A"));

    op->allowSceneActivation = true;
    // One frame does the whole switch: progress goes to 1, the callback fires once, and A is no
    // longer found by name.
    engine.Frame(1.f / 60);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(loaded, ElementsAre("A", "B"));
    EXPECT_EQ(scenes().activeScene().name(), "B");
    EXPECT_EQ(scenes().GetSceneByName("A"), nullptr);
    ASSERT_NE(scenes().GetSceneByName("B"), nullptr);

    EXPECT_EQ(a1, nullptr);
    EXPECT_EQ(a2child, nullptr);
    EXPECT_EQ(stray, nullptr);
    // Unordered, because only who was destroyed matters here, and each just once. strayKeeper went
    // too, but carries no component that would note it.
    EXPECT_THAT(g_destroyed, UnorderedElementsAre("a1", "a2", "a2child"));
    EXPECT_NE(kept, nullptr);
    EXPECT_NE(keptChild, nullptr);
    EXPECT_NE(keptLate, nullptr);
    EXPECT_EQ(kept->scene()->name(), "DontDestroyOnLoad");
    EXPECT_EQ(keptLate->scene(), &scenes().dontDestroyOnLoadScene());
    EXPECT_THAT(Names(scenes().activeScene().GetRootGameObjects()), ElementsAre("b1"));
    // keeperChild and late are kept as well but sit below keeper, so they are no roots.
    // strayKeeper left this scene when it moved under a1.
    EXPECT_THAT(Names(scenes().dontDestroyOnLoadScene().GetRootGameObjects()),
                ElementsAre("keeper"));

    // The kept object survives a second load too.
    ASSERT_TRUE(scenes().LoadScene("A"));
    // LoadScene only asks for the switch; the next frame carries it out.
    engine.Frame(1.f / 60);
    EXPECT_EQ(scenes().activeScene().name(), "A");
    EXPECT_THAT(loaded, ElementsAre("A", "B", "A"));
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(Find("b1"), nullptr);
}

// A switch in the middle of Update would destroy the very object whose hook is running, so the
// request has to wait until the frame's end.
TEST_F(SceneLoading, LoadSceneFromUpdateSwitchesAtTheEndOfThatFrame) {
    ASSERT_TRUE(scenes().LoadSceneNow("A"));
    engine.Frame(1.f / 60);
    bool loadedDuringFrame = false;
    Find("a1")->GetComponent<Doomed>()->onUpdate = [&] {
        if (!scenes().LoadScene("B")) ADD_FAILURE() << "LoadScene refused a known scene";
        // Read straight after the request, while still inside Update, where A must still be the
        // active scene.
        loadedDuringFrame = scenes().activeScene().name() == "B";
        Find("a1")->GetComponent<Doomed>()->onUpdate = nullptr;
    };
    engine.Frame(1.f / 60);
    EXPECT_FALSE(loadedDuringFrame);
    EXPECT_EQ(scenes().activeScene().name(), "B");
    EXPECT_THAT(loaded, ElementsAre("A", "B"));
    EXPECT_NE(Find("b1"), nullptr);
    EXPECT_EQ(Find("a1"), nullptr);
}

// The three ways to load each answer in their own form, false or a null operation, and each writes
// one log line.
TEST_F(SceneLoading, UnknownScenesAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    const int listener = ec::Log::AddListener([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(scenes().LoadScene("Nowhere"));
    EXPECT_EQ(scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(scenes().LoadSceneNow("Nowhere"));
    ec::Log::RemoveListener(listener);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
    // Had a refused request been queued after all, this frame would carry it out and the
    // notification would show it.
    engine.Frame(1.f / 60);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(SceneLoading, ObjectsMadeWhileTheOldSceneIsTornDownLiveInTheNewOne) {
    // An OnDestroy that spawns something (an effect, a lazily made manager) during the unload.
    ASSERT_TRUE(scenes().LoadSceneNow("A"));
    // The hook runs later, inside Frame(), so it captures the world, which belongs to the fixture,
    // and not a local object.
    ec::World& world = engine.world();
    Find("a1")->GetComponent<Doomed>()->onDestroy = [&world] {
        world.CreateGameObject("spawnedOnUnload");
    };
    ASSERT_TRUE(scenes().LoadScene("B"));
    engine.Frame(1.f / 60);

    ec::GameObject* spawned = Find("spawnedOnUnload");
    ASSERT_NE(spawned, nullptr);
    ASSERT_NE(spawned->scene(), nullptr);
    EXPECT_EQ(spawned->scene()->name(), "B");
    // The spawned object stands before b1, which shows the order of a switch: the new scene is
    // there to receive objects while the old one is torn down, and its builder runs after that.
    EXPECT_THAT(Names(scenes().activeScene().GetRootGameObjects()),
                ElementsAre("spawnedOnUnload", "b1"));
    engine.Frame(1.f / 60);
}

}  // namespace
