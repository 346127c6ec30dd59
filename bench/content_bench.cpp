// Cost of copying a prefab into the world: a 50-object tree with a registered component on each
// object, one reference per component into the tree (remapped on every copy).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/reflect/Codec.h"

namespace {

class BenchPart : public ec::Component {
public:
    float speed = 1.f;
    int level = 3;
    std::string label = "part";
    glm::vec3 offset{0.f, 1.f, 0.f};
    ec::Ref<ec::Transform> anchor;
};

// The names given here are the ones the prefab JSON below uses, both for the component type and
// for its fields, so a rename has to be made in both places.
EC_COMPONENT(BenchPart, "BenchPart") {
    type.Field("speed", &BenchPart::speed);
    type.Field("level", &BenchPart::level);
    type.Field("label", &BenchPart::label);
    type.Field("offset", &BenchPart::offset);
    type.Field("anchor", &BenchPart::anchor);
}

// A root with 7 branches of 7 objects each: 50 objects.
std::string FiftyObjectPrefab() {
    // The leaf names L0 to L5 repeat under every branch, so a leaf's anchor names its branch, such
    // as "B3", which is unique in the tree. A branch uses "." as its anchor, and the root's part
    // gives no fields at all.
    std::string children;
    for (int b = 0; b < 7; ++b) {
        std::string leaves;
        for (int l = 0; l < 6; ++l) {
            leaves += std::string(l ? "," : "") + R"({"name": "L)" + std::to_string(l) +
                      R"(", "components": [{"type": "BenchPart", "fields": {"anchor": "B)" + std::to_string(b) + R"("}}]})";
        }
        children += std::string(b ? "," : "") + R"({"name": "B)" + std::to_string(b) +
                    R"(", "components": [{"type": "BenchPart", "fields": {"anchor": "."}}], "children": [)" + leaves + "]}";
    }
    return R"({"kind": "prefab", "root": {"name": "Root", "components": [{"type": "BenchPart"}], "children": [)" +
           children + "]}}";
}

void BM_InstantiateFiftyObjectPrefab(benchmark::State& state) {
    ec::Engine engine;
    ec::ContentErrors errors;
    if (!engine.assets().LoadFiles({{"Tree.json", FiftyObjectPrefab()}}, {}, errors)) {
        state.SkipWithError(errors.empty() ? "load failed" : errors[0].ToString().c_str());
        return;
    }
    const ec::Prefab& prefab = *engine.assets().Find<ec::Prefab>("Tree");
    // Guards the fixed 50 used for the item count at the end: a change to the tree's shape stops
    // the benchmark instead of skewing its rate.
    if (prefab.tree().size() != 50) {
        state.SkipWithError("prefab does not have 50 objects");
        return;
    }
    for (auto _ : state) {
        ec::GameObject* copy = ec::Instantiate(prefab);
        benchmark::DoNotOptimize(copy);
        // Each copy is destroyed and purged outside the timing, so the world does not grow from
        // one iteration to the next and every copy is made under the same conditions.
        state.PauseTiming();
        engine.world().DestroyNow(*copy);
        engine.world().PurgeDestroyed();
        state.ResumeTiming();
    }
    // Counts objects and not copies, so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateFiftyObjectPrefab);

}  // namespace

BENCHMARK_MAIN();
