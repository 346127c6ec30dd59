/*
 * Tests the launch conditions, compares the wall clock with the stored moment of the last award,
 * and passes the computed amount to a dialog. A null result covers both an award that is not due
 * and a dialog that was not created.
 */
#include "game/persistence/OfflineEarnings.h"

#include "game/persistence/EggLevel.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/OfflineEarningsDialog.h"

namespace OfflineEarnings {

OfflineEarningsDialog* Check(bool firstLevelLoad, bool gameRunning) {
    const float eggLevel = Storage::PlayerEggLevel();
    if (!firstLevelLoad || !(eggLevel > 0.f) || gameRunning) return nullptr;

    // Read once, so the moment tested is exactly the moment stored.
    const Corvex::PersistenceStorage::DateTime now = TimeManager::TimeNow();
    const Corvex::PersistenceStorage::DateTime previous =
        Storage::PreviousOfflineEarningsTime().Get();
    // A clock set backwards gives a negative span: nothing until 30 minutes past the stored moment.
    if ((now - previous).TotalMinutes() <= kMinutesBetweenAwards) return nullptr;

    Storage::PreviousOfflineEarningsTime().Set(now);
    const int64_t amount =
        EggLevel::OfflineEarningsAmount(eggLevel, Storage::OfflineEarnings().Get());
    OfflineEarningsDialog* dialog = DialogMgr::CreateAndWait<OfflineEarningsDialog>();
    if (!dialog) return nullptr;
    // The amount is set before the dialog becomes visible.
    dialog->Initialize(amount);
    dialog->Show();
    return dialog;
}

}  // namespace OfflineEarnings
