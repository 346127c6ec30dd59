#pragma once

#include <string>

// `emberclutch content check [DIR]`: loads every file, prints every problem, exits 2 on any.
int RunContentCheck(const std::string& dir);
