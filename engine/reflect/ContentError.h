#pragma once

#include <string>
#include <vector>

namespace ec {

// One problem found in a content file: which file, where in it (a JSON pointer) and why.
struct ContentError {
    std::string file;
    std::string pointer;
    std::string reason;

    // One line: control characters anywhere (a key in a file may hold any) are written escaped.
    std::string ToString() const {
        return Escaped(file) + ": " + (pointer.empty() ? std::string("/") : Escaped(pointer)) +
               ": " + Escaped(reason);
    }

    // `text` with every control character as \n, \t, \r or \xHH.
    static std::string Escaped(const std::string& text) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        out.reserve(text.size());
        for (unsigned char c : text) {
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }
};

using ContentErrors = std::vector<ContentError>;

}  // namespace ec
