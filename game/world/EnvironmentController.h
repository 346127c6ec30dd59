#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace ec {
class Material;
class MeshRenderer;
class Rigidbody;
class GameObject;
}  // namespace ec

// One burnable piece of flight-zone scenery. The dragon's flame burns it once until it is reset:
// it pays its coins into the finish tally with a coin pop-up and a flame, and then either darkens
// to its burned colour, takes the burned material, or bursts into physical pieces.
class EnvironmentController final : public ec::Component {
public:
    ec::Ref<ec::MeshRenderer> meshRenderer;  // may be absent
    ec::MaterialPropertyBlock propertyBlock;
    bool useGradient = false;
    std::string hexColor;  // the fully burned colour, "#RRGGBB" or "#RRGGBBAA"
    ec::Color lerpEndColor = ec::Color::black();
    bool isBurning = false;
    bool isExploding = false;
    std::vector<ec::Ref<ec::Rigidbody>> childRbs;  // the pieces
    std::vector<glm::vec3> rbDefaultLocalPositions;
    std::vector<glm::quat> rbDefaultLocalRotations;
    float timer = 0.f;
    float burningTime = 0.35f;
    int32_t fireScale = 5;
    int32_t coins = 0;  // set by its segment or a tree group
    float coinSize = 0.1f;
    ec::Color defaultColor = ec::Color::white();
    bool IsBurned = false;
    ec::Material* defaultMaterial = nullptr;
    ec::Ref<ec::GameObject> explosion_wholeObject;  // the intact item, hidden while pieces fly

    static constexpr const char* FINISH_FIRE_GAMEPOOL_NAME = "FinishFire";
    static constexpr const char* FINISH_COIN_GAMEPOOL_NAME = "CoinPopup";
    static constexpr const char* FLAME_TAG = "Flame";
    static constexpr const char* COLOR_PROPERTY_NAME = "_Color";

    // Captures what a reset restores: the colour or material, and each piece's pose.
    void Initialize();
    // Intact again: colour or material back, pieces hidden and back in place.
    void ResetObject();

    // Content tools: gather the pieces (inactive ones too), parse the burned colour, find the
    // item's own renderer; and drop the pieces and their poses again.
    void EditorInitialize();
    void ClearRigidbodiesDebug();

    void Awake() override;
    void OnTriggerEnter(ec::Collider& other) override;
    // Darkens a gradient item while it burns. The item is enabled only for that: an intact item,
    // or one that has reached its burned colour, runs nothing per frame (trigger contacts reach it
    // either way).
    void Update() override;

    // "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional); false and `out` untouched otherwise.
    static bool TryParseHtmlColor(std::string_view text, ec::Color& out);

private:
    void Burn();
    void Explode();
    bool Darkening() const { return useGradient && isBurning && !isExploding; }
};
