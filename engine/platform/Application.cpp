/*
 * Holds the process-wide state behind Application's static calls in one Settings object, which
 * getters read and setters change. Most setters only remember a value; SetResolution also hands it
 * to the handler, if one is set. Multi-touch and logging are forwarded to Input and Log, and Quit
 * to the current SubsystemHost, so none of that state lives here.
 */
#include "engine/platform/Application.h"

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace ec {

namespace {
// Chosen at compile time. The EC_IOS branch must come before the plain __APPLE__ one, which would
// otherwise claim iOS builds too.
constexpr RuntimePlatform kHost =
#if defined(__ANDROID__)
    RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(EC_IOS)
    RuntimePlatform::IPhonePlayer;
#elif defined(__APPLE__)
    RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    RuntimePlatform::WindowsPlayer;
#elif defined(__EMSCRIPTEN__)
    RuntimePlatform::WebGLPlayer;
#else
    RuntimePlatform::LinuxPlayer;
#endif

struct Settings {
    RuntimePlatform platform = kHost;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int qualityLevel = 0;
    int sleepTimeout = Application::kSystemSetting;
    int width = 0, height = 0;
    bool fullScreen = false;
    bool webTouchScreen = false;
    Application::ResolutionHandler onResolution;
};
// A function-local static is built on first use, so static initializers in other files can call
// Application.
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace

RuntimePlatform Application::platform() {
    return S().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    S().platform = platform;
}
RuntimePlatform Application::hostPlatform() {
    return kHost;
}

// On false, `out` is left as it was. "desktop" means the host's own platform, so an Android build
// gets Android from it.
bool Application::ParsePlatform(std::string_view name, RuntimePlatform& out) {
    if (name == "desktop")
        out = kHost;
    else if (name == "android")
        out = RuntimePlatform::Android;
    else if (name == "ios")
        out = RuntimePlatform::IPhonePlayer;
    else
        return false;
    return true;
}

bool Application::isMobilePlatform() {
    return isAndroid() || isIOS() || (isWeb() && S().webTouchScreen);
}
bool Application::isDesktop() {
    return isLinux() || isWindows() || isMac() || (isWeb() && !S().webTouchScreen);
}
void Application::SetWebTouchScreen(bool touch) {
    S().webTouchScreen = touch;
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}
int Application::vSyncCount() {
    return S().vSyncCount;
}
void Application::SetVSyncCount(int count) {
    S().vSyncCount = count < 0 ? 0 : count;
}
int Application::qualityLevel() {
    return S().qualityLevel;
}
void Application::SetQualityLevel(int level) {
    S().qualityLevel = level < 0 ? 0 : level;
}
bool Application::multiTouchEnabled() {
    return Input::multiTouchEnabled();
}
void Application::SetMultiTouchEnabled(bool enabled) {
    Input::SetMultiTouchEnabled(enabled);
}
int Application::sleepTimeout() {
    return S().sleepTimeout;
}
void Application::SetSleepTimeout(int timeout) {
    S().sleepTimeout = timeout;
}
void Application::SetLogEnabled(bool enabled) {
    Log::SetEnabled(enabled);
}
bool Application::logEnabled() {
    return Log::IsEnabled();
}

void Application::SetResolution(int width, int height, bool fullScreen) {
    // A size that is not positive is dropped whole: the earlier request stays and the handler is
    // not called.
    if (width <= 0 || height <= 0) return;
    S().width = width;
    S().height = height;
    S().fullScreen = fullScreen;
    // Called after the fields are stored, so a handler that reads requestedWidth sees the new
    // size.
    if (S().onResolution) S().onResolution(width, height, fullScreen);
}
int Application::requestedWidth() {
    return S().width;
}
int Application::requestedHeight() {
    return S().height;
}
bool Application::fullScreen() {
    return S().fullScreen;
}
// A size requested earlier is not replayed to the new handler; it stays readable through
// requestedWidth and requestedHeight.
void Application::SetResolutionHandler(ResolutionHandler handler) {
    S().onResolution = std::move(handler);
}

void Application::Quit() {
    if (SubsystemHost* host = SubsystemHost::Current()) host->RequestQuit();
}

// Also drops the resolution handler and the web touch flag. The multi-touch and logging switches
// keep their values, as they live in Input and Log.
void Application::Reset() {
    S() = Settings{};
}

}  // namespace ec
