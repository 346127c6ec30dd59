#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/core/ComponentSingleton.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/DialogBackground.h"

// Makes dialogs from the templates of the content folder "Dialogs" and shows them one at a
// time over the game, first come first served, on its dialog canvas, dimmed behind by the shared
// background. A closed dialog is destroyed; the next waiting one is shown at once.
class DialogMgr final : public ComponentSingleton<DialogMgr> {
public:
    static constexpr const char* TARGET_DIR = "Dialogs";
    static constexpr float kBackgroundFadeTime = 0.35f;

    ec::Ref<ec::Canvas> currentCanvas;
    ec::Ref<ec::GraphicRaycaster> currentGraphicRaycaster;
    ec::Ref<DialogBackground> dialogBackground;

    // While a dialog is shown, or closing with more waiting.
    bool AreThereActiveDialogs = false;
    std::vector<ec::Ref<BaseDialog>> dialogQueue;
    // The dialog shown last; it stays set after that dialog closes (and then reads as absent).
    ec::Ref<BaseDialog> currentDialog;
    // The templates' dialog components, in load order.
    std::vector<const BaseDialog*> dialogTemplates;

    void Awake() override;

    // Makes a T and shows it (or queues it behind the dialogs already up). None when no
    // template holds a T.
    template <class T>
    static T* Show() {
        T* dialog = Create<T>();
        if (dialog) dialog->Show();
        return dialog;
    }
    // Makes a T and leaves it closed: the caller sets it up and then calls its Show().
    template <class T>
    static T* CreateAndWait() {
        return Create<T>();
    }
    // The first template, in load order, whose dialog is a T.
    template <class T>
    const T* GetTemplate() const {
        for (const BaseDialog* d : dialogTemplates)
            if (const T* t = dynamic_cast<const T*>(d)) return t;
        return nullptr;
    }

    void DialogShowRequested(BaseDialog& dialog);
    void OnDialogClosed(BaseDialog& dialog);
    void OnDialogBackgroundClicked();
    void HideDialogBackground();
    // Drops every waiting dialog; the one shown stays.
    void ClearQueue();

private:
    template <class T>
    static T* Create() {
        DialogMgr* mgr = Instance();
        if (!mgr) return nullptr;
        const T* tmpl = mgr->GetTemplate<T>();
        BaseDialog* made = tmpl ? mgr->Instantiate(*tmpl) : nullptr;
        T* dialog = dynamic_cast<T*>(made);
        if (!dialog) {
            mgr->ReportMissingTemplate(typeid(T).name());
            return nullptr;
        }
        dialog->OnCreate();
        return dialog;
    }
    BaseDialog* Instantiate(const BaseDialog& dialogTemplate);
    void ReportMissingTemplate(const char* type) const;
    void ShowDialog(BaseDialog& dialog);
    static void Discard(BaseDialog& dialog);
};
