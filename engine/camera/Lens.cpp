/*
 * Blends two lenses field by field and lists the lens fields for reading from content.
 */
#include "engine/camera/Lens.h"

#include "engine/reflect/Codec.h"

namespace ec {

Lens Lens::Lerp(const Lens& a, const Lens& b, float t) {
    // This weighted form returns exactly x at t = 0 and y at t = 1; t is not clamped here.
    auto mix = [t](float x, float y) { return x * (1.f - t) + y * t; };
    Lens out;
    // A projection has no in-between, so at exactly 0.5 it is already b's.
    out.orthographic = t < 0.5f ? a.orthographic : b.orthographic;
    out.fieldOfView = mix(a.fieldOfView, b.fieldOfView);
    out.orthographicSize = mix(a.orthographicSize, b.orthographicSize);
    out.nearClipPlane = mix(a.nearClipPlane, b.nearClipPlane);
    out.farClipPlane = mix(a.farClipPlane, b.farClipPlane);
    return out;
}

EC_RECORD(Lens, "Lens") {
    type.Field("orthographic", &Lens::orthographic);
    type.Field("fieldOfView", &Lens::fieldOfView);
    type.Field("orthographicSize", &Lens::orthographicSize);
    type.Field("nearClipPlane", &Lens::nearClipPlane);
    type.Field("farClipPlane", &Lens::farClipPlane);
}

}  // namespace ec
