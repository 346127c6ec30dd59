// Where the browser build keeps its save: the page's localStorage, through the same KeyValueStore
// the desktop's SQLite file implements. The file paths below live in emscripten's in-memory file
// system, which is gone after a reload; only the store itself persists.

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/SaveLocation.h"
#include "engine/platform/web/BrowserPageStorage.h"
#include "engine/platform/web/WebStorageKeyValueStore.h"

namespace ec {

namespace {

// Owns the page storage next to the store that writes through it.
class BrowserSaveStore final : public KeyValueStore {
public:
    BrowserSaveStore() : store_(storage_) {}

    using KeyValueStore::GetString;
    int32_t GetInt(std::string_view key, int32_t d) override { return store_.GetInt(key, d); }
    float GetFloat(std::string_view key, float d) override { return store_.GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d) override {
        return store_.GetString(key, d);
    }
    void SetInt(std::string_view key, int32_t v) override { store_.SetInt(key, v); }
    void SetFloat(std::string_view key, float v) override { store_.SetFloat(key, v); }
    void SetString(std::string_view key, std::string_view v) override { store_.SetString(key, v); }
    bool HasKey(std::string_view key) override { return store_.HasKey(key); }
    void DeleteAll() override { store_.DeleteAll(); }
    std::vector<KeyValueEntry> Entries() override { return store_.Entries(); }

private:
    BrowserPageStorage storage_;
    WebStorageKeyValueStore store_;
};

}  // namespace

std::filesystem::path DefaultSavePath() {
    return "/home/web_user/emberclutch/save";
}

std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& savePath, bool fresh) {
    if (fresh) return std::make_unique<MemoryKeyValueStore>();
    if (!savePath.empty())
        Log::Write("The browser keeps its save in the page's storage; --save is ignored");
    std::error_code ignored;
    std::filesystem::create_directories(DefaultSavePath().parent_path(), ignored);
    return std::make_unique<BrowserSaveStore>();
}

std::filesystem::path ScreenshotFolder(KeyValueStore&) {
    return DefaultSavePath().parent_path() / "screenshots";
}

}  // namespace ec
