#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace ec {

class Graphic;

enum class CanvasRenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };
// How a screen canvas takes its scale from the window: from its width, its height or a blend of
// the two (`matchWidthOrHeight`), or the largest scale at which the whole reference layout still
// fits inside the window (Shrink: on a wider window than the reference the layout is sized by the
// height, on a taller one by the width).
enum class CanvasScaleMode : uint8_t { MatchWidthOrHeight, Shrink };

// The root of a UI tree (it needs a RectTransform) and the unit of drawing: every frame the UI
// system lays out its tree and, for a canvas whose draw list is read, brings the list up to date.
//
// A screen canvas covers the window. Layouts are authored at `referenceResolution`; the canvas
// scales them by a factor taken from the window's width (match 0), height (match 1), a
// logarithmic blend of the two, or the smaller of the two (scale mode Shrink), and sizes its own
// rectangle to window / factor, so anchored layouts stretch to other aspect ratios. It places its
// object at the window's centre with that scale: world positions below it are screen pixels. A
// world-space canvas is placed by its own Transform and sized by its sizeDelta. Canvases below
// another canvas draw with their root canvas. Draw order is the order of the tree (an object before
// its children, children in sibling order); canvases draw in increasing sortingOrder, then in the
// order they were enabled.
class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.f, 1920.f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;  // read in MatchWidthOrHeight mode

    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match,
                                CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);
    // Whether this canvas sizes its own rectangle to the window, and that rectangle (what its
    // RectTransform reads even before the first layout pass has driven it).
    bool drivesOwnRect() const;
    UiRect screenRect() const;
    // 1 for world-space canvases.
    float scaleFactor() const;
    bool isRootCanvas() const;

    // What this canvas draws. A canvas builds geometry (meshes, text layout, the list) only once
    // something has read its list: until then the UI pass lays its tree out and nothing more, so
    // a run without a renderer never pays for vertices. The first read builds the list at once;
    // from then on every pass keeps it current.
    const UiDrawList& drawList();
    // Whether the list has been read (and so is kept current by every pass).
    bool drawListRead() const { return listRead_; }
    // Lays the tree out and, once the list has been read, refreshes it when anything drawn
    // changed. Returns whether the list changed. Allocation-free when nothing changed.
    bool Rebuild();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Item {
        const Graphic* graphic;
        uint64_t meshRevision;
        float m[6];  // element -> canvas, 2D affine (columns x, y, translation)
        float alpha;
        UiClip clip;
        // The mesh's shape as collected, which says whether the list can be rewritten in place.
        uint32_t vertexCount, indexCount;
        UiTexture texture;
        // What decides this item's vertices (the shape follows from the mesh revision).
        bool operator==(const Item&) const;
    };
    void DriveRoot(RectTransform& rt);
    // The layout alone, for subtrees nothing is drawn from.
    static void LayOut(Transform& t, const UiRect& parentRect, bool isRoot);
    void Walk(Transform& t, const UiRect& parentRect, float alpha, UiClip clip, bool isRoot);
    bool SameShapeAsPrevious() const;
    void BuildList();
    void RewriteChanged();

    UiDrawList list_;
    std::vector<Item> items_, previous_;
    glm::mat4 toCanvas_{1.f};
    glm::mat4 inverted_{1.f};  // the canvasToWorld toCanvas_ is the inverse of
    bool invertedValid_ = false;
    float pixelSize_ = 1.f;
    bool screen_ = true;
    bool listRead_ = false;
    bool listStale_ = true;  // the last pass did not build the list
};

}  // namespace ec
