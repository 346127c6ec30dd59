/*
 * Converts key codes to text names and back through one table, in which a name's index is the
 * numeric value of its KeyCode.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace ec {

namespace {
// Must follow the order of the KeyCode enum. Input scripts store these names, so renaming one
// stops existing scripts that use it from loading.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Plus", "Minus", "Equals",
};
}  // namespace

std::string_view KeyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    // A value outside the table reads as "None".
    return i < kNames.size() ? kNames[i] : kNames[0];
}

KeyCode KeyFromName(std::string_view name) {
    // The match is exact and case-sensitive: "space" gives None, "Space" the key.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace ec
