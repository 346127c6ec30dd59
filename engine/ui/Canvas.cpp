/*
 * Turns a tree of UI objects into one draw list of vertices, indices and commands. Rebuild drives
 * the root rectangle, then either only lays the tree out or, once drawList has been called, walks
 * it and collects one Item per visible graphic. The new items are compared with those of the
 * previous walk: equal items leave the list alone, items of the same shape are rewritten in place,
 * and anything else rebuilds the list. The walk reads the scale, the screen flag and the inverse
 * matrix from members, so Rebuild sets them first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

EC_ENUM(ec::CanvasRenderMode, {"ScreenSpaceOverlay", ec::CanvasRenderMode::ScreenSpaceOverlay},
        {"WorldSpace", ec::CanvasRenderMode::WorldSpace});
EC_ENUM(ec::CanvasScaleMode, {"MatchWidthOrHeight", ec::CanvasScaleMode::MatchWidthOrHeight},
        {"Shrink", ec::CanvasScaleMode::Shrink});

namespace ec {

// Only the authored settings are bound here; the list, the items and the matrices are working
// state that the passes produce.
EC_COMPONENT(Canvas, "Canvas") {
    type.Field("renderMode", &Canvas::renderMode);
    type.Field("sortingOrder", &Canvas::sortingOrder);
    type.Field("referenceResolution", &Canvas::referenceResolution);
    type.Field("scaleMode", &Canvas::scaleMode);
    type.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

namespace {

// Rectangles hold min in x, y and max in z, w. A disabled clip sets no limit, so the new rectangle
// is taken whole; otherwise x ranges 0..10 and 5..20 give 5..10.
UiClip Intersect(const UiClip& a, const glm::vec4& r) {
    if (!a.enabled) return {true, r};
    return {true,
            {std::max(a.rect.x, r.x), std::max(a.rect.y, r.y), std::min(a.rect.z, r.z),
             std::min(a.rect.w, r.w)}};
}

// All four corners are transformed because a rotation can make any of them the extreme. The unit
// square turned 45 degrees about its origin corner gives x from -0.707 to 0.707 and y from 0 to
// 1.414.
glm::vec4 Bounds(const float m[6], const UiRect& r) {
    const glm::vec2 corners[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    glm::vec4 b(INFINITY, INFINITY, -INFINITY, -INFINITY);
    for (const glm::vec2& c : corners) {
        const glm::vec2 p(m[0] * c.x + m[2] * c.y + m[4], m[1] * c.x + m[3] * c.y + m[5]);
        b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
    }
    return b;
}

// The x and y rows of columns 0, 1 and 3 of a * b, worked out as glm's product works them out
// (((a0 b.x + a1 b.y) + a2 b.z) + a3 b.w), so the bits are those of the full product.
void Affine2D(const glm::mat4& a, const glm::mat4& b, float out[6]) {
    // Column 2, the z axis, is left out since elements are flat. Column 3 is the translation and
    // lands in out[4] and out[5].
    const int cols[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        const glm::vec4& bj = b[cols[k]];
        for (int r = 0; r < 2; ++r)
            out[2 * k + r] = a[0][r] * bj.x + a[1][r] * bj.y + a[2][r] * bj.z + a[3][r] * bj.w;
    }
}

}  // namespace

// Floats are compared exactly, with no tolerance, so even a tiny move makes the items differ.
bool Canvas::Item::operator==(const Item& o) const {
    return graphic == o.graphic && meshRevision == o.meshRevision && alpha == o.alpha &&
           clip == o.clip && std::equal(m, m + 6, o.m);
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match,
                             CanvasScaleMode mode) {
    // Sizes of zero or less would break the divisions and logarithms below, so they give a neutral
    // factor of 1.
    if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    if (mode == CanvasScaleMode::Shrink)
        return std::min(screen.x / reference.x, screen.y / reference.y);
    // Blending logarithms makes doubling and halving cancel out. A 2160x1920 screen on a 1080x1920
    // reference has ratios 2 and 1, so match 0.5 gives 2^0.5, about 1.41, while Shrink gives 1.
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    const float t = std::clamp(match, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * t);
}

float Canvas::scaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.f;
    UiSystem* ui = UiSystem::Current();
    // With no UI system the reference stands in for the screen, both ratios are 1 and the factor
    // is 1.
    return ScaleFactorFor(ui ? ui->screenSize() : referenceResolution, referenceResolution,
                          matchWidthOrHeight, scaleMode);
}

// Ancestors count only while active and enabled, so disabling an outer canvas can make a nested
// one a root. The canvas's own state is not tested here; drawList checks it separately.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            return false;
    return true;
}

bool Canvas::drivesOwnRect() const {
    return enabled() && renderMode == CanvasRenderMode::ScreenSpaceOverlay && !transform().parent();
}

UiRect Canvas::screenRect() const {
    UiSystem* ui = UiSystem::Current();
    // Dividing by the factor gives layout units: a 2160x1920 screen at factor 2 gives size
    // 1080x960 with min at (-540, -480).
    const glm::vec2 size = (ui ? ui->screenSize() : referenceResolution) / scaleFactor();
    return {-0.5f * size, size};
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>())
        Log::Error("Canvas '" + gameObject().name() + "' has no RectTransform");
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Register(this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->Unregister(this);
}

void Canvas::DriveRoot(RectTransform& rt) {
    Transform& t = transform();
    if (renderMode == CanvasRenderMode::WorldSpace || t.parent()) {
        // World-space and parented canvases keep their own placement, so the rectangle is released
        // in case an earlier pass drove it.
        rt.SetDriven(false);
        return;
    }
    UiSystem* ui = UiSystem::Current();
    const glm::vec2 screen = ui ? ui->screenSize() : referenceResolution;
    const float s = scaleFactor();
    rt.SetDriven(true);
    // The centre pivot, placed at half the screen and scaled by s, makes the rectangle cover the
    // window from (0, 0). At 2160x1920 and factor 2, a 1080x960 rectangle centred on (1080, 960)
    // spans 0..2160 by 0..1920.
    rt.pivot = {0.5f, 0.5f};
    rt.anchorMin = rt.anchorMax = {0.f, 0.f};
    rt.anchoredPosition = screen * 0.5f;
    rt.sizeDelta = screenRect().size;
    const glm::vec3 position(screen * 0.5f, 0.f), scale(s, s, 1.f);
    // Each setter runs only on a difference, so an unchanged window causes no transform writes.
    if (t.localPosition() != position) t.SetLocalPosition(position);
    if (t.localScale() != scale) t.SetLocalScale(scale);
    if (t.localRotation() != glm::quat(1.f, 0.f, 0.f, 0.f))
        t.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
}

void Canvas::LayOut(Transform& t, const UiRect& parentRect, bool isRoot) {
    if (!t.gameObject().activeInHierarchy()) return;
    RectTransform* rt = RectTransform::Of(t.gameObject());
    if (!rt) return;
    // The root's rectangle is already settled by DriveRoot or its own size, so the root ignores
    // parentRect; the others are laid out against their parent.
    const UiRect r = isRoot ? rt->rect() : rt->Layout(parentRect);
    // Hidden panels are many and their subtrees are not laid out: skipped without a call.
    for (Transform* child : t.children())
        if (child->gameObject().activeInHierarchy()) LayOut(*child, r, false);
}

// Alpha and clip are passed by value, so what a group or mask changes reaches its own subtree and
// not its siblings.
void Canvas::Walk(Transform& t, const UiRect& parentRect, float alpha, UiClip clip, bool isRoot) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    RectTransform* rt = RectTransform::Of(go);
    if (!rt) return;  // a subtree without layout is not UI
    const UiRect r = isRoot ? rt->rect() : rt->Layout(parentRect);
    if (CanvasGroup* group = rt->canvasGroup()) alpha *= group->alpha;
    // Written as a negated test so that a NaN alpha also ends the drawing here.
    if (!(alpha > 0.f)) {
        // Nothing below a faded-out group shows (alphas only multiply down), but it keeps its
        // layout, so that it is in place for pointers and for when it fades back in.
        for (Transform* child : t.children()) LayOut(*child, r, false);
        return;
    }

    Graphic* g = rt->graphic();
    const bool masks = rt->rectMask() != nullptr;
    float m[6] = {};
    if (g || masks) {
        if (screen_) {
            // A screen canvas uses the identity as canvasToWorld, so the world matrix already maps
            // element to canvas and no product is needed.
            const glm::mat4& m4 = t.localToWorldMatrix();
            m[0] = m4[0][0], m[1] = m4[0][1], m[2] = m4[1][0], m[3] = m4[1][1];
            m[4] = m4[3][0], m[5] = m4[3][1];
        } else {
            Affine2D(toCanvas_, t.localToWorldMatrix(), m);
        }
    }
    if (g) {
        // Runs before the revision and bounds are read below, so that they are taken after the
        // mesh has been updated for this rectangle.
        const UiMesh& mesh = g->UpdateMesh(r, pixelSize_);
        bool visible = !mesh.indices.empty();
        UiClip itemClip = clip;
        if (visible && clip.enabled) {
            // Culled when wholly outside the clip; not clipped (so it can share a command with
            // unclipped neighbours) when wholly inside.
            const glm::vec4 b = Bounds(m, g->meshBounds());
            // The comparisons are strict, so an element that only touches the clip's edge is
            // culled: bounds starting at x 100 are outside a clip ending at 100.
            visible =
                b.x < clip.rect.z && b.z > clip.rect.x && b.y < clip.rect.w && b.w > clip.rect.y;
            if (b.x >= clip.rect.x && b.y >= clip.rect.y && b.z <= clip.rect.z &&
                b.w <= clip.rect.w)
                itemClip = UiClip{};
        }
        if (visible) {
            Item& item = items_.emplace_back();
            item.graphic = g;
            item.meshRevision = g->meshRevision();
            std::copy(m, m + 6, item.m);
            item.alpha = alpha;
            item.clip = itemClip;
            item.vertexCount = static_cast<uint32_t>(mesh.vertices.size());
            item.indexCount = static_cast<uint32_t>(mesh.indices.size());
            item.texture = mesh.texture;
        }
    }
    // A mask clips what is below it, not its own graphic.
    if (masks) clip = Intersect(clip, Bounds(m, r));
    // Children follow the parent's item in sibling order, and that order in items_ becomes the
    // draw order.
    for (Transform* child : t.children()) Walk(*child, r, alpha, clip, false);
}

namespace {

// One element's vertices placed in the canvas, its alpha multiplied in.
UiVertex* PlaceVertices(const UiMesh& mesh, const float m[6], float alpha, UiVertex* out) {
    const bool fade = alpha < 1.f;
    for (const UiVertex& v : mesh.vertices) {
        out->position = {m[0] * v.position.x + m[2] * v.position.y + m[4],
                         m[1] * v.position.x + m[3] * v.position.y + m[5]};
        out->uv = v.uv;
        out->color = v.color;
        if (fade) {
            // The top byte of the colour is its alpha, and adding 0.5 rounds to nearest: 255 at
            // alpha 0.5 gives 128. The other three bytes are kept.
            const auto a = static_cast<uint32_t>(float(v.color >> 24) * alpha + 0.5f);
            out->color = (v.color & 0x00FFFFFFu) | (std::min(a, 255u) << 24);
        }
        ++out;
    }
    return out;
}

uint32_t* PlaceIndices(const UiMesh& mesh, uint32_t base, uint32_t* out) {
    // Mesh indices count from the mesh's own first vertex. With base 4, indices 0, 1, 2 become 4,
    // 5, 6.
    for (uint32_t i : mesh.indices) *out++ = base + i;
    return out;
}

}  // namespace

bool Canvas::SameShapeAsPrevious() const {
    // Revision 0 means no list has been built yet, so there is nothing to rewrite in place.
    if (list_.revision == 0 || items_.size() != previous_.size()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& a = items_[i];
        const Item& b = previous_[i];
        // Equal counts keep each element's offsets, and equal textures and clips keep the split
        // into commands. One mismatch makes the in-place path unusable.
        if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount ||
            !(a.texture == b.texture) || !(a.clip == b.clip))
            return false;
    }
    return true;
}

void Canvas::RewriteChanged() {
    // Every element keeps its place in the buffers and the commands stay as they are: only the
    // elements that changed are written again (a counter ticking, one element fading).
    uint32_t base = 0, firstIndex = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Indexing previous_ by i relies on SameShapeAsPrevious having confirmed equal lengths, so
        // it has to be checked before this method is called.
        const Item& before = previous_[i];
        if (!(item == before)) {
            const UiMesh& mesh = item.graphic->mesh();
            PlaceVertices(mesh, item.m, item.alpha, list_.vertices.data() + base);
            if (item.meshRevision != before.meshRevision)
                PlaceIndices(mesh, base, list_.indices.data() + firstIndex);
        }
        // Offsets advance for unchanged items too. Vertex counts 4, 4 and 6 put the third element
        // at 8.
        base += item.vertexCount;
        firstIndex += item.indexCount;
    }
    ++list_.revision;
}

void Canvas::BuildList() {
    // Sized once, then written in place: this runs for every changed frame of an animated screen.
    size_t vertexCount = 0, indexCount = 0;
    for (const Item& item : items_) {
        vertexCount += item.vertexCount;
        indexCount += item.indexCount;
    }
    list_.vertices.resize(vertexCount);
    list_.indices.resize(indexCount);
    list_.commands.clear();
    // The write pointers are taken after the resizes, which may move the buffers.
    UiVertex* vout = list_.vertices.data();
    uint32_t* iout = list_.indices.data();
    uint32_t base = 0, firstIndex = 0;
    for (const Item& item : items_) {
        const UiMesh& mesh = item.graphic->mesh();
        // Only neighbours merge, so draw order is kept: textures A, A, B, A make three commands,
        // not two.
        if (list_.commands.empty() || !(list_.commands.back().texture == item.texture) ||
            !(list_.commands.back().clip == item.clip))
            list_.commands.push_back({item.texture, item.clip, firstIndex, 0});
        vout = PlaceVertices(mesh, item.m, item.alpha, vout);
        iout = PlaceIndices(mesh, base, iout);
        base += item.vertexCount;
        firstIndex += item.indexCount;
        list_.commands.back().indexCount += item.indexCount;
    }
    ++list_.revision;
}

const UiDrawList& Canvas::drawList() {
    if (!listRead_) {
        // Set before Rebuild, which would otherwise take its layout-only path and leave the list
        // unbuilt.
        listRead_ = true;
        // Read for the first time: built now from the tree as it stands, if this canvas draws.
        if (listStale_ && isActiveAndEnabled() && isRootCanvas()) Rebuild();
    }
    return list_;
}

bool Canvas::Rebuild() {
    RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) return false;
    // Comes before either tree pass, since both start from the root's rectangle.
    DriveRoot(*rt);
    if (!listRead_) {
        LayOut(transform(), UiRect{}, true);
        listStale_ = true;
        return false;
    }
    screen_ = renderMode == CanvasRenderMode::ScreenSpaceOverlay;
    list_.screenSpace = screen_;
    // The order and matrix are refreshed even when the geometry below turns out unchanged.
    list_.sortingOrder = sortingOrder;
    list_.canvasToWorld = screen_ ? glm::mat4(1.f) : transform().localToWorldMatrix();
    // A canvas that has not moved keeps its inverse.
    if (!invertedValid_ || std::memcmp(&inverted_, &list_.canvasToWorld, sizeof inverted_) != 0) {
        inverted_ = list_.canvasToWorld;
        toCanvas_ = screen_ ? glm::mat4(1.f) : glm::inverse(list_.canvasToWorld);
        invertedValid_ = true;
    }
    // The size of one screen pixel in canvas units: 0.5 at factor 2. ScaleFactorFor does not
    // return zero for positive sizes, and gives 1 for others.
    pixelSize_ = 1.f / scaleFactor();

    // Swapping keeps the last walk for comparison and reuses both vectors' storage.
    std::swap(items_, previous_);
    items_.clear();
    Walk(transform(), UiRect{}, 1.f, UiClip{}, true);
    // Saved before the flag is cleared. After a layout-only pass there is no matching earlier
    // walk, so both shortcuts below are skipped and the list is built whole.
    const bool wasStale = listStale_;
    listStale_ = false;
    if (!wasStale && items_ == previous_ && list_.revision != 0) return false;
    if (!wasStale && SameShapeAsPrevious())
        RewriteChanged();
    else
        BuildList();
    return true;
}

}  // namespace ec
