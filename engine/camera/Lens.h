#pragma once

namespace ec {

// What a camera sees through: a perspective field of view or an orthographic size, and its clip
// planes. Virtual cameras carry one each; the brain blends them and hands the result to the
// renderer.
struct Lens {
    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees (perspective)
    float orthographicSize = 5.f;  // half the visible height in world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;

    // Numbers blend; the projection switches half-way.
    static Lens Lerp(const Lens& a, const Lens& b, float t);
    friend bool operator==(const Lens&, const Lens&) = default;
};

}  // namespace ec
