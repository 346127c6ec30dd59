#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/reflect/Codec.h"

namespace ec {

// The named collision layers of a project and which pairs of them never meet, read from the
// content's one "CollisionLayers" asset:
//   {"kind": "asset", "type": "CollisionLayers",
//    "fields": {"matrix": {"layers": ["Default", "Scenery", "Segment"],
//                          "ignore": [["Scenery", "Scenery"], ["Scenery", "Segment"]]}}}
// The first layer is the default one, where every collider without a layer sits; it meets every
// layer. Every other pair meets unless "ignore" lists it (in either order).
struct LayerMatrix {
    static constexpr size_t kMaxLayers = 32;

    std::vector<std::string> names;
    std::vector<uint32_t> meets;  // by layer: a bit per layer it meets

    // The layer's index, or -1.
    int IndexOf(std::string_view name) const;
};

class CollisionLayers final : public Asset {
public:
    // The asset's name, which is its file's: CollisionLayers.json at the content's top.
    static constexpr const char* kAssetName = "CollisionLayers";

    LayerMatrix matrix;
};

// A collider's layer as content names it ("layer": "Scenery"). Colliders made in code, or whose
// content names none, are on the default layer. The bits are worked out once, when the collider
// first joins a physics world.
struct CollisionLayer {
    std::string name;  // empty: the default layer
    const CollisionLayers* table = nullptr;

    // This layer's bit and the bits of the layers it meets.
    void Resolve(uint32_t& bit, uint32_t& meets) const;
};

template <>
struct Codec<LayerMatrix> {
    static void Read(const nlohmann::json& j, LayerMatrix& v, ReadContext& c);
    static void Write(nlohmann::json& j, const LayerMatrix& v, WriteContext& c);
    static void Copy(LayerMatrix& d, const LayerMatrix& s, CloneContext&) { d = s; }
};

template <>
struct Codec<CollisionLayer> {
    static void Read(const nlohmann::json& j, CollisionLayer& v, ReadContext& c);
    static void Write(nlohmann::json& j, const CollisionLayer& v, WriteContext& c);
    static void Copy(CollisionLayer& d, const CollisionLayer& s, CloneContext&) { d = s; }
};

}  // namespace ec
