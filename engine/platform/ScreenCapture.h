#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ec {

// Where screen captures go. The windowed player's backend saves the next rendered frame; tests use
// the recording one; without a backend (headless runs draw nothing) a request is logged and
// dropped.
class ScreenCaptureBackend {
public:
    virtual ~ScreenCaptureBackend() = default;
    virtual void Capture(const std::string& path) = 0;
};

class RecordingScreenCapture final : public ScreenCaptureBackend {
public:
    void Capture(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

class ScreenCapture {
public:
    // Saves the frame being drawn as a PNG file at `path`.
    static void CaptureScreenshot(const std::string& path);

    // The backend is not owned; pass null to remove it.
    static void SetBackend(ScreenCaptureBackend* backend);
    static ScreenCaptureBackend* backend();

    // Writes RGBA8 pixels (rows from the top) as a PNG. False with a reason.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         std::string& error);
};

}  // namespace ec
