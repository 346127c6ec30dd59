#include "engine/platform/SaveLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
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

constexpr const char* kFreshPrefix = "emberclutch-fresh-";
constexpr const char* kOwnerFile = "owner";

// When the process began, in clock ticks since boot (field 22 of /proc/PID/stat); with the pid it
// names one process, even after the pid is reused. Empty when the process does not exist.
std::string ProcessStart(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return {};
    const auto name = stat.rfind(')');  // the command name may hold spaces
    if (name == std::string::npos) return {};
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return field;
}

// Removes the throwaway save folders of runs that were killed before they could remove their own:
// ours (by name and owner), whose process is gone. A folder still being set up by a run starting
// now has no owner file yet; it is left alone for a minute.
void SweepStaleFreshFolders(const std::filesystem::path& temp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path dir = it->path();
        if (dir.filename().string().rfind(kFreshPrefix, 0) != 0) continue;
        struct stat st {};
        if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        std::ifstream owner(dir / kOwnerFile);
        long pid = 0;
        std::string start;
        bool stale = false;
        if (owner >> pid >> start) {
            stale = pid <= 0 || ProcessStart(static_cast<pid_t>(pid)) != start;
        } else {
            stale = std::time(nullptr) - st.st_mtime > 60;
        }
        std::error_code ignored;
        if (stale) fs::remove_all(dir, ignored);
    }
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
            (std::filesystem::temp_directory_path(ec) / (std::string(kFreshPrefix) + "XXXXXX"))
                .string();
        if (!ec) SweepStaleFreshFolders(std::filesystem::temp_directory_path(ec));
        if (!ec && mkdtemp(pattern.data())) {
            const std::filesystem::path dir = pattern;
            std::ofstream(dir / kOwnerFile) << getpid() << ' ' << ProcessStart(getpid()) << '\n';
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
