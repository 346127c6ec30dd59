/*
 * Reads and writes the table of collision layers and the layer names colliders carry, and turns a
 * name into bit masks. A layer's place in names is its bit number, and meets holds one mask per
 * layer, with a cleared bit for each layer it ignores. A CollisionLayer keeps its name and a
 * pointer to the table; Resolve looks the name up at each call, so the table must be filled by
 * then but not when the name is read.
 */
#include "engine/physics/CollisionLayers.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace ec {

EC_ASSET(CollisionLayers, "CollisionLayers") {
    type.Field("matrix", &CollisionLayers::matrix);
}

int LayerMatrix::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

void CollisionLayer::Resolve(uint32_t& bit, uint32_t& meets) const {
    // No table, an empty name, an unknown name (-1) and the first listed layer (0) all end as the
    // default layer.
    const int index = table && !name.empty() ? table->matrix.IndexOf(name) : -1;
    if (index <= 0) {
        // The default layer meets everything.
        bit = 1u;
        meets = ~0u;
        return;
    }
    // With layers Default, Player, Ghost and the pair Player, Ghost ignored, Ghost has index 2:
    // bit is 4 and meets is every bit but 2, Player's.
    bit = 1u << index;
    meets = table->matrix.meets[static_cast<size_t>(index)];
}

namespace {

std::string Listed(const LayerMatrix& m) {
    std::string out;
    for (const std::string& n : m.names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

void Codec<LayerMatrix>::Read(const nlohmann::json& j, LayerMatrix& v, ReadContext& c) {
    v = LayerMatrix{};
    if (!j.is_object())
        return c.Error("expected {\"layers\": [...], \"ignore\": [[a, b], ...]}, got " +
                       JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignore") {
            PointerScope scope(c, it.key());
            // Reading goes on after an unknown key, while an error in the layer list ends it, as
            // pairs need the whole list.
            c.Error("unknown key '" + it.key() + "' (expected \"layers\" and \"ignore\")");
        }
    {
        PointerScope scope(c, "layers");
        if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
            return c.Error("expected a list of one or more layer names, the default layer first");
        const nlohmann::json& layers = j["layers"];
        // Each layer takes one bit of a 32-bit mask, so their number has to be bounded.
        if (layers.size() > LayerMatrix::kMaxLayers)
            return c.Error("at most " + std::to_string(LayerMatrix::kMaxLayers) + " layers, got " +
                           std::to_string(layers.size()));
        for (size_t i = 0; i < layers.size(); ++i) {
            PointerScope item(c, i);
            if (!layers[i].is_string() || layers[i].get<std::string>().empty())
                return c.Error("expected a layer name, got " + JsonKindName(layers[i]));
            const std::string name = layers[i].get<std::string>();
            if (v.IndexOf(name) >= 0) return c.Error("layer '" + name + "' is listed twice");
            v.names.push_back(name);
        }
    }
    // Every layer meets every other and itself until a pair below clears a bit.
    v.meets.assign(v.names.size(), ~0u);
    if (!j.contains("ignore")) return;
    PointerScope scope(c, "ignore");
    const nlohmann::json& ignore = j["ignore"];
    if (!ignore.is_array())
        return c.Error("expected a list of layer pairs, got " + JsonKindName(ignore));
    for (size_t i = 0; i < ignore.size(); ++i) {
        PointerScope item(c, i);
        const nlohmann::json& pair = ignore[i];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            c.Error("expected a pair of layer names [\"A\", \"B\"]");
            // A malformed pair is skipped and the rest still read, so one read reports every bad
            // pair.
            continue;
        }
        int index[2];
        bool known = true;
        // Both names are looked up even if the first fails, so each gets its own error.
        for (size_t k = 0; k < 2; ++k) {
            PointerScope side(c, k);
            const std::string name = pair[k].get<std::string>();
            index[k] = v.IndexOf(name);
            if (index[k] < 0) {
                c.Error("unknown layer '" + name + "' (the layers are " + Listed(v) + ")");
                known = false;
            } else if (index[k] == 0) {
                // Resolve gives layer 0 a full mask whatever the table holds, so such a pair is
                // refused.
                c.Error("the default layer '" + name + "' meets every layer");
                known = false;
            }
        }
        if (!known) continue;
        // Both directions are cleared to keep the table symmetric: for indices 1 and 3, meets[1]
        // loses 8 and meets[3] loses 2. A layer paired with itself stops meeting its own kind.
        v.meets[static_cast<size_t>(index[0])] &= ~(1u << index[1]);
        v.meets[static_cast<size_t>(index[1])] &= ~(1u << index[0]);
    }
}

void Codec<LayerMatrix>::Write(nlohmann::json& j, const LayerMatrix& v, WriteContext&) {
    j = nlohmann::json::object();
    j["layers"] = v.names;
    nlohmann::json ignore = nlohmann::json::array();
    // Starting b at a writes each pair once and includes a layer that ignores itself.
    for (size_t a = 0; a < v.names.size(); ++a)
        for (size_t b = a; b < v.names.size(); ++b)
            if (!(v.meets[a] & (1u << b))) ignore.push_back({v.names[a], v.names[b]});
    j["ignore"] = std::move(ignore);
}

void Codec<CollisionLayer>::Read(const nlohmann::json& j, CollisionLayer& v, ReadContext& c) {
    if (j.is_null()) {
        v = CollisionLayer{};
        return;
    }
    if (!j.is_string()) return c.Error("expected a layer name, got " + JsonKindName(j));
    v.name = j.get<std::string>();
    // Cleared first, so a table from an earlier read cannot survive when no asset is found.
    v.table = nullptr;
    if (c.findAssets)
        for (Asset* a : c.findAssets(CollisionLayers::kAssetName))
            if ((v.table = dynamic_cast<const CollisionLayers*>(a))) break;
    if (!v.table)
        return c.Error("collision layer '" + v.name + "' but the content has no " +
                       CollisionLayers::kAssetName + " asset naming the layers");
    // The layers file may be read after this one: the name is checked once every file is.
    if (!c.deferred) return;
    // The check runs after this call has returned, so it captures copies and not references to c
    // or v. The table is held by pointer, to be seen as filled by then.
    ReadContext where = c;
    const CollisionLayers* table = v.table;
    const std::string name = v.name;
    c.deferred->push_back([where, table, name]() mutable {
        if (table->matrix.IndexOf(name) < 0)
            where.Error("unknown collision layer '" + name + "' (the layers are " +
                        Listed(table->matrix) + ")");
    });
}

void Codec<CollisionLayer>::Write(nlohmann::json& j, const CollisionLayer& v, WriteContext&) {
    // An empty name becomes null, which Read turns back into a default CollisionLayer.
    if (v.name.empty())
        j = nullptr;
    else
        j = v.name;
}

}  // namespace ec
