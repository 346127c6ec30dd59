#pragma once

#include <string>
#include <vector>

namespace ec {

// One problem found in a content file: which file, where in it (a JSON pointer) and why.
struct ContentError {
    std::string file;
    std::string pointer;
    std::string reason;

    std::string ToString() const {
        return file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + reason;
    }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace ec
