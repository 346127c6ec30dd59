/*
 * Splits a resolution change in two: the handler given to Application only stores the size, and
 * the input phase handler applies it, so of several requests between two frames the last one wins.
 */
#include "engine/app/HeadlessDisplay.h"

#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "engine/platform/Application.h"
#include "engine/ui/UiSystem.h"

namespace ec {

HeadlessDisplay::HeadlessDisplay(Engine& engine) : request_(std::make_shared<Request>()) {
    Application::SetResolutionHandler([request = request_](int width, int height, bool) {
        request->pending = true;
        request->width = width;
        request->height = height;
    });
    engine.AddPhaseHandler(FramePhase::Input, [request = request_] {
        // The engine keeps this handler after the display is gone; the cleared flag then makes it
        // do nothing.
        if (!request->alive || !request->pending) return;
        request->pending = false;
        Screen::SetSize(request->width, request->height);
        if (UiSystem* ui = UiSystem::Current())
            ui->SetScreenSize(
                {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    });
}

HeadlessDisplay::~HeadlessDisplay() {
    request_->alive = false;
    Application::SetResolutionHandler({});
}

}  // namespace ec
