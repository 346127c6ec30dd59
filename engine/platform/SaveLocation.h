#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace ec {

// Where the save lives when the command line does not say: $XDG_DATA_HOME/emberclutch/save.db,
// else ~/.local/share/emberclutch/save.db (a relative XDG_DATA_HOME is ignored, as the XDG rules
// say); "save.db" in the working directory when there is no home at all.
std::filesystem::path DefaultSavePath();

// Opens the save store the command line asks for: `--fresh` makes a new save in a temporary
// directory that is deleted when the store closes; else `--save PATH` (empty: the default path).
// Never null: a save that cannot be read or written is dealt with as SqliteKeyValueStore says.
std::unique_ptr<KeyValueStore> OpenSaveStore(const std::string& savePath, bool fresh);

// The folder for screenshots: "screenshots" beside the save file in use, so `--save PATH` keeps
// them with that save. A throwaway save (`--fresh`) or one kept in memory sends them beside the
// default save instead, because its own folder does not outlive the process.
std::filesystem::path ScreenshotFolder(KeyValueStore& store);

}  // namespace ec
