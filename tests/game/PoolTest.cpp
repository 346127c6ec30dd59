// The game and menu pools: loading rules, hand-out order, growth, take-back, timed return.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "game/pools/DespawnTimePoolableObject.h"
#include "game/pools/GamePool.h"
#include "game/pools/MenuPool.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace {

// Exercises both pools with small prefabs written as JSON inside the tests. Load adds a scene
// holding a GamePool and a MenuPool and starts it, after which the pools have read their template
// folders and made their copies. Spawn hands out a copy and Despawn takes it back, while the tests
// look into ENTRIES, keyed by template name, and POOL, keyed by the template's id. The probe
// component counts the callbacks, which shows when a copy really changed hands and when a call was
// ignored.
class PoolProbe : public PoolableObject {
public:
    int spawned = 0;
    int despawned = 0;
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override { ++despawned; }
};

// Registers the probe under the type name that Pooled writes by default. Inheriting the base
// type's fields is what lets the JSON set poolCount and poolDeactivation on it.
EC_COMPONENT(PoolProbe, "PoolTestProbe") {
    type.Inherits<PoolableObject>();
}

// The extra text goes directly after the last field, so it must bring its own leading comma, as in
// the despawnIn case. Names are inserted without escaping.
std::string Pooled(const std::string& name, int count, bool deactivation = true,
                   const std::string& type = "PoolTestProbe", const std::string& extra = "") {
    return R"({"kind": "prefab", "root": {"name": ")" + name + R"(", "components": [{"type": ")" +
           type + R"(", "fields": {"poolCount": )" + std::to_string(count) +
           R"(, "poolDeactivation": )" + (deactivation ? "true" : "false") + extra + "}}]}}";
}

class PoolTest : public ::testing::Test {
protected:
    // Takes the list by value because it appends the scene to it. The templates must be loaded
    // before the scene starts, since the pools fill themselves from them.
    void Load(std::vector<std::pair<std::string, std::string>> files) {
        files.emplace_back("scenes/Pools.json", R"({"kind": "scene", "objects": [
            {"name": "GamePool", "components": [{"type": "GamePool"}]},
            {"name": "MenuPool", "components": [{"type": "MenuPool"}]}]})");
        ectest::LoadOrFail(engine, files);
        ASSERT_TRUE(engine.StartScene("Pools"));
    }

    // Declared before the engine, so it is built first and destroyed last, and capture covers the
    // engine's whole life.
    ectest::LogCapture log;
    ec::Engine engine;
};

TEST_F(PoolTest, TemplatesGetTheirPositionAsIdAndACountBelowOneIsSkippedButCounted) {
    Load({{"GamePoolTemplates/a_Cash.json", Pooled("CashPopup", 2)},
          {"GamePoolTemplates/b_Never.json", Pooled("Never", 0)},
          {"GamePoolTemplates/c_Coin.json", Pooled("CoinPopup", 1)},
          {"GamePoolTemplates/d_NotPooled.json",
           R"({"kind": "prefab", "root": {"name": "Plain"}})"}});
    GamePool* pool = GamePool::Instance();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->ENTRIES.size(), 2u);
    // Ids count template positions from 1. The template with a count of 0 still uses up id 2, so
    // the coin gets 3. The loaded total of 3 includes it as well, but not the prefab without a
    // poolable component.
    EXPECT_EQ(pool->ENTRIES.at("CashPopup").uniqueID, 1);
    EXPECT_EQ(pool->ENTRIES.at("CoinPopup").uniqueID, 3);
    EXPECT_EQ(pool->POOL.at(1).size(), 2u);
    EXPECT_EQ(pool->Spawn("Never"), nullptr);
    EXPECT_TRUE(log.Has("Loading GamePoolTemplates from folder, path: GamePoolTemplates"));
    EXPECT_TRUE(log.Has("Loaded GamePoolTemplates: 3"));
}

TEST_F(PoolTest, HandsOutIdleCopiesFirstGrowsByOneAndReusesTheFirstCreated) {
    Load({{"GamePoolTemplates/Cash.json", Pooled("CashPopup", 2)}});
    GamePool* pool = GamePool::Instance();
    // A reference to the pool's own list, so the growth and the ready flags checked below are the
    // live ones.
    auto& copies = pool->POOL.at(1);
    ASSERT_EQ(copies.size(), 2u);
    for (auto& po : copies) {
        EXPECT_TRUE(po.ready);
        EXPECT_FALSE(po.gob->activeSelf());
        EXPECT_EQ(po.gob->name(), "CashPopup") << "copies carry the template's name";
        EXPECT_EQ(static_cast<PoolProbe*>(po.poolableObject.get())->despawned, 1)
            << "taken back once when made";
    }
    ec::GameObject* a = pool->Spawn("CashPopup");
    ec::GameObject* b = pool->Spawn("CashPopup");
    // Only two copies were made at load, so the third request makes the list grow by one.
    ec::GameObject* c = pool->Spawn("CashPopup");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(copies.size(), 3u);
    for (auto& po : copies) EXPECT_FALSE(po.ready);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->GetComponent<PoolProbe>()->spawned, 1);

    pool->Despawn(*a);
    pool->Despawn(b->transform());
    pool->Despawn(*c);
    EXPECT_FALSE(a->activeSelf());
    // The order of return does not count: copy 0 came back first and copy 2 last, and copy 0 still
    // goes out.
    EXPECT_EQ(pool->Spawn("CashPopup"), copies[0].gob.get())
        << "the first-created idle copy goes out first";

    // One copy is out and two are idle here. The next two calls use those up, and the third finds
    // nothing and may not grow the list.
    pool->expandIfNeeded = false;
    pool->Spawn("CashPopup");
    pool->Spawn("CashPopup");
    EXPECT_EQ(pool->Spawn("CashPopup"), nullptr);
    EXPECT_EQ(pool->Spawn("CashPopup", glm::vec3(1), glm::vec3(0), nullptr), nullptr)
        << "no copy, nothing placed";
    EXPECT_EQ(copies.size(), 3u);
}

// The pool remembers where its search for an idle copy may start; copies given back in any order
// (before that place, after it, while the list grows) must still go out first-created first.
TEST_F(PoolTest, CopiesReturnedInAnyOrderGoOutFirstCreatedFirst) {
    Load({{"GamePoolTemplates/Cash.json", Pooled("CashPopup", 2)}});
    GamePool* pool = GamePool::Instance();
    auto& copies = pool->POOL.at(1);
    std::vector<ec::GameObject*> out;
    // Two copies come from loading and three from growth, so out[i] is the copy at index i until
    // the list is changed by hand.
    for (int i = 0; i < 5; ++i) out.push_back(pool->Spawn("CashPopup"));
    ASSERT_EQ(copies.size(), 5u);
    // Gives a copy's present place in the list, or -1 if it is not there.
    const auto index = [&copies](const ec::GameObject* gob) {
        for (size_t i = 0; i < copies.size(); ++i)
            if (copies[i].gob.get() == gob) return static_cast<int>(i);
        return -1;
    };
    // Copy 3 comes back before copy 1, yet 1 goes out first. Returning 0 afterwards puts an idle
    // copy before the place just searched, so the search has to move back to find it.
    pool->Despawn(*out[3]);
    pool->Despawn(*out[1]);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 1);
    pool->Despawn(*out[0]);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 0);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 3);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 5) << "none idle: the pool grows";
    pool->Despawn(*out[4]);
    pool->Despawn(*out[2]);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 2);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 4);
    copies.pop_front();  // the list changed from outside: its front copy, busy, is gone
    // With the front gone, each copy sits one place lower, so out[3] is now at index 2.
    pool->Despawn(*out[3]);
    EXPECT_EQ(index(pool->Spawn("CashPopup")), 2) << "copy 3, now at 2, found again";
    // Six copies less the removed one. A sixth here would mean that the pool missed the idle copy
    // and grew instead.
    EXPECT_EQ(copies.size(), 5u);
}

TEST_F(PoolTest, DespawningAnIdleCopyChangesNothingAndStrangersAreIgnored) {
    Load({{"GamePoolTemplates/Cash.json", Pooled("CashPopup", 1)}});
    GamePool* pool = GamePool::Instance();
    ec::GameObject* copy = pool->Spawn("CashPopup");
    auto* probe = copy->GetComponent<PoolProbe>();
    pool->Despawn(*copy);
    // One call from when the copy was made and one from the return above.
    EXPECT_EQ(probe->despawned, 2);
    pool->Despawn(*copy);
    EXPECT_EQ(probe->despawned, 2) << "already idle: no second OnDespawned";
    // An object the pool did not make must stay as it is, not be switched off.
    ec::GameObject* stranger = engine.world().CreateGameObject("Stranger");
    pool->Despawn(*stranger);
    EXPECT_TRUE(stranger->activeSelf());
}

// The pool finds a returned copy by where it was made in its list; a list changed since (here a
// copy taken out of its front) must still give back the copy returned, and only that one.
TEST_F(PoolTest, ACopyIsTakenBackEvenAfterItsListHasChanged) {
    Load({{"GamePoolTemplates/Cash.json", Pooled("CashPopup", 3)}});
    GamePool* pool = GamePool::Instance();
    ec::GameObject* out[3];
    for (ec::GameObject*& gob : out) gob = pool->Spawn("CashPopup");
    auto& copies = pool->POOL.at(1);
    // Now out[1] sits at index 0 and out[2] at index 1. A lookup that trusted the old index 1
    // would take back out[2], which is still in use.
    copies.pop_front();
    pool->Despawn(*out[1]);
    EXPECT_FALSE(out[1]->activeSelf());
    EXPECT_TRUE(copies[0].ready);
    EXPECT_FALSE(copies[1].ready) << "the copy now where the returned one was made stays out";
    EXPECT_TRUE(out[2]->activeSelf());
    // This copy was made at index 2, now past the end of a list of two, so the old place cannot be
    // used without a check.
    pool->Despawn(*out[2]);
    EXPECT_TRUE(copies[1].ready);
}

TEST_F(PoolTest, CopiesThatStayActiveAreParkedFarAway) {
    Load({{"GamePoolTemplates/Fire.json", Pooled("FinishFire", 1, false)}});
    GamePool* pool = GamePool::Instance();
    PoolObject& po = pool->POOL.at(1)[0];
    // With deactivation off, position is the only thing that sets an idle copy apart: it stays
    // active at the parking spot, and Despawn has to move it back there.
    EXPECT_TRUE(po.gob->activeSelf());
    EXPECT_EQ(po.gob->transform().position(), GamePool::kParkingSpot);
    ec::GameObject* copy = pool->Spawn("FinishFire", glm::vec3(1, 2, 3), glm::vec3(0, 90, 0));
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.f, 1e-3f);
    pool->Despawn(*copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->transform().position(), GamePool::kParkingSpot);
}

TEST_F(PoolTest, TimedCopiesReturnInTheFirstFrameTheirTimeExceedsTheLifetime) {
    Load({{"GamePoolTemplates/Coin.json",
           Pooled("CoinPopup", 1, true, "DespawnTimePoolableObject", R"(, "despawnIn": 2)")}});
    GamePool* pool = GamePool::Instance();
    ec::GameObject* coin = pool->Spawn("CoinPopup");
    ASSERT_NE(coin, nullptr);
    const float dt = 0.25f;  // exact in binary: 8 frames make exactly 2 s, which is not past 2 s
    for (int frame = 1; frame <= 8; ++frame) {
        engine.Frame(dt);
        ASSERT_FALSE(pool->POOL.at(1)[0].ready) << "returned too early, frame " << frame;
    }
    // The ninth frame brings the time to 2.25 s, the first value above the lifetime of 2.
    engine.Frame(dt);
    EXPECT_TRUE(pool->POOL.at(1)[0].ready);
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(PoolTest, MenuPoolKeepsIdleCopiesUnderItselfAndDetachesHandedOutOnes) {
    Load({{"MenuPoolTemplates/Badge.json", Pooled("Badge", 1, false)},
          {"MenuPoolTemplates/Empty.json", Pooled("Empty", 0)}});
    MenuPool* pool = MenuPool::Instance();
    // Unlike the game pool, which leaves such a template out of ENTRIES. Spawning from it still
    // gives null.
    ASSERT_EQ(pool->ENTRIES.size(), 2u) << "the menu pool admits a template with no copies";
    EXPECT_EQ(pool->Spawn("Empty"), nullptr);
    PoolObject& po = pool->POOL.at(1)[0];
    // The template asks for deactivation to be off, so this shows that the menu pool overrides the
    // field.
    EXPECT_TRUE(po.deactivation) << "the menu pool always switches idle copies off";
    EXPECT_EQ(po.gob->transform().parent(), &pool->transform());
    EXPECT_FALSE(po.gob->activeSelf());
    ec::GameObject* badge = pool->Spawn("Badge");
    // Detached from the pool, a handed-out copy no longer depends on whether the pool's own object
    // is active.
    EXPECT_EQ(badge->transform().parent(), nullptr);
    EXPECT_TRUE(badge->activeInHierarchy());
    pool->Despawn(*badge);
    EXPECT_EQ(badge->transform().parent(), &pool->transform());
    EXPECT_FALSE(badge->activeSelf());
}

}  // namespace
