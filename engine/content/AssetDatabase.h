#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/ContentError.h"

namespace ec {

// Every loaded asset, by name. Content is loaded from a folder of JSON files, one asset per file,
// named after the file (without ".json"):
//   {"kind": "prefab", "root": {object}}
//   {"kind": "scene",  "objects": [{object}, ...]}
//   {"kind": "asset",  "type": "RegisteredType", "fields": {...}}
// Files are read in the byte order of their paths, and that is the order folder listings report.
class AssetDatabase final : public SceneSource {
public:
    AssetDatabase();
    ~AssetDatabase() override;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    static AssetDatabase* Current();
    static void SetCurrent(AssetDatabase* db);

    // Loads every .json file below `root`. On any problem nothing is added and `errors` lists
    // every problem found (file, JSON pointer, reason).
    bool LoadFolder(const std::filesystem::path& root, ContentErrors& errors);
    // The same from in-memory files: (path relative to `root`, text). `root` serves file paths.
    bool LoadFiles(const std::vector<std::pair<std::string, std::string>>& files,
                   const std::filesystem::path& root, ContentErrors& errors);

    // Prefabs of at least this many objects (the levels) keep the text of their file: their trees
    // are built when copied and dropped again after, so that only the copy in play takes memory.
    static constexpr size_t kTextTemplateObjects = 1000;
    // Drops the trees of those prefabs now, once every check on the loaded content has run.
    void DropTemplatesKeptAsText();

    // Assets made by code. The database owns them.
    Asset* Add(std::unique_ptr<Asset> asset);
    template <class T>
    T* Add(std::unique_ptr<T> asset) {
        return static_cast<T*>(Add(std::unique_ptr<Asset>(std::move(asset))));
    }
    // Handles to an unloaded asset read as null afterwards.
    bool Unload(const Asset* asset);
    void Clear();

    std::vector<Asset*> FindAll(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const {
        for (Asset* a : FindAll(name))
            if (auto* t = dynamic_cast<T*>(a)) return t;
        return nullptr;
    }
    template <class T>
    T* FindFirstOfType() const {
        for (auto& a : assets_)
            if (auto* t = dynamic_cast<T*>(a.get())) return t;
        return nullptr;
    }
    // Assets of type T whose file lies in `folder` or below, in path order.
    template <class T>
    std::vector<T*> LoadAll(std::string_view folder) const {
        std::vector<T*> out;
        for (Asset* a : InFolder(folder))
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Asset>>& assets() const { return assets_; }
    const std::filesystem::path& root() const { return root_; }

    bool HasScene(std::string_view name) const override;
    void BuildScene(std::string_view name, World& world) override;

private:
    std::vector<Asset*> InFolder(std::string_view folder) const;
    void Index(Asset* asset);

    std::vector<std::unique_ptr<Asset>> assets_;
    std::multimap<std::string, Asset*, std::less<>> byName_;
    std::filesystem::path root_;
};

// Resolves the game's content folder: `--content`-style override, else the folder next to the
// executable's build tree, else ./content. Empty when none exists.
std::filesystem::path FindContentFolder(const std::filesystem::path& preferred = {});

}  // namespace ec
