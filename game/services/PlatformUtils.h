#pragma once

#include "game/services/AspectRatio.h"

// What the game asks about the device it runs on. There is no editor build, so the editor tests
// are always false. The Linux player counts as a desktop, so that the mouse-driven code paths
// run there too; isWindows and isMac stay truthful.
class PlatformUtils {
public:
    PlatformUtils() = delete;

    static constexpr float EPSILON = 0.03f;

    static bool isAndroid();
    static bool isApple();  // an iPhone or iPad
    static bool isWindows();
    static bool isMac();
    static bool IsEditorPlatform();
    static bool isDesktopPlatform();  // Windows, macOS or Linux player

    // The screen's shape class from height / width. The known shapes are tried in a fixed order
    // and the first within EPSILON wins; a screen that matches none is RATIO_2_2.
    static AspectRatio GetAspectRatio();
};
