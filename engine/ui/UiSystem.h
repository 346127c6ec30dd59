#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/EngineSubsystem.h"
#include "engine/text/Font.h"
#include "engine/ui/EventSystem.h"

namespace ec {

class Canvas;

// The UI's engine system: the window size canvases scale to, the enabled canvases, the default
// font and the event system. Each frame, in the render phase, it lays out every root canvas and
// refreshes the draw lists that are read (see Canvas::drawList); a renderer may also call
// PrepareFrame itself before drawing (a second call in the same frame costs one comparison pass)
// and then draws canvases() in order.
class UiSystem final : public EngineSubsystem {
public:
    explicit UiSystem(SubsystemHost& engine);
    ~UiSystem() override;

    static UiSystem* Current();

    glm::vec2 screenSize() const { return screenSize_; }
    // Window size in pixels (the platform layer reports it); the default is 1080×1920.
    void SetScreenSize(glm::vec2 size);

    // The font set here, else Font::Default(). Shapes sample its atlas's white block.
    Font& defaultFont();
    FontAtlas& defaultAtlas() { return defaultFont().atlas(); }
    void SetDefaultFont(Font* font) { customFont_ = font; }

    EventSystem& events() { return events_; }

    void PrepareFrame();
    // Enabled root canvases in drawing order (after PrepareFrame).
    const std::vector<Canvas*>& canvases() const { return sorted_; }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

private:
    glm::vec2 screenSize_{1080.f, 1920.f};
    std::vector<Canvas*> registered_;  // in enable order
    std::vector<Canvas*> sorted_;
    Font* customFont_ = nullptr;
    Font* passFont_ = nullptr;  // the default font, looked up once per pass
    EventSystem events_;
};

}  // namespace ec
