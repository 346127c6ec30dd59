#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/UiRenderer.h"
#include "engine/text/TextLayout.h"

namespace ec {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class SpriteRenderer;
class Texture;
struct UiDrawList;

// Numbers of one rendered frame, for benchmarks and the developer overlay.
struct RenderStats {
    int drawCalls = 0;
    int objects = 0;
};

// The OpenGL backend: draws every enabled camera's view of the world with one directional light,
// hemisphere ambient, a gradient sky, fog and blob shadows, then the UI draw lists it is handed
// (world-space ones in each camera's view, screen-space ones over everything, in window pixels).
// Needs a current GL 3.3 core (or GLES 3.0) context for its whole life; only the windowed player
// makes one, so headless runs never pay for rendering. Cameras with a render-target texture draw
// into it (through GpuTextures' framebuffers) before the screen's cameras. Shaders are written in
// the subset both GL flavours accept.
class GLRenderer {
public:
    explicit GLRenderer(bool gles = false);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // False after construction when a shader did not compile (the reason in error()).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws the frame into the current framebuffer of `width` x `height` pixels, with the UI's
    // draw lists in the order given (see CollectCanvasDrawLists); they are read during the call
    // only.
    void Render(int width, int height, std::span<const UiDrawList* const> ui = {});
    const RenderStats& stats() const { return stats_; }

    // Reads the framebuffer just drawn as RGBA8 rows from the top.
    void ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;

private:
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int32_t indexCount = 0;
        uint32_t version = 0;
        size_t instanceBase = 0;  // the instance record its instance attributes point at
    };
    struct DrawItem {
        GpuMesh* mesh;
        int32_t meshId;  // the mesh's instance id: solid objects are drawn in mesh order
        const Material* material;
        glm::mat4 model;
        Color color;
        float distance;
        uint32_t texture;  // GL name, 0 for none
        uint32_t order;    // among this frame's renderers, to keep ties in their order
    };
    struct LitProgram {
        uint32_t id = 0;
        int32_t viewProj = -1, hasTexture = -1, texture = -1, lightDir = -1, lightColor = -1,
                ambientSky = -1, ambientGround = -1, cameraPos = -1, fogColor = -1, fogRange = -1;
    };

    void RenderCamera(const Camera& camera, int width, int height);
    GpuMesh* Upload(const Mesh& mesh);
    // Lit objects are drawn instanced: one record per object in one streamed buffer a frame,
    // one draw per run of objects sharing a mesh and a texture.
    void WriteInstances(const std::vector<DrawItem>& items);
    void UploadInstances();
    void PointAtInstances(GpuMesh& mesh, size_t first);
    void DrawItems(const std::vector<DrawItem>& items, size_t firstInstance);
    void DrawSky(const glm::mat4& invViewProj, const glm::vec3& cameraPos);
    void DrawShadows(const glm::mat4& viewProj);
    // Camera-facing particles and world text, from one streamed vertex buffer.
    void DrawSprites(const Camera& camera, const glm::mat4& viewProj);
    void PushQuad(const glm::vec3& origin, const glm::vec3& right, const glm::vec3& up,
                  glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const Color& color);
    enum class SpriteMode { Particle = 0, Textured = 1, Solid = 2, Coverage = 3 };
    void DrawWorldCanvases(const glm::mat4& viewProj);
    void DrawScreenCanvases(int width, int height);
    void FlushSprites(SpriteMode mode, uint32_t texture, bool additive);
    uint32_t Compile(const char* vertex, const char* fragment, const char* what);

    bool gles_;
    std::string error_;
    LitProgram lit_;
    uint32_t skyProgram_ = 0;
    int32_t skyInvViewProj_ = -1, skyCamera_ = -1, skyTop_ = -1, skyHorizon_ = -1;
    uint32_t shadowProgram_ = 0;
    int32_t shadowViewProj_ = -1, shadowModel_ = -1, shadowOpacity_ = -1;
    uint32_t emptyVao_ = 0;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // floats the GPU buffer holds
    std::vector<float> instances_;
    uint32_t spriteProgram_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    int32_t spriteViewProj_ = -1, spriteMode_ = -1, spriteTexture_ = -1;
    size_t spriteCapacity_ = 0;  // floats the GPU buffer holds
    std::vector<float> spriteVertices_;
    TextLayout textLayout_;
    std::vector<const SpriteRenderer*> sortedSprites_;
    std::unordered_map<int32_t, GpuMesh> meshes_;
    GpuTextures textures_;
    UiRenderer ui_;
    std::span<const UiDrawList* const> uiLists_;  // this frame's, during Render
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<const Camera*> cameras_;
    RenderStats stats_;
};

}  // namespace ec
