/*
 * All the work is front-loaded into the Scene constructor: it links three programs, uploads static
 * vertex and instance buffers, computes the camera matrices and looks up the uniforms. It then
 * packs the results into two closures, one that replays a frame and one that deletes the GL
 * objects. Draw and the destructor merely call them. Object placement, colour and shape are pure
 * functions of the index, so each run shows the same still picture. The GL context must be current
 * during construction, for every Draw and at destruction.
 */
#pragma once

// The bare OpenGL reference scene: what the engine's renderer draws for 300 lit primitives and
// 500 particles, with the same shader maths, in as few calls as GL allows (one instanced draw per
// mesh, the sky, one instanced draw of the particles). render_bench times it beside the engine in
// one process; bare_gl_reference runs it as a program of its own, so that its frame time and
// memory can be set beside the windowed game's (tools/measure-frames).

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Environment.h"
#include "engine/render/Mesh.h"

namespace bareref {

constexpr int kObjects = 300, kParticles = 500;

// Where object i stands and what it looks like: a field of primitives along a track.
inline glm::vec3 PlaceOf(int i) {
    // Ten objects to a row, centred on x = 0: columns run from -5.4 to 5.4. The integer division i
    // / 10 picks the row, so object 23 is in column 3 of row 2, at x = -1.8, z = 3. With 300
    // objects the last row is at z = 43.5.
    return {static_cast<float>(i % 10) * 1.2f - 5.4f, 0.5f, static_cast<float>(i / 10) * 1.5f};
}
inline ec::Color ColorOf(int i) {
    // Red climbs across a row from 0.4 to 0.94, while green climbs over three rows from 0.5 to
    // 0.935, so the pattern repeats every 30 objects.
    return {0.4f + 0.06f * static_cast<float>(i % 10), 0.5f + 0.015f * static_cast<float>(i % 30),
            0.8f, 1.f};
}
inline ec::PrimitiveShape ShapeOf(int i) {
    // Rows hold ten objects, an even number, so the shapes alternate by column: boxes in even
    // columns, spheres in odd ones. An even total such as 300 splits into two equal batches of
    // 150.
    return i % 2 ? ec::PrimitiveShape::Sphere : ec::PrimitiveShape::RoundedBox;
}
// Eight units up and ten before the first row, pitched by 30 degrees; the field extends from here
// along +z.
inline const glm::vec3 kCameraPos{0.f, 8.f, -10.f};
inline const glm::vec3 kCameraEuler{30.f, 0.f, 0.f};

// The reference: the same lit shading (same shader maths as the engine's), one instanced draw per
// mesh, the sky, and the particles as one instanced draw.
inline const char* kRefLitVs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iOffsetColor0;  // xyz offset
layout(location = 4) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld; out vec3 vNormal; out vec4 vColor;
void main() {
    vec3 world = aPosition + iOffsetColor0.xyz;
    vWorld = world; vNormal = aNormal; vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
})";
// uLightDir is the way the light travels, hence the negation. Diffuse is wrapped: a surface
// edge-on to the light still gets 0.25, and it reaches zero only where the dot product is -1/3.
// The highlight is added without the object's colour. In uFogRange x is the start, y the end and z
// the strength; the max() prevents a division by zero when start and end coincide.
inline const char* kRefLitFs = R"(#version 330 core
in vec3 vWorld; in vec3 vNormal; in vec4 vColor;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbientSky; uniform vec3 uAmbientGround;
uniform vec3 uCameraPos; uniform vec3 uFogColor; uniform vec3 uFogRange;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal); vec3 l = -uLightDir; vec3 v = normalize(uCameraPos - vWorld);
    float diffuse = clamp(dot(n, l) * 0.75 + 0.25, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float highlight = pow(max(dot(n, normalize(l + v)), 0.0), 32.0) * 0.25;
    vec3 color = vColor.rgb * (ambient * 0.6 + uLightColor * diffuse * 0.8) + uLightColor * highlight;
    float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * uFogRange.z), vColor.a);
})";
// Builds one oversized triangle from gl_VertexID alone: vertices 0, 1 and 2 land on (-1,-1),
// (3,-1) and (-1,3), which covers the whole viewport without a vertex buffer.
inline const char* kRefSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0; vNdc = p; gl_Position = vec4(p, 1.0, 1.0); })";
// Unprojects the pixel on the near and far planes; the difference between the two points is the
// view ray. Rays below the horizon clamp to 0 and take the plain horizon colour, and one with
// dir.y = 0.5 is about 62% top colour.
inline const char* kRefSkyFs = R"(#version 330 core
in vec2 vNdc; uniform mat4 uInvViewProj; uniform vec3 uTop; uniform vec3 uHorizon; out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0); vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    fragColor = vec4(mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.7)), 1.0);
})";
// Spans the quad along the camera's own right and up axes, so it faces the camera whatever the
// view. Corners are at ±0.5, which makes iCentreSize.w the full width of the sprite.
inline const char* kRefSpriteVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreSize;
uniform mat4 uViewProj; uniform vec3 uRight; uniform vec3 uUp;
out vec2 vUv;
void main() {
    vUv = aCorner + 0.5;
    vec3 p = iCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iCentreSize.w;
    gl_Position = uViewProj * vec4(p, 1.0);
})";
// The distance is 0 at the centre, 1 at the middle of an edge and about 1.41 in a corner. Alpha
// stays 1 up to 0.55 and falls to 0 at 1, so the square quad shows as a soft round dot.
inline const char* kRefSpriteFs = R"(#version 330 core
in vec2 vUv; out vec4 fragColor;
void main() { float a = 1.0 - smoothstep(0.55, 1.0, length(vUv * 2.0 - 1.0)); fragColor = vec4(1.0, 1.0, 1.0, a); })";

inline GLuint Program(const char* vs, const char* fs) {
    auto stage = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint a = stage(GL_VERTEX_SHADER, vs), b = stage(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(a);
    glDeleteShader(b);
    return p;
}

// The scene in the current GL context, drawn into a `w` x `h` drawable, with `objects` primitives
// and `particles` particles.
class Scene {
public:
    // The size is baked into the viewport and the projection's aspect ratio: a drawable of another
    // size needs a new Scene, and h must not be 0.
    Scene(int w, int h, int objects = kObjects, int particles = kParticles) {
        const GLuint lit = Program(kRefLitVs, kRefLitFs), sky = Program(kRefSkyVs, kRefSkyFs),
                     sprite = Program(kRefSpriteVs, kRefSpriteFs);

        struct Batch {
            GLuint vao, vbo, ibo, inst;
            GLsizei indices, count;
        };
        std::vector<Batch> batches;
        for (ec::PrimitiveShape shape :
             {ec::PrimitiveShape::Sphere, ec::PrimitiveShape::RoundedBox}) {
            const ec::Mesh& m = *ec::Mesh::Builtin(shape);
            std::vector<float> inst;
            for (int i = 0; i < objects; ++i) {
                if (ShapeOf(i) != shape) continue;
                const glm::vec3 p = PlaceOf(i);
                const ec::Color c = ColorOf(i);
                // Eight floats, 32 bytes, per instance: the offset padded to a vec4, then the
                // colour from byte 16. The stride and offsets of attributes 3 and 4 and the
                // division by 8 for b.count all depend on this layout.
                inst.insert(inst.end(), {p.x, p.y, p.z, 0.f, c.r, c.g, c.b, c.a});
            }
            Batch b{};
            glGenVertexArrays(1, &b.vao);
            // The vertex array records the attribute setup and the index buffer binding that
            // follow, so drawing needs only this one bind. Each glVertexAttribPointer takes
            // whichever GL_ARRAY_BUFFER is bound at that moment, so the mesh attributes must be
            // set before the instance buffer is bound.
            glBindVertexArray(b.vao);
            glGenBuffers(1, &b.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.vertices.size() * sizeof(ec::MeshVertex)),
                         m.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ec::MeshVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ec::MeshVertex),
                                  reinterpret_cast<void*>(offsetof(ec::MeshVertex, normal)));
            glGenBuffers(1, &b.ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
            // Four bytes per index, matching the GL_UNSIGNED_INT in the draw call.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4),
                         m.indices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &b.inst);
            glBindBuffer(GL_ARRAY_BUFFER, b.inst);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(inst.size() * 4), inst.data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(3, 1);
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
            glVertexAttribDivisor(4, 1);
            b.indices = static_cast<GLsizei>(m.indices.size());
            b.count = static_cast<GLsizei>(inst.size() / 8);
            batches.push_back(b);
        }
        // Particles: the same count and spread as the engine's, still.
        std::vector<float> centres;
        // The index serves as an angle in radians, which scatters the particles round a circle of
        // radius 4 about x = 0, z = 10, on seven heights from 1 to 2.8. The fourth value is the
        // size; particle 0 is at (4, 1, 10).
        for (int i = 0; i < particles; ++i)
            centres.insert(centres.end(), {std::cos(static_cast<float>(i)) * 4.f,
                                           1.f + static_cast<float>(i % 7) * 0.3f,
                                           10.f + std::sin(static_cast<float>(i)) * 4.f, 0.3f});
        // Two triangles written out as six corners, so no index buffer is needed; the particle
        // draw's vertex count of 6 relies on it.
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                                 -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
        GLuint pvao, pcorner, pinst, skyVao;
        glGenVertexArrays(1, &pvao);
        glBindVertexArray(pvao);
        glGenBuffers(1, &pcorner);
        glBindBuffer(GL_ARRAY_BUFFER, pcorner);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glGenBuffers(1, &pinst);
        glBindBuffer(GL_ARRAY_BUFFER, pinst);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(centres.size() * 4), centres.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
        glVertexAttribDivisor(1, 1);
        // Stays without attributes, but a core profile context refuses to draw with no vertex
        // array bound.
        glGenVertexArrays(1, &skyVao);
        glBindVertexArray(0);

        const glm::quat rot = glm::quat(glm::radians(kCameraEuler));
        const glm::mat4 camToWorld = glm::translate(glm::mat4(1.f), kCameraPos) *
                                     glm::mat4_cast(ec::math::Euler(kCameraEuler));
        // The camera looks along +z, whereas glm::perspective expects the view along -z, so z is
        // negated after the inverse: a point 5 units ahead goes from z = 5 to z = -5. The
        // mirroring also reverses the winding of triangles on screen.
        const glm::mat4 view =
            glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(camToWorld);
        const glm::mat4 vp =
            glm::perspective(glm::radians(60.f), static_cast<float>(w) / static_cast<float>(h),
                             0.3f, 1000.f) *
            view;
        const glm::mat4 ivp = glm::inverse(vp);
        const glm::vec3 right = ec::math::Euler(kCameraEuler) * glm::vec3(1, 0, 0),
                        up = ec::math::Euler(kCameraEuler) * glm::vec3(0, 1, 0);
        (void)rot;
        // The look of a default Environment component (a component is not a value to keep).
        struct {
            ec::Color skyTop, skyHorizon, ambientSky, ambientGround;
            float fogStart, fogEnd;
        } env;
        {
            const ec::Environment defaults;
            env = {defaults.skyTop,        defaults.skyHorizon, defaults.ambientSky,
                   defaults.ambientGround, defaults.fogStart,   defaults.fogEnd};
        }
        // Uniform locations, looked up once after linking, as the engine's renderer does.
        const GLint skyInvViewProj = glGetUniformLocation(sky, "uInvViewProj"),
                    skyTop = glGetUniformLocation(sky, "uTop"),
                    skyHorizon = glGetUniformLocation(sky, "uHorizon"),
                    litViewProj = glGetUniformLocation(lit, "uViewProj"),
                    litLightDir = glGetUniformLocation(lit, "uLightDir"),
                    litLightColor = glGetUniformLocation(lit, "uLightColor"),
                    litAmbientSky = glGetUniformLocation(lit, "uAmbientSky"),
                    litAmbientGround = glGetUniformLocation(lit, "uAmbientGround"),
                    litCameraPos = glGetUniformLocation(lit, "uCameraPos"),
                    litFogColor = glGetUniformLocation(lit, "uFogColor"),
                    litFogRange = glGetUniformLocation(lit, "uFogRange"),
                    spriteViewProj = glGetUniformLocation(sprite, "uViewProj"),
                    spriteRight = glGetUniformLocation(sprite, "uRight"),
                    spriteUp = glGetUniformLocation(sprite, "uUp");
        // Captures by value, since the closure outlives the constructor's locals: the batch list,
        // matrices, colours and GL names are all copied in.
        draw_ = [=] {
            glViewport(0, 0, w, h);
            glClearColor(0.5f, 0.7f, 0.9f, 1.f);
            // glClear obeys the depth mask, so depth writes must be on here or the old depth
            // values would survive into this frame.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The sky neither tests nor writes depth, so everything drawn after it covers it.
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glUseProgram(sky);
            glUniformMatrix4fv(skyInvViewProj, 1, GL_FALSE, glm::value_ptr(ivp));
            glUniform3f(skyTop, env.skyTop.r, env.skyTop.g, env.skyTop.b);
            glUniform3f(skyHorizon, env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glUseProgram(lit);
            glUniformMatrix4fv(litViewProj, 1, GL_FALSE, glm::value_ptr(vp));
            const glm::vec3 ld =
                glm::normalize(ec::math::Euler(50.f, -30.f, 0.f) * glm::vec3(0, 0, 1));
            glUniform3fv(litLightDir, 1, glm::value_ptr(ld));
            glUniform3f(litLightColor, 1.f, 0.97f, 0.9f);
            glUniform3f(litAmbientSky, env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
            glUniform3f(litAmbientGround, env.ambientGround.r, env.ambientGround.g,
                        env.ambientGround.b);
            glUniform3fv(litCameraPos, 1, glm::value_ptr(kCameraPos));
            // Fog takes the horizon's colour, so far objects fade into the sky behind them.
            glUniform3f(litFogColor, env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
            glUniform3f(litFogRange, env.fogStart, env.fogEnd, 1.f);
            for (const Batch& b : batches) {
                glBindVertexArray(b.vao);
                glDrawElementsInstanced(GL_TRIANGLES, b.indices, GL_UNSIGNED_INT, nullptr, b.count);
            }
            // Particles come after the solid objects because they blend with what is already
            // there. The depth test stays on, so nearer primitives hide them, but without depth
            // writes overlapping particles do not cut each other out. They are all white, so their
            // order does not change the blended colour and no sorting is needed.
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(sprite);
            glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(vp));
            glUniform3fv(spriteRight, 1, glm::value_ptr(right));
            glUniform3fv(spriteUp, 1, glm::value_ptr(up));
            glBindVertexArray(pvao);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, particles);
            // Puts back the depth mask and blending, which would otherwise carry over to whatever
            // draws next in this context.
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glBindVertexArray(0);
        };
        // Holds its own copy of the batch list and names, independent of the drawing closure.
        cleanup_ = [=] {
            for (const Batch& b : batches) {
                glDeleteVertexArrays(1, &b.vao);
                GLuint bufs[3] = {b.vbo, b.ibo, b.inst};
                glDeleteBuffers(3, bufs);
            }
            GLuint bufs[2] = {pcorner, pinst};
            glDeleteBuffers(2, bufs);
            glDeleteVertexArrays(1, &pvao);
            glDeleteVertexArrays(1, &skyVao);
            glDeleteProgram(lit);
            glDeleteProgram(sky);
            glDeleteProgram(sprite);
        };
    }
    ~Scene() { cleanup_(); }
    // A copy would hold the same GL names, and both destructors would delete them. Declaring these
    // also leaves the class without implicit moves.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Issues the GL calls into the framebuffer bound at the time; binding the target, presenting
    // the image and waiting for the GPU are up to the caller.
    void Draw() const { draw_(); }

private:
    std::function<void()> draw_, cleanup_;
};

}  // namespace bareref
