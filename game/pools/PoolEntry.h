#pragma once

#include <string>

#include "engine/core/GameObject.h"

// One pooled template: what to copy, under which name callers ask for it, how many copies to
// make up front.
struct PoolEntry {
    const ec::GameObject* templateObject = nullptr;
    std::string templateName;
    int preloadCount = 0;
    int uniqueID = 0;  // 1-based position of the template in the loaded list
    bool deactivation = true;
};
