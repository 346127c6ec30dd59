#include "engine/platform/SaveLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace ec {

namespace {

constexpr const char* kFolder = "emberclutch";
constexpr const char* kFileName = "save.db";

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path DefaultSavePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path dir = xdg;
        if (dir.is_absolute()) return dir / kFolder / kFileName;
    }
    const auto home = HomeDirectory();
    if (home.empty()) return kFileName;
    return home / ".local" / "share" / kFolder / kFileName;
}

std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& savePath, bool fresh) {
    if (fresh) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "emberclutch-fresh-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) {
            const std::filesystem::path dir = pattern;
            auto store = SqliteKeyValueStore::Open(dir / kFileName);
            store->RemoveDirectoryOnClose(dir);
            return store;
        }
        Log::Error("No temporary directory for a fresh save; playing on a save kept in memory");
        return std::make_unique<MemoryKeyValueStore>();
    }
    return SqliteKeyValueStore::Open(savePath.empty() ? DefaultSavePath()
                                                      : std::filesystem::path(savePath));
}

std::filesystem::path ScreenshotFolder(KeyValueStore& store) {
    constexpr const char* kScreenshots = "screenshots";
    const auto* save = dynamic_cast<SqliteKeyValueStore*>(&store);
    if (save && !save->temporary()) return save->path().parent_path() / kScreenshots;
    return DefaultSavePath().parent_path() / kScreenshots;
}

}  // namespace ec
