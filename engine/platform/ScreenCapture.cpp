/*
 * Hands screenshot requests to the backend that was set, or logs and drops them without one, and
 * encodes pixel buffers as PNG files.
 */
#include "engine/platform/ScreenCapture.h"

#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace ec {

namespace {
ScreenCaptureBackend* g_backend = nullptr;
}  // namespace

void ScreenCapture::SetBackend(ScreenCaptureBackend* backend) { g_backend = backend; }
ScreenCaptureBackend* ScreenCapture::backend() { return g_backend; }

void ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (!g_backend) {
        Log::Write("ScreenCapture: nothing is drawn in this mode; " + path + " not written");
        return;
    }
    g_backend->Capture(path);
}

bool ScreenCapture::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string& error) {
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A 2 by 2 image
    // needs 16 bytes; a longer buffer is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no image to write to " + path;
        return false;
    }
    // The last argument is the row stride, so rows must be packed without padding.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ec
