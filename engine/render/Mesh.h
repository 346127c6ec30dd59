#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Asset.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// The procedural primitives the game's look is built from. Each is centred on the origin and about
// one unit across (the cylinder, cone and capsule stand along y), so a transform's scale sizes it.
enum class PrimitiveShape {
    None,
    Sphere,
    Hemisphere,  // the upper half of the sphere, standing on its flat base at y = 0
    Box,
    RoundedBox,
    Cylinder,
    Cone,
    Capsule,
    Torus,
    Plane,  // 10 x 10 units in xz, facing up
    Quad,   // 1 x 1 unit in xy, facing -z (towards a camera looking along +z)
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles with per-vertex normals and texture coordinates. A mesh asset in content either names
// a primitive shape (with its tessellation) or an OBJ file; meshes can also be built in code.
// The renderer uploads a mesh on first use and again whenever `version` changes.
class Mesh final : public Asset {
public:
    // Content fields.
    PrimitiveShape shape = PrimitiveShape::None;
    int segments = 24;        // around the axis
    int rings = 12;           // along the axis (spheres, capsules, tori)
    float roundness = 0.15f;  // rounded box corner radius, torus tube radius
    ContentPath file;         // an OBJ file instead of a shape

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    uint32_t version = 0;

    // Builds the shape or reads the file named by the content fields, once. False with a reason
    // when that fails; a failure is remembered (and logged once) rather than retried every frame.
    bool EnsureBuilt(std::string& error);
    bool built() const { return !vertices.empty(); }

    // Radius of the bounding sphere around the origin.
    float BoundingRadius() const;

    // Shared, lazily built meshes of each shape at the default tessellation. Never null for a shape
    // other than None.
    static Mesh* Builtin(PrimitiveShape shape);

    // Builders; they replace the mesh's data and bump its version.
    void BuildSphere(int segments, int rings);
    void BuildHemisphere(int segments, int rings);
    void BuildBox();
    void BuildRoundedBox(float radius, int cornerSegments);
    void BuildCylinder(int segments);
    void BuildCone(int segments);
    void BuildCapsule(int segments, int rings);
    void BuildTorus(float tubeRadius, int segments, int rings);
    void BuildPlane(float size, int cells);
    void BuildQuad();
    // Triangulated faces of an OBJ text (v, vn, vt, f; polygons are fanned). False with a reason.
    bool ParseObj(const std::string& text, std::string& error);

private:
    void Finish();
    std::string failure_;
};

}  // namespace ec

// Content names of the shapes ("Sphere", "RoundedBox", ...).
EC_ENUM(ec::PrimitiveShape, {"None", ec::PrimitiveShape::None},
        {"Sphere", ec::PrimitiveShape::Sphere}, {"Hemisphere", ec::PrimitiveShape::Hemisphere},
        {"Box", ec::PrimitiveShape::Box}, {"RoundedBox", ec::PrimitiveShape::RoundedBox},
        {"Cylinder", ec::PrimitiveShape::Cylinder}, {"Cone", ec::PrimitiveShape::Cone},
        {"Capsule", ec::PrimitiveShape::Capsule}, {"Torus", ec::PrimitiveShape::Torus},
        {"Plane", ec::PrimitiveShape::Plane}, {"Quad", ec::PrimitiveShape::Quad});
