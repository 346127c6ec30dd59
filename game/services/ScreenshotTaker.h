#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Component.h"

// Developer aid: F5 saves a numbered screenshot into the "screenshots" folder beside the save (see
// ec::ScreenshotFolder; a throwaway save sends them to the default data folder, so they outlive
// the run). The number is kept in the save ("screenshot_id"), so screenshots of later launches do
// not overwrite earlier ones.
class ScreenshotTaker : public ec::Component {
public:
    static constexpr const char* SCREENSHOT_ID_KEY = "screenshot_id";

    void Update() override;

    // "screenshot (<width>x<height>) <id>.png"
    static std::string FileName(int width, int height, int id);
    // Where the shots of the save in use go, as an absolute path.
    static std::filesystem::path Directory();
};
