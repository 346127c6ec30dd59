/*
 * Copies the main camera's view into statics on Awake and hands the percent conversions to
 * TransformUtils, which reads that view back through ScreenWidth and ScreenHeight. A later zoom or
 * resize has no effect until Capture runs again.
 */
#include "game/util/ScreenUtils.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "game/util/TransformUtils.h"

EC_COMPONENT(ScreenUtils, "ScreenUtils") {}

float ScreenUtils::PercentToX(float p) {
    return TransformUtils::PercentToX(p);
}
float ScreenUtils::PercentToY(float p) {
    return TransformUtils::PercentToY(p);
}
glm::vec2 ScreenUtils::PercentToXY(float px, float py) {
    return TransformUtils::PercentToXY(px, py);
}
float ScreenUtils::WidthToPercent(float w) {
    return TransformUtils::WidthToPercent(w);
}
float ScreenUtils::HeightToPercent(float h) {
    return TransformUtils::HeightToPercent(h);
}

void ScreenUtils::Capture() {
    ec::Camera* camera = ec::Camera::main();
    if (!camera) {
        ec::Log::Error("ScreenUtils: no main camera to measure the view by");
        return;
    }
    MainCamera = camera;
    orthographicSize = camera->orthographicSize;
    aspect = camera->aspect();
    // Comes after the two assignments above because both functions compute from them: size 5 and
    // aspect 0.5 give 5 / 10.
    ASPECT_RATIO = ScreenWidth() / ScreenHeight();
}

void ScreenUtils::Awake() {
    Capture();
}
