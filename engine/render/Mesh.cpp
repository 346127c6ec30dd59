/*
 * Makes triangle geometry on demand, either from a primitive's parameters or from the text of an
 * OBJ file. EnsureBuilt is the way in: it returns at once for a built mesh, repeats a remembered
 * failure, and otherwise lets a file win over a shape. Each primitive builder empties the mesh,
 * pushes vertices, joins them into triangles and ends with Finish, which raises the version.
 * Primitive triangles run counter-clockwise seen from the side their normals point to, in
 * right-handed axes. Round shapes repeat their first column at the end, so texture coordinates
 * reach 1 without jumping back.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_ASSET(Mesh, "Mesh") {
    type.Field("shape", &Mesh::shape);
    type.Field("segments", &Mesh::segments);
    type.Field("rings", &Mesh::rings);
    type.Field("roundness", &Mesh::roundness);
    type.Field("file", &Mesh::file);
}

namespace {
constexpr float kPi = glm::pi<float>();
constexpr float kTau = 2.f * glm::pi<float>();

void Clear(Mesh& m) {
    m.vertices.clear();
    m.indices.clear();
}

// Equal positions are not merged, so faces that meet at an edge can keep separate normals and the
// edge stays hard.
uint32_t Push(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void Tri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A grid of (cols+1) x (rows+1) vertices already pushed from `first`, row by row.
void GridIndices(Mesh& m, uint32_t first, int cols, int rows) {
    const uint32_t stride = static_cast<uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
            // With 2 columns and `first` 0 the stride is 3, and the first cell gives 0, 3, 1 and
            // 1, 3, 4. The front side is the row direction crossed with the column direction, so
            // callers must lay out their rows and columns to make that point outward.
            Tri(m, i, i + stride, i + 1);
            Tri(m, i + 1, i + stride, i + stride + 1);
        }
}

// A disc cap at height y facing up (+1) or down (-1).
void Cap(Mesh& m, float y, float radius, int segments, float facing) {
    // The cap has its own rim vertices because its normal differs from the side's. Its indices
    // count from `centre`, so it can be added after other geometry.
    const uint32_t centre = Push(m, {0.f, y, 0.f}, {0.f, facing, 0.f}, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        Push(m, {c * radius, y, sn * radius}, {0.f, facing, 0.f},
             {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    // The rim holds segments + 1 vertices, the last on top of the first, so a + 1 needs no
    // wrapping round.
    for (int s = 0; s < segments; ++s) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        // The rim runs from +x towards +z, which is clockwise seen from above, so the upward cap
        // swaps the two rim corners.
        if (facing > 0.f)
            Tri(m, centre, a + 1, a);
        else
            Tri(m, centre, a, a + 1);
    }
}
// Rows of a sphere of radius 0.5 from polar angle `phiFrom` to `phiTo` (0 is the bottom pole),
// `seg` quads round, with their grid of triangles.
void SphereRows(Mesh& m, int seg, int rows, float phiFrom, float phiTo) {
    for (int r = 0; r <= rows; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        const float phi = phiFrom + (phiTo - phiFrom) * v;
        for (int s = 0; s <= seg; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(seg);
            const float theta = kTau * u;
            // On a unit sphere the position is also the normal. At a pole the whole row falls on
            // practically one point, leaving triangles without area there; keeping them lets every
            // row use the same grid.
            const glm::vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                              std::sin(phi) * std::sin(theta)};
            Push(m, n * 0.5f, n, {u, v});
        }
    }
    // Indexes from vertex 0, so the rows must be the first thing pushed into a cleared mesh.
    GridIndices(m, 0, seg, rows);
}

}  // namespace

void Mesh::Finish() {
    // Lets a holder of a copy, such as one on the GPU, tell that the geometry has changed.
    ++version;
}

// Measured from the mesh's origin, not from the middle of its vertices. Comparing squares leaves
// one root to take: the unit box gives sqrt(0.75), about 0.87, and an empty mesh gives 0.
float Mesh::BoundingRadius() const {
    float r2 = 0.f;
    for (const auto& v : vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
    return std::sqrt(r2);
}

void Mesh::BuildSphere(int seg, int rng) {
    Clear(*this);
    // Fewer than 3 columns or 2 rows would enclose no volume.
    seg = std::max(seg, 3);
    rng = std::max(rng, 2);
    SphereRows(*this, seg, rng, 0.f, kPi);
    Finish();
}

void Mesh::BuildHemisphere(int seg, int rng) {
    Clear(*this);
    seg = std::max(seg, 3);
    // Half the rings of a full sphere, so both have the same density: 16 rings give 8 rows.
    const int rows = std::max(rng / 2, 1);
    // From the rim at the base up to the pole, then a disc closing the base.
    SphereRows(*this, seg, rows, 0.5f * kPi, kPi);
    Cap(*this, 0.f, 0.5f, seg, -1.f);
    Finish();
}

// The six faces of a unit box: each its normal, then two in-plane axes.
const std::array<std::array<glm::vec3, 3>, 6> kBoxFaces{{
    {glm::vec3{1, 0, 0}, glm::vec3{0, 0, 1}, glm::vec3{0, 1, 0}},
    {glm::vec3{-1, 0, 0}, glm::vec3{0, 0, -1}, glm::vec3{0, 1, 0}},
    {glm::vec3{0, 1, 0}, glm::vec3{1, 0, 0}, glm::vec3{0, 0, 1}},
    {glm::vec3{0, -1, 0}, glm::vec3{1, 0, 0}, glm::vec3{0, 0, -1}},
    {glm::vec3{0, 0, 1}, glm::vec3{-1, 0, 0}, glm::vec3{0, 1, 0}},
    {glm::vec3{0, 0, -1}, glm::vec3{1, 0, 0}, glm::vec3{0, 1, 0}},
}};

// Gives 24 vertices, four per face, because each corner needs three different normals. In the face
// table the third vector crossed with the second gives the first, which is what GridIndices needs
// to face outward.
void Mesh::BuildBox() {
    Clear(*this);
    for (const auto& f : kBoxFaces) {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) {
                const float a = static_cast<float>(i) - 0.5f, b = static_cast<float>(j) - 0.5f;
                Push(*this, f[0] * 0.5f + f[1] * a + f[2] * b, f[0],
                     {static_cast<float>(i), static_cast<float>(j)});
            }
        GridIndices(*this, first, 1, 1);
    }
    Finish();
}

void Mesh::BuildRoundedBox(float radius, int cornerSegments) {
    Clear(*this);
    // The lower bound keeps `p - core` below from becoming zero, which could not be normalised. At
    // the upper bound of 0.5 the flat part vanishes and the shape is a sphere.
    radius = std::clamp(radius, 0.001f, 0.5f);
    cornerSegments = std::max(cornerSegments, 1);
    // Grid lines per face axis: the rounded band at each end, then one flat cell between.
    std::vector<float> coords;
    for (int i = 0; i <= cornerSegments; ++i)
        coords.push_back(-0.5f +
                         radius * static_cast<float>(i) / static_cast<float>(cornerSegments));
    for (int i = cornerSegments; i >= 0; --i)
        coords.push_back(0.5f -
                         radius * static_cast<float>(i) / static_cast<float>(cornerSegments));
    // A radius of 0.25 with 2 corner segments gives lines at -0.5, -0.375, -0.25, 0.25, 0.375 and
    // 0.5, so 5 cells per side.
    const int cells = static_cast<int>(coords.size()) - 1;
    const float inner = 0.5f - radius;
    for (const auto& f : kBoxFaces) {
        const uint32_t first = static_cast<uint32_t>(vertices.size());
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                const glm::vec3 p = f[0] * 0.5f + f[1] * coords[static_cast<size_t>(i)] +
                                    f[2] * coords[static_cast<size_t>(j)];
                // The nearest point of the inner box; the surface lies `radius` away from it. With
                // radius 0.25, the corner (0.5, 0.5, 0.5) has its core at 0.25 on each axis and
                // moves in to about 0.394, while a point in the flat part stays where it is.
                const glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
                const glm::vec3 n = glm::normalize(p - core);
                Push(
                    *this, core + n * radius, n,
                    {coords[static_cast<size_t>(i)] + 0.5f, coords[static_cast<size_t>(j)] + 0.5f});
            }
        GridIndices(*this, first, cells, cells);
    }
    Finish();
}

void Mesh::BuildCylinder(int seg) {
    Clear(*this);
    seg = std::max(seg, 3);
    for (int r = 0; r <= 1; ++r)
        for (int s = 0; s <= seg; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(seg);
            const float a = kTau * u;
            const glm::vec3 n{std::cos(a), 0.f, std::sin(a)};
            Push(*this, {n.x * 0.5f, static_cast<float>(r) - 0.5f, n.z * 0.5f}, n,
                 {u, static_cast<float>(r)});
        }
    // The side must be joined before the caps are added, as its grid starts at vertex 0.
    GridIndices(*this, 0, seg, 1);
    Cap(*this, 0.5f, 0.5f, seg, 1.f);
    Cap(*this, -0.5f, 0.5f, seg, -1.f);
    Finish();
}

void Mesh::BuildCone(int seg) {
    Clear(*this);
    seg = std::max(seg, 3);
    // Side: one apex vertex per segment so every face gets its own smooth normal.
    for (int s = 0; s <= seg; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(seg);
        const float a = kTau * u;
        // The side falls 1 unit while it widens by 0.5, so (1, 0.5) across and up is perpendicular
        // to it.
        const glm::vec3 n = glm::normalize(glm::vec3{std::cos(a), 0.5f, std::sin(a)});
        Push(*this, {std::cos(a) * 0.5f, -0.5f, std::sin(a) * 0.5f}, n, {u, 0.f});
        Push(*this, {0.f, 0.5f, 0.f}, n, {u, 1.f});
    }
    // Rim and apex vertices alternate, so segment 0 uses 0, 1, 2: rim, apex, next rim. One
    // triangle is enough, as a second would have both its upper corners at the apex.
    for (int s = 0; s < seg; ++s) {
        const uint32_t b = static_cast<uint32_t>(s) * 2;
        Tri(*this, b, b + 1, b + 2);
    }
    Cap(*this, -0.5f, 0.5f, seg, -1.f);
    Finish();
}

void Mesh::BuildCapsule(int seg, int rng) {
    Clear(*this);
    seg = std::max(seg, 3);
    const int half = std::max(rng / 2, 2);
    // Rings from the bottom pole to the top pole; the two hemispheres are 1 unit apart.
    int rows = 0;
    for (int h = 0; h < 2; ++h)
        for (int r = 0; r <= half; ++r) {
            // The angle reaches half of pi at the end of the first hemisphere and again at the
            // start of the second. That puts two equator rings at heights -0.5 and 0.5, and the
            // band between them becomes the straight wall.
            const float phi =
                (static_cast<float>(h * half + r) / static_cast<float>(2 * half)) * kPi;
            const float lift = h == 0 ? -0.5f : 0.5f;
            for (int s = 0; s <= seg; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(seg);
                const float theta = kTau * u;
                const glm::vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                                  std::sin(phi) * std::sin(theta)};
                const glm::vec3 p = n * 0.5f + glm::vec3{0.f, lift, 0.f};
                // Heights run from -1 to 1, so v follows the real height and the texture is not
                // squeezed on the wall.
                Push(*this, p, n, {u, (p.y + 1.f) * 0.5f});
            }
            ++rows;
        }
    // With 16 rings `half` is 8, which makes 18 rows of vertices and 17 bands.
    GridIndices(*this, 0, seg, rows - 1);
    Finish();
}

void Mesh::BuildTorus(float tube, int seg, int rng) {
    Clear(*this);
    seg = std::max(seg, 3);
    rng = std::max(rng, 3);
    tube = std::clamp(tube, 0.01f, 0.25f);
    // Keeps the outer radius at 0.5 whatever the tube. At the largest tube, 0.25, the hole is
    // closed to a point.
    const float major = 0.5f - tube;
    for (int r = 0; r <= rng; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rng);
        const float b = kTau * v;
        for (int s = 0; s <= seg; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(seg);
            const float a = kTau * u;
            const glm::vec3 ring{std::cos(a), 0.f, std::sin(a)};
            // `a` goes round the ring and `b` round the tube, starting at the outer edge and
            // rising first.
            const glm::vec3 n = ring * std::cos(b) + glm::vec3{0.f, std::sin(b), 0.f};
            Push(*this, ring * major + n * tube, n, {u, v});
        }
    }
    GridIndices(*this, 0, seg, rng);
    Finish();
}

void Mesh::BuildPlane(float size, int cells) {
    Clear(*this);
    cells = std::max(cells, 1);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            // Rows advance along z and columns along x; z crossed with x is +y, so the grid faces
            // up like its normals.
            Push(*this, {(u - 0.5f) * size, 0.f, (v - 0.5f) * size}, {0.f, 1.f, 0.f}, {u, v});
        }
    GridIndices(*this, 0, cells, cells);
    Finish();
}

// Faces -z: rows go up y and columns along x, and y crossed with x gives -z, matching the normal.
void Mesh::BuildQuad() {
    Clear(*this);
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i)
            Push(*this, {static_cast<float>(i) - 0.5f, static_cast<float>(j) - 0.5f, 0.f},
                 {0.f, 0.f, -1.f}, {static_cast<float>(i), static_cast<float>(j)});
    GridIndices(*this, 0, 1, 1);
    Finish();
}

// Everything is gathered in local vectors and moved into the mesh only at the end, so a failed
// parse leaves the old geometry and version alone. Lines with other tags are skipped.
bool Mesh::ParseObj(const std::string& text, std::string& error) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<MeshVertex> outVertices;
    std::vector<uint32_t> outIndices;
    // Maps a corner's position, uv and normal indices to its output vertex, so corners that agree
    // in all three share one.
    std::map<std::array<int, 3>, uint32_t> seen;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // OBJ indices are 1-based; negative ones count back from the latest element.
    auto resolve = [](int i, size_t count) -> int {
        // With 8 elements, 3 becomes 2, -1 becomes 7, and both 9 and 0 become -1, meaning absent.
        if (i > 0) return i - 1 <= static_cast<int>(count) - 1 ? i - 1 : -1;
        if (i < 0) return static_cast<int>(count) + i >= 0 ? static_cast<int>(count) + i : -1;
        return -1;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            glm::vec3 p;
            ls >> p.x >> p.y >> p.z;
            positions.push_back(p);
        } else if (tag == "vn") {
            glm::vec3 n;
            ls >> n.x >> n.y >> n.z;
            // A zero-length normal cannot be normalised, and left at zero it would be taken for a
            // missing one below.
            normals.push_back(glm::length(n) > 0.f ? glm::normalize(n) : glm::vec3{0, 1, 0});
        } else if (tag == "vt") {
            glm::vec2 t;
            ls >> t.x >> t.y;
            uvs.push_back(t);
        } else if (tag == "f") {
            std::vector<uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                int idx[3] = {0, 0, 0};
                size_t start = 0;
                // "7//3" gives 7, 0, 3, the empty middle part staying 0. `start` may equal the
                // length, as after "7/", where substr returns an empty string.
                for (int k = 0; k < 3 && start <= corner.size(); ++k) {
                    const size_t slash = corner.find('/', start);
                    const std::string part = corner.substr(
                        start, slash == std::string::npos ? std::string::npos : slash - start);
                    if (!part.empty()) idx[k] = std::atoi(part.c_str());
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                // Indices are checked against the elements read so far, so a face can only use
                // lines above it. A bad position stops the parse, but a bad uv or normal counts as
                // not given.
                const std::array<int, 3> key{resolve(idx[0], positions.size()),
                                             resolve(idx[1], uvs.size()),
                                             resolve(idx[2], normals.size())};
                if (key[0] < 0) {
                    error = "line " + std::to_string(lineNo) + ": face refers to a missing vertex";
                    return false;
                }
                // The size is the index the new vertex will get, so it has to be taken before the
                // push.
                auto [it, fresh] = seen.try_emplace(key, static_cast<uint32_t>(outVertices.size()));
                if (fresh)
                    outVertices.push_back(
                        {positions[static_cast<size_t>(key[0])],
                         key[2] >= 0 ? normals[static_cast<size_t>(key[2])] : glm::vec3{0, 0, 0},
                         key[1] >= 0 ? uvs[static_cast<size_t>(key[1])] : glm::vec2{0, 0}});
                face.push_back(it->second);
            }
            if (face.size() < 3) {
                error = "line " + std::to_string(lineNo) + ": a face needs three corners";
                return false;
            }
            // Splits the face as a fan from its first corner: four corners give 0, 1, 2 and 0, 2,
            // 3. This suits convex faces.
            for (size_t k = 1; k + 1 < face.size(); ++k) {
                outIndices.push_back(face[0]);
                outIndices.push_back(face[k]);
                outIndices.push_back(face[k + 1]);
            }
        }
    }
    if (outIndices.empty()) {
        error = "no faces";
        return false;
    }
    // Faces without normals get the area-weighted normal of the triangles around them.
    std::vector<glm::vec3> accum(outVertices.size(), glm::vec3{0.f});
    for (size_t t = 0; t + 2 < outIndices.size(); t += 3) {
        const auto& a = outVertices[outIndices[t]].position;
        const auto& b = outVertices[outIndices[t + 1]].position;
        const auto& c = outVertices[outIndices[t + 2]].position;
        // Left unnormalised on purpose: its length is twice the triangle's area, which does the
        // weighting. Corners with different uvs are separate vertices, so normals are not smoothed
        // across a uv seam.
        const glm::vec3 n = glm::cross(b - a, c - a);
        for (size_t k = 0; k < 3; ++k) accum[outIndices[t + k]] += n;
    }
    // Given normals have unit length by now, so zero marks exactly those that were absent.
    // Triangles without area leave nothing to normalise, and their vertices point up.
    for (size_t i = 0; i < outVertices.size(); ++i)
        if (outVertices[i].normal == glm::vec3{0.f})
            outVertices[i].normal =
                glm::length(accum[i]) > 0.f ? glm::normalize(accum[i]) : glm::vec3{0, 1, 0};
    vertices = std::move(outVertices);
    indices = std::move(outIndices);
    Finish();
    return true;
}

bool Mesh::EnsureBuilt(std::string& error) {
    if (built()) return true;
    // A mesh asked for every frame would otherwise read its file and log the same error each time.
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    if (!file.empty()) {
        // Binary mode may leave a carriage return at the end of a line; the parser's stream reads
        // skip it as white space.
        std::ifstream in(file.absolute, std::ios::binary);
        if (!in) {
            error = "cannot read " + file.relative;
            failure_ = error;
            Log::Error("mesh " + name() + ": " + error);
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        if (!ParseObj(ss.str(), error)) {
            error = file.relative + ": " + error;
            failure_ = error;
            Log::Error("mesh " + name() + ": " + error);
            return false;
        }
        return true;
    }
    switch (shape) {
        case PrimitiveShape::None:
            error = failure_ = "the mesh names neither a shape nor a file";
            Log::Error("mesh " + name() + ": " + error);
            return false;
        case PrimitiveShape::Sphere:
            BuildSphere(segments, rings);
            break;
        case PrimitiveShape::Hemisphere:
            BuildHemisphere(segments, rings);
            break;
        case PrimitiveShape::Box:
            BuildBox();
            break;
        case PrimitiveShape::RoundedBox:
            // The segments of a full round are scaled down for one corner: 32 gives 4, and
            // anything below 24 gives 2.
            BuildRoundedBox(roundness, std::max(segments / 8, 2));
            break;
        case PrimitiveShape::Cylinder:
            BuildCylinder(segments);
            break;
        case PrimitiveShape::Cone:
            BuildCone(segments);
            break;
        case PrimitiveShape::Capsule:
            BuildCapsule(segments, rings);
            break;
        case PrimitiveShape::Torus:
            // `roundness` serves as the tube's radius here, within the builder's limits.
            BuildTorus(roundness, segments, rings);
            break;
        case PrimitiveShape::Plane:
            // Ten units in ten cells, so each cell is one unit wide and the plane has 121
            // vertices.
            BuildPlane(10.f, 10);
            break;
        case PrimitiveShape::Quad:
            BuildQuad();
            break;
    }
    return true;
}

// All callers share one mesh per shape, so changing it changes it for everyone. The map owns the
// meshes until the program ends; callers must not delete them.
Mesh* Mesh::Builtin(PrimitiveShape shape) {
    static std::map<PrimitiveShape, std::unique_ptr<Mesh>> meshes;
    if (shape == PrimitiveShape::None) return nullptr;
    auto& slot = meshes[shape];
    if (!slot) {
        slot = std::make_unique<Mesh>();
        slot->shape = shape;
        std::string ignored;
        slot->EnsureBuilt(ignored);
    }
    return slot.get();
}

}  // namespace ec
