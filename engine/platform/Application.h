#pragma once

#include <functional>
#include <string_view>

namespace ec {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

// The running application: which platform the game believes it is on, and the display settings it
// asks for. The platform is the build's own unless `--platform android|ios` makes a desktop build
// play the phone code paths. A Linux desktop counts as desktop wherever the game asks; the web
// player counts as a phone or a desktop by the browser's touch screen.
class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    // The platform this build runs on for real.
    static RuntimePlatform hostPlatform();
    // "desktop" (the host's own), "android" or "ios"; false for anything else.
    static bool ParsePlatform(std::string_view name, RuntimePlatform& out);

    // Phones, and the web player on a browser that reports a touch screen.
    static bool isMobilePlatform();
    // Linux, Windows and macOS players, and the web player on a browser without touch.
    static bool isDesktop();
    static bool isWeb() { return platform() == RuntimePlatform::WebGLPlayer; }
    // Whether the browser reports a touch screen (the web player sets it at start-up).
    static void SetWebTouchScreen(bool touch);
    static bool isWindows() { return platform() == RuntimePlatform::WindowsPlayer; }
    static bool isMac() { return platform() == RuntimePlatform::OSXPlayer; }
    static bool isLinux() { return platform() == RuntimePlatform::LinuxPlayer; }
    static bool isAndroid() { return platform() == RuntimePlatform::Android; }
    static bool isIOS() { return platform() == RuntimePlatform::IPhonePlayer; }
    static bool isApple() { return isMac() || isIOS(); }

    // -1: the platform's default rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // 0 off, 1 every vertical blank.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static int qualityLevel();
    static void SetQualityLevel(int level);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // Screen dimming: kNeverSleep keeps the screen on, kSystemSetting leaves it to the device.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    // The game's logging switch (the engine log).
    static void SetLogEnabled(bool enabled);
    static bool logEnabled();

    // The rendering size the game asks for; the windowed player resizes its window, headless runs
    // only remember it.
    static void SetResolution(int width, int height, bool fullScreen);
    static int requestedWidth();
    static int requestedHeight();
    static bool fullScreen();
    // Set by the windowed player; called whenever a new size is asked for.
    using ResolutionHandler = std::function<void(int width, int height, bool fullScreen)>;
    static void SetResolutionHandler(ResolutionHandler handler);

    // Ends the game at the end of the frame.
    static void Quit();

    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace ec
