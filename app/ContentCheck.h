#pragma once

#include <string>

#include "engine/reflect/ContentError.h"

namespace ec {
class AssetDatabase;
}

// The scene the game starts from.
inline constexpr const char* kBootScene = "Boot";

// `emberclutch content check [DIR]`: loads every file, prints every problem, exits 2 on any.
int RunContentCheck(const std::string& dir);

// What the game needs of loaded content to start: the boot scene, every scene the boot chain
// hands over to, and the constants asset. Adds one error for each that is missing.
void CheckGameCanStart(const ec::AssetDatabase& assets, ec::ContentErrors& errors);
