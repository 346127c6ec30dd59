#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIMgr.h"

namespace {

// Where the finger lands again after a lift, as fractions of the screen: off the centre, so that
// the runner takes a new offset each time.
constexpr glm::vec2 kRetouchSpots[] = {{0.35f, 0.3f}, {0.65f, 0.3f}};
// A finger that moved less than this (pixels) did not move.
constexpr float kStill = 1e-3f;

// Trace values to a thousandth: enough to follow the runner, short enough to read.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

float ScreenWidth() { return static_cast<float>(ec::Screen::width()); }

// The screen x whose mapping onto the track is `worldX`, kept on the screen: the inverse of the
// runner's finger-to-world mapping (the screen width spans -8 .. +8 units).
float ScreenXFor(float worldX) {
    const float half = PlayerController::kHalfRange;
    const float n = (worldX * 0.5f + half * 0.5f) / half;
    return std::clamp(n, 0.f, 1.f) * ScreenWidth();
}

float WorldXOf(float screenX) { return PlayerController::MapToWorld(screenX, ScreenWidth()); }

ec::InputEvent Pointer(ec::InputEvent::Type type, glm::vec2 at) {
    ec::InputEvent e;
    e.type = type;
    e.source = ec::InputEvent::Source::Mouse;
    e.id = 0;
    e.position = at;
    return e;
}

bool IsUnder(const ec::GameObject& gob, const ec::GameObject& ancestor) {
    return &gob == &ancestor || gob.transform().IsChildOf(ancestor.transform());
}

}  // namespace

const char* AutoplayBot::StateName(State state) {
    switch (state) {
        case State::WaitForStart: return "WaitForStart";
        case State::Steer: return "Steer";
        case State::Lifted: return "Lifted";
        case State::RunnerEnded: return "RunnerEnded";
    }
    return "?";
}

AutoplayBot::~AutoplayBot() { Detach(); }

void AutoplayBot::Attach(ec::InputSystem& input) {
    Detach();
    input_ = &input;
    input.SetExtraSource(this);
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
    r.steerable = gm && gm->GameRunning() && !gm->endOfRunner && !pc->MovementLocked && !pc->InputLocked;
    return r;
}

AutoplayBot::StartButton AutoplayBot::LookAtStartButton() {
    StartButton b;
    const UIMgr* ui = UIMgr::Instance();
    const ec::GameObject* button = ui ? ui->dragToMoveButton.get() : nullptr;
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

void AutoplayBot::Poll(std::vector<ec::InputEvent>& out) {
    const float now = ec::Time::time();
    const std::optional<Runner> runner = LookAtRunner();
    if (runner) Observe(*runner);

    switch (state_) {
        case State::WaitForStart: {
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
            Down(out, button.centre, *runner, "start");
            if (!report_.startPressedAt) report_.startPressedAt = now;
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
                // A press that did not start the run leaves the button up: try again.
                state_ = LookAtStartButton().pressable ? State::WaitForStart : State::RunnerEnded;
                break;
            }
            if (state_ == State::Steer) {
                if (now >= holdUntil_) {
                    Up(out);
                    liftedUntil_ = now + tuning_.liftTime;
                    state_ = State::Lifted;
                } else {
                    Drag(out, *runner, now);
                }
            } else if (now >= liftedUntil_) {
                const glm::vec2 spot = kRetouchSpots[retouches_++ % std::size(kRetouchSpots)];
                Down(out, {spot.x * ScreenWidth(), spot.y * static_cast<float>(ec::Screen::height())}, *runner,
                     "steer");
                holdUntil_ = now + tuning_.holdTime;
                state_ = State::Steer;
            }
            break;
        }
        case State::RunnerEnded:
            // The next level shows its start button again.
            if (LookAtStartButton().pressable) state_ = State::WaitForStart;
            break;
    }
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
    if (expectedX_) report_.maxSteerError = std::max(report_.maxSteerError, std::fabs(runner.x - *expectedX_));
}

void AutoplayBot::Down(std::vector<ec::InputEvent>& out, glm::vec2 at, const Runner& runner, const char* what) {
    out.push_back(Pointer(ec::InputEvent::Type::PointerDown, at));
    held_ = true;
    finger_ = at;
    // The runner takes the same offset when the finger lands, so it does not move now.
    fingerOffset_ = WorldXOf(at.x) - runner.x;
    commandedX_ = runner.x;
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
    ec::Trace::Record("autoplay", {{"action", "up"}, {"x", Rounded(finger_.x)}, {"y", Rounded(finger_.y)}});
}

void AutoplayBot::Drag(std::vector<ec::InputEvent>& out, const Runner& runner, float now) {
    // A slow sine across the middle of the steering range, approached at a finger's pace (after
    // a lift the runner may stand away from it).
    const float phase = 2.f * std::numbers::pi_v<float> * (now - weaveStart_) / tuning_.weavePeriod;
    const float target = tuning_.weaveAmplitude * runner.clampingWidth * std::sin(phase);
    const float step = tuning_.fingerSpeed * ec::Time::deltaTime();
    const float wanted = commandedX_ + std::clamp(target - commandedX_, -step, step);
    const float x = ScreenXFor(wanted + fingerOffset_);
    if (std::fabs(x - finger_.x) < kStill) return;
    finger_.x = x;
    out.push_back(Pointer(ec::InputEvent::Type::PointerMove, finger_));
    // The finger may have met the screen's edge: the runner goes where the finger really is.
    commandedX_ = WorldXOf(x) - fingerOffset_;
    expectedX_ = std::clamp(commandedX_, -runner.clampingWidth, runner.clampingWidth);
}

std::string AutoplayBot::Summary() const {
    char line[256];
    const double t = ec::Time::time();
    if (!report_.startPressedAt) {
        std::snprintf(line, sizeof line, "Autoplay: the start button never became pressable in %.2f s", t);
        return line;
    }
    std::snprintf(line, sizeof line,
                  "Autoplay: pressed start at %.2f s, touched down %d time%s; runner at z = %.1f, x = %.2f after "
                  "%.2f s (steered within x = %.2f .. %.2f of +-%.2f)",
                  static_cast<double>(*report_.startPressedAt), report_.touchDowns, report_.touchDowns == 1 ? "" : "s",
                  static_cast<double>(report_.runnerZ), static_cast<double>(report_.runnerX), t,
                  static_cast<double>(report_.minX), static_cast<double>(report_.maxX),
                  static_cast<double>(report_.clampingWidth));
    return line;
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
                             {"maxSteerError", report_.maxSteerError}};
    fields["startPressedAt"] = report_.startPressedAt ? nlohmann::json(Rounded(*report_.startPressedAt)) : nlohmann::json();
    ec::Trace::Record("autoplay", std::move(fields));
}
