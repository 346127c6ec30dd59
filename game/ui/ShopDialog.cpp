/*
 * Readies the shop's pages, follows the scroll view from page to page, sells the blind roll and
 * pays out the free coins. Balance, unlocks and selection live in Storage and the page's Skin, so
 * the squares and texts are only views that have to be refreshed after a change. A roll is paid
 * and fully drawn at the press; a timeline then plays its ticks and delivers the skin through a
 * handle to the dialog, which may be gone by then. The list of pending unlocks is shared by shops
 * opened one after another, so overlapping rolls cannot draw the same skin.
 */
#include "game/ui/ShopDialog.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/ContentError.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/audio/AudioManager.h"
#include "game/audio/VibrationMgr.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/services/AdManager.h"
#include "game/ui/PlayerShopPreviewPlatform.h"

// Members that the code fills while running, such as currentPage and dialogInitTime, are left out
// of the content fields.
EC_COMPONENT(ShopDialog, "ShopDialog") {
    type.Inherits<BaseDialog>();
    type.Field("shopPages", &ShopDialog::shopPages);
    type.Field("title", &ShopDialog::title);
    type.Field("scrollSnap", &ShopDialog::scrollSnap);
    type.Field("unlockButton", &ShopDialog::unlockButton);
    type.Field("unlockCorvexButton", &ShopDialog::unlockCorvexButton);
    type.Field("unlockButtonColor", &ShopDialog::unlockButtonColor);
    type.Field("coinsText", &ShopDialog::coinsText);
    type.Field("uiGemsAnimation", &ShopDialog::uiGemsAnimation);
    type.Field("uiGemsAnimationTarget", &ShopDialog::uiGemsAnimationTarget);
    type.Field("extraGemsButton", &ShopDialog::extraGemsButton);
    type.Field("pageDots", &ShopDialog::pageDots);
}

namespace {

// Runs during static initialisation, before any dialog exists. The && chain stops at the first
// registration that returns false.
const bool kActions =
    ec::UiActions::Register(&ShopDialog::UnlockSkinClicked, "UnlockSkinClicked") &&
    ec::UiActions::Register(&ShopDialog::GetExtraGemsClicked, "GetExtraGemsClicked") &&
    ec::UiActions::Register(&ShopDialog::ContinueClicked, "ContinueClicked");

const ec::Color kMoneyErrorColor{1.f, 0.f, 0.f, 1.f};
const ec::Color kMoneyColor{1.f, 1.f, 1.f, 1.f};
constexpr float kDotDimAlpha = 0.35f;

void PlayFx(FxType type, float volume) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->Play(type, FxPlayMode::FRAME, volume, 1.f);
}

// Takes the extra fields by value because it adds to them and then moves them into the record.
// With no trace open it returns before touching them.
void TraceSkin(const char* what, int32_t index, nlohmann::json more = nlohmann::json::object()) {
    if (!ec::Trace::IsOpen()) return;
    more["what"] = what;
    more["index"] = index;
    ec::Trace::Record("skin", std::move(more));
}

// A skin a roll has drawn but not yet unlocked. The unlock button takes presses again 0.2 s before
// the result lands; a press then must not pay for that same skin a second time, from this shop or
// from one opened again meanwhile. An entry lives as long as its roll's timeline (the timeline
// holds the only owner), so a roll that never ends (the game shut down) leaves nothing behind.
struct PendingUnlock {
    const Skin* skin = nullptr;
    int32_t index = 0;
};

// A static inside the function is built on first use, so the order in which files are initialised
// does not matter.
std::vector<std::weak_ptr<PendingUnlock>>& PendingUnlocks() {
    static std::vector<std::weak_ptr<PendingUnlock>> pending;
    return pending;
}

// Drops dead entries first, so the list stays as short as the number of rolls still alive. An
// entry whose roll has landed has a null skin and matches nothing, even before it expires.
bool IsPending(const Skin& skin, int32_t index) {
    auto& pending = PendingUnlocks();
    std::erase_if(pending, [](const std::weak_ptr<PendingUnlock>& p) { return p.expired(); });
    return std::any_of(pending.begin(), pending.end(), [&](const std::weak_ptr<PendingUnlock>& p) {
        const std::shared_ptr<PendingUnlock> entry = p.lock();
        return entry && entry->skin == &skin && entry->index == index;
    });
}

// Icons the pages ask for and the constants lack are a content mistake: one line per opening of
// the shop, and those squares show no icon.
void ReportMissingIcons(const std::vector<ec::Ref<ShopPage>>& pages) {
    // The separator is skipped for the first index only: missing icons 12 and 13 give "no icon for
    // skins 12, 13".
    std::string skins;
    int missing = 0;
    for (const ec::Ref<ShopPage>& page : pages)
        if (const ShopPage* p = page.get())
            for (int32_t index : p->missingIcons) {
                skins += (missing++ ? ", " : "") + std::to_string(index);
            }
    if (missing == 0) return;
    const size_t icons = pages.empty() || !pages.front()
                             ? 0
                             : Storage::FindSkinSpritesByType(pages.front()->skinType).size();
    ec::Log::Error(ec::ContentError{"Const.json", "/fields/sprites/skinsHelmet",
                                    "no icon for skin" + std::string(missing > 1 ? "s " : " ") +
                                        skins + " (the list has " + std::to_string(icons) +
                                        "), asked for by the pages of Dialogs/ShopDialog.json"}
                       .ToString());
}

void SetShown(ec::Ref<ec::GameObject>& object, bool on) {
    if (ec::GameObject* go = object.get()) go->SetActive(on);
}

}  // namespace

void ShopDialog::OnCreate() {
    (void)kActions;
    // Has to come before the two refreshes below: Initialize gives each square its skin and index,
    // and a square without a skin ignores Refresh. It also fills the missingIcons list that the
    // report reads.
    for (ec::Ref<ShopPage>& page : shopPages)
        if (ShopPage* p = page.get()) p->Initialize();
    ReportMissingIcons(shopPages);
    if (PlayerShopPreviewPlatform* preview = PlayerShopPreviewPlatform::Instance())
        preview->EnableForShop();
    // Set before the first OnScrollPageChanged call, which then sees 0 s elapsed and stays silent.
    dialogInitTime = ec::Time::time();
    if (ec::ScrollSnap* snap = scrollSnap.get()) {
        // Removing before adding keeps a single subscription if this runs more than once; a double
        // one would tick twice per page.
        snap->onPageChanged.Remove(this, &ShopDialog::OnScrollPageChanged);
        snap->onPageChanged.Add(this, &ShopDialog::OnScrollPageChanged);
        // Called by hand so that the current page, title, dots and price are filled in before the
        // player scrolls.
        OnScrollPageChanged(snap->currentPage());
    } else {
        OnScrollPageChanged(0);
    }
    RefreshButtons();
    // A reward never taken counts as taken long ago; a clock set back shows nothing until it has
    // passed the stored moment by the full interval.
    const auto since = TimeManager::TimeNow() - Storage::PreviousExtraGemsUsedTime().Get();
    // The comparison is strict, so at exactly 15 minutes the button is still hidden. It is made
    // when the shop is created, not while it stays open.
    SetShown(extraGemsButton, since.TotalMinutes() > kExtraGemsMinutes);
}

void ShopDialog::OnSetUp() {
    AdManager::OnVideoReward.Remove(this, &ShopDialog::OnVideoReward);
    AdManager::OnVideoReward.Add(this, &ShopDialog::OnVideoReward);
}

void ShopDialog::InAnimationEnded() {
    BaseDialog::InAnimationEnded();
    if (ec::ScrollSnap* snap = scrollSnap.get()) snap->GoToPage(TargetStartingPage());
}

// The preview camera is released only after the closing animation, so the runner stays visible
// while the shop leaves.
void ShopDialog::OutAnimationEnded() {
    BaseDialog::OutAnimationEnded();
    if (PlayerShopPreviewPlatform* preview = PlayerShopPreviewPlatform::Instance())
        preview->DisableCamera();
}

void ShopDialog::OnDestroy() {
    // The delayed count uses a bare pointer to this dialog and must not fire after it. A roll
    // still running is deliberately left alone, since its result has to land.
    rewardCount_.Kill();
    if (ec::ScrollSnap* snap = scrollSnap.get())
        snap->onPageChanged.Remove(this, &ShopDialog::OnScrollPageChanged);
    BaseDialog::OnDestroy();
    AdManager::OnVideoReward.Remove(this, &ShopDialog::OnVideoReward);
}

void ShopDialog::OnScrollPageChanged(int screen) {
    if (ec::Time::time() - dialogInitTime > kTickSilence) PlayFx(FxType::SHOP_TICK, 1.f);
    // An index outside the pages keeps the previous page, title and price.
    if (screen < 0 || static_cast<size_t>(screen) >= shopPages.size()) return;
    // Must be set before the title and the buy button are refreshed, as both read currentPage.
    currentPage = shopPages[static_cast<size_t>(screen)];
    for (size_t i = 0; i < pageDots.size(); ++i)
        if (ec::Image* dot = pageDots[i].get())
            dot->SetAlpha(i == static_cast<size_t>(screen) ? 1.f : kDotDimAlpha);
    if (ec::Text* t = title.get())
        if (const ShopPage* page = currentPage.get()) t->SetText(page->PageName);
    RefreshBuyButton(screen);
}

// Ignores its argument and works from currentPage, which is why callers can pass 0 on any page. A
// skin that a roll has drawn but not delivered still counts as locked here.
void ShopDialog::RefreshBuyButton(int) {
    const ShopPage* page = currentPage.get();
    SetShown(unlockButton, page && page->HasLockedSkin());
    if (ColorButton* color = unlockButtonColor.get()) {
        const int32_t cost = GetCostOnCurrentPage();
        color->SetText(std::to_string(cost));
        // A balance equal to the price is enough, in step with the check in UnlockSkinClicked.
        color->ToggleActive(Storage::CurrencyMain() >= cost);
    }
}

int32_t ShopDialog::GetCostOnCurrentPage() const {
    const ShopPage* page = currentPage.get();
    return page ? page->Cost : 0;
}

// Covers all pages, not just the current one, because the square that loses its selected frame may
// be on another page. It also clears roll frames, so a tap on an owned skin during a roll hides
// the light until the next tick.
void ShopDialog::RefreshButtons() {
    for (ec::Ref<ShopPage>& page : shopPages)
        if (ShopPage* p = page.get())
            for (ec::Ref<ShopSkinButton>& b : p->buttons)
                if (ShopSkinButton* button = b.get()) {
                    button->Refresh();
                    button->SetRollFrame(false);
                }
    RefreshCoins();
}

void ShopDialog::RefreshCoins() {
    if (ec::Text* t = coinsText.get()) t->SetText(std::to_string(Storage::CurrencyMain()));
}

void ShopDialog::OnSkinButtonClicked(ShopSkinButton& button) {
    if (!button.skin || !button.IsUnlocked()) return;
    button.skin->SetSelected(button.ButtonSkinIndex);
    TraceSkin("selected", button.ButtonSkinIndex, {{"by", "tap"}});
    PlayFx(FxType::SHOP_TICK, 0.3f);
    RefreshButtons();
}

// Every early return comes before the payment: no page, no skin left to draw, or too little money
// leaves the balance untouched.
void ShopDialog::UnlockSkinClicked() {
    ShopPage* page = currentPage.get();
    if (!page || !page->skin) return;
    Skin* skin = page->skin;
    // Only locked squares that no other roll has drawn take part: with four locked and one of them
    // pending, three remain.
    std::vector<int32_t> locked;
    for (const ec::Ref<ShopSkinButton>& b : page->buttons)
        if (const ShopSkinButton* button = b.get();
            button && !button->IsUnlocked() && !IsPending(*skin, button->ButtonSkinIndex))
            locked.push_back(button->ButtonSkinIndex);
    if (locked.empty()) return;
    const int32_t cost = page->Cost;
    if (Storage::CurrencyMain() < cost) {
        FadeMoneyError();
        return;
    }
    Storage::SetCurrencyMain(Storage::CurrencyMain() - cost);
    if (CorvexButton* button = unlockCorvexButton.get()) button->ButtonEnabled = false;

    // Every tick's square is drawn now; a tick never shows the square before it again, unless
    // there is only the one.
    std::array<int32_t, kRollTicks> picks{};
    // Matches no index of a page numbered from zero up, so the first pick is never redrawn.
    int32_t previous = -1;
    const int32_t count = static_cast<int32_t>(locked.size());
    // With skins 4 and 7 locked, the ticks in practice alternate between them. With one locked
    // skin every redraw repeats it, and kMaxRedraws ends the loop that would otherwise never
    // finish.
    for (int32_t& pick : picks) {
        pick = locked[static_cast<size_t>(ec::Random::Range(0, count))];
        for (int redraw = 0; pick == previous && redraw < kMaxRedraws; ++redraw)
            pick = locked[static_cast<size_t>(ec::Random::Range(0, count))];
        previous = pick;
    }
    // The last tick is the prize, so the light stops on the skin that is won.
    const int32_t won = picks.back();
    // The shared list keeps only a weak reference. This local owner ends with the method, and the
    // copy captured by the result callback keeps the entry alive until then.
    auto pending = std::make_shared<PendingUnlock>(PendingUnlock{skin, won});
    PendingUnlocks().push_back(pending);

    // The timeline belongs to no object: the result must land even if the shop is gone by then.
    // What it shows goes through a handle that reads empty once the shop is destroyed.
    const ec::Ref<ShopDialog> shop(this);
    ec::Sequence roll = ec::Tweens::NewSequence();
    // Tick i fires at 0.135 * i seconds, from 0 for the first to 1.89 for the fifteenth. Each
    // callback copies its own pick because the array is gone once this method returns.
    for (int i = 0; i < kRollTicks; ++i)
        roll.InsertCallback(kTickInterval * static_cast<float>(i), [shop, pick = picks[i]] {
            ShopDialog* d = shop.get();
            if (!d) return;
            d->SelectRollButton(pick);
            VibrationMgr::Vibrate(VibrationType::HeavyImpact);
            PlayFx(FxType::SHOP_TICK, 1.f);
        });
    roll.InsertCallback(kReenableAt, [shop] {
        if (ShopDialog* d = shop.get())
            if (CorvexButton* button = d->unlockCorvexButton.get()) button->ButtonEnabled = true;
    });
    // Unlocking and selecting come before the shop is looked up, so both happen with the shop
    // closed. The skin is a raw pointer and has to outlive the timeline.
    roll.InsertCallback(kResultAt, [shop, skin, won, cost, pending] {
        skin->Unlocked.Set(won, true);
        skin->SetSelected(won);
        TraceSkin("unlocked", won, {{"price", cost}});
        TraceSkin("selected", won, {{"by", "roll"}});
        pending->skin = nullptr;  // landed: no longer held back from the next roll
        ShopDialog* d = shop.get();
        if (!d) return;
        d->RefreshButtons();
        VibrationMgr::Vibrate(VibrationType::HeavyImpact);
        PlayFx(FxType::SHOP_WIN, 1.f);
        // Runs after the unlock, so the buy button disappears if that was the page's last locked
        // skin.
        d->RefreshBuyButton(0);
    });
}

// Visits every square of the page, which puts out the previous tick's frame without having to
// remember it.
void ShopDialog::SelectRollButton(int32_t index) {
    ShopPage* page = currentPage.get();
    if (!page) return;
    for (ec::Ref<ShopSkinButton>& b : page->buttons)
        if (ShopSkinButton* button = b.get())
            button->SetRollFrame(button->ButtonSkinIndex == index);
}

void ShopDialog::FadeMoneyError() {
    ec::Text* text = coinsText.get();
    if (!text) return;
    // Stops a flash still running, so that repeated presses do not drive the colour two ways at
    // once.
    ec::Tweens::Kill(*text);
    const ec::Ref<ec::Text> label(text);
    // Takes 0.2 s to red and 0.2 s back to white. The label is held by handle because the text may
    // be destroyed between the two.
    ec::Tweens::To(static_cast<ec::Graphic&>(*text), &ec::Graphic::GetColor, &ec::Graphic::SetColor,
                   kMoneyErrorColor, kMoneyErrorTime)
        .OnComplete([label] {
            if (ec::Text* t = label.get())
                ec::Tweens::To(static_cast<ec::Graphic&>(*t), &ec::Graphic::GetColor,
                               &ec::Graphic::SetColor, kMoneyColor, kMoneyErrorTime);
        });
}

void ShopDialog::GetExtraGemsClicked() {
    // Set before the call below, since OnVideoReward pays nothing for another ad type.
    if (AdManager* ads = AdManager::Instance())
        ads->RewardedAdType = RewardedAdType::SHOP_EXTRA_GEMS;
    OnVideoReward();
}

void ShopDialog::OnVideoReward() {
    const AdManager* ads = AdManager::Instance();
    // The event is shared by all rewarded ads, so the type tells whether this reward belongs to
    // the shop.
    if (!ads || ads->RewardedAdType != RewardedAdType::SHOP_EXTRA_GEMS) return;
    PlayFx(FxType::DOUBLE_COINS, 1.f);
    Storage::AddCurrencyMain(kExtraGemsAmount);
    // Comes after the coins are added, as they may now cover the page's price.
    RefreshBuyButton(0);
    SetShown(extraGemsButton, false);
    Storage::PreviousExtraGemsUsedTime().Set(TimeManager::TimeNow());
    // The coins are already stored; only the display lags. From 1000 the balance becomes 1350 at
    // once, and 0.6 s later the text counts from 1000 to 1350.
    const int64_t balance = Storage::CurrencyMain();
    rewardCount_.Kill();
    rewardCount_ = ec::Tweens::DelayedCall(kExtraGemsCountAt, [this, balance] {
        // Four pulses at 0.2 s match the 0.8 s the count takes.
        StartCoroutine(VibrationMgr::VibrateContinously(
            VibrationType::MediumImpact, kExtraGemsPulses, kExtraGemsPulseInterval, 0.f));
        const ec::Ref<ec::Text> label = coinsText;
        StartCoroutine(MathUtils::MoneyCounter(
            balance - kExtraGemsAmount, balance,
            [label](const std::string& s) {
                if (ec::Text* t = label.get()) t->SetText(s);
            },
            kExtraGemsCountTime, ""));
    });
    rewardCount_.SetLink(*this);
}

void ShopDialog::ContinueClicked() {
    Hide(false);
}
