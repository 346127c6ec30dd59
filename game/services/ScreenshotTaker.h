#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Component.h"

// Developer aid: F5 saves a numbered screenshot beside the save file. The number is kept in the
// save ("screenshot_id"), so screenshots of later launches do not overwrite earlier ones.
class ScreenshotTaker : public ec::Component {
public:
    static constexpr const char* SCREENSHOT_ID_KEY = "screenshot_id";

    void Update() override;

    // "screenshot (<width>x<height>) <id>.png"
    static std::string FileName(int width, int height, int id);
    // The folder of the save in use: the current save file's, else the default save's.
    static std::filesystem::path Directory();
};
