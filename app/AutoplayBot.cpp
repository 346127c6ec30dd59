#include "app/AutoplayBot.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/BitCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishLauncher.h"
#include "game/persistence/Storage.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/IncrementalButton.h"
#include "game/runner/Obstacle.h"
#include "game/runner/PlayerController.h"
#include "game/runner/Upgrade.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/LevelCompletedDialog.h"
#include "game/ui/OfflineEarningsDialog.h"
#include "game/ui/SettingsDialog.h"
#include "game/ui/ShopDialog.h"
#include "game/ui/UIMgr.h"
#include "game/world/EnvironmentController.h"
#include "game/world/Finish.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"

namespace {

// Where the finger lands again after a lift, as fractions of the screen: off the centre, so that
// the runner takes a new offset each time.
constexpr glm::vec2 kRetouchSpots[] = {{0.35f, 0.3f}, {0.65f, 0.3f}};
// A finger that moved less than this (pixels) did not move.
constexpr float kStill = 1e-3f;

// Trace values to a thousandth: enough to follow the runner, short enough to read.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

float ScreenWidth() {
    return static_cast<float>(ec::Screen::width());
}

// The screen x whose mapping onto the track is `worldX`, kept on the screen: the inverse of the
// runner's finger-to-world mapping (the screen width spans -8 .. +8 units).
float ScreenXFor(float worldX) {
    const float half = PlayerController::kHalfRange;
    const float n = (worldX * 0.5f + half * 0.5f) / half;
    return std::clamp(n, 0.f, 1.f) * ScreenWidth();
}

float WorldXOf(float screenX) {
    return PlayerController::MapToWorld(screenX, ScreenWidth());
}

ec::InputEvent Pointer(ec::InputEvent::Type type, glm::vec2 at) {
    ec::InputEvent e;
    e.type = type;
    e.source = ec::InputEvent::Source::Mouse;
    e.id = 0;
    e.position = at;
    return e;
}

// Half the track's width: eggs beyond it (sold, broken, thrown wide) are off the track.
constexpr float kTrackHalfWidth = 2.6f;
// Half an egg's width: what its box adds to the reach of whatever it meets.
constexpr float kEggHalf = 0.45f;
// How far to either side of a free egg the runner or a carried egg picks it up (two egg boxes, a
// little short of touching).
constexpr float kPickReach = 0.9f;
// Room kept from an obstacle's edge beyond touching, and more from a moving bar's.
constexpr float kObstacleMargin = 0.1f;
constexpr float kBarMargin = 0.1f;
// An egg is counted through a gate only well inside its posts.
constexpr float kGateInset = 0.15f;
// Lanes the bot weighs across the steering range, and where each segment of a planned line ends
// (s from now): short segments first, where the plan is surest.
constexpr int kLanes = 11;
constexpr float kSegmentEnds[] = {0.4f, 0.8f, 1.2f, 1.6f, 2.f, 2.5f, 3.f, 4.f, 5.5f, 7.f};

constexpr float kPlanStep = 0.1f;  // s of one step of the train played forward
// An egg knocked off counts for more than one gathered: a player would rather keep the file whole
// than chase eggs into a wall.
constexpr float kLossWeight = 1.5f;
// What a change of lane costs a line (per world unit): a calm line over a busy one of equal worth.
constexpr float kLaneChangeCost = 0.3f;

float LaneX(int k, float width) {
    return -width + 2.f * width * static_cast<float>(k) / static_cast<float>(kLanes - 1);
}

// The runner under a dragging finger: its sideways speed eases towards the speed that stops it on
// `target`, within `maxSpeed` and `accel`. The bot drags with this and plans with it.
void SteerStep(float& x, float& v, float target, float dt, float maxSpeed, float accel) {
    const float gap = target - x;
    if (std::fabs(gap) <= std::fabs(v) * dt && std::fabs(v) <= accel * dt) {
        x = target;
        v = 0.f;
        return;
    }
    const float stopping = std::copysign(std::sqrt(2.f * accel * std::fabs(gap)), gap);
    const float wanted = std::clamp(stopping, -maxSpeed, maxSpeed);
    v += std::clamp(wanted - v, -accel * dt, accel * dt);
    const float next = x + v * dt;
    if ((target - next) * gap < 0.f) {  // it would pass the target: stop on it
        x = target;
        v = 0.f;
        return;
    }
    x = next;
}

// The chance in a healthy gate that an egg breaks, with `count` eggs on the train.
float BreakChance(int count) {
    const float c = static_cast<float>(count - 1) * 2.5f;
    return std::clamp(std::ceil(c) / 101.f, 0.f, 1.f);
}

// A whole number as a label shows it (digits only), or nothing.
std::optional<int64_t> ReadAmount(const ec::Text* label) {
    if (!label) return std::nullopt;
    const std::string& text = label->GetText();
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

bool IsUnder(const ec::GameObject& gob, const ec::GameObject& ancestor) {
    return &gob == &ancestor || gob.transform().IsChildOf(ancestor.transform());
}

}  // namespace

const char* AutoplayBot::StateName(State state) {
    switch (state) {
        case State::WaitForStart:
            return "WaitForStart";
        case State::Steer:
            return "Steer";
        case State::Lifted:
            return "Lifted";
        case State::RunnerEnded:
            return "RunnerEnded";
        case State::Launching:
            return "Launching";
        case State::Flying:
            return "Flying";
        case State::Claiming:
            return "Claiming";
        case State::Shopping:
            return "Shopping";
        case State::Settings:
            return "Settings";
    }
    return "?";
}

AutoplayBot::~AutoplayBot() {
    Detach();
}

void AutoplayBot::Attach(ec::InputSystem& input) {
    Detach();
    input_ = &input;
    input.SetExtraSource(this);
    // Room for a long train and a busy track up front, so that looking allocates nothing later.
    train_.reserve(1024);
    lastTrain_.reserve(1024);
    planEggs_.reserve(1024);
    simEggs_.reserve(1024);
    follow_.reserve(1024);
    followStep_.reserve(1024);
    items_.reserve(512);
    itemDone_.reserve(512);
    bars_.reserve(128);
    eggSeen_.reserve(1024);
}

void AutoplayBot::Detach() {
    if (input_ && input_->extraSource() == this) input_->SetExtraSource(nullptr);
    input_ = nullptr;
}

std::optional<AutoplayBot::Runner> AutoplayBot::LookAtRunner() {
    const PlayerController* pc = PlayerController::Instance();
    if (!pc) return std::nullopt;
    Runner r;
    const glm::vec3 p = pc->transform().position();
    r.x = p.x;
    r.z = p.z;
    r.clampingWidth = pc->ClampingWidth;
    const GMgr* gm = GMgr::Instance();
    r.steerable =
        gm && gm->GameRunning() && !gm->endOfRunner && !pc->MovementLocked && !pc->InputLocked;
    return r;
}

AutoplayBot::StartButton AutoplayBot::LookAtStartButton() {
    const UIMgr* ui = UIMgr::Instance();
    return LookAtButton(ui ? ui->dragToMoveButton.get() : nullptr);
}

AutoplayBot::StartButton AutoplayBot::LookAtButton(const ec::GameObject* button) {
    StartButton b;
    if (!button || !button->activeInHierarchy()) return b;
    // The level is built behind the fade overlay: nothing to press until it is gone.
    if (const ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) {
        const ec::CanvasGroup* group = fade->canvasGroup.get();
        if (fade->gameObject().activeInHierarchy() && (!group || group->alpha > 0.f)) return b;
    }
    const ec::RectTransform* rt = button->GetComponent<ec::RectTransform>();
    if (!rt) return b;
    glm::vec2 corners[4];
    rt->GetWorldCorners(corners);  // screen pixels on a screen canvas
    b.centre = (corners[0] + corners[2]) * 0.5f;
    // As a player sees it: the button itself, not something over it, is under the finger.
    ec::UiSystem* uiSystem = ec::UiSystem::Current();
    if (!uiSystem) return b;
    const ec::UiRaycastHit hit = uiSystem->events().Raycast(b.centre);
    b.pressable = hit.graphic && hit.interactable && IsUnder(hit.graphic->gameObject(), *button);
    return b;
}

AutoplayBot::StartButton AutoplayBot::LookAtLaunchButton(float& arrowX) {
    const GMgr* gm = GMgr::Instance();
    const FinishLauncher* launcher = gm ? gm->finishLauncher.get() : nullptr;
    if (!launcher) return {};
    const ec::GameObject* arrow = launcher->arrowObject.get();
    const ec::RectTransform* rt = arrow ? arrow->GetComponent<ec::RectTransform>() : nullptr;
    if (!rt || !arrow->activeInHierarchy()) return {};
    arrowX = rt->GetAnchoredPosition().x;
    return LookAtButton(launcher->launchButton.get());
}

AutoplayBot::StartButton AutoplayBot::LookAtOfflineCollect() {
    const DialogMgr* dialogs = DialogMgr::Instance();
    const BaseDialog* shown = dialogs ? dialogs->currentDialog.get() : nullptr;
    const auto* dialog = dynamic_cast<const OfflineEarningsDialog*>(shown);
    if (!dialog || !dialog->IsActive() || dialog->Collected()) return {};
    if (dialog->transform().localScale().x < 0.99f) return {};  // still scaling in
    return LookAtButton(dialog->collectButton.get());
}

AutoplayBot::StartButton AutoplayBot::LookAtClaimButton() {
    const DialogMgr* dialogs = DialogMgr::Instance();
    const BaseDialog* shown = dialogs ? dialogs->currentDialog.get() : nullptr;
    const auto* dialog = dynamic_cast<const LevelCompletedDialog*>(shown);
    if (!dialog || !dialog->IsActive() || !dialog->gameObject().activeInHierarchy()) return {};
    // Once the dialog has scaled in.
    if (dialog->transform().localScale().x < 0.99f) return {};
    const CorvexButton* button = dialog->buttonPhase1.get();
    return LookAtButton(button ? &button->gameObject() : nullptr);
}

std::optional<AutoplayBot::UpgradeOffer> AutoplayBot::LookAtUpgrades() {
    const UIMgr* ui = UIMgr::Instance();
    const std::optional<int64_t> balance = ReadAmount(ui ? ui->coinsText.get() : nullptr);
    if (!balance) return std::nullopt;
    ec::World* world = ec::World::Current();
    if (!world) return std::nullopt;
    const int scene = world->scenes().activeScene().handle();
    const bool gone = std::any_of(upgradeButtons_.begin(), upgradeButtons_.end(),
                                  [](const ec::Ref<IncrementalButton>& b) { return !b; });
    if (world != upgradeButtonsWorld_ || scene != upgradeButtonsScene_ || gone ||
        upgradeButtons_.empty()) {
        upgradeButtons_.clear();
        for (IncrementalButton* b : world->FindObjectsOfType<IncrementalButton>(true))
            upgradeButtons_.emplace_back(b);
        upgradeButtonsWorld_ = world;
        upgradeButtonsScene_ = scene;
    }
    std::optional<UpgradeOffer> best;
    for (const ec::Ref<IncrementalButton>& ref : upgradeButtons_) {
        const IncrementalButton* upgrade = ref.get();
        if (!upgrade || !upgrade->gameObject().activeInHierarchy()) continue;
        const std::optional<int64_t> price = ReadAmount(upgrade->priceText.get());
        if (!price || *price > *balance || (best && *price >= best->price)) continue;
        const StartButton button = LookAtButton(&upgrade->gameObject());
        if (!button.pressable) continue;
        const bool eggs = upgrade->buttonType == IncrementalButtonType::EGG_LEVEL;
        best = UpgradeOffer{button, eggs ? "eggLevel" : "offlineEarnings", *price, *balance};
    }
    return best;
}

void AutoplayBot::Poll(std::vector<ec::InputEvent>& out) {
    const auto t0 = std::chrono::steady_clock::now();
    Think(out);
    thinkingSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void AutoplayBot::Think(std::vector<ec::InputEvent>& out) {
    const float now = ec::Time::time();
    const std::optional<Runner> runner = LookAtRunner();
    if (runner) {
        Observe(*runner);
        // Until the step that ends the stretch, whose comings and goings still count. The track
        // is watched from the start screen on (a moving bar's beat is learnt there) and not at
        // the finish.
        const bool counting = state_ == State::Steer || state_ == State::Lifted;
        if (counting || state_ == State::WaitForStart) LookAtTrack(*runner, counting);
    }

    switch (state_) {
        case State::WaitForStart: {
            // A relaunch may open the offline-earnings dialog over the start screen: collect.
            if (const StartButton collect = LookAtOfflineCollect(); collect.pressable) {
                pressableSince_.reset();
                if (held_) {
                    Up(out);
                    break;
                }
                if (!offlineSince_) offlineSince_ = now;
                if (now - *offlineSince_ < tuning_.claimDelay) break;
                Tap(out, collect.centre, "offlineCollect");
                offlineSince_.reset();
                break;
            }
            offlineSince_.reset();
            const StartButton button = LookAtStartButton();
            if (!button.pressable || !runner) {
                pressableSince_.reset();
                break;
            }
            if (!pressableSince_) pressableSince_ = now;
            if (now - *pressableSince_ < tuning_.reactionTime) break;
            if (held_) {
                Up(out);  // a finger still down from before: lift it first, press next step
                break;
            }
            // Into the shop when a roll is affordable: first thing on every few start screens
            // (the coins of a level or two buy a roll before the upgrades take them), else once
            // the upgrades are bought.
            const auto goShopping = [&] {
                if (shopVisited_) return false;
                const StartButton shop = LookAtShopButton();
                if (!shop.pressable) return false;
                Tap(out, shop.centre, "shop");
                state_ = State::Shopping;
                shopStep_ = ShopStep::Opening;
                shopStepSince_ = now;
                shopSwipes_ = 0;
                swipeFrame_ = -1;
                pressableSince_.reset();
                return true;
            };
            // Once, on the second start screen: a look at the settings, as a new player does.
            if (!settingsVisited_ && report_.levelsClaimed == 1) {
                const ec::GameObject* screen =
                    UIMgr::Instance() ? UIMgr::Instance()->beforeRunUI.get() : nullptr;
                const ec::Transform* gear =
                    screen ? screen->transform().Find("SettingsButton") : nullptr;
                if (const StartButton b = LookAtButton(gear ? &gear->gameObject() : nullptr);
                    b.pressable) {
                    Tap(out, b.centre, "settings");
                    state_ = State::Settings;
                    settingsStep_ = SettingsStep::Opening;
                    settingsStepSince_ = now;
                    pressableSince_.reset();
                    break;
                }
                settingsVisited_ = true;  // no gear to press: play on
            }
            const bool shopFirst = tuning_.shopEveryLevels > 0 && report_.levelsClaimed > 0 &&
                                   report_.levelsClaimed % tuning_.shopEveryLevels == 0;
            if (shopFirst && goShopping()) break;
            if (!upgradesGivenUp_) {
                const std::optional<UpgradeOffer> offer = LookAtUpgrades();
                if (offer && upgradeTapBalance_ && offer->balance >= *upgradeTapBalance_) {
                    upgradesGivenUp_ = true;  // the last tap bought nothing: play on
                    --report_.upgradesBought;
                } else if (offer) {
                    Tap(out, offer->button.centre, offer->what, offer->price);
                    ++report_.upgradesBought;
                    upgradeTapBalance_ = offer->balance;
                    pressableSince_.reset();  // a moment's look at the new prices
                    break;
                }
            }
            if (goShopping()) break;
            upgradeTapBalance_.reset();
            upgradesGivenUp_ = false;
            shopVisited_ = false;
            Down(out, button.centre, *runner, "start");
            if (!report_.startPressedAt) report_.startPressedAt = now;
            planned_ = false;
            commandedV_ = 0.f;
            pressableSince_.reset();
            weaveStart_ = now;
            holdUntil_ = now + tuning_.holdTime;
            state_ = State::Steer;
            break;
        }
        case State::Steer:
        case State::Lifted: {
            if (!runner || !runner->steerable) {
                if (held_) Up(out);
                expectedX_.reset();
                const GMgr* gm = GMgr::Instance();
                if (gm && gm->endOfRunner) {
                    EndRunnerStretch(out);
                    break;
                }
                // A press that did not start the run leaves the button up: try again.
                state_ = LookAtStartButton().pressable ? State::WaitForStart : State::RunnerEnded;
                break;
            }
            if (haveTrackEnd_ && trainBack_ >= trackEndZ_) {
                // The whole train is past the end of the track (a level without an end-of-run
                // trigger): what it holds now it carried.
                if (held_) Up(out);
                expectedX_.reset();
                EndRunnerStretch(out);
                break;
            }
            if (state_ == State::Steer) {
                // A finger lifts between two moves, not in the middle of one.
                if (now >= holdUntil_ && (!planned_ || std::fabs(commandedV_) < 0.05f)) {
                    Up(out);
                    liftedUntil_ = now + tuning_.liftTime;
                    state_ = State::Lifted;
                } else {
                    Drag(out, *runner, now);
                }
            } else if (now >= liftedUntil_) {
                const glm::vec2 spot = kRetouchSpots[retouches_++ % std::size(kRetouchSpots)];
                Down(out,
                     {spot.x * ScreenWidth(), spot.y * static_cast<float>(ec::Screen::height())},
                     *runner, "steer");
                holdUntil_ = now + tuning_.holdTime;
                state_ = State::Steer;
            }
            break;
        }
        case State::RunnerEnded:
        case State::Launching:
        case State::Flying:
        case State::Claiming:
            PlayFinish(out, now);
            break;
        case State::Shopping:
            PlayShop(out, now);
            break;
        case State::Settings:
            PlaySettings(out, now);
            break;
    }
}

AutoplayBot::StartButton AutoplayBot::LookAtShopButton() {
    const UIMgr* ui = UIMgr::Instance();
    const ec::GameObject* screen = ui ? ui->beforeRunUI.get() : nullptr;
    const DialogMgr* dialogs = DialogMgr::Instance();
    const ShopDialog* shop = dialogs ? dialogs->GetTemplate<ShopDialog>() : nullptr;
    const std::optional<int64_t> balance = ReadAmount(ui ? ui->coinsText.get() : nullptr);
    if (!screen || !shop || !balance) return {};
    // What a player remembers of the shop: each page's price and which of its skins are won.
    bool worthIt = false;
    for (const ec::Ref<ShopPage>& ref : shop->shopPages) {
        const ShopPage* page = ref.get();
        const ec::Transform* squares = page ? page->buttonsParent.get() : nullptr;
        if (!squares || page->Cost > *balance) continue;
        const Skin& skin = Storage::FindSkinByType(page->skinType);
        const size_t count =
            squares->gameObject().GetComponentsInChildren<ShopSkinButton>(true).size();
        for (size_t k = 0; k < count && !worthIt; ++k)
            worthIt = !skin.Unlocked.Get(page->StartIndex + static_cast<int32_t>(k));
    }
    if (!worthIt) return {};
    const ec::Transform* button = screen->transform().Find("ShopButton");
    return LookAtButton(button ? &button->gameObject() : nullptr);
}

void AutoplayBot::PlayShop(std::vector<ec::InputEvent>& out, float now) {
    // A swipe across the pages: down, five moves, up, one input step each.
    constexpr int kSwipeMoves = 5;
    if (swipeFrame_ >= 0) {
        if (swipeFrame_ == 0) {
            out.push_back(Pointer(ec::InputEvent::Type::PointerDown, swipeFrom_));
            held_ = true;
            finger_ = swipeFrom_;
            ++report_.touchDowns;
        } else if (swipeFrame_ <= kSwipeMoves) {
            const float reach =
                0.45f * ScreenWidth() * static_cast<float>(swipeFrame_) / kSwipeMoves;
            finger_ = swipeFrom_ + glm::vec2(swipeDirection_ * reach, 0.f);
            out.push_back(Pointer(ec::InputEvent::Type::PointerMove, finger_));
        } else {
            Up(out);
            swipeFrame_ = -1;
            shopStepSince_ = now;  // a moment's look at the new page
            return;
        }
        ++swipeFrame_;
        return;
    }
    if (held_) {
        Up(out);
        return;
    }
    const DialogMgr* dialogs = DialogMgr::Instance();
    const ShopDialog* shop =
        dialogs ? dynamic_cast<const ShopDialog*>(dialogs->currentDialog.get()) : nullptr;
    // Fully in and taking taps.
    const bool open = shop && shop->IsActive() && shop->backButtonHideAvailable;
    const float waited = now - shopStepSince_;
    const auto next = [&](ShopStep step) {
        shopStep_ = step;
        shopStepSince_ = now;
    };
    const auto leave = [&] {
        shopVisited_ = true;
        pressableSince_.reset();
        state_ = State::WaitForStart;
    };
    constexpr float kGiveUp = 3.f;  // s: a shop that does not open or close as it should
    if (shopStep_ == ShopStep::Opening) {
        if (open)
            next(ShopStep::Unlock);
        else if (waited > kGiveUp)
            leave();
        return;
    }
    if (shopStep_ == ShopStep::Leaving) {
        if (!shop || !shop->IsActive() || waited > kGiveUp) leave();
        return;
    }
    if (!open) {
        leave();
        return;
    }
    if (waited < tuning_.reactionTime) return;
    const ShopPage* page = shop->currentPage.get();
    switch (shopStep_) {
        case ShopStep::Unlock: {
            const ColorButton* price = shop->unlockButtonColor.get();
            const ec::GameObject* looksAffordable = price ? price->wrapperActive.get() : nullptr;
            const CorvexButton* unlock = shop->unlockCorvexButton.get();
            const StartButton button = LookAtButton(shop->unlockButton.get());
            if (page && page->HasLockedSkin() && looksAffordable &&
                looksAffordable->activeInHierarchy() && unlock && unlock->ButtonEnabled &&
                button.pressable) {
                Tap(out, button.centre, "unlockSkin", page->Cost);
                ++report_.skinRolls;
                next(ShopStep::Rolling);
                return;
            }
            // Another page may have a roll the balance covers: swipe towards it.
            const std::optional<int64_t> balance = ReadAmount(shop->coinsText.get());
            const ec::ScrollSnap* view = shop->scrollSnap.get();
            int here = -1, there = -1;
            for (size_t i = 0; i < shop->shopPages.size(); ++i) {
                const ShopPage* p = shop->shopPages[i].get();
                if (p == page) here = static_cast<int>(i);
                if (p && p != page && there < 0 && balance && p->Cost <= *balance &&
                    p->HasLockedSkin())
                    there = static_cast<int>(i);
            }
            if (view && here >= 0 && there >= 0 && shopSwipes_ < 4) {
                ++shopSwipes_;
                swipeFrom_ = LookAtButton(&view->gameObject()).centre;
                swipeDirection_ = there > here ? -1.f : 1.f;
                swipeFrame_ = 0;
                return;
            }
            next(ShopStep::Choose);
            return;
        }
        case ShopStep::Rolling: {
            // The roll lights one square after another; when its skin lands, every light goes out.
            bool lit = false;
            if (page)
                for (const ec::Ref<ShopSkinButton>& b : page->buttons)
                    if (const ShopSkinButton* square = b.get();
                        square && square->rollFrame && square->rollFrame->gameObject().activeSelf())
                        lit = true;
            if (!lit) next(ShopStep::Choose);
            return;
        }
        case ShopStep::Choose: {
            // The skin just won wears the selection frame; else any unlocked one will do.
            const ShopSkinButton* pick = nullptr;
            if (page)
                for (const ec::Ref<ShopSkinButton>& b : page->buttons) {
                    const ShopSkinButton* square = b.get();
                    if (!square || !square->IsUnlocked()) continue;
                    if (!pick) pick = square;
                    if (square->selectedFrame && square->selectedFrame->gameObject().activeSelf()) {
                        pick = square;
                        break;
                    }
                }
            if (const StartButton b = LookAtButton(pick ? &pick->gameObject() : nullptr);
                b.pressable) {
                Tap(out, b.centre, "skin");
                ++report_.skinsChosen;
            }
            next(ShopStep::Close);
            return;
        }
        case ShopStep::Close: {
            const ec::Transform* close = shop->transform().Find("Panel/CloseButton");
            if (const StartButton b = LookAtButton(close ? &close->gameObject() : nullptr);
                b.pressable) {
                Tap(out, b.centre, "closeShop");
                next(ShopStep::Leaving);
            } else if (waited > kGiveUp) {
                leave();
            }
            return;
        }
        case ShopStep::Opening:
        case ShopStep::Leaving:
            return;
    }
}

void AutoplayBot::PlaySettings(std::vector<ec::InputEvent>& out, float now) {
    if (held_) {
        Up(out);
        return;
    }
    const DialogMgr* dialogs = DialogMgr::Instance();
    const SettingsDialog* dialog =
        dialogs ? dynamic_cast<const SettingsDialog*>(dialogs->currentDialog.get()) : nullptr;
    const bool open = dialog && dialog->IsActive() && dialog->backButtonHideAvailable;
    const float waited = now - settingsStepSince_;
    const auto next = [&](SettingsStep step) {
        settingsStep_ = step;
        settingsStepSince_ = now;
    };
    const auto leave = [&] {
        settingsVisited_ = true;
        pressableSince_.reset();
        state_ = State::WaitForStart;
    };
    constexpr float kGiveUp = 4.f;  // s: a dialog that does not open or close as it should
    // The rows fly in for 1.3 s after the dialog opens: wait until they have settled.
    constexpr float kRowsSettle = 1.4f;
    switch (settingsStep_) {
        case SettingsStep::Opening:
            if (open)
                next(SettingsStep::SoundOff);
            else if (waited > kGiveUp)
                leave();
            return;
        case SettingsStep::Leaving:
            if (!dialog || !dialog->IsActive() || waited > kGiveUp) leave();
            return;
        case SettingsStep::SoundOff:
        case SettingsStep::SoundOn:
        case SettingsStep::Close:
            break;
    }
    if (!open) {
        leave();
        return;
    }
    if (waited < (settingsStep_ == SettingsStep::SoundOff ? kRowsSettle : tuning_.reactionTime))
        return;
    const char* path =
        settingsStep_ == SettingsStep::Close ? "Panel/CloseButton" : "Panel/SoundRow";
    const ec::Transform* target = dialog->transform().Find(path);
    const StartButton b = LookAtButton(target ? &target->gameObject() : nullptr);
    if (!b.pressable) {
        if (waited > kGiveUp) leave();
        return;
    }
    switch (settingsStep_) {
        case SettingsStep::SoundOff:
            Tap(out, b.centre, "soundOff");
            ++report_.soundToggles;
            next(SettingsStep::SoundOn);
            return;
        case SettingsStep::SoundOn:
            Tap(out, b.centre, "soundOn");
            ++report_.soundToggles;
            next(SettingsStep::Close);
            return;
        case SettingsStep::Close:
            Tap(out, b.centre, "closeSettings");
            next(SettingsStep::Leaving);
            return;
        case SettingsStep::Opening:
        case SettingsStep::Leaving:
            return;
    }
}

void AutoplayBot::EndRunnerStretch(std::vector<ec::InputEvent>&) {
    report_.reachedTrackEnd = true;
    report_.eggsCarriedToEnd = report_.trainLength;
    CountMoney(report_.tallyAtEnd, report_.trainMoneyAtEnd);
    TraceTrackEnd();
    state_ = State::RunnerEnded;
}

void AutoplayBot::Tap(std::vector<ec::InputEvent>& out, glm::vec2 at, const char* what,
                      std::optional<int64_t> price) {
    // Down now, up at the next step: a tap as a finger makes it, on either input path.
    out.push_back(Pointer(ec::InputEvent::Type::PointerDown, at));
    held_ = true;
    finger_ = at;
    tapAt_ = at;
    ++report_.touchDowns;
    if (!ec::Trace::IsOpen()) return;
    nlohmann::json fields = {
        {"action", "tap"}, {"for", what}, {"x", Rounded(at.x)}, {"y", Rounded(at.y)}};
    if (price) fields["price"] = *price;  // what the tapped button asked for
    ec::Trace::Record("autoplay", std::move(fields));
}

void AutoplayBot::PlayFinish(std::vector<ec::InputEvent>& out, float now) {
    const GMgr* gm = GMgr::Instance();
    const ec::GameObject* dragonObject = gm ? gm->dragon.get() : nullptr;
    const Dragon* dragon = dragonObject ? dragonObject->GetComponent<Dragon>() : nullptr;

    switch (state_) {
        case State::Launching:
            if (held_) Up(out);
            state_ = State::Flying;
            return;
        case State::Flying: {
            if (!dragon || dragon->Landed() || (!dragon->isFlying && dragon->t > 0.f)) {
                if (held_) Up(out);
                state_ = State::Claiming;
                claimableSince_.reset();
                return;
            }
            if (arrowToRead_) {
                // Where the arrow stopped: how well the launch was timed.
                arrowToRead_ = false;
                const FinishLauncher* launcher = gm ? gm->finishLauncher.get() : nullptr;
                const ec::GameObject* arrow = launcher ? launcher->arrowObject.get() : nullptr;
                if (const ec::RectTransform* rt =
                        arrow ? arrow->GetComponent<ec::RectTransform>() : nullptr) {
                    report_.lastLaunchArrowX = rt->GetAnchoredPosition().x;
                    if (ec::Trace::IsOpen())
                        ec::Trace::Record("autoplay",
                                          {{"action", "launched"},
                                           {"arrowX", Rounded(report_.lastLaunchArrowX)}});
                }
            }
            const glm::vec3 p = dragon->transform().position();
            // The dragon mirrors the runner's finger mapping: the screen spans -8 .. +8 units.
            const float height = static_cast<float>(ec::Screen::height());
            if (!held_) {
                const glm::vec2 at{ScreenXFor(0.f), 0.3f * height};
                out.push_back(Pointer(ec::InputEvent::Type::PointerDown, at));
                held_ = true;
                finger_ = at;
                fingerOffset_ = WorldXOf(at.x) - p.x;
                commandedX_ = p.x;
                ++report_.touchDowns;
                return;
            }
            if (!dragon->isFlying) return;  // still rising: the offset is taken at take-off
            const std::optional<float> lane = PlanFlight(p.x, p.z);
            const float target = lane ? *lane : commandedX_;
            const float step = tuning_.fingerSpeed * 1.5f * ec::Time::deltaTime();
            const float wanted = commandedX_ + std::clamp(target - commandedX_, -step, step);
            const float x = ScreenXFor(wanted + fingerOffset_);
            if (std::fabs(x - finger_.x) < kStill) return;
            finger_.x = x;
            out.push_back(Pointer(ec::InputEvent::Type::PointerMove, finger_));
            commandedX_ = std::clamp(WorldXOf(x) - fingerOffset_, -Dragon::kClampingWidth,
                                     Dragon::kClampingWidth);
            return;
        }
        case State::Claiming: {
            if (held_) {
                Up(out);
                return;
            }
            const StartButton claim = LookAtClaimButton();
            if (!claim.pressable) {
                claimableSince_.reset();
                if (LookAtStartButton().pressable) state_ = State::WaitForStart;
                return;
            }
            if (!claimableSince_) claimableSince_ = now;
            if (now - *claimableSince_ < tuning_.claimDelay) return;
            Tap(out, claim.centre, "claim");
            ++report_.levelsClaimed;
            claimableSince_.reset();
            return;
        }
        default:
            break;
    }

    // Waiting after the runner stretch: the merge, then the launch meter.
    if (held_) {
        Up(out);
        return;
    }
    if (LookAtStartButton().pressable) {  // a load came first (the R key, a stuck finish)
        state_ = State::WaitForStart;
        return;
    }
    if (dragon && dragon->Launched()) {
        state_ = State::Flying;
        return;
    }
    float arrowX = 0.f;
    const StartButton launch = LookAtLaunchButton(arrowX);
    // The button fires when the finger lifts, at the next step, with the arrow one step further
    // on: tap at the step that puts it nearest the centre.
    const float stepMove = haveArrow_ ? arrowX - lastArrowX_ : 0.f;
    lastArrowX_ = arrowX;
    haveArrow_ = true;
    const float atLift = arrowX + stepMove;
    if (!launch.pressable || std::fabs(atLift) > tuning_.launchWindow ||
        std::fabs(atLift + stepMove) < std::fabs(atLift))
        return;
    Tap(out, launch.centre, "launch");
    ++report_.launches;
    report_.lastLaunchArrowX = atLift;
    haveArrow_ = false;
    arrowToRead_ = true;
    state_ = State::Launching;
}

std::optional<float> AutoplayBot::PlanFlight(float dragonX, float dragonZ) const {
    const GMgr* gm = GMgr::Instance();
    const Finish* finish = gm ? gm->finish.get() : nullptr;
    if (!finish) return std::nullopt;
    constexpr int kFlightLanes = 21;
    constexpr float kLaneStep = 2.f * Dragon::kClampingWidth / static_cast<float>(kFlightLanes - 1);
    float laneX[kFlightLanes];
    for (int k = 0; k < kFlightLanes; ++k)
        laneX[k] = -Dragon::kClampingWidth + 2.f * Dragon::kClampingWidth * static_cast<float>(k) /
                                                 static_cast<float>(kFlightLanes - 1);
    float scores[kFlightLanes] = {};
    bool any = false;
    const float reach = tuning_.flameReach;
    const auto weigh = [&](const ec::Component& item) {
        const ec::GameObject& go = item.gameObject();
        if (!go.activeInHierarchy()) return;
        const glm::vec3 p = go.transform().position();
        const float dz = p.z - dragonZ;
        if (dz < 2.f || dz > tuning_.flightLookAhead) return;
        any = true;
        if (!std::isfinite(p.x) || !std::isfinite(reach)) return;  // within reach of no lane
        // Only the lanes near the item can be within reach: those a lane either side of the
        // reach are tested exactly, the rest cannot pass.
        const float lo = std::floor((p.x - reach + Dragon::kClampingWidth) / kLaneStep) - 1.f;
        const float hi = std::ceil((p.x + reach + Dragon::kClampingWidth) / kLaneStep) + 1.f;
        const int first = static_cast<int>(std::clamp(lo, 0.f, kFlightLanes - 1.f));
        const int last = static_cast<int>(std::clamp(hi, 0.f, kFlightLanes - 1.f));
        const float weight = 1.f / (1.f + dz / 6.f);
        for (int k = first; k <= last; ++k)
            if (std::fabs(p.x - laneX[k]) <= reach) scores[k] += weight;
    };
    // What still stands unburned in the shown segments of the flight zone.
    for (const ec::Ref<FinishSegment>& ref : finish->segments) {
        const FinishSegment* segment = ref.get();
        if (!segment || !segment->gameObject().activeInHierarchy()) continue;
        for (const ec::Ref<EnvironmentController>& e : segment->envControllers)
            if (const EnvironmentController* item = e.get(); item && !item->IsBurned) weigh(*item);
        for (const ec::Ref<PeopleScript>& p : segment->people)
            if (const PeopleScript* person = p.get(); person && !person->IsBurned) weigh(*person);
    }
    if (!any) return std::nullopt;
    float best = dragonX, bestScore = 0.f;
    for (int k = 0; k < kFlightLanes; ++k) {
        const float x = laneX[k];
        const float score = scores[k] - 0.01f * std::fabs(x - dragonX);
        if (score > bestScore) {
            bestScore = score;
            best = x;
        }
    }
    return best;
}

void AutoplayBot::Observe(const Runner& runner) {
    report_.runnerX = runner.x;
    report_.runnerZ = runner.z;
    report_.clampingWidth = runner.clampingWidth;
    const bool steering = (state_ == State::Steer || state_ == State::Lifted) && runner.steerable;
    if (!steering) return;
    if (!report_.steered) {
        report_.minX = report_.maxX = runner.x;
        report_.steered = true;
    }
    report_.minX = std::min(report_.minX, runner.x);
    report_.maxX = std::max(report_.maxX, runner.x);
    if (expectedX_)
        report_.maxSteerError = std::max(report_.maxSteerError, std::fabs(runner.x - *expectedX_));
}

void AutoplayBot::Down(std::vector<ec::InputEvent>& out, glm::vec2 at, const Runner& runner,
                       const char* what) {
    out.push_back(Pointer(ec::InputEvent::Type::PointerDown, at));
    held_ = true;
    finger_ = at;
    // The runner takes the same offset when the finger lands, so it does not move now.
    fingerOffset_ = WorldXOf(at.x) - runner.x;
    commandedX_ = runner.x;
    commandedV_ = 0.f;
    expectedX_ = runner.x;
    ++report_.touchDowns;
    // The record is built only for an open trace: a steady frame allocates nothing.
    if (!ec::Trace::IsOpen()) return;
    ec::Trace::Record("autoplay", {{"action", "down"},
                                   {"for", what},
                                   {"x", Rounded(at.x)},
                                   {"y", Rounded(at.y)},
                                   {"runnerX", Rounded(runner.x)},
                                   {"runnerZ", Rounded(runner.z)}});
}

void AutoplayBot::Up(std::vector<ec::InputEvent>& out) {
    out.push_back(Pointer(ec::InputEvent::Type::PointerUp, finger_));
    held_ = false;
    // A lifted finger leaves the runner where it is: expectedX_ stays.
    if (!ec::Trace::IsOpen()) return;
    ec::Trace::Record("autoplay",
                      {{"action", "up"}, {"x", Rounded(finger_.x)}, {"y", Rounded(finger_.y)}});
}

void AutoplayBot::Drag(std::vector<ec::InputEvent>& out, const Runner& runner, float now) {
    // The planned line, or with nothing in sight a slow sine across the middle of the steering
    // range, approached at a steady hand's pace (after a lift the runner may stand away from it).
    if (now >= nextPlanAt_) {
        planned_ = PlanLine(runner, now);
        nextPlanAt_ = now + tuning_.replanEvery;
    }
    const float phase = 2.f * std::numbers::pi_v<float> * (now - weaveStart_) / tuning_.weavePeriod;
    const float target =
        planned_ ? plan_[0] : tuning_.weaveAmplitude * runner.clampingWidth * std::sin(phase);
    float wanted = commandedX_;
    SteerStep(wanted, commandedV_, std::clamp(target, -runner.clampingWidth, runner.clampingWidth),
              ec::Time::deltaTime(), tuning_.steerSpeed, tuning_.steerAccel);
    const float x = ScreenXFor(wanted + fingerOffset_);
    if (std::fabs(x - finger_.x) < kStill) return;
    finger_.x = x;
    out.push_back(Pointer(ec::InputEvent::Type::PointerMove, finger_));
    // The finger may have met the screen's edge: the runner goes where the finger really is.
    commandedX_ = WorldXOf(x) - fingerOffset_;
    expectedX_ = std::clamp(commandedX_, -runner.clampingWidth, runner.clampingWidth);
}

void AutoplayBot::LookAtTrack(const Runner& runner, bool counting) {
    const float now = ec::Time::time();
    train_.clear();
    planEggs_.clear();
    items_.clear();
    const EggController* eggs = EggController::Instance();
    if (eggs) {
        for (const ec::Ref<Egg>& ref : eggs->eggs)
            if (const Egg* egg = ref.get()) {
                train_.push_back(egg->gameObject().GetInstanceID());
                PlanEgg e;
                e.x = egg->transform().position().x;
                e.money = egg->moneyEarnedForEgg;
                e.amber = egg->WearsAmber();
                const ec::GameObject* nest = egg->nestObject.get();
                e.nest = nest && nest->activeSelf();
                e.stand = egg->isUpgradeAttached(UpgradeType::Stand);
                e.healthy = egg->isUpgradeAttached(UpgradeType::Healthy);
                e.pool = egg->isUpgradeAttached(UpgradeType::Pool);
                planEggs_.push_back(e);
            }
        zOffset_ = eggs->zOffset;
        eggWorth_ = eggs->eggWorth;
        // How far each place in the file closes on its leader in one frame, as the train is
        // seen to follow at this frame rate, and in one planning step for the places that follow
        // so slowly that a step's worth at once is as good.
        const size_t places = planEggs_.size() + 64;
        const float dt = std::max(ec::Time::deltaTime(), 1e-4f);
        if ((follow_.size() < places || std::fabs(dt - frameTime_) > 1e-6f) &&
            follow_.capacity() >= places && followStep_.capacity() >= places) {
            frameTime_ = dt;
            const float frames = std::max(1.f, std::round(kPlanStep / dt));
            follow_.clear();
            followStep_.clear();
            slowFrom_ = follow_.capacity();
            for (size_t i = 0; i < follow_.capacity(); ++i) {
                const float factor =
                    std::max(0.2f, eggs->RowIndexSpeedMax -
                                       eggs->RowIndexSpeedInterval * static_cast<float>(i));
                const float k = std::clamp(dt * eggs->LerpXSpeed * factor, 0.f, 1.f);
                follow_.push_back(k);
                followStep_.push_back(1.f - std::pow(1.f - k, frames));
                if (k * frames < 0.1f) slowFrom_ = std::min(slowFrom_, i);
            }
        }
    }
    // The train's comings and goings since the last look. Eggs leave the file from anywhere and
    // join it at its end: the file as it was, less the eggs that left, then the ones that joined.
    // Between two looks an egg may also be caught and thrown off again, more than once: every
    // catch shows as the egg's money rising by the egg worth (the pop-up a player sees), and free
    // eggs earn nothing else.
    const GMgr* gm = GMgr::Instance();
    const size_t levelEggs = gm ? gm->eggsOnLevel.size() : 0;
    if (eggSeen_.size() != levelEggs && eggSeen_.capacity() >= levelEggs) {
        eggSeen_.assign(levelEggs, EggSeen{});
        counting = false;  // a new level's eggs: nothing to compare with yet
    }
    const auto catches = [&](const EggSeen& before, int32_t money) {
        return eggWorth_ > 0 ? std::max(0, (money - before.money) / eggWorth_) : 0;
    };
    if (counting) {
        size_t matched = 0, at = 0;
        for (; matched < train_.size(); ++matched) {
            while (at < lastTrain_.size() && lastTrain_[at] != train_[matched]) ++at;
            if (at == lastTrain_.size()) break;
            ++at;
        }
        report_.eggsLost += static_cast<int>(lastTrain_.size()) - static_cast<int>(matched);
        for (size_t i = 0; i < levelEggs && i < eggSeen_.size(); ++i) {
            const Egg* egg = gm->eggsOnLevel[i].get();
            const EggSeen& before = eggSeen_[i];
            if (!egg || before.money < 0) continue;
            const int32_t id = egg->gameObject().GetInstanceID();
            const bool joined = std::find(train_.begin() + static_cast<std::ptrdiff_t>(matched),
                                          train_.end(), id) != train_.end();
            if (before.attached) {
                if (joined) ++report_.eggsPickedUp;  // thrown off and caught again at once
                continue;
            }
            const int caught = catches(before, egg->moneyEarnedForEgg);
            if (joined) {
                report_.eggsPickedUp += std::max(caught, 1);
                report_.eggsLost += std::max(caught, 1) - 1;
            } else if (!egg->attachedToPlayer) {
                report_.eggsPickedUp += caught;
                report_.eggsLost += caught;
            }
        }
    }
    report_.trainLength = static_cast<int>(train_.size());
    std::swap(train_, lastTrain_);
    for (size_t i = 0; i < levelEggs && i < eggSeen_.size(); ++i) {
        const Egg* egg = gm->eggsOnLevel[i].get();
        eggSeen_[i] = egg ? EggSeen{egg->moneyEarnedForEgg, egg->attachedToPlayer} : EggSeen{};
    }

    // The runner's forward speed, as its steps show it.
    if (lastRunnerTime_ >= 0.f && now > lastRunnerTime_) {
        const float seen = (runner.z - lastRunnerZ_) / (now - lastRunnerTime_);
        if (seen > 0.5f && seen < 40.f) runnerSpeed_ = seen;
    }
    lastRunnerZ_ = runner.z;
    lastRunnerTime_ = now;

    haveTrackEnd_ = false;
    if (gm)
        if (const Level* level = gm->currentLevel.get())
            if (const ec::Transform* end = level->FinishSpawnerTransform.get()) {
                trackEndZ_ = end->position().z;
                haveTrackEnd_ = true;
            }

    const float depth = zOffset_ * static_cast<float>(std::max<size_t>(lastTrain_.size(), 1) - 1);
    trainFront_ = std::max(runner.z, runner.z + depth);
    trainBack_ = std::min(runner.z, runner.z + depth);
    const float ahead = trainFront_ + tuning_.lookAhead;
    const float behind = trainBack_ - 1.f;
    // Free eggs: the level's eggs (thrown-off ones among them) not on the train.
    if (gm)
        for (const ec::Ref<Egg>& ref : gm->eggsOnLevel) {
            const Egg* egg = ref.get();
            if (!egg || egg->attachedToPlayer) continue;
            const ec::GameObject& go = egg->gameObject();
            if (!go.activeInHierarchy() || !go.CompareTag("Egg")) continue;
            const glm::vec3 p = go.transform().position();
            if (std::fabs(p.x) > kTrackHalfWidth || p.z < behind || p.z > ahead) continue;
            if (items_.size() == items_.capacity()) break;
            PlanItem item;
            item.kind = PlanItem::Kind::FreeEgg;
            item.z = p.z;
            item.x = p.x;
            item.amber = egg->WearsAmber();
            items_.push_back(item);
        }
    RefreshLevelCache();
    const size_t firstGate = items_.size();
    for (const ec::Ref<Upgrade>& ref : gates_) {
        const Upgrade* gate = ref.get();
        if (!gate || !gate->gameObject().activeInHierarchy()) continue;
        const ec::Collider* collider = gate->GetComponent<ec::Collider>();
        if (!collider || !collider->registered()) continue;
        const ec::Bounds b = collider->bounds();
        if (b.max.z < behind || b.min.z > ahead || items_.size() == items_.capacity()) continue;
        PlanItem item;
        item.kind = PlanItem::Kind::Gate;
        item.z = 0.5f * (b.min.z + b.max.z);
        item.x = 0.5f * (b.min.x + b.max.x);
        item.halfWidth = 0.5f * (b.max.x - b.min.x);
        item.type = static_cast<int32_t>(gate->upgradeType);
        item.worth = gate->upgradeWorth;
        // The partner, when it is in sight too: found below by its place in gates_.
        item.partner = -1;
        item.bar = static_cast<int>(&ref - gates_.data());  // scratch: the gate's place
        items_.push_back(item);
    }
    for (size_t i = firstGate; i < items_.size(); ++i) {
        const Upgrade* gate = gates_[static_cast<size_t>(items_[i].bar)].get();
        const Upgrade* partner = gate ? gate->referencedGate.get() : nullptr;
        for (size_t j = firstGate; partner && j < items_.size(); ++j)
            if (j != i && gates_[static_cast<size_t>(items_[j].bar)].get() == partner)
                items_[i].partner = static_cast<int>(j);
    }
    for (size_t i = firstGate; i < items_.size(); ++i) items_[i].bar = -1;
    for (const ec::Ref<Obstacle>& ref : obstacles_) {
        const Obstacle* obstacle = ref.get();
        if (!obstacle || !obstacle->gameObject().activeInHierarchy()) continue;
        const ec::Collider* collider = obstacle->GetComponent<ec::Collider>();
        if (!collider || !collider->registered()) continue;
        const ec::Bounds b = collider->bounds();
        // What a player learns by watching: how a bar moves, from the start screen on.
        const int32_t id = obstacle->gameObject().GetInstanceID();
        WatchObstacle(id, 0.5f * (b.min.x + b.max.x), now);
        if (b.max.z < behind || b.min.z > ahead || items_.size() == items_.capacity()) continue;
        PlanItem item;
        item.kind = PlanItem::Kind::Obstacle;
        item.z = 0.5f * (b.min.z + b.max.z);
        item.halfDepth = 0.5f * (b.max.z - b.min.z);
        item.x = 0.5f * (b.min.x + b.max.x);
        item.halfWidth = 0.5f * (b.max.x - b.min.x);
        for (size_t k = 0; k < bars_.size(); ++k)
            if (bars_[k].id == id && bars_[k].hi - bars_[k].lo > 1e-3f)
                item.bar = static_cast<int>(k);
        items_.push_back(item);
    }
}

void AutoplayBot::WatchObstacle(int32_t id, float x, float now) {
    auto bar =
        std::find_if(bars_.begin(), bars_.end(), [id](const BarWatch& b) { return b.id == id; });
    if (bar == bars_.end()) {
        if (bars_.size() == bars_.capacity()) return;
        BarWatch b;
        b.id = id;
        b.lastX = b.lo = b.hi = x;
        b.lastTime = now;
        bars_.push_back(b);
        return;
    }
    if (now <= bar->lastTime) return;
    const float dx = x - bar->lastX;
    if (std::fabs(dx) > 1e-5f) {
        const int direction = dx > 0.f ? 1 : -1;
        if (bar->direction != 0 && direction != bar->direction) {
            // It turned at its last place: a sweep from one end to the other lasts from turn to
            // turn.
            if (bar->turns > 0) {
                const float sweep = bar->lastTime - bar->turnTime;
                bar->halfPeriod = bar->turns == 1 ? sweep : 0.5f * (bar->halfPeriod + sweep);
            }
            bar->turnTime = bar->lastTime;
            bar->turnX = bar->lastX;
            ++bar->turns;
        }
        bar->direction = direction;
    }
    bar->lo = std::min(bar->lo, x);
    bar->hi = std::max(bar->hi, x);
    bar->lastX = x;
    bar->lastTime = now;
}

float AutoplayBot::PredictBar(const BarWatch& bar, float t, float& halfWidth) const {
    if (bar.turns < 3 || bar.halfPeriod <= 0.05f) {
        // Its beat is not known yet: it may be anywhere it has been.
        halfWidth += 0.5f * (bar.hi - bar.lo);
        return 0.5f * (bar.lo + bar.hi);
    }
    // From the end it last turned at to the other and back, easing in and out of each turn.
    const bool turnedHigh = std::fabs(bar.turnX - bar.hi) < std::fabs(bar.turnX - bar.lo);
    float from = turnedHigh ? bar.hi : bar.lo, to = turnedHigh ? bar.lo : bar.hi;
    const float u = std::max(0.f, t - bar.turnTime) / bar.halfPeriod;
    const float sweeps = std::floor(u);
    if (static_cast<int64_t>(sweeps) % 2 != 0) std::swap(from, to);
    const float f = u - sweeps;
    return from + (to - from) * 0.5f * (1.f - std::cos(std::numbers::pi_v<float> * f));
}

void AutoplayBot::RefreshLevelCache() {
    // A player learns a level's gates and obstacles once, when it stands.
    const GMgr* gm = GMgr::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (level == cachedLevel_.get() && (level || gates_.empty())) return;
    cachedLevel_ = const_cast<Level*>(level);
    gates_.clear();
    obstacles_.clear();
    bars_.clear();  // a new level: its obstacles' beat is learnt afresh
    if (!level) return;
    for (Upgrade* gate : level->GetComponentsInChildren<Upgrade>(true)) gates_.push_back(gate);
    for (Obstacle* o : level->GetComponentsInChildren<Obstacle>(true)) obstacles_.push_back(o);
}

bool AutoplayBot::PlanLine(const Runner& runner, float now) {
    static_assert(std::size(kSegmentEnds) == kSegments);
    if (items_.empty()) return false;
    const float width = runner.clampingWidth;
    // Start from the line followed so far (or from standing still), try a few lanes held
    // throughout and crossings from there to another lane, early or late, then better the best
    // line one segment at a time, a lane or two to either side.
    float best[kSegments], trial[kSegments];
    if (!planned_) std::fill(std::begin(plan_), std::end(plan_), commandedX_);
    std::copy(std::begin(plan_), std::end(plan_), best);
    float bestScore = PlayForward(best, width, now);
    const auto consider = [&] {
        const float score = PlayForward(trial, width, now);
        if (score <= bestScore) return false;
        bestScore = score;
        std::copy(std::begin(trial), std::end(trial), best);
        return true;
    };
    for (int k = 0; k < kLanes; k += 2) {
        std::fill(std::begin(trial), std::end(trial), LaneX(k, width));
        consider();
    }
    const float from[] = {plan_[0], best[0]};
    for (const float& a : from) {
        if (&a != from && a == from[0]) break;  // the same start twice
        for (int b = 0; b < kLanes; b += 2) {
            // Starting on lane b itself is lane b held throughout, already played above.
            if (ec::BitCast<uint32_t>(a) == ec::BitCast<uint32_t>(LaneX(b, width))) continue;
            for (const int at : {1, 2, 3, 5, 7}) {
                for (int seg = 0; seg < kSegments; ++seg)
                    trial[seg] = seg < at ? a : LaneX(b, width);
                consider();
            }
        }
    }
    const float laneStep = 2.f * width / static_cast<float>(kLanes - 1);
    for (int seg = 0; seg < kSegments; ++seg)
        for (const float shift : {-2.f, -1.f, 1.f, 2.f}) {
            std::copy(std::begin(best), std::end(best), trial);
            trial[seg] = std::clamp(best[seg] + shift * laneStep, -width, width);
            if (trial[seg] != best[seg]) consider();
        }
    std::copy(std::begin(best), std::end(best), plan_);
    return true;
}

template <int Frames>
void AutoplayBot::FollowWaves(const float* leaderAtStart, size_t count) {
    // The frames' leaders stay in registers: every loop below has a fixed length but the middle.
    float l[Frames];
    for (int f = 0; f < Frames; ++f) l[f] = leaderAtStart[f];
    const auto follow = [&](int f, size_t i) {
        float& x = simEggs_[i].x;
        x += (l[f] - x) * follow_[i];
        l[f] = x;
    };
    // The first waves: frame f sets off at wave f.
#pragma GCC unroll 16
    for (int w = 0; w < Frames - 1; ++w)
#pragma GCC unroll 16
        for (int f = 0; f <= w; ++f) follow(f, static_cast<size_t>(w - f));
    for (size_t w = Frames - 1; w < count; ++w)
#pragma GCC unroll 16
        for (int f = 0; f < Frames; ++f) follow(f, w - static_cast<size_t>(f));
            // The last waves: frame f is done once it has passed the last place.
#pragma GCC unroll 16
    for (int d = 1; d < Frames; ++d)
#pragma GCC unroll 16
        for (int f = d; f < Frames; ++f) follow(f, count - 1 + static_cast<size_t>(d - f));
}

void AutoplayBot::FollowFrames(float from, float to, int frames, size_t count) {
    // Frame f of egg i needs frame f of the egg in front and frame f - 1 of egg i only, so the
    // frames go down the file together, each one place behind the frame before it: the very sums
    // of a frame-by-frame walk, with several in flight at once instead of one long chain.
    constexpr int kMostFrames = 16;
    const auto leaderAt = [&](int f) {
        return from + (to - from) * static_cast<float>(f) / static_cast<float>(frames);
    };
    if (frames > kMostFrames) {
        for (int f = 1; f <= frames; ++f) {
            float leader = leaderAt(f);
            for (size_t i = 0; i < count; ++i) {
                simEggs_[i].x += (leader - simEggs_[i].x) * follow_[i];
                leader = simEggs_[i].x;
            }
        }
        return;
    }
    if (count == 0 || frames < 1) return;
    float leader[kMostFrames];
    for (int f = 0; f < frames; ++f) leader[f] = leaderAt(f + 1);
    // At sixty frames a second a step is six frames.
    if (frames == 6 && count >= 5) return FollowWaves<6>(leader, count);
    const size_t last = static_cast<size_t>(frames - 1);
    for (size_t w = 0; w < count + last; ++w) {
        // Frame f stands at place w - f.
        const size_t first = w >= count ? w - count + 1 : 0;
        const size_t end = std::min(last, w);
        for (size_t f = first; f <= end; ++f) {
            const size_t i = w - f;
            float& x = simEggs_[i].x;
            x += (leader[f] - x) * follow_[i];
            leader[f] = x;
        }
    }
}

float AutoplayBot::PlayForward(const float* lanes, float width, float now) {
    simEggs_.assign(planEggs_.begin(), planEggs_.end());
    itemDone_.assign(items_.size(), 0);
    size_t itemsLeft = items_.size();
    const float zo = zOffset_;
    const float speed = runnerSpeed_;
    float rx = commandedX_, rv = commandedV_, rz = lastRunnerZ_;
    float score = 0.f;
    float previous = commandedX_;
    for (int s = 0; s < kSegments; ++s) {
        score -= kLaneChangeCost * std::fabs(lanes[s] - previous);
        previous = lanes[s];
    }
    const auto valueOf = [&](const PlanEgg& e) {
        return e.amber ? tuning_.amberEggValue : tuning_.eggValue;
    };
    const int steps = static_cast<int>(std::lround(kSegmentEnds[kSegments - 1] / kPlanStep));
    const int framesPerStep = std::max(1, static_cast<int>(std::lround(kPlanStep / frameTime_)));
    int seg = 0;
    for (int step = 0; step < steps; ++step) {
        const float tau = static_cast<float>(step + 1) * kPlanStep;
        while (seg < kSegments - 1 && tau > kSegmentEnds[seg] + 1e-4f) ++seg;
        const float rxBefore = rx;
        SteerStep(rx, rv, std::clamp(lanes[seg], -width, width), kPlanStep, tuning_.steerSpeed,
                  tuning_.steerAccel);
        const float rzBefore = rz;
        rz += speed * kPlanStep;
        // The file follows frame by frame, each egg after the one in front of it as that one
        // stands in the same frame: a coarser step would let the back of a long file close up
        // far too fast. The runner moves in even steps across the frames.
        const size_t fast = std::min(simEggs_.size(), slowFrom_);
        FollowFrames(rxBefore, rx, framesPerStep, fast);
        // The rest of the file in one go each step; the leader is carried in a register.
        float leader = fast > 0 ? simEggs_[fast - 1].x : rx;
        for (size_t i = fast; i < simEggs_.size(); ++i) {
            const float k = i < followStep_.size() ? followStep_[i] : 0.f;
            float& x = simEggs_[i].x;
            x += (leader - x) * k;
            leader = x;
        }
        // What is met later is less sure to come as planned.
        const float sure = 1.f / (1.f + 0.15f * tau);
        for (size_t k = 0; k < items_.size(); ++k) {
            if (itemDone_[k]) continue;
            const PlanItem& item = items_[k];
            const int count = static_cast<int>(simEggs_.size());
            // The places in the file that cross the item's z in this step.
            // An obstacle touches an egg for as long as their boxes overlap in depth, not only as
            // the egg crosses its middle: every place in the file inside that reach counts.
            const float reach =
                item.kind == PlanItem::Kind::Obstacle ? item.halfDepth + kEggHalf : 0.f;
            int first = 0, last = -1;
            if (std::fabs(zo) > 1e-3f) {
                const float a = (item.z - reach - rz) / zo, b = (item.z + reach - rzBefore) / zo;
                first = std::max(0, static_cast<int>(std::ceil(std::min(a, b))));
                last = std::min(count - 1, static_cast<int>(std::ceil(std::max(a, b))) - 1);
            } else if (rzBefore < item.z + reach && item.z - reach <= rz) {
                last = count - 1;
            }
            if (item.kind == PlanItem::Kind::FreeEgg) {
                bool picked =
                    rzBefore < item.z && item.z <= rz && std::fabs(rx - item.x) < kPickReach;
                for (int j = first; j <= last && !picked; ++j)
                    picked = std::fabs(simEggs_[static_cast<size_t>(j)].x - item.x) < kPickReach;
                if (!picked) {
                    if (rz > item.z + 1.f && zo >= 0.f) {  // the whole train went by it
                        itemDone_[k] = 1;
                        --itemsLeft;
                    }
                    continue;
                }
                itemDone_[k] = 1;
                --itemsLeft;
                if (simEggs_.size() == simEggs_.capacity()) continue;
                PlanEgg e;
                e.x = item.x;
                e.money = eggWorth_;
                e.amber = item.amber;
                score += sure * (valueOf(e) + static_cast<float>(eggWorth_));
                simEggs_.push_back(e);
                continue;
            }
            for (int j = last; j >= first && j < static_cast<int>(simEggs_.size()); --j) {
                PlanEgg& e = simEggs_[static_cast<size_t>(j)];
                if (item.kind == PlanItem::Kind::Obstacle) {
                    float half = item.halfWidth;
                    float x = item.x;
                    if (item.bar >= 0) {
                        x = PredictBar(bars_[static_cast<size_t>(item.bar)], now + tau, half);
                        half += kBarMargin - kObstacleMargin;
                    }
                    if (simEggs_.size() < 2 ||
                        std::fabs(e.x - x) >= half + kEggHalf + kObstacleMargin)
                        continue;
                    // The egg and every egg ahead of it in the file are knocked off (the main egg
                    // stays, the one behind it goes in its place).
                    const size_t hit = std::max<size_t>(static_cast<size_t>(j), 1);
                    for (size_t i = hit; i < simEggs_.size(); ++i)
                        score -= kLossWeight *
                                 (valueOf(simEggs_[i]) + static_cast<float>(simEggs_[i].money));
                    simEggs_.resize(hit);
                    break;
                }
                // A gate: one that pays counts only an egg well inside it, one that may take the
                // egg counts any egg that might touch it; of a pair only the nearer one takes it.
                const float off = std::fabs(e.x - item.x);
                const UpgradeType type = static_cast<UpgradeType>(item.type);
                const bool takes = type == UpgradeType::Sell || type == UpgradeType::Healthy;
                if (off >= item.halfWidth + kEggHalf + (takes ? kObstacleMargin : -kGateInset))
                    continue;
                if (item.partner >= 0) {
                    const PlanItem& other = items_[static_cast<size_t>(item.partner)];
                    const float otherOff = std::fabs(e.x - other.x);
                    if (otherOff < other.halfWidth + kEggHalf &&
                        (otherOff < off || (otherOff == off && item.partner < static_cast<int>(k))))
                        continue;
                }
                const float worth = static_cast<float>(item.worth);
                const int trainCount = static_cast<int>(simEggs_.size());
                bool applies = !e.amber;
                switch (type) {
                    case UpgradeType::Amber:
                        applies = e.amber;
                        if (applies)
                            score += sure * (worth + tuning_.eggValue - tuning_.amberEggValue);
                        e.amber = false;
                        break;
                    case UpgradeType::Sell: {
                        // The egg's money stays in the tally and the gate adds to it, but the
                        // egg is gone from the train, and the eggs ahead of it in the file close
                        // up by one place each: the next one steps back into the gate and is sold
                        // too, and so on while they stand inside it. Short of a very long train a
                        // player keeps the eggs (an egg in amber too: it may meet an amber gate
                        // yet), so a sale counts as the egg lost.
                        const bool longTrain = trainCount >= tuning_.longTrain;
                        size_t end = static_cast<size_t>(j);
                        while (end < simEggs_.size() &&
                               std::fabs(simEggs_[end].x - item.x) <
                                   item.halfWidth + kEggHalf + kObstacleMargin)
                            ++end;
                        end = std::min(end, simEggs_.size() - 1);
                        for (size_t i = static_cast<size_t>(j); i < end; ++i)
                            score += longTrain
                                         ? sure * 0.5f * worth
                                         : -kLossWeight *
                                               (valueOf(simEggs_[i]) +
                                                static_cast<float>(simEggs_[i].money) - worth);
                        if (end > static_cast<size_t>(j))
                            simEggs_.erase(simEggs_.begin() + j,
                                           simEggs_.begin() + static_cast<std::ptrdiff_t>(end));
                        continue;
                    }
                    case UpgradeType::Healthy: {
                        const float p = BreakChance(trainCount);
                        applies = applies && !e.healthy;
                        // A broken egg leaves the file, and the egg ahead of it steps back
                        // into the gate for another draw: a break costs about twice over.
                        score +=
                            sure *
                            ((1.f - p) * (applies ? worth : 0.f) -
                             2.f * p * (valueOf(e) + static_cast<float>(e.money) + worth / 4.f));
                        if (applies) e.healthy = true;
                        continue;
                    }
                    case UpgradeType::Nest:
                        applies = applies && !e.nest;
                        e.nest = e.nest || applies;
                        break;
                    case UpgradeType::Stand:
                        applies = applies && !e.stand;
                        e.stand = e.stand || applies;
                        break;
                    case UpgradeType::Pool:
                        applies = applies && !e.pool;
                        e.pool = e.pool || applies;
                        break;
                    default:
                        break;
                }
                if (!applies) continue;
                e.money += item.worth;
                if (type != UpgradeType::Amber) score += sure * worth;
            }
            // Every place of the file that still crosses it later is handled then; an item the
            // whole train is past is done.
            if (rz > item.z + reach + 1.f && (std::fabs(zo) < 1e-3f || zo > 0.f)) {
                itemDone_[k] = 1;
                --itemsLeft;
            }
        }
        if (haveTrackEnd_ &&
            rz + std::max(0.f, zo) * static_cast<float>(simEggs_.size()) >= trackEndZ_)
            break;                  // the front of the train ends the runner stretch
        if (itemsLeft == 0) break;  // the whole train is past everything in sight
    }
    return score;
}

void AutoplayBot::CountMoney(int64_t& tally, int64_t& trainMoney) const {
    tally = 0;
    trainMoney = 0;
    if (const GMgr* gm = GMgr::Instance()) tally = gm->CollectedCurrencyDuringRun();
    if (const EggController* eggs = EggController::Instance())
        for (const ec::Ref<Egg>& ref : eggs->eggs)
            if (const Egg* egg = ref.get()) trainMoney += egg->moneyEarnedForEgg;
}

void AutoplayBot::TraceTrackEnd() const {
    if (!ec::Trace::IsOpen()) return;
    ec::Trace::Record("autoplay", {{"action", "trackEnd"},
                                   {"runnerZ", Rounded(report_.runnerZ)},
                                   {"eggsPickedUp", report_.eggsPickedUp},
                                   {"eggsLost", report_.eggsLost},
                                   {"eggsCarried", report_.eggsCarriedToEnd},
                                   {"tally", report_.tallyAtEnd},
                                   {"trainMoney", report_.trainMoneyAtEnd}});
}

std::string AutoplayBot::Summary() const {
    char line[256];
    const double t = ec::Time::time();
    if (!report_.startPressedAt) {
        std::snprintf(line, sizeof line,
                      "Autoplay: the start button never became pressable in %.2f s", t);
        return line;
    }
    std::snprintf(line, sizeof line,
                  "Autoplay: pressed start at %.2f s, touched down %d time%s; runner at z = %.1f, "
                  "x = %.2f after "
                  "%.2f s (steered within x = %.2f .. %.2f of +-%.2f)",
                  static_cast<double>(*report_.startPressedAt), report_.touchDowns,
                  report_.touchDowns == 1 ? "" : "s", static_cast<double>(report_.runnerZ),
                  static_cast<double>(report_.runnerX), t, static_cast<double>(report_.minX),
                  static_cast<double>(report_.maxX), static_cast<double>(report_.clampingWidth));
    std::string out = line;
    if (report_.reachedTrackEnd)
        std::snprintf(line, sizeof line,
                      "; eggs: picked up %d, lost %d, carried %d to the end of the track (tally "
                      "%lld, train's money %lld)",
                      report_.eggsPickedUp, report_.eggsLost, report_.eggsCarriedToEnd,
                      static_cast<long long>(report_.tallyAtEnd),
                      static_cast<long long>(report_.trainMoneyAtEnd));
    else
        std::snprintf(line, sizeof line,
                      "; eggs: picked up %d, lost %d, %d carried, the end of the track not reached",
                      report_.eggsPickedUp, report_.eggsLost, report_.trainLength);
    out += line;
    if (report_.launches > 0) {
        std::snprintf(line, sizeof line,
                      "; launched %d dragon%s (the last with the arrow %.0f from the centre), "
                      "claimed %d reward%s",
                      report_.launches, report_.launches == 1 ? "" : "s",
                      static_cast<double>(std::fabs(report_.lastLaunchArrowX)),
                      report_.levelsClaimed, report_.levelsClaimed == 1 ? "" : "s");
        out += line;
    }
    if (report_.upgradesBought > 0) {
        std::snprintf(line, sizeof line, "; bought %d upgrade%s", report_.upgradesBought,
                      report_.upgradesBought == 1 ? "" : "s");
        out += line;
    }
    if (report_.skinRolls > 0) {
        std::snprintf(line, sizeof line, "; rolled %d skin%s in the shop, chose %d",
                      report_.skinRolls, report_.skinRolls == 1 ? "" : "s", report_.skinsChosen);
        out += line;
    }
    if (report_.soundToggles > 0) {
        std::snprintf(line, sizeof line, "; switched the sound %d time%s in the settings",
                      report_.soundToggles, report_.soundToggles == 1 ? "" : "s");
        out += line;
    }
    return out;
}

void AutoplayBot::TraceSummary() const {
    if (!ec::Trace::IsOpen()) return;
    nlohmann::json fields = {{"action", "summary"},
                             {"state", StateName(state_)},
                             {"touchDowns", report_.touchDowns},
                             {"runnerX", Rounded(report_.runnerX)},
                             {"runnerZ", Rounded(report_.runnerZ)},
                             {"minX", Rounded(report_.minX)},
                             {"maxX", Rounded(report_.maxX)},
                             {"clampingWidth", Rounded(report_.clampingWidth)},
                             {"maxSteerError", report_.maxSteerError},
                             {"eggsPickedUp", report_.eggsPickedUp},
                             {"eggsLost", report_.eggsLost},
                             {"trainLength", report_.trainLength},
                             {"reachedTrackEnd", report_.reachedTrackEnd},
                             {"launches", report_.launches},
                             {"lastLaunchArrowX", Rounded(report_.lastLaunchArrowX)},
                             {"levelsClaimed", report_.levelsClaimed},
                             {"upgradesBought", report_.upgradesBought},
                             {"skinRolls", report_.skinRolls},
                             {"skinsChosen", report_.skinsChosen},
                             {"soundToggles", report_.soundToggles}};
    int64_t tally = 0, trainMoney = 0;
    CountMoney(tally, trainMoney);
    fields["tally"] = tally;
    fields["trainMoney"] = trainMoney;
    if (report_.reachedTrackEnd) {
        fields["eggsCarried"] = report_.eggsCarriedToEnd;
        fields["tallyAtEnd"] = report_.tallyAtEnd;
        fields["trainMoneyAtEnd"] = report_.trainMoneyAtEnd;
    }
    fields["startPressedAt"] = report_.startPressedAt
                                   ? nlohmann::json(Rounded(*report_.startPressedAt))
                                   : nlohmann::json();
    ec::Trace::Record("autoplay", std::move(fields));
}
