#include "game/services/ScreenshotTaker.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SaveLocation.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(ScreenshotTaker, "ScreenshotTaker") {}

std::string ScreenshotTaker::FileName(int width, int height, int id) {
    return "screenshot (" + std::to_string(width) + "x" + std::to_string(height) + ") " +
           std::to_string(id) + ".png";
}

std::filesystem::path ScreenshotTaker::Directory() {
    const std::filesystem::path dir = ec::ScreenshotFolder(ec::KeyValueStore::Current());
    // Absolute, so the "Screenshot saved: " line tells the player where to look.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute;
}

void ScreenshotTaker::Update() {
    if (!ec::Input::GetKeyDown(ec::KeyCode::F5)) return;
    const std::filesystem::path dir = Directory();
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) ec::Log::Error("Screenshot: cannot create " + dir.string() + ": " + error.message());

    // Several saves (every --fresh run among them) share the folder, so a number already taken
    // there is passed over rather than overwritten.
    ec::KeyValueStore& store = ec::KeyValueStore::Current();
    const int width = ec::Screen::width(), height = ec::Screen::height();
    int id = store.GetInt(SCREENSHOT_ID_KEY, 0) + 1;
    while (std::filesystem::exists(dir / FileName(width, height, id), error)) ++id;
    store.SetInt(SCREENSHOT_ID_KEY, id);
    ec::ScreenCapture::CaptureScreenshot((dir / FileName(width, height, id)).string());
}
