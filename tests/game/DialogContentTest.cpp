// The shipped dialog canvas: the manager finds its canvas, raycaster and background through the
// content's references, loads the templates of "Dialogs" (each a dialog with a canvas group and a
// rectangle on its root), dims behind a shown dialog, and a tap on the dimmed area reaches the
// dialog through the background's bound action.

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/DialogMgr.h"

namespace {

// Closes on a tap on the dimmed area, which no dialog of the game does.
class ClosesOnBackgroundTap : public BaseDialog {
public:
    void OnCreate() override {}
    bool HidesOnBackClicked() const override { return true; }
};
EC_COMPONENT(ClosesOnBackgroundTap, "DialogContentTestProbe") {
    type.Inherits<BaseDialog>();
}

class DialogContentTest : public uitest::UiFixture {};

TEST_F(DialogContentTest, ShippedDialogCanvasLoadsTheTemplatesAndForwardsTapsOnTheDimmedArea) {
    ec::ContentErrors errors;
    ASSERT_TRUE(engine.LoadContent(ec::FindContentFolder(), errors));
    const size_t shipped = engine.assets().LoadAll<ec::Prefab>(DialogMgr::TARGET_DIR).size();
    ectest::LoadOrFail(engine, {{"Dialogs/zz_Probe.json", R"({"kind": "prefab", "root": {
        "name": "Probe", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}},
          {"type": "CanvasGroup"}, {"type": "DialogContentTestProbe"}]}})"}});
    BuildHud();

    const auto* prefab = engine.assets().Find<ec::Prefab>("DialogCanvas");
    ASSERT_NE(prefab, nullptr);
    ec::GameObject* canvasObject = ec::Instantiate(*prefab);
    DialogMgr* mgr = DialogMgr::Instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->currentCanvas.get(), canvasObject->GetComponent<ec::Canvas>());
    ASSERT_NE(mgr->currentGraphicRaycaster.get(), nullptr);
    DialogBackground* bg = mgr->dialogBackground.get();
    ASSERT_NE(bg, nullptr);
    ec::Image* image = bg->background.get();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->color.a, 0.f);

    EXPECT_TRUE(log.Has("Loaded Dialogs: " + std::to_string(shipped + 1)));
    ASSERT_EQ(mgr->dialogTemplates.size(), shipped + 1) << "every shipped template is a dialog";
    for (const BaseDialog* t : mgr->dialogTemplates) {
        SCOPED_TRACE(t->gameObject().name());
        EXPECT_NE(t->gameObject().GetComponent<ec::CanvasGroup>(), nullptr);
        EXPECT_NE(t->gameObject().GetComponent<ec::RectTransform>(), nullptr);
    }

    ec::Ref<ClosesOnBackgroundTap> d = DialogMgr::Show<ClosesOnBackgroundTap>();
    ASSERT_NE(d.get(), nullptr);
    Seconds(0.4f);
    EXPECT_NEAR(image->color.a, 0.6f, 0.003f);
    EXPECT_TRUE(image->raycastTarget);
    Tap({20.f, 20.f});
    Seconds(0.25f);
    EXPECT_EQ(d.get(), nullptr) << "closed by the tap on the dimmed area";
    Seconds(0.4f);
    EXPECT_EQ(image->color.a, 0.f);
    EXPECT_FALSE(mgr->AreThereActiveDialogs);
}

}  // namespace
