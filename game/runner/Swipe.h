#pragma once

#include <glm/vec2.hpp>

// Where a swipe went, by its nearest axis.
enum class SwipeDirection { LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3 };

// One recognised swipe: where the press began and ended, in screen pixels (y from the bottom).
class Swipe {
public:
    glm::vec2 start{0.f};
    glm::vec2 end{0.f};

    SwipeDirection Direction() const { return direction_; }
    void SetDirection(SwipeDirection direction) { direction_ = direction; }

private:
    SwipeDirection direction_ = SwipeDirection::LEFT;
};
