/*
 * Builds an image's triangles in two stages: BuildShape makes a quad, a nine-part grid or a
 * soft-edged fan, and ApplyFill cuts that mesh down to the filled part. InputsChanged stores the
 * current fields and texture in built_, and BuildMesh takes the texture from there, so the
 * comparison has to run before a build, as UpdateMesh does. Positions are in the rectangle's own
 * space throughout.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/reflect/Codec.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiSystem.h"

EC_ENUM(ec::ImageShape, {"Rectangle", ec::ImageShape::Rectangle},
        {"RoundedRectangle", ec::ImageShape::RoundedRectangle}, {"Circle", ec::ImageShape::Circle});
EC_ENUM(ec::ImageType, {"Simple", ec::ImageType::Simple}, {"Sliced", ec::ImageType::Sliced});
EC_ENUM(ec::FillMethod, {"None", ec::FillMethod::None}, {"Horizontal", ec::FillMethod::Horizontal},
        {"Vertical", ec::FillMethod::Vertical}, {"Radial360", ec::FillMethod::Radial360});

namespace ec {

EC_COMPONENT(Image, "Image") {
    type.Inherits<Graphic>();
    type.Field("sprite", &Image::sprite);
    type.Field("shape", &Image::shape);
    type.Field("cornerRadius", &Image::cornerRadius);
    type.Field("type", &Image::type);
    type.Field("sliceBorder", &Image::sliceBorder);
    type.Field("sliceUV", &Image::sliceUV);
    type.Field("fillMethod", &Image::fillMethod);
    type.Field("fillOrigin", &Image::fillOrigin);
    type.Field("fillClockwise", &Image::fillClockwise);
    type.Field("fillAmount", Image::FillAmountField());
}

namespace {

// The point a fraction `s` of the way from `a` to `b`, colour included.
UiVertex Lerp(const UiVertex& a, const UiVertex& b, float s) {
    uint32_t color = 0;
    // Each 8-bit channel is blended alone so nothing carries into its neighbour. The 0.5 rounds to
    // nearest: halfway from 0 to 255 is 127.5, stored as 128.
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a.color >> shift) & 0xFFu), cb = float((b.color >> shift) & 0xFFu);
        color |= static_cast<uint32_t>(ca + (cb - ca) * s + 0.5f) << shift;
    }
    return {a.position + (b.position - a.position) * s, a.uv + (b.uv - a.uv) * s, color};
}

// A plane keeps the points with dot(n, p) <= d.
struct Plane {
    // The normal need not have unit length, as long as d is scaled with it.
    glm::vec2 n;
    float d;
};

// Clips every triangle of `in` by all `planes` and appends the pieces to `out`.
void ClipTriangles(const UiMesh& in, const Plane* planes, int planeCount, UiMesh& out) {
    // Each plane adds at most one corner to a convex polygon, so a triangle cut by two planes has
    // at most 5. Twelve slots allow for nine planes.
    UiVertex a[12], b[12];
    for (size_t t = 0; t + 2 < in.indices.size(); t += 3) {
        // Most triangles lie wholly inside or wholly outside: those skip the clipping.
        const UiVertex* tri[3] = {&in.vertices[in.indices[t]], &in.vertices[in.indices[t + 1]],
                                  &in.vertices[in.indices[t + 2]]};
        bool inside = true, outside = false;
        for (int pi = 0; pi < planeCount && !outside; ++pi) {
            int outsideCount = 0;
            for (const UiVertex* v : tri)
                outsideCount += glm::dot(planes[pi].n, v->position) > planes[pi].d;
            inside = inside && outsideCount == 0;
            // Only a triangle wholly beyond one single plane is caught here. One that is ruled out
            // by two planes together goes through the clipping and ends with no corners.
            outside = outsideCount == 3;
        }
        if (outside) continue;
        if (inside) {
            const auto base = static_cast<uint32_t>(out.vertices.size());
            for (const UiVertex* v : tri) out.vertices.push_back(*v);
            for (uint32_t k : {0u, 1u, 2u}) out.indices.push_back(base + k);
            continue;
        }
        int n = 3;
        for (int k = 0; k < 3; ++k) a[k] = *tri[k];
        // Cuts by one plane at a time; the polygon left by one pass is the input of the next.
        for (int pi = 0; pi < planeCount && n > 0; ++pi) {
            const Plane& pl = planes[pi];
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const UiVertex& cur = a[i];
                const UiVertex& nxt = a[(i + 1) % n];
                const float dc = glm::dot(pl.n, cur.position) - pl.d;
                const float dn = glm::dot(pl.n, nxt.position) - pl.d;
                if (dc <= 0.f) b[m++] = cur;
                // An edge that crosses the plane has one distance at or below zero and one above,
                // so the divisor is never zero. Distances -1 and 3 give -1 / -4 = 0.25, a quarter
                // of the way along.
                if ((dc <= 0.f) != (dn <= 0.f)) b[m++] = Lerp(cur, nxt, dc / (dc - dn));
            }
            n = m;
            for (int i = 0; i < n; ++i) a[i] = b[i];
        }
        if (n < 3) continue;
        const auto base = static_cast<uint32_t>(out.vertices.size());
        for (int i = 0; i < n; ++i) out.vertices.push_back(a[i]);
        // The piece is convex, so a fan from its first corner covers it: five corners give 0-1-2,
        // 0-2-3 and 0-3-4.
        for (int i = 1; i + 1 < n; ++i) {
            out.indices.push_back(base);
            out.indices.push_back(base + uint32_t(i));
            out.indices.push_back(base + uint32_t(i) + 1);
        }
    }
}

void AddQuad(UiMesh& m, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, uint32_t color) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({p0, uv0, color});
    m.vertices.push_back({{p0.x, p1.y}, {uv0.x, uv1.y}, color});
    m.vertices.push_back({p1, uv1, color});
    m.vertices.push_back({{p1.x, p0.y}, {uv1.x, uv0.y}, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

void Image::Awake() {
    Graphic::Awake();
    // Passes the stored amount through the setter, so a loaded value is handled like one set from
    // code.
    SetFillAmount(fillAmount_);
}

Image::Inputs Image::Current() const {
    UiTexture texture;
    if (sprite && sprite->texture) {
        texture.texture = sprite->texture;
    } else if (UiSystem* ui = UiSystem::Current()) {
        texture.atlas = &ui->defaultAtlas();
    }
    // The texture is compared along with the fields, so a sprite whose texture changes causes a
    // rebuild even though the image itself was not touched.
    return {sprite,     shape,      cornerRadius,  type,        sliceBorder, sliceUV,
            fillMethod, fillOrigin, fillClockwise, fillAmount_, texture};
}

bool Image::InputsChanged() {
    const Inputs now = Current();
    // This built_ holds the inputs of the last build and is separate from the private flag of the
    // same name in Graphic.
    if (now == built_) return false;
    built_ = now;
    return true;
}

void Image::BuildShape(UiMesh& out, const UiRect& rect, float pixelSize,
                       const UiTexture& texture) const {
    const uint32_t col = PackColor(color);
    // Where a point of the rectangle samples: the sprite's rectangle, or the atlas's white block.
    const bool textured = texture.texture != nullptr;
    // A texture is set only when there is a sprite, so the sprite can be read here without another
    // null check.
    const glm::vec4 sr = textured ? sprite->rect : glm::vec4(0.f);
    const glm::vec2 white = texture.atlas ? texture.atlas->whiteUV() : glm::vec2(0.f);
    // For a sprite rectangle of (0.5, 0, 0.25, 1), the middle of the image samples u = 0.5 + 0.5 *
    // 0.25 = 0.625. The size test avoids a division by zero.
    auto uvAt = [&](glm::vec2 p) {
        if (!textured) return white;
        const glm::vec2 f =
            rect.size.x > 0.f && rect.size.y > 0.f ? (p - rect.min) / rect.size : glm::vec2(0.f);
        return glm::vec2(sr.x, sr.y) + f * glm::vec2(sr.z, sr.w);
    };
    const glm::vec2 lo = rect.min, hi = rect.max();

    // Slicing works in this branch only: circles and rectangles with a real corner radius ignore
    // `type`.
    if (shape == ImageShape::Rectangle ||
        (shape == ImageShape::RoundedRectangle && cornerRadius <= 0.f)) {
        if (type == ImageType::Sliced && textured) {
            // Borders shrink together when the rectangle is smaller than both of them.
            glm::vec4 b = glm::max(sliceBorder, glm::vec4(0.f));
            // Borders of 30 and 30 in a width of 40 are scaled by 40 / 60 to 20 each, which leaves
            // no middle column.
            const float sx =
                b.x + b.z > rect.size.x && b.x + b.z > 0.f ? rect.size.x / (b.x + b.z) : 1.f;
            const float sy =
                b.y + b.w > rect.size.y && b.y + b.w > 0.f ? rect.size.y / (b.y + b.w) : 1.f;
            b *= glm::vec4(sx, sy, sx, sy);
            const float xs[4] = {lo.x, lo.x + b.x, hi.x - b.z, hi.x};
            const float ys[4] = {lo.y, lo.y + b.y, hi.y - b.w, hi.y};
            // The texture cuts are fractions of the sprite and do not shrink with the borders, so
            // a squeezed border still shows its whole artwork.
            const float us[4] = {sr.x, sr.x + sliceUV.x * sr.z, sr.x + (1.f - sliceUV.z) * sr.z,
                                 sr.x + sr.z};
            const float vs[4] = {sr.y, sr.y + sliceUV.y * sr.w, sr.y + (1.f - sliceUV.w) * sr.w,
                                 sr.y + sr.w};
            // Columns and rows without any extent are skipped, so missing borders add no empty
            // quads.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    if (xs[x + 1] > xs[x] && ys[y + 1] > ys[y])
                        AddQuad(out, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                                {us[x + 1], vs[y + 1]}, col);
        } else {
            AddQuad(out, lo, hi, uvAt(lo), uvAt(hi), col);
        }
        return;
    }

    // Convex outline, counter-clockwise.
    // Segments about every 6 screen pixels along curves, within fixed bounds.
    auto segmentsFor = [&](float arcLength, int fewest, int most) {
        // The floor on the pixel size avoids a division by zero. A quarter arc of radius 24 at
        // pixel size 1 is about 37.7 long, which gives 7 segments.
        const float pixels = arcLength / std::max(pixelSize, 1e-4f);
        return std::clamp(static_cast<int>(std::ceil(pixels / 6.f)), fewest, most);
    };
    // Rounded corners need at most 4 * 17 = 68 points and a circle 64. Raising the limits passed
    // to segmentsFor means checking this size too.
    glm::vec2 outline[4 * 17 + 64];
    int n = 0;
    const glm::vec2 center = rect.center();
    if (shape == ImageShape::Circle) {
        const int segments =
            segmentsFor(glm::pi<float>() * (rect.size.x + rect.size.y) * 0.5f, 12, 64);
        // The width and height scale the unit circle separately, so a rectangle that is not square
        // gets an ellipse.
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * float(i) / float(segments);
            outline[n++] = center + glm::vec2(std::cos(a), std::sin(a)) * rect.size * 0.5f;
        }
    } else {
        // The cap keeps opposite corners from crossing: a 100 by 40 rectangle with radius 30 uses
        // 20, and its short ends become half circles.
        const float r = std::min({cornerRadius, rect.size.x * 0.5f, rect.size.y * 0.5f});
        const glm::vec2 corners[4] = {
            {hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
        const int steps = segmentsFor(r * glm::half_pi<float>(), 2, 16);
        for (int c = 0; c < 4; ++c) {
            const float start = glm::half_pi<float>() * float(c) - glm::half_pi<float>();
            // Both ends of the arc are included, so each corner has steps + 1 points and the
            // straight sides join one corner's last point to the next one's first.
            for (int i = 0; i <= steps; ++i) {
                const float a = start + glm::half_pi<float>() * float(i) / float(steps);
                outline[n++] = corners[c] + glm::vec2(std::cos(a), std::sin(a)) * r;
            }
        }
    }
    // A fan inside, and a ring one pixel wide whose outer edge fades to clear, for smooth edges.
    const float feather = pixelSize;
    // Keeping the colour channels makes the edge fade in opacity alone instead of shifting in
    // colour.
    const Color clear(color.r, color.g, color.b, 0.f);
    const uint32_t colClear = PackColor(clear);
    const auto base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({center, uvAt(center), col});
    for (int i = 0; i < n; ++i) {
        // The line between the two neighbours gives the tangent, turned outward for a
        // counter-clockwise outline: at the rightmost point (0, 1) becomes (1, 0). Neighbours that
        // coincide give a zero normal.
        const glm::vec2 d = outline[(i + 1) % n] - outline[(i + n - 1) % n];
        const float len = glm::length(d);
        const glm::vec2 normal = len > 0.f ? glm::vec2(d.y, -d.x) / len : glm::vec2(0.f);
        // The ring is centred on the outline, so the mesh reaches half a pixel beyond the shape.
        const glm::vec2 inner = outline[i] - normal * feather * 0.5f;
        const glm::vec2 outer = outline[i] + normal * feather * 0.5f;
        out.vertices.push_back({inner, uvAt(inner), col});
        out.vertices.push_back({outer, uvAt(outer), colClear});
    }
    for (int i = 0; i < n; ++i) {
        // Vertices after the centre come in pairs of inner and outer, so point 2 is at base + 5
        // and base + 6. The last point wraps round to the first.
        const uint32_t in0 = base + 1 + 2 * uint32_t(i), out0 = in0 + 1;
        const uint32_t in1 = base + 1 + 2 * uint32_t((i + 1) % n), out1 = in1 + 1;
        for (uint32_t k : {base, in0, in1, in0, out0, out1, in0, out1, in1})
            out.indices.push_back(k);
    }
}

void Image::ApplyFill(UiMesh& mesh, const UiRect& rect) {
    const float amount = fillAmount_;
    // A full image keeps its mesh as it is. At zero or less no clipping runs, and the swap at the
    // end leaves the mesh empty.
    if (fillMethod == FillMethod::None || amount >= 1.f) return;
    scratch_.Clear();
    scratch_.texture = mesh.texture;
    const glm::vec2 lo = rect.min, hi = rect.max();
    if (amount > 0.f) {
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            const float span = hi[axis] - lo[axis];
            glm::vec2 n(0.f);
            Plane plane;
            // Origin 0 fills from the low side, other values from the high side. For x from 0 to
            // 200 and an amount of 0.25, the first keeps x <= 50 and the second x >= 150.
            if (fillOrigin == 0) {
                n[axis] = 1.f;
                plane = {n, lo[axis] + amount * span};
            } else {
                n[axis] = -1.f;
                plane = {n, -(hi[axis] - amount * span)};
            }
            ClipTriangles(mesh, &plane, 1, scratch_);
        } else {
            // The sweep in pieces of at most a quarter turn, each the meeting of two half-planes
            // through the centre.
            const glm::vec2 c = rect.center();
            // The double remainder brings negative origins into 0 to 3, so -1 becomes 3. Angles
            // start at the top, and each origin step is a quarter turn clockwise.
            const float start = glm::half_pi<float>() * float(((fillOrigin % 4) + 4) % 4);
            const float total = glm::two_pi<float>() * amount;
            const float sign = fillClockwise ? 1.f : -1.f;
            auto dir = [&](float t) {
                const float a = start + sign * t;
                return glm::vec2(std::sin(a), std::cos(a));
            };
            // An amount of 0.3 is 108 degrees, cut as 0 to 90 and 90 to 108. The small margin
            // stops rounding from adding a sliver at the end.
            for (float s = 0.f; s < total - 1e-6f; s += glm::half_pi<float>()) {
                const float e = std::min(s + glm::half_pi<float>(), total);
                const glm::vec2 d0 = dir(s), d1 = dir(e);
                // cross(d, p - c) <= 0 keeps the clockwise side of d.
                glm::vec2 n0(-d0.y, d0.x), n1(d1.y, -d1.x);
                if (!fillClockwise) n0 = -n0, n1 = -n1;
                // Both planes pass through the centre. For a first clockwise quarter from the top,
                // n0 is (-1, 0) and n1 is (0, -1), which keeps the points right of and above the
                // centre.
                const Plane planes[2] = {{n0, glm::dot(n0, c)}, {n1, glm::dot(n1, c)}};
                ClipTriangles(mesh, planes, 2, scratch_);
            }
        }
    }
    // Swapping hands the old storage to scratch_, so later fills can reuse its capacity.
    std::swap(mesh.vertices, scratch_.vertices);
    std::swap(mesh.indices, scratch_.indices);
}

void Image::BuildMesh(UiMesh& out, const UiRect& rect, float pixelSize) {
    // Set before the early return, so an invisible image's empty mesh still carries the current
    // texture.
    out.texture = built_.texture;
    if (color.a <= 0.f) return;  // invisible (it can still catch pointers)
    BuildShape(out, rect, pixelSize, out.texture);
    ApplyFill(out, rect);
}

}  // namespace ec
