#pragma once

namespace ec {

// Size of the surface the game draws to, in pixels. The windowed player sets it from the window's
// drawable size; headless runs keep the portrait default so screen-space maths behaves the same.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float aspect() {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.f;
    }
    // Dots per inch of the display (phones use it to size drags); 0 when unknown.
    static float dpi() { return dpi_; }

    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpi_ = 0.f;
};

}  // namespace ec
