// The helmets in the shipped main scene: the runner and the shop's preview stage each wear the
// Helmets prefab and show the selected skin's model only, from the first frame and after every
// change; the fifteen models differ from one another and each has its icon; the preview stage
// films itself into the shop's texture only while its camera is on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/ui/PlayerShopPreviewPlatform.h"
#include "game/ui/SkinPreview_ActiveInactive.h"
#include "support/GameHarness.h"

namespace {

using ectest::GameHarness;

bool LevelReady() {
    const GMgr* gm = GMgr::Instance();
    return gm && gm->currentLevel && !gm->LevelLoading();
}

// The indices of the children a helmet set shows.
std::vector<int> Shown(const SkinPreview_ActiveInactive& set) {
    std::vector<int> shown;
    const ec::Transform& t = set.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().activeInHierarchy()) shown.push_back(i);
    return shown;
}

// The runner's helmets and the preview stage's, found where the scene puts them.
struct HelmetSets {
    SkinPreview_ActiveInactive* runner = nullptr;
    SkinPreview_ActiveInactive* preview = nullptr;
};
HelmetSets FindSets(GameHarness& game) {
    HelmetSets sets;
    for (SkinPreview_ActiveInactive* s :
         game.engine->world().FindObjectsOfType<SkinPreview_ActiveInactive>()) {
        const ec::Transform* body = s->transform().parent();
        const ec::Transform* owner = body ? body->parent() : nullptr;
        if (owner && owner->gameObject().name() == "Runner") sets.runner = s;
        if (owner && owner->gameObject().name() == "Character") sets.preview = s;
    }
    return sets;
}

struct SelectionCase {
    const char* name;
    std::optional<int32_t> saved;  // a selection already in the save, with skin 0 owned
    std::vector<int32_t> changes;  // selections made after the first frames, in order
};
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class HelmetSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

// After the start and after every change, both sets show exactly the selected skin's child, or
// nothing for an index with no child.
TEST_P(HelmetSelectionTest, RunnerAndPreviewShowTheSelectedSkinOnly) {
    const SelectionCase& c = GetParam();
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    if (c.saved) {
        game.store.SetInt("skin_unlocked_PLAYER_HELMET0", 1);
        game.store.SetInt("skin_selected_PLAYER_HELMET", *c.saved);
    }
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    const HelmetSets sets = FindSets(game);
    ASSERT_NE(sets.runner, nullptr);
    ASSERT_NE(sets.preview, nullptr);
    ASSERT_EQ(sets.runner->transform().childCount(), Skin::SKIN_COUNT);
    ASSERT_EQ(sets.preview->transform().childCount(), Skin::SKIN_COUNT);

    auto expectShown = [&](int32_t selected, const std::string& when) {
        const std::vector<int> want = selected >= 0 && selected < Skin::SKIN_COUNT
                                          ? std::vector<int>{selected}
                                          : std::vector<int>{};
        EXPECT_EQ(Shown(*sets.runner), want) << "runner, " << when;
        EXPECT_EQ(Shown(*sets.preview), want) << "preview, " << when;
    };
    expectShown(c.saved.value_or(0), "at the start");
    for (int32_t k : c.changes) {
        Storage::SkinHelmet().SetSelected(k);
        game.Frame();
        expectShown(k, "after selecting " + std::to_string(k));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Selections, HelmetSelectionTest,
    ::testing::Values(SelectionCase{"FreshSaveWearsTheDefault", std::nullopt, {}},
                      SelectionCase{"SavedSelectionIsWornAtStart", 9, {}},
                      SelectionCase{"ChangesAfterStart", std::nullopt, {4, 14, 0}},
                      SelectionCase{"IndexWithoutAChildShowsNoneThenRecovers", 6, {15, -1, 3}},
                      SelectionCase{"SavedIndexWithoutAChild", 42, {2}}),
    [](const auto& param) { return std::string(param.param.name); });

// What a helmet is made of: the meshes and materials of its parts, as a sorted list.
std::vector<std::pair<std::string, std::string>> Look(const ec::GameObject& helmet) {
    std::vector<std::pair<std::string, std::string>> parts;
    for (const ec::MeshRenderer* r : helmet.GetComponentsInChildren<ec::MeshRenderer>(true)) {
        const ec::Mesh* mesh = r->ResolvedMesh();
        const std::string meshName =
            r->mesh ? r->mesh->name() : "shape " + std::to_string(static_cast<int>(r->shape));
        parts.emplace_back(mesh ? meshName : "",
                           r->sharedMaterial ? r->sharedMaterial->name() : "");
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The fifteen helmets: each drawn from real meshes and materials, no two made of the same parts,
// the default one the runner's original yellow cap; and an icon of its own for each in skin
// order, a picture with a see-through background around something opaque.
TEST(HelmetContentTest, FifteenDistinctHelmetsEachWithItsIcon) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    const auto* prefab = game.engine->assets().Find<ec::Prefab>("Helmets");
    ASSERT_NE(prefab, nullptr);
    const ec::GameObject* root = prefab->root();
    ASSERT_NE(root->GetComponent<SkinPreview_ActiveInactive>(), nullptr);
    ASSERT_EQ(root->transform().childCount(), Skin::SKIN_COUNT);

    std::set<std::vector<std::pair<std::string, std::string>>> looks;
    for (int i = 0; i < Skin::SKIN_COUNT; ++i) {
        const ec::GameObject& helmet = root->transform().GetChild(i)->gameObject();
        const auto look = Look(helmet);
        ASSERT_FALSE(look.empty()) << "helmet " << i << " draws nothing";
        for (const auto& [mesh, material] : look) {
            EXPECT_FALSE(mesh.empty()) << "helmet " << i << " has a part without a mesh";
            EXPECT_FALSE(material.empty()) << "helmet " << i << " has a part without a material";
        }
        EXPECT_TRUE(looks.insert(look).second)
            << "helmet " << i << " (" << helmet.name() << ") is made of the same parts as another";
    }
    const auto cap = Look(root->transform().GetChild(0)->gameObject());
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_EQ(cap[0].second, "RunnerHelmet");

    const auto& icons = Storage::FindSkinSpritesByType(SkinType::PLAYER_HELMET);
    ASSERT_EQ(icons.size(), static_cast<size_t>(Skin::SKIN_COUNT));
    std::set<std::vector<uint8_t>> pictures;
    for (size_t i = 0; i < icons.size(); ++i) {
        ASSERT_NE(icons[i], nullptr);
        ASSERT_NE(icons[i]->texture, nullptr);
        ec::Texture& texture = *icons[i]->texture;
        std::string error;
        ASSERT_TRUE(texture.EnsureLoaded(error)) << error;
        size_t clear = 0, solid = 0;
        for (size_t p = 3; p < texture.pixels().size(); p += 4) {
            clear += texture.pixels()[p] == 0;
            solid += texture.pixels()[p] == 255;
        }
        const size_t count = texture.pixels().size() / 4;
        EXPECT_GT(clear, count / 5) << "icon " << i << " has hardly any background";
        EXPECT_GT(solid, count / 10) << "icon " << i << " shows hardly anything";
        EXPECT_TRUE(pictures.insert(texture.pixels()).second) << "icon " << i << " repeats another";
    }
}

// The stage stands far off the track; its camera films into the shop's 512 x 512 texture, which
// the "ShopPreview" sprite shows, only between EnableForShop and DisableCamera, and never takes
// the place of the main camera.
TEST(ShopPreviewStageTest, TheStageCameraFilmsIntoTheShopTextureOnlyWhileOn) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    PlayerShopPreviewPlatform* stage = PlayerShopPreviewPlatform::Instance();
    ASSERT_NE(stage, nullptr);
    EXPECT_LT(stage->transform().position().y, -400.f);
    EXPECT_EQ(stage->skinPreviewActiveInactive.get(), FindSets(game).preview);
    ASSERT_TRUE(stage->cam);
    auto* camera = stage->cam->GetComponent<ec::Camera>();
    ASSERT_NE(camera, nullptr);
    ec::Texture* target = game.engine->assets().Find<ec::Texture>("ShopPreviewRT");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(camera->renderTarget(), target);
    EXPECT_EQ(target->width(), 512);
    EXPECT_EQ(target->height(), 512);
    EXPECT_EQ(game.engine->assets().Find<ec::Sprite>("ShopPreview")->texture, target);

    auto filming = [&] {
        const auto& cams = ec::Camera::EnabledCameras();
        return std::find(cams.begin(), cams.end(), camera) != cams.end();
    };
    ec::Camera* main = ec::Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(filming());
    stage->EnableForShop();
    game.Frame();
    EXPECT_TRUE(filming());
    EXPECT_EQ(ec::Camera::main(), main);
    stage->DisableCamera();
    game.Frame();
    EXPECT_FALSE(filming());
}

}  // namespace
