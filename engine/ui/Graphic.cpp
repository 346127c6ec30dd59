/*
 * Caches each graphic's mesh and links the graphic to its RectTransform while it is enabled.
 * UpdateMesh calls the concrete type's BuildMesh only when an input differs from the last build.
 */
#include "engine/ui/Graphic.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"

namespace ec {

namespace {
// Unique across all graphics, so a new graphic never repeats the revision of a destroyed one.
uint64_t g_nextMeshRevision = 1;
}  // namespace

EC_COMPONENT(Graphic, "Graphic") {
    type.Field("color", &Graphic::color);
    type.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    if (!rectTransform())
        Log::Error("UI element '" + gameObject().name() + "' has no RectTransform");
}

void Graphic::OnEnable() {
    if (auto* rt = rectTransform()) rt->graphic_ = this;
}

void Graphic::OnDisable() {
    if (auto* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

const UiMesh& Graphic::UpdateMesh(const UiRect& rect, float pixelSize) {
    // Called ahead of the test because it also stores the inputs. Inside the || chain it would be
    // skipped on a first build, and the next pass would see a false change.
    const bool changed = InputsChanged();
    if (!built_ || changed || rect != builtRect_ || color != builtColor_ ||
        pixelSize != builtPixelSize_) {
        builtRect_ = rect;
        builtColor_ = color;
        builtPixelSize_ = pixelSize;
        built_ = true;
        mesh_.Clear();
        BuildMesh(mesh_, rect, pixelSize);
        // Starting from the first vertex keeps the origin out of the bounds of a mesh that does
        // not reach it.
        glm::vec2 lo(0.f), hi(0.f);
        if (!mesh_.vertices.empty()) lo = hi = mesh_.vertices[0].position;
        for (const UiVertex& v : mesh_.vertices)
            lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
        meshBounds_ = {lo, hi - lo};
        meshRevision_ = g_nextMeshRevision++;
    }
    return mesh_;
}

}  // namespace ec
