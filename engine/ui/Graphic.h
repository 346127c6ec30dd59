#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace ec {

// An element's own geometry, in its rectangle's space (relative to its pivot), one texture.
struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    UiTexture texture;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Base of everything a canvas draws (images, texts). Needs a RectTransform on the same object.
//
// The UI pass asks each graphic of a canvas whose draw list is read for its mesh every frame; the
// graphic rebuilds it only when something it is drawn from differs from what it was last built
// from (its rectangle, colour and the fields of the concrete type), so fields may be written
// directly and a static screen costs a comparison per element.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether pointer events can hit this graphic.
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const;

    // Brings the mesh up to date for `rect`; `pixelSize` is one screen pixel in local units
    // (for edge smoothing). Returns the mesh; meshRevision() changes whenever it was rebuilt.
    const UiMesh& UpdateMesh(const UiRect& rect, float pixelSize);
    const UiMesh& mesh() const { return mesh_; }
    uint64_t meshRevision() const { return meshRevision_; }
    // Bounds of the mesh's vertices in local space (empty rect when there are none).
    const UiRect& meshBounds() const { return meshBounds_; }
    // Forces a full rebuild (text layout included) at the next pass.
    virtual void SetDirty() { built_ = false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Compares the concrete type's inputs with those of the last build, remembers the current
    // ones, and says whether they differed. Must evaluate every input every time.
    virtual bool InputsChanged() = 0;
    virtual void BuildMesh(UiMesh& out, const UiRect& rect, float pixelSize) = 0;

private:
    UiMesh mesh_;
    UiRect builtRect_;
    UiRect meshBounds_;
    Color builtColor_;
    float builtPixelSize_ = 0.f;
    bool built_ = false;
    uint64_t meshRevision_ = 0;
};

}  // namespace ec
