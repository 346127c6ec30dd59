// The browser's save store over a page storage that behaves like localStorage: named text items,
// a byte quota, and a browser that may refuse the storage altogether.

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyValueStoreTestSupport.h"
#include "engine/platform/SqliteKeyValueStore.h"
#include "engine/platform/web/WebStorageKeyValueStore.h"

using namespace ec;

namespace {

// Stands in for the page's storage so that the tests can set its contents, quota and failures
// directly. The store under test holds on to it by reference, so a second store built on the same
// object sees what the first one left, which is how these tests imitate a reload.
class FakePageStorage final : public PageStorage {
public:
    std::map<std::string, std::string> items;
    size_t quota = SIZE_MAX;  // characters of names and values together, as browsers count
    bool blocked = false;     // storage switched off: every call throws SecurityError

    // The out list is cleared only after the blocked check, so a refusal leaves the caller's list
    // as it was. Names shorter than the prefix simply fail to match.
    bool Items(std::string_view prefix, std::vector<Item>& out, std::string& error) override {
        if (blocked) return error = "SecurityError: access denied", false;
        out.clear();
        for (const auto& [name, value] : items)
            if (name.compare(0, prefix.size(), prefix) == 0) out.emplace_back(name, value);
        return true;
    }
    // A refused write returns before the map is touched, so an older value under the same name
    // survives.
    bool SetItem(const std::string& name, const std::string& value, std::string& error) override {
        if (blocked) return error = "SecurityError: access denied", false;
        // The item's own old value is left out of the sum, so replacing a value is charged only
        // for its new size and can succeed even when the storage is full.
        size_t used = name.size() + value.size();
        for (const auto& [n, v] : items)
            if (n != name) used += n.size() + v.size();
        if (used > quota) return error = "QuotaExceededError: the quota has been exceeded", false;
        items[name] = value;
        return true;
    }
    // Removing a name that is absent still counts as success.
    bool RemoveItem(const std::string& name, std::string& error) override {
        if (blocked) return error = "SecurityError: access denied", false;
        items.erase(name);
        return true;
    }
};

// The alternative held by the value decides which setter is called, so a literal's type matters:
// int32_t, float and std::string are the ones handled.
struct Write {
    const char* key;
    KeyValueEntry::Value value;
};

// Writes go in list order, which is what lets a later entry for the same key win.
void Apply(KeyValueStore& store, const std::vector<Write>& writes) {
    for (const auto& w : writes) {
        if (auto* i = std::get_if<int32_t>(&w.value)) store.SetInt(w.key, *i);
        if (auto* f = std::get_if<float>(&w.value)) store.SetFloat(w.key, *f);
        if (auto* t = std::get_if<std::string>(&w.value)) store.SetString(w.key, *t);
    }
}

// Entries with floats compared by their bits (-0 and 0 differ, as do NaNs from numbers).
std::string Describe(const std::vector<KeyValueEntry>& entries) {
    std::string out;
    for (const auto& e : entries) {
        out += e.key + "=" + KeyValueKindName(e.kind()) + ":";
        if (auto* f = std::get_if<float>(&e.value)) {
            // Copying the bits gives an exact integer to compare: -0.f becomes 2147483648, while
            // 0.f becomes 0.
            uint32_t bits;
            std::memcpy(&bits, f, sizeof bits);
            out += std::to_string(bits);
        } else {
            out += e.ValueText();
        }
        out += "\n";
    }
    return out;
}

// What the game writes, with the values at the edges of each kind; later writes replace earlier
// ones, also with another kind.
const std::vector<Write> kWrites = {
    {"level_total", int32_t{7}},
    {"currency_main", INT32_MAX},
    {"negative", INT32_MIN},
    {"volume", 0.8f},
    {"tiny", FLT_TRUE_MIN},
    {"huge", FLT_MAX},
    {"minus_zero", -0.f},
    {"infinite", INFINITY},
    {"awkward", 7.92f},
    {"empty", std::string()},
    {"looks_encoded", std::string("i:5")},
    {"with:colon/slash", std::string("a:b/c")},
    {"unicode", std::string("dragon \xF0\x9F\x90\x89 \xC3\xA9")},
    {"changes_kind", int32_t{3}},
    {"changes_kind", std::string("now text")},
    {"level_total", int32_t{8}},
};

}  // namespace

TEST(WebStorageStore, KeepsEveryValueAcrossAReloadAsTheSqliteStoreDoes) {
    FakePageStorage page;
    {
        // The inner scope destroys the first store before the second is built, so the comparison
        // below can rest only on what reached the page.
        WebStorageKeyValueStore store(page);
        Apply(store, kWrites);
    }
    WebStorageKeyValueStore reloaded(page);  // a new page load reads what the last one stored

    kvtest::TempDir dir;
    auto sqlite = SqliteKeyValueStore::Open(dir / "save.db");
    // The test stops here if the database did not open, since the reference store is dereferenced
    // next and must be a persistent one.
    ASSERT_TRUE(sqlite && sqlite->persistent());
    Apply(*sqlite, kWrites);

    // The sixteen writes leave fourteen keys, as two are repeated. Both stores must also list them
    // in the same order, because the descriptions are compared as whole strings.
    EXPECT_EQ(Describe(reloaded.Entries()), Describe(sqlite->Entries()));
    EXPECT_EQ(reloaded.GetInt("level_total", -1), 8);
    EXPECT_EQ(reloaded.GetString("looks_encoded"), "i:5");
    // A key read as another kind than it was written gives the default, as in every store.
    EXPECT_EQ(reloaded.GetInt("changes_kind", -1), -1);
    EXPECT_EQ(reloaded.GetFloat("level_total", 0.5f), 0.5f);
    EXPECT_FALSE(reloaded.HasUnsavedChanges());
    // One item per key, under the game's prefix.
    EXPECT_EQ(page.items.size(), reloaded.Entries().size());
    EXPECT_EQ(page.items.at("emberclutch/level_total"), "i:8");
}

TEST(WebStorageStore, AFullQuotaIsReportedOncePerKeyAndTheSessionKeepsTheValue) {
    FakePageStorage page;
    // Names count too: "emberclutch/level_total" with "i:2" takes 23 + 3 = 26 characters and fits.
    // "emberclutch/notes" with "t:" and 100 letters needs 17 + 102 more, 145 in total, and is
    // refused.
    page.quota = 64;
    kvtest::LogCapture log;
    {
        WebStorageKeyValueStore store(page);
        store.SetInt("level_total", 2);  // fits
        const std::string big(100, 'x');
        store.SetString("notes", big);
        // A different value makes this a second failing write, yet the log must still hold a
        // single message for the key.
        store.SetString("notes", big + "y");
        EXPECT_EQ(store.GetString("notes"), big + "y");  // this session still sees it
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(log.CountContaining("Could not save 'notes': QuotaExceededError"), 1);
        EXPECT_EQ(log.CountContaining("kept for this session only"), 1);
    }
    WebStorageKeyValueStore reloaded(page);
    EXPECT_FALSE(reloaded.HasKey("notes"));
    EXPECT_EQ(reloaded.GetInt("level_total", 0), 2);
}

TEST(WebStorageStore, BlockedStorageLeavesTheGameAStoreInMemory) {
    FakePageStorage page;
    // Must be set before the store is built, because the store reads the page while opening.
    page.blocked = true;
    kvtest::LogCapture log;
    WebStorageKeyValueStore store(page);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(log.CountContaining("The browser's storage cannot be read (SecurityError"), 1);
    store.SetInt("level_total", 4);
    store.SetInt("level_total", 5);
    EXPECT_EQ(store.GetInt("level_total", 0), 5);
    EXPECT_EQ(log.lines.size(), 1u);  // said once, at opening
}

TEST(WebStorageStore, WipeRemovesOnlyTheGamesItemsAndForeignItemsAreLeftAlone) {
    FakePageStorage page;
    page.items = {{"emberclutch/level_total", "i:3"},
                  {"emberclutch/broken", "5"},  // not one of ours: no kind
                  {"emberclutch/bad_number", "i:5x"},
                  {"other-app/setting", "i:1"}};
    kvtest::LogCapture log;
    WebStorageKeyValueStore store(page);
    EXPECT_EQ(store.GetInt("level_total", 0), 3);
    EXPECT_FALSE(store.HasKey("broken"));
    EXPECT_FALSE(store.HasKey("bad_number"));
    // Only the two malformed items under the prefix are reported; the other application's item
    // never reaches the decoder.
    EXPECT_EQ(log.CountContaining("is not a save value; ignored"), 2);

    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    // Four items shrink to one, so the wipe also takes the prefixed items that could not be
    // decoded.
    EXPECT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.items.count("other-app/setting"), 1u);
}

TEST(WebStorageStore, StoredTextOfEachKind) {
    struct Case {
        const char* text;
        // False means that Decode must reject the text; the value in such a row is a filler and is
        // never compared.
        bool ours;
        KeyValueEntry::Value value;
    };
    const Case cases[] = {
        {"i:-12", true, int32_t{-12}},
        {"i:2147483648", false, int32_t{0}},  // out of range
        {"i:", false, int32_t{0}},
        {"f:0.8", true, 0.8f},
        {"f:1e-45", true, FLT_TRUE_MIN},
        {"f: 1", false, 0.f},
        {"f:1.5z", false, 0.f},
        {"t:", true, std::string()},
        {"t:a:b", true, std::string("a:b")},
        {"x:1", false, int32_t{0}},
        {"", false, int32_t{0}},
    };
    for (const Case& c : cases) {
        KeyValueEntry::Value v;
        ASSERT_EQ(WebStorageKeyValueStore::Decode(c.text, v), c.ours) << c.text;
        if (!c.ours) continue;
        // Variant equality checks the kind as well as the value.
        EXPECT_EQ(v, c.value) << c.text;
        // Encoding must give back the very same text, so 0.8f has to be written as "0.8" and not
        // with extra digits.
        EXPECT_EQ(WebStorageKeyValueStore::Encode(v), c.text) << c.text;
    }
}
