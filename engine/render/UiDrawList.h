#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"

namespace ec {

class FontAtlas;
class Texture;

// One vertex of UI geometry. Colour is RGBA8 with straight (not premultiplied) alpha, red in the
// lowest byte.
struct UiVertex {
    glm::vec2 position{0.f};
    glm::vec2 uv{0.f};
    uint32_t color = 0xFFFFFFFFu;
};

uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t rgba);

// What a command samples: a font atlas (single channel coverage: rgb white, alpha = coverage),
// a texture (RGBA), or, when both are null, plain white.
struct UiTexture {
    const FontAtlas* atlas = nullptr;
    Texture* texture = nullptr;
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

// Axis-aligned clip rectangle in the list's space: xMin, yMin, xMax, yMax.
struct UiClip {
    bool enabled = false;
    glm::vec4 rect{0.f};
    friend bool operator==(const UiClip&, const UiClip&) = default;
};

// A run of triangles drawn with one texture and one scissor rectangle.
struct UiDrawCommand {
    UiTexture texture;
    UiClip clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Everything one canvas draws, back to front, ready for a renderer: one vertex and one index
// buffer, and commands over index ranges. Consecutive elements that sample the same texture with
// the same clip share a command. Positions are screen pixels (origin bottom-left, y up) for
// screen-space canvases, and the canvas's local units for world-space ones, placed in the world
// by `canvasToWorld`. `revision` changes only when the contents change, so an unchanged list need
// not be uploaded again. (Font atlases change on their own; see FontAtlas::revision.)
struct UiDrawList {
    bool screenSpace = true;
    int sortingOrder = 0;
    glm::mat4 canvasToWorld{1.f};
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    uint64_t revision = 0;
};

}  // namespace ec
