#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

// Captures the main camera's view once when created, so layout code can place things in percent
// of what that orthographic camera sees: W × H world units, with the centre at world 0.
class ScreenUtils final : public ec::Component {
public:
    static inline ec::Ref<ec::Camera> MainCamera;  // also what input picks through
    static inline float orthographicSize = 0.f;    // half the view height, world units
    static inline float aspect = 0.f;              // width over height
    static inline float ASPECT_RATIO = 0.f;        // W / H

    static float ScreenWidth() { return ScreenHeight() * aspect; }
    static float ScreenHeight() { return 2.f * orthographicSize; }

    static float PercentToX(float p);
    static float PercentToY(float p);
    static glm::vec2 PercentToXY(float px, float py);
    static float WidthToPercent(float w);
    static float HeightToPercent(float h);

    // Takes the view of the main camera; without one the statics keep their values.
    static void Capture();

    void Awake() override;
};
