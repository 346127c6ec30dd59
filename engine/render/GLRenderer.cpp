/*
 * Draws a frame with OpenGL from the enabled cameras, mesh renderers, shadows, sprites, particles,
 * texts and UI lists. Render orders the cameras, texture targets first, and RenderCamera runs the
 * passes for each: sky, solid objects, blob shadows, see-through objects, sprites, then world
 * canvases. Lit objects become DrawItems whose per-object data goes into one shared instance
 * buffer, and DrawItems draws runs of them. Sprites collect in a CPU vertex list that FlushSprites
 * empties with each draw. The passes share GL state, so their order and the state each one leaves
 * behind matter.
 */
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace ec {

namespace {

// A mat4 attribute takes four locations and a mat3 takes three, so iModel fills 3 to 6 and
// iNormalMat 7 to 9. PointAtInstances sets up the same layout, so the two must change together.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per object (instanced): its placement, how its normals turn, its colour, and its surface
// (highlight strength, unlit).
layout(location = 3) in mat4 iModel;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec2 iSurface;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec2 vSurface;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMat * aNormal;
    vUv = aUv;
    vColor = iColor;
    vSurface = iSurface;
    gl_Position = uViewProj * world;
}
)";

// uFogRange holds the start, the end and an on/off factor: with 30 and 120, a surface 75 units
// away is half fogged. The second surface value mixes the lighting out but leaves the fog in. With
// the wrapped diffuse, a surface edge-on to the light still gets 0.25, and light runs out only at
// a dot product of -1/3.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec2 vSurface;
uniform float uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFogRange;
out vec4 fragColor;
void main() {
    vec4 tex = uHasTexture > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
    vec4 base = vColor * tex;
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    // Wrapped diffuse keeps the shadow side soft, as the bright look wants.
    float diffuse = clamp(dot(n, l) * 0.75 + 0.25, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float highlight = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * vSurface.x;
    // Weights chosen so a lit top face shows roughly its own colour and shaded sides stay bright.
    vec3 lit = base.rgb * (ambient * 0.6 + uLightColor * diffuse * 0.8) + uLightColor * highlight;
    vec3 color = mix(lit, base.rgb, vSurface.y);
    float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, fog * uFogRange.z);
    fragColor = vec4(color, base.a);
}
)";

// A full-screen triangle from gl_VertexID; each pixel looks up its view direction.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojecting the pixel at the near and far planes gives its view direction for perspective and
// orthographic cameras alike. Directions below the horizon clamp to the horizon colour, and the
// 0.7 power brings in the top colour sooner: t = 0.5 mixes in about 0.62 of it.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float t = clamp(dir.y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, pow(t, 0.7)), 1.0);
}
)";

// Texture coordinates are remapped from 0..1 to -1..1, so the fragment shader can use their length
// as the distance from the centre.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv * 2.0 - 1.0;
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// The blob is at full strength out to 0.35 of the radius and gone at 1, so the quad's corners, at
// about 1.41, stay clear and no square edge shows.
const char* kShadowFragment = R"(
in vec2 vUv;
uniform float uOpacity;
out vec4 fragColor;
void main() {
    float r = length(vUv);
    float a = (1.0 - smoothstep(0.35, 1.0, r)) * uOpacity;
    fragColor = vec4(0.05, 0.06, 0.12, a);
}
)";

// Positions arrive in world space because PushQuad works out the corners on the CPU. That lets
// quads from different objects share one draw without a model matrix.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Modes: 0 particles (soft round discs), 1 textured images, 2 solid colour panels, 3 text
// (coverage in the font atlas's red channel).
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform float uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uMode > 2.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    } else if (uMode > 1.5) {
        fragColor = vColor;
    } else if (uMode > 0.5) {
        fragColor = vColor * texture(uTexture, vUv);
    } else {
        float a = 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0));
        fragColor = vec4(vColor.rgb, vColor.a * a);
    }
}
)";

// This must match the attribute pointers set in the constructor and the values PushQuad appends.
constexpr size_t kSpriteFloats = 9;  // position 3, uv 2, colour 4
// One lit object's instance record: model matrix 16, normal matrix 9, colour 4, surface 2, and
// one float of padding to 128 bytes.
constexpr size_t kInstanceFloats = 32;
constexpr GLuint kInstanceLocation = 3;  // iModel; the other instance attributes follow it

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

uint32_t GLRenderer::Compile(const char* vertex, const char* fragment, const char* what) {
    return CompileGlProgram(gles_, vertex, fragment, what, error_);
}

// Needs a current GL context, since it compiles the programs, looks up their uniforms and creates
// the buffers straight away.
GLRenderer::GLRenderer(bool gles) : gles_(gles), ui_(gles, textures_) {
    if (!ui_.error().empty()) error_ = ui_.error();
    lit_.id = Compile(kLitVertex, kLitFragment, "lit");
    // A name the program doesn't use gives -1, and GL ignores values set at that location.
    auto loc = [this](const char* n) { return glGetUniformLocation(lit_.id, n); };
    lit_.viewProj = loc("uViewProj");
    lit_.hasTexture = loc("uHasTexture");
    lit_.texture = loc("uTexture");
    lit_.lightDir = loc("uLightDir");
    lit_.lightColor = loc("uLightColor");
    lit_.ambientSky = loc("uAmbientSky");
    lit_.ambientGround = loc("uAmbientGround");
    lit_.cameraPos = loc("uCameraPos");
    lit_.fogColor = loc("uFogColor");
    lit_.fogRange = loc("uFogRange");

    skyProgram_ = Compile(kSkyVertex, kSkyFragment, "sky");
    skyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    skyCamera_ = glGetUniformLocation(skyProgram_, "uCameraPos");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");

    shadowProgram_ = Compile(kShadowVertex, kShadowFragment, "shadow");
    shadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
    shadowModel_ = glGetUniformLocation(shadowProgram_, "uModel");
    shadowOpacity_ = glGetUniformLocation(shadowProgram_, "uOpacity");

    // The sky triangle has no vertex attributes, but core profiles still need a vertex array bound
    // to draw.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    spriteProgram_ = Compile(kSpriteVertex, kSpriteFragment, "sprite");
    spriteViewProj_ = glGetUniformLocation(spriteProgram_, "uViewProj");
    spriteMode_ = glGetUniformLocation(spriteProgram_, "uMode");
    spriteTexture_ = glGetUniformLocation(spriteProgram_, "uTexture");
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    // The vertex array remembers which buffer was bound at each glVertexAttribPointer call, so
    // spriteVbo_ must be bound first. One vertex is 36 bytes, with the uv at byte 12 and the
    // colour at byte 20.
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei stride = static_cast<GLsizei>(kSpriteFloats * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    // Room for 4096 quads of six vertices. FlushSprites sizes the GPU buffer from this vector's
    // capacity, so the reserve also sets how big that buffer starts.
    spriteVertices_.reserve(kSpriteFloats * 6 * 4096);
    instances_.reserve(kInstanceFloats * 1024);
    opaque_.reserve(1024);
    transparent_.reserve(256);
}

// The GL context must still be current here, as these deletes go straight to GL.
GLRenderer::~GLRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteProgram(spriteProgram_);
    glDeleteProgram(lit_.id);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(shadowProgram_);
}

// Returns the GPU copy of a mesh, keyed by instance id, and sends the data again only when the
// version differs. Code that edits a mesh's vertices or indices must therefore change its version
// for the edit to show. DrawItems hold the returned pointer while further meshes are uploaded, so
// entries of meshes_ must keep their address as it grows.
GLRenderer::GpuMesh* GLRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.GetInstanceID()];
    if (g.vao && g.version == mesh.version) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so g.vao has to be bound before
    // this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The lit objects' instance records, one per instance; where they start is set per draw.
    for (GLuint i = 0; i < 9; ++i) {
        // Nine locations cover the record: four matrix columns, three normal matrix columns, the
        // colour and the surface. A divisor of 1 moves each on once per instance instead of once
        // per vertex.
        glEnableVertexAttribArray(kInstanceLocation + i);
        glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    // No real start equals SIZE_MAX, so the next call can't return early and the pointers are sure
    // to be set.
    g.instanceBase = SIZE_MAX;
    PointAtInstances(g, 0);
    // Unbinding keeps later index buffer binds from changing this mesh's vertex array.
    glBindVertexArray(0);
    g.indexCount = static_cast<int32_t>(mesh.indices.size());
    g.version = mesh.version;
    return &g;
}

// Makes the mesh's instance attributes start at record `first`. The instanced draw call counts
// from instance 0, so drawing from the middle of the shared buffer means moving the pointers. The
// mesh's own vertex array must be bound, since that is where they are stored. For first = 3 the
// base is 3 * 32 * 4 = 384 bytes, and the colour, 25 floats in, starts at byte 484.
void GLRenderer::PointAtInstances(GpuMesh& mesh, size_t first) {
    // The start is remembered per mesh, so a mesh drawn from the same place as last time skips
    // nine pointer calls.
    if (mesh.instanceBase == first) return;
    mesh.instanceBase = first;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    const size_t base = first * kInstanceFloats * sizeof(float);
    auto at = [base](size_t floats) {
        return reinterpret_cast<void*>(base + floats * sizeof(float));
    };
    // A matrix attribute is set one column at a time, which fits glm's column-major storage.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(kInstanceLocation + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(column * 4));
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(kInstanceLocation + 4 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(16 + column * 3));
    glVertexAttribPointer(kInstanceLocation + 7, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    glVertexAttribPointer(kInstanceLocation + 8, 2, GL_FLOAT, GL_FALSE, stride, at(29));
}

// Appends one record per item in list order, so an item's index in the list gives its place in the
// buffer. The fields must add up to kInstanceFloats: 16 + 9 + 4 + 2 + 1 of padding = 32.
void GLRenderer::WriteInstances(const std::vector<DrawItem>& items) {
    for (const DrawItem& item : items) {
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // scaling x by 2 halves the normal's x. The shader normalizes the length afterwards.
        const glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(item.model));
        const float* m = glm::value_ptr(item.model);
        const float* n = glm::value_ptr(normalMat);
        instances_.insert(instances_.end(), m, m + 16);
        instances_.insert(instances_.end(), n, n + 9);
        // Objects without a material are lit and get a mild highlight.
        const float specular = item.material ? item.material->specular : 0.25f;
        const float unlit = item.material && item.material->unlit ? 1.f : 0.f;
        instances_.insert(instances_.end(), {item.color.r, item.color.g, item.color.b, item.color.a,
                                             specular, unlit, 0.f});
    }
}

void GLRenderer::UploadInstances() {
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (instances_.size() > instanceCapacity_) {
        // Taking the vector's capacity, not its size, makes the GPU buffer grow in the same large
        // steps, so it is rarely reallocated. The buffer keeps its name when it grows, so the
        // pointers already stored in the meshes' vertex arrays still hold.
        instanceCapacity_ = instances_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(float)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                    instances_.data());
}

// Draws one frame into the framebuffer that is bound on entry. The lists in `ui` are only viewed,
// not copied, so they must live until this returns.
void GLRenderer::Render(int width, int height, std::span<const UiDrawList* const> ui) {
    stats_ = {};
    uiLists_ = ui;
    // Works on a copy because the sort must not disturb the enabling order that Camera::main()
    // relies on. Assigning into a member reuses its memory.
    cameras_.assign(Camera::EnabledCameras().begin(), Camera::EnabledCameras().end());
    // Cameras draw by depth, in enabling order among equals. Insertion sort: there are one or two,
    // and std::stable_sort would allocate every frame.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    // Cameras that draw into textures go first, so the screen's cameras and UI show this frame's
    // picture of them.
    GLint screen = 0;
    // The screen is whatever the caller has bound, which need not be framebuffer 0, so it is saved
    // to be bound again after the texture cameras.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    bool anyOnScreen = false;
    for (const Camera* c : cameras_) {
        Texture* target = c->renderTarget();
        if (!target) {
            anyOnScreen = true;
            continue;
        }
        const uint32_t framebuffer = textures_.Framebuffer(*target);
        // Binding 0 would select the default framebuffer and draw this camera over it, so the
        // camera is skipped instead.
        if (!framebuffer) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        RenderCamera(*c, target->width(), target->height());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glViewport(0, 0, width, height);
    // RenderCamera does the clearing for screen cameras. With none of them, the last frame would
    // stay behind the UI unless it is cleared here.
    if (!anyOnScreen) {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Each camera clears colour and depth first, so with several on the screen the last one drawn
    // is what stays visible.
    for (const Camera* c : cameras_)
        if (!c->renderTarget()) RenderCamera(*c, width, height);
    DrawScreenCanvases(width, height);
    // Drops the view of the caller's lists, which may be gone once this returns.
    uiLists_ = {};
}

// Runs once per camera, so a world canvas shows up in each camera's picture, texture targets
// included. The UI renderer's return value is added to the draw count.
void GLRenderer::DrawWorldCanvases(const glm::mat4& viewProj) {
    for (const UiDrawList* list : uiLists_)
        if (!list->screenSpace) stats_.drawCalls += ui_.DrawWorld(*list, viewProj);
}

// Runs once per frame, after all cameras, so screen canvases lie on top of the 3D picture. The
// viewport is set again in case an earlier pass left another one.
void GLRenderer::DrawScreenCanvases(int width, int height) {
    if (uiLists_.empty()) return;
    glViewport(0, 0, width, height);
    for (const UiDrawList* list : uiLists_)
        if (list->screenSpace) stats_.drawCalls += ui_.DrawScreen(*list, width, height);
}

// Draws everything one camera sees into the bound framebuffer. The width and height only set the
// viewport; the picture's proportions come from the camera's own aspect().
void GLRenderer::RenderCamera(const Camera& camera, int width, int height) {
    static const Environment kDefaults;
    const Environment* env = Environment::current();
    if (!env) env = &kDefaults;

    const glm::mat4 view = camera.viewMatrix();
    const glm::mat4 proj = camera.projectionMatrix();
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 camPos = camera.transform().position();

    glViewport(0, 0, width, height);
    const Color bg = camera.backgroundColor;
    const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
    // The sky covers the view with full alpha, while a plain background keeps its own alpha so a
    // texture target can be see-through.
    glClearColor(bg.r, bg.g, bg.b, sky ? 1.f : bg.a);
    // glClear obeys the depth mask, so with depth writes off the old depth would stay and hide new
    // objects.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drawn first and without depth, so everything after it simply covers it.
    if (sky) DrawSky(glm::inverse(viewProj), camPos);

    opaque_.clear();
    transparent_.clear();
    uint32_t order = 0;
    for (const MeshRenderer* r : MeshRenderer::EnabledRenderers()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        const Mesh* mesh = r->ResolvedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Material* mat = r->drawnMaterial();
        const Transform& t = r->transform();
        const uint32_t texture = mat && mat->mainTexture ? textures_.Get(*mat->mainTexture) : 0;
        DrawItem item{
            Upload(*mesh), mesh->GetInstanceID(), mat, glm::mat4(1.f), r->DrawColor(), 0.f, texture,
            order++};
        // Scale applies first, then rotation, then translation.
        item.model = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation()) *
                     glm::scale(glm::mat4(1.f), t.lossyScale());
        // The squared distance sorts the same as the real one and saves a square root. It is
        // measured to the object's origin, not its nearest surface.
        const glm::vec3 d = t.position() - camPos;
        item.distance = glm::dot(d, d);
        // A faded colour makes an object see-through even if its material is solid. The texture's
        // own alpha is not looked at here.
        if ((mat && mat->transparent) || item.color.a < 0.999f)
            transparent_.push_back(item);
        else
            opaque_.push_back(item);
    }
    // Solid objects go by mesh and texture, so each pair is one instanced draw; among equals they
    // keep the order they had. See-through ones go back to front, and only neighbours in that
    // order share a draw.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // The mesh id and not the pointer is compared, so the order doesn't depend on memory
        // addresses. std::sort isn't stable, so `order` settles ties.
        if (a.meshId != b.meshId) return a.meshId < b.meshId;
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.order < b.order;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Records are written after sorting, solid items first. See-through item i therefore sits at
    // opaque_.size() + i, the offset passed to DrawItems further down.
    instances_.clear();
    WriteInstances(opaque_);
    WriteInstances(transparent_);
    UploadInstances();

    glUseProgram(lit_.id);
    const Light* sun = Light::main();
    // The direction is the way the light travels; the shader negates it. Without a light, white
    // light falls at a slant from above.
    const glm::vec3 lightDir =
        sun ? sun->transform().forward() : glm::normalize(glm::vec3(0.3f, -1.f, 0.5f));
    const glm::vec3 lightColor = sun ? Rgb(sun->color) * sun->intensity : glm::vec3(1.f);
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(lit_.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(lit_.lightColor, 1, glm::value_ptr(lightColor));
    const glm::vec3 ambSky = Rgb(env->ambientSky), ambGround = Rgb(env->ambientGround),
                    fog = Rgb(env->skyHorizon);
    glUniform3fv(lit_.ambientSky, 1, glm::value_ptr(ambSky));
    glUniform3fv(lit_.ambientGround, 1, glm::value_ptr(ambGround));
    glUniform3fv(lit_.cameraPos, 1, glm::value_ptr(camPos));
    glUniform3fv(lit_.fogColor, 1, glm::value_ptr(fog));
    glUniform3f(lit_.fogRange, env->fogStart, env->fogEnd, env->fog ? 1.f : 0.f);
    // The sampler reads texture unit 0, the unit DrawItems binds to.
    glUniform1i(lit_.texture, 0);

    // The whole state is set here instead of relying on what the sky, the UI or a previous camera
    // left. With culling off, both sides of thin meshes show.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawItems(opaque_, 0);

    // Shadows need the solid objects' depth to be hidden behind them, and must come before
    // see-through objects so that those blend over them.
    DrawShadows(viewProj);

    // DrawShadows may have switched the program and turned blending off, so both are set again.
    // The lit uniforms belong to the program and still hold their values.
    glUseProgram(lit_.id);
    glEnable(GL_BLEND);
    // Coverage adds up in alpha, so glass in front of a solid stays solid in a render target
    // that is shown over something else.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through objects are still tested against the solid ones but write no depth, so they
    // don't cut holes in sprites and other see-through objects drawn later.
    glDepthMask(GL_FALSE);
    DrawItems(transparent_, opaque_.size());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites and world canvases are drawn with blending on and depth writes off, as set above.
    DrawSprites(camera, viewProj);
    DrawWorldCanvases(viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Appends one quad as two triangles, 54 floats in all. p0 and p1 are opposite corners measured
// along `right` and `up`, which may carry scale, so a corner is o + right * x + up * y. Nothing is
// drawn until FlushSprites.
void GLRenderer::PushQuad(const glm::vec3& o, const glm::vec3& right, const glm::vec3& up,
                          glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                          const Color& c) {
    const glm::vec3 corners[4] = {o + right * p0.x + up * p0.y, o + right * p1.x + up * p0.y,
                                  o + right * p1.x + up * p1.y, o + right * p0.x + up * p1.y};
    const glm::vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        const glm::vec3& p = corners[k];
        spriteVertices_.insert(spriteVertices_.end(),
                               {p.x, p.y, p.z, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a});
    }
}

// Draws the collected quads in one call and empties the list, so everything pushed since the last
// flush shares one mode, texture and blend. The sprite program must already be in use with its
// matrix set. Two quads make 108 floats, or 12 vertices.
void GLRenderer::FlushSprites(SpriteMode mode, uint32_t texture, bool additive) {
    if (spriteVertices_.empty()) return;
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    if (spriteVertices_.size() > spriteCapacity_) {
        spriteCapacity_ = spriteVertices_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_ * sizeof(float)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(float)),
                    spriteVertices_.data());
    // The shader tells modes apart by value, with thresholds at the halves, so SpriteMode's
    // numbers must match its 0 to 3.
    glUniform1f(spriteMode_, static_cast<float>(mode));
    if (mode == SpriteMode::Textured || mode == SpriteMode::Coverage) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Additive quads only brighten what is behind them; the others cover it by their alpha.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices_.size() / kSpriteFloats));
    ++stats_.drawCalls;
    spriteVertices_.clear();
}

void GLRenderer::DrawSprites(const Camera& camera, const glm::mat4& viewProj) {
    const auto& systems = ParticleSystem::EnabledSystems();
    const auto& texts = TextMesh::EnabledTexts();
    const auto& images = SpriteRenderer::EnabledSprites();
    if (systems.empty() && texts.empty() && images.empty()) return;
    glUseProgram(spriteProgram_);
    glUniformMatrix4fv(spriteViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(spriteTexture_, 0);
    const glm::quat camRot = camera.transform().rotation();
    // These axes turn quads to face the camera. They have length 1, so particle sizes are in world
    // units.
    const glm::vec3 camRight = camRot * glm::vec3(1.f, 0.f, 0.f);
    const glm::vec3 camUp = camRot * glm::vec3(0.f, 1.f, 0.f);

    // Particles: one draw for all alpha-blended systems, one for all glowing ones.
    for (bool additive : {false, true}) {
        for (const ParticleSystem* ps : systems) {
            // The outer loop visits all systems twice, and each pass takes only those with its own
            // blend, so one flush per pass is enough.
            if (ps->additive != additive || !ps->gameObject().activeInHierarchy()) continue;
            for (const auto& p : ps->particles()) {
                const float half = ps->SizeOf(p) * 0.5f;
                PushQuad(ps->WorldPosition(p), camRight, camUp, {-half, -half}, {half, half},
                         {0.f, 0.f}, {1.f, 1.f}, ps->ColorOf(p));
            }
        }
        // Does nothing when no particle was pushed, so an unused blend costs no draw.
        FlushSprites(SpriteMode::Particle, 0, additive);
    }

    // Images, in sorting order, before the text that labels them.
    sortedSprites_.clear();
    // An image with nothing filled would be a quad of no width, so it is left out.
    for (const SpriteRenderer* sr : images)
        if (sr->gameObject().activeInHierarchy() && sr->fillAmount > 0.f)
            sortedSprites_.push_back(sr);
    std::sort(sortedSprites_.begin(), sortedSprites_.end(),
              [](const SpriteRenderer* a, const SpriteRenderer* b) {
                  return a->sortingOrder < b->sortingOrder;
              });
    for (const SpriteRenderer* sr : sortedSprites_) {
        const Transform& tr = sr->transform();
        const glm::quat rot = sr->faceCamera ? camRot : tr.rotation();
        const glm::vec3 scale = tr.lossyScale();
        const glm::vec3 right = rot * glm::vec3(scale.x, 0.f, 0.f);
        const glm::vec3 up = rot * glm::vec3(0.f, scale.y, 0.f);
        // The fill crops from the right and doesn't squeeze. With a width of 4 and a fill of 0.25,
        // the quad runs from x = -2 to -1 and shows the left quarter of the sprite's rect.
        const float fill = std::min(sr->fillAmount, 1.f);
        const glm::vec2 half = sr->size * 0.5f;
        const glm::vec2 p0{-half.x, -half.y}, p1{-half.x + sr->size.x * fill, half.y};
        uint32_t tex = 0;
        glm::vec4 rect{0.f, 0.f, 1.f, 1.f};
        if (sr->sprite && sr->sprite->texture) {
            tex = textures_.Get(*sr->sprite->texture);
            rect = sr->sprite->rect;
        }
        const glm::vec2 uv0{rect.x, rect.y}, uv1{rect.x + rect.z * fill, rect.y + rect.w};
        PushQuad(tr.position(), right, up, p0, p1, uv0, uv1, sr->color);
        // Each image is its own draw, since textures can differ and the sorted order has to hold.
        // Texture 0 means there is no picture, so the quad becomes a plain coloured panel.
        FlushSprites(tex ? SpriteMode::Textured : SpriteMode::Solid, tex, false);
    }

    for (const TextMesh* t : texts) {
        if (t->text.empty() || !t->gameObject().activeInHierarchy()) continue;
        // One layout object is reused for all texts, so its glyphs are valid only until the next
        // text is laid out.
        t->Layout(textLayout_);
        if (textLayout_.glyphs().empty()) continue;
        const FontAtlas& atlas = t->ResolvedFont().atlas();
        const Transform& tr = t->transform();
        const glm::quat rot = t->faceCamera ? camRot : tr.rotation();
        const glm::vec3 lossy = tr.lossyScale();
        const glm::vec3 right = rot * glm::vec3(lossy.x, 0.f, 0.f);
        const glm::vec3 up = rot * glm::vec3(0.f, lossy.y, 0.f);
        const glm::vec3 origin = tr.position();
        // Glyph boxes are in atlas pixels; the layout's pens are already in world units.
        const float px = t->EmSize() / atlas.bakeSize();
        // Pushes every glyph once, shifted by `offset`. The factor px turns atlas pixels into
        // world units: an em size of 0.5 over a bake size of 50 gives 0.01, so a box 20 pixels
        // wide becomes 0.2 units.
        auto push = [&](glm::vec2 offset, const Color& c) {
            for (const PlacedGlyph& g : textLayout_.glyphs()) {
                const glm::vec4& b = g.glyph->box;
                const glm::vec4& uv = g.glyph->uv;
                PushQuad(origin, right, up, g.pen + glm::vec2(b.x, b.y) * px + offset,
                         g.pen + glm::vec2(b.z, b.w) * px + offset, {uv.x, uv.y}, {uv.z, uv.w}, c);
            }
        };
        // The outline width is relative to the character size, so it scales with the text.
        const float o = t->outlineWidth * t->characterSize;
        if (o > 0.f && t->outlineColor.a > 0.f) {
            for (int k = 0; k < 8; ++k) {
                // Steps of an eighth of a turn (pi / 4 radians) place eight copies in a ring
                // around the text, which together look like an outline.
                const float a = static_cast<float>(k) * 0.785398f;
                push({std::cos(a) * o, std::sin(a) * o}, t->outlineColor);
            }
        }
        // Pushed last because quads in one draw blend in order, which puts the text on top of its
        // outline.
        push({0.f, 0.f}, t->color);
        FlushSprites(SpriteMode::Coverage, textures_.Get(atlas), false);
    }
    // The last flush may have been additive, for instance with particles but no images or texts.
    // This gives the world canvases normal blending again.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Draws neighbouring items with the same mesh and texture as one instanced call. firstInstance is
// where this list begins in the instance buffer: items A A B with firstInstance 5 become a draw of
// two from record 5 and a draw of one from record 7. Materials may differ within a run, because
// the colour, highlight and unlit values are stored per instance.
void GLRenderer::DrawItems(const std::vector<DrawItem>& items, size_t firstInstance) {
    for (size_t i = 0; i < items.size();) {
        size_t end = i + 1;
        while (end < items.size() && items[end].mesh == items[i].mesh &&
               items[end].texture == items[i].texture)
            ++end;
        const uint32_t tex = items[i].texture;
        // With no texture the shader ignores the sampler, so whatever is still bound does no harm.
        glUniform1f(lit_.hasTexture, tex ? 1.f : 0.f);
        if (tex) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex);
        }
        GpuMesh& mesh = *items[i].mesh;
        glBindVertexArray(mesh.vao);
        PointAtInstances(mesh, firstInstance + i);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - i));
        ++stats_.drawCalls;
        stats_.objects += static_cast<int>(end - i);
        i = end;
    }
}

// Fills the view with the sky gradient. The depth test and depth writes are off so that the
// triangle can't hide anything, and both are turned back on for the objects that follow.
void GLRenderer::DrawSky(const glm::mat4& invViewProj, const glm::vec3& cameraPos) {
    static const Environment kDefaults;
    const Environment* env = Environment::current();
    if (!env) env = &kDefaults;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3fv(skyCamera_, 1, glm::value_ptr(cameraPos));
    glUniform3f(skyTop_, env->skyTop.r, env->skyTop.g, env->skyTop.b);
    glUniform3f(skyHorizon_, env->skyHorizon.r, env->skyHorizon.g, env->skyHorizon.b);
    glBindVertexArray(emptyVao_);
    // The three vertices land at (-1, -1), (3, -1) and (-1, 3), a triangle big enough to cover the
    // whole screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

// Draws a soft dark disc on the ground under each active blob shadow, one draw each. It leaves
// blending off and depth writes on, so the caller sets up its own state afterwards.
void GLRenderer::DrawShadows(const glm::mat4& viewProj) {
    const auto& shadows = BlobShadow::EnabledShadows();
    if (shadows.empty()) return;
    // This can add an entry to meshes_ while the see-through items still hold pointers into it.
    const GpuMesh* quad = Upload(*Mesh::Builtin(PrimitiveShape::Quad));
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs slightly towards the camera in depth, which together with the small lift
    // below keeps them from flickering against the ground.
    glPolygonOffset(-1.f, -1.f);
    glBindVertexArray(quad->vao);
    // The quad stands in xy; lay it flat on the ground.
    const glm::mat4 flat =
        glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(1.f, 0.f, 0.f));
    for (const BlobShadow* s : shadows) {
        if (!s->gameObject().activeInHierarchy()) continue;
        const glm::vec3 p = s->transform().position();
        // Objects at or below the ground height get the full shadow. With a radius of 0.5, a
        // fadeHeight of 4 and a height of 2, fade is 0.5, so the disc is 0.8 wide instead of 1 and
        // has half its opacity.
        const float height = p.y - s->groundHeight;
        const float fade =
            s->fadeHeight > 0.f ? 1.f - std::clamp(height / s->fadeHeight, 0.f, 1.f) : 1.f;
        if (fade <= 0.f) continue;
        const float size = s->radius * 2.f * (0.6f + 0.4f * fade);
        const glm::mat4 model =
            glm::translate(glm::mat4(1.f), glm::vec3(p.x, s->groundHeight + 0.01f, p.z)) *
            glm::scale(glm::mat4(1.f), glm::vec3(size)) * flat;
        glUniformMatrix4fv(shadowModel_, 1, GL_FALSE, glm::value_ptr(model));
        glUniform1f(shadowOpacity_, s->opacity * fade);
        glDrawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Reads the bottom left width by height pixels of the bound framebuffer, resizing `rgba` to fit.
void GLRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, as the row size used below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom-up; image files run top-down.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With an odd height the middle row is already in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Blending can leave alpha below 255 in the framebuffer, which would make the saved picture
    // partly see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

}  // namespace ec
