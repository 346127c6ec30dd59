#pragma once

#include <string>
#include <vector>

// `emberclutch save show | get KEY | set KEY int|float|text VALUE | wipe`: reads and changes the
// save file at savePath (empty: the default one). Returns the exit code.
int RunSaveTool(const std::vector<std::string>& args, const std::string& savePath);
