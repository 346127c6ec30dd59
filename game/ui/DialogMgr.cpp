/*
 * Loads the dialog templates once, clones them inactive under the dialog canvas and runs a line of
 * one dialog at a time. A request is shown at once or appended to dialogQueue; ShowDialog
 * activates the dialog, makes sure that it is created and starts its animation; OnDialogClosed
 * destroys it and pulls in the next. The queue holds only waiting dialogs, while the shown one is
 * known by AreThereActiveDialogs and currentDialog.
 */
#include "game/ui/DialogMgr.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(DialogMgr, "DialogMgr") {
    type.Field("currentCanvas", &DialogMgr::currentCanvas);
    type.Field("currentGraphicRaycaster", &DialogMgr::currentGraphicRaycaster);
    type.Field("dialogBackground", &DialogMgr::dialogBackground);
}

void DialogMgr::Awake() {
    ComponentSingleton<DialogMgr>::Awake();
    // Only prefabs whose root carries a BaseDialog are kept. Their order matters, because
    // GetTemplate takes the first match.
    dialogTemplates.clear();
    if (const ec::AssetDatabase* db = ec::AssetDatabase::Current())
        for (const ec::Prefab* prefab : db->LoadAll<ec::Prefab>(TARGET_DIR))
            if (const ec::GameObject* root = prefab->root())
                if (const BaseDialog* dialog = root->GetComponent<BaseDialog>())
                    dialogTemplates.push_back(dialog);
    ec::Log::Write("Loaded Dialogs: " + std::to_string(dialogTemplates.size()));
}

BaseDialog* DialogMgr::Instantiate(const BaseDialog& dialogTemplate) {
    ec::Canvas* canvas = currentCanvas.get();
    ec::GameObject* copy =
        ec::Instantiate(dialogTemplate.gameObject(), canvas ? &canvas->transform() : nullptr);
    if (!copy) return nullptr;
    // Stays inactive until ShowDialog, so a waiting dialog is not seen and its creator can still
    // set it up.
    copy->SetActive(false);
    copy->transform().SetLocalScale(glm::vec3(1.f));
    copy->transform().SetLocalPosition(glm::vec3(0.f));
    return copy->GetComponent<BaseDialog>();
}

void DialogMgr::ReportMissingTemplate(const char* type) const {
    ec::Log::Error(std::string("DialogMgr: no dialog template of type ") + type + " in " +
                   TARGET_DIR);
}

void DialogMgr::DialogShowRequested(BaseDialog& dialog) {
    // With A shown, requests for B and C make the queue B, C; closing A then takes B out and shows
    // it.
    if (!AreThereActiveDialogs && dialogQueue.empty())
        ShowDialog(dialog);
    else
        dialogQueue.emplace_back(&dialog);
}

void DialogMgr::ShowDialog(BaseDialog& dialog) {
    // Set before any of the dialog's own code runs, so a dialog requested from there joins the
    // queue instead of being shown on top.
    AreThereActiveDialogs = true;
    if (ec::GraphicRaycaster* raycaster = currentGraphicRaycaster.get())
        raycaster->SetEnabled(true);
    // A dialog without dimming actively fades out, because the one before it may have left the
    // background dark.
    if (DialogBackground* bg = dialogBackground.get()) {
        if (dialog.ShowDialogBackground())
            bg->FadeIn(kBackgroundFadeTime);
        else
            bg->FadeOut(kBackgroundFadeTime);
    }
    currentDialog = &dialog;
    dialog.gameObject().SetActive(true);
    // The timelines must exist before DialogMgrShow starts one. The test keeps them from being
    // built twice if the activation above has already done it.
    if (!dialog.IsCreated()) dialog.CreationStep();
    if (ec::RectTransform* rt = dialog.gameObject().GetComponent<ec::RectTransform>()) {
        // Zero offsets put the edges of the rect exactly on its anchors.
        rt->SetOffsetMin(glm::vec2(0.f));
        rt->SetOffsetMax(glm::vec2(0.f));
    }
    dialog.DialogMgrShow();
}

void DialogMgr::Discard(BaseDialog& dialog) {
    ec::GameObject& gob = dialog.gameObject();
    // Switched off and detached first, so it is out of the canvas whenever the destruction itself
    // takes effect.
    gob.SetActive(false);
    gob.transform().SetParent(nullptr);
    ec::Destroy(&gob);
}

void DialogMgr::OnDialogClosed(BaseDialog& dialog) {
    // Read before Discard, which gives the object up; the answer decides whether the line moves
    // on.
    const bool wasShown = dialog.IsActive();
    Discard(dialog);
    // A dialog closed while still waiting only leaves the line: the one shown stays up.
    if (!wasShown) {
        std::erase_if(dialogQueue,
                      [&](const ec::Ref<BaseDialog>& d) { return d.get() == &dialog; });
        return;
    }
    while (!dialogQueue.empty() && !dialogQueue.front()) dialogQueue.erase(dialogQueue.begin());
    // Dead references at the front have just been dropped, so a queue that is not empty starts
    // with a live dialog.
    if (dialogQueue.empty()) {
        AreThereActiveDialogs = false;
        if (DialogBackground* bg = dialogBackground.get()) bg->FadeOut(kBackgroundFadeTime);
        return;
    }
    BaseDialog* next = dialogQueue.front().get();
    // Taken out before it is shown, so closing it later cannot find it in the line and show it
    // again.
    dialogQueue.erase(dialogQueue.begin());
    ShowDialog(*next);
}

void DialogMgr::OnDialogBackgroundClicked() {
    if (BaseDialog* dialog = currentDialog.get()) dialog->OnDialogBackgroundClicked();
}

void DialogMgr::HideDialogBackground() {
    if (DialogBackground* bg = dialogBackground.get()) bg->FadeOut(0.f);
}

void DialogMgr::ClearQueue() {
    // Taken out of the line first, so that no closing dialog shows another.
    std::vector<ec::Ref<BaseDialog>> waiting;
    waiting.swap(dialogQueue);
    for (auto& d : waiting)
        if (BaseDialog* dialog = d.get()) Discard(*dialog);
    AreThereActiveDialogs = false;
}
