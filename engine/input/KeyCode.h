#pragma once

#include <string>
#include <string_view>

namespace ec {

// Keyboard keys the game and its developer shortcuts can ask about.
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Plus, Minus, Equals,
    Count
};

// "A", "Alpha1", "Space", "LeftArrow", ...; "None" for KeyCode::None.
std::string_view KeyName(KeyCode key);
// KeyCode::None when the name is unknown.
KeyCode KeyFromName(std::string_view name);

}  // namespace ec
