#pragma once

#include <cstdint>

// How a dialog comes in and goes out. Values outside the list animate like FADE.
enum class DialogAnimationType : int32_t {
    FADE = 0,            // fades in and out in place
    MOVE_BOT = 1,        // comes up from below the screen, leaves downwards
    SCALE = 2,           // pops in place with a small scale bounce, leaves with a slight swell
    MOVE_FROM_LEFT = 3,  // comes in from the left, leaves to the right
    MOVE_FROM_TOP = 4,   // drops in from above, leaves downwards
};
