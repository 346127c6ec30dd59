#include "app/ContentCheck.h"

#include <iostream>

#include "engine/app/Engine.h"

int RunContentCheck(const std::string& dir) {
    const auto folder = ec::FindContentFolder(dir);
    if (folder.empty()) {
        std::cerr << "emberclutch: content folder '" << (dir.empty() ? std::string("content") : dir)
                  << "' not found\n";
        return 2;
    }
    ec::Engine engine;
    ec::ContentErrors errors;
    if (!engine.LoadContent(folder, errors)) {
        for (const auto& e : errors) std::cerr << e.ToString() << "\n";
        std::cerr << errors.size() << (errors.size() == 1 ? " problem" : " problems") << " in "
                  << folder.string() << "\n";
        return 2;
    }
    std::cout << "content OK: " << engine.assets().assets().size() << " assets in " << folder.string() << "\n";
    return 0;
}
