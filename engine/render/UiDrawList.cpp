/*
 * Converts colours between four floats and one packed 32-bit word.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace ec {

namespace {
uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}
}  // namespace

uint32_t PackColor(const Color& c) {
    return Byte(c.r) | (Byte(c.g) << 8) | (Byte(c.b) << 16) | (Byte(c.a) << 24);
}

Color UnpackColor(uint32_t v) {
    return {float(v & 0xFF) / 255.f, float((v >> 8) & 0xFF) / 255.f,
            float((v >> 16) & 0xFF) / 255.f, float(v >> 24) / 255.f};
}

}  // namespace ec
