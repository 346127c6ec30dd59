/*
 * Answers platform questions by forwarding to the engine's application layer, and sorts the screen
 * into a shape class by comparing height / width with a fixed table.
 */
#include "game/services/PlatformUtils.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/platform/Application.h"

bool PlatformUtils::isAndroid() {
    return ec::Application::isAndroid();
}
bool PlatformUtils::isApple() {
    return ec::Application::isIOS();
}
bool PlatformUtils::isWindows() {
    return ec::Application::isWindows();
}
bool PlatformUtils::isMac() {
    return ec::Application::isMac();
}
bool PlatformUtils::IsEditorPlatform() {
    return false;
}
bool PlatformUtils::isDesktopPlatform() {
    return ec::Application::isDesktop();
}

AspectRatio PlatformUtils::GetAspectRatio() {
    struct Shape {
        float ratio;
        AspectRatio result;
    };
    static constexpr Shape kShapes[] = {
        {1.77f, AspectRatio::RATIO_9_16},      {1.66f, AspectRatio::RATIO_3_5},
        {1.33f, AspectRatio::RATIO_3_4},       {1.5f, AspectRatio::RATIO_2_3},
        {1.6f, AspectRatio::RATIO_5_8},        {2.16f, AspectRatio::RATIO_19x5_9},
        {1.43f, AspectRatio::RATIO_IPADPRO11}, {2.22f, AspectRatio::RATIO_20_9},
    };
    // Single precision throughout: a screen right on the edge of a shape (1000 x 1690 against
    // 1.66) must fall on the same side on every device.
    const float r =
        static_cast<float>(ec::Screen::height()) / static_cast<float>(ec::Screen::width());
    // A 1080 x 1920 screen gives 1.778, which is 0.008 from 1.77, so it is RATIO_9_16. A landscape
    // 1920 x 1080 screen gives 0.5625, matches no entry and falls through to RATIO_2_2. Neighbours
    // such as 1.6 and 1.66 nearly touch at 1.63, so a larger EPSILON would make the table order
    // decide.
    for (const Shape& s : kShapes)
        if (std::fabs(r - s.ratio) < EPSILON) return s.result;
    return AspectRatio::RATIO_2_2;
}
