/*
 * Poses a transform hierarchy from wave-driven states. Each Step advances the normalised times of
 * the current and outgoing states, sums their channels into shared bindings as changes from a
 * captured rest value, then writes rest plus the blended change to the transforms. Channels find
 * their binding through a slot cache that PrepareCache lays out per controller and BindChannel
 * fills on first use. The playing states are raw pointers into the controller's `states`, so that
 * vector must not be resized while one plays.
 */
#include "engine/render/Animator.h"

#include <cmath>
#include <cstdint>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

EC_ENUM(ec::AnimatorChannel::Property, {"Position", ec::AnimatorChannel::Property::Position},
        {"Rotation", ec::AnimatorChannel::Property::Rotation},
        {"Scale", ec::AnimatorChannel::Property::Scale});
EC_ENUM(ec::AnimatorChannel::Wave, {"Sine", ec::AnimatorChannel::Wave::Sine},
        {"Bounce", ec::AnimatorChannel::Wave::Bounce},
        {"Constant", ec::AnimatorChannel::Wave::Constant});

namespace ec {

EC_RECORD(AnimatorChannel, "AnimatorChannel") {
    type.Field("path", &AnimatorChannel::path);
    type.Field("property", &AnimatorChannel::property);
    type.Field("offset", &AnimatorChannel::offset);
    type.Field("amplitude", &AnimatorChannel::amplitude);
    type.Field("cycles", &AnimatorChannel::cycles);
    type.Field("phase", &AnimatorChannel::phase);
    type.Field("wave", &AnimatorChannel::wave);
}

EC_RECORD(AnimatorState, "AnimatorState") {
    type.Field("name", &AnimatorState::name);
    type.Field("length", &AnimatorState::length);
    type.Field("loop", &AnimatorState::loop);
    type.Field("speed", &AnimatorState::speed);
    type.Field("channels", &AnimatorState::channels);
}

EC_ASSET(AnimatorController, "AnimatorController") {
    type.Field("defaultState", &AnimatorController::defaultState);
    type.Field("states", &AnimatorController::states);
}

EC_COMPONENT(Animator, "Animator") {
    type.Field("controller", &Animator::controller);
    type.Field("speed", &Animator::speed);
}

// With cycles 1 and phase 0, t = 0.25 gives a quarter turn: Sine yields 1 and Bounce about 0.71.
// Bounce halves the angle because |sin| repeats every half turn, so one cycle is one hop.
glm::vec3 AnimatorChannel::Evaluate(float t) const {
    const float a = glm::two_pi<float>() * (t * cycles + phase);
    float w = 0.f;
    switch (wave) {
        case Wave::Sine:
            w = std::sin(a);
            break;
        case Wave::Bounce:
            w = std::abs(std::sin(a * 0.5f));
            break;
        case Wave::Constant:
            w = 1.f;
            break;
    }
    return offset + amplitude * w;
}

const AnimatorState* AnimatorController::Find(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Fills `out` only on success, so a caller that returns on false keeps whatever was playing.
bool Animator::Begin(std::string_view state, Playing& out) {
    const AnimatorState* s = controller ? controller->Find(state) : nullptr;
    if (!s) {
        Log::Write("Animator: no state '" + std::string(state) + "' on " + name());
        return false;
    }
    out = {s->name, s, 0.f};
    return true;
}

void Animator::Play(std::string_view state) {
    Playing next;
    if (!Begin(state, next)) return;
    current_ = next;
    // Dropping the outgoing state and zeroing the fade ends any blend in progress; the transforms
    // change at the next Step.
    previous_ = {};
    fade_ = fadeDuration_ = 0.f;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration) {
    // Lets callers ask for the same state every frame without restarting its time.
    if (current_.state && current_.name == state) return;  // already there
    Playing next;
    if (!Begin(state, next)) return;
    previous_ = current_;
    current_ = next;
    fade_ = 0.f;
    // Turns a share of the new state's length into seconds: 0.25 of a 2-second state fades over
    // 0.5 s.
    fadeDuration_ = std::max(normalizedDuration, 0.f) * std::max(next.state->length, 1e-3f);
    if (fadeDuration_ <= 0.f) previous_ = {};
}

void Animator::OnCopied() {
    // A copy made inactive (a person in a flight-zone segment that is shown later) would
    // otherwise make its cache when it first wakes, in the middle of a flight.
    PrepareCache();
}

void Animator::Awake() {
    // Made here only for an animator not copied from content, or whose controller changed since.
    if (cachedFor_ != controller ||
        (controller && stateOffset_.size() != controller->states.size()))
        PrepareCache();
}

void Animator::Start() {
    // A state begun by Play before Start is kept rather than replaced by the default.
    if (!current_.state && controller && !controller->defaultState.empty())
        Play(controller->defaultState);
}

// Resolves a path to a target and returns the one binding for that target and property, creating
// it if needed. Channels that share a binding add up. The rest value is whatever the transform
// holds at the first bind, so it must not be posed by something else beforehand. The pointer is
// into `bindings_` and may dangle once another binding is appended.
Animator::Binding* Animator::Bind(const std::string& path, AnimatorChannel::Property property) {
    Transform* target = &transform();
    if (!path.empty()) {
        // Walk "Body/WingL" from this object down.
        size_t start = 0;
        // "Body/WingL" takes "Body", moves start to 5, then takes "WingL" and stops as no slash
        // follows. A missing child leaves target null, which ends the walk.
        while (target && start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string_view part = std::string_view(path).substr(
                start, slash == std::string::npos ? std::string::npos : slash - start);
            Transform* found = nullptr;
            for (Transform* c : target->children())
                if (c->gameObject().name() == part) {
                    found = c;
                    break;
                }
            target = found;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    if (!target) return nullptr;
    for (auto& b : bindings_)
        if (b.target.get() == target && b.property == property) return &b;
    glm::vec3 rest;
    switch (property) {
        case AnimatorChannel::Property::Position:
            rest = target->localPosition();
            break;
        case AnimatorChannel::Property::Rotation:
            rest = target->localEulerAngles();
            break;
        case AnimatorChannel::Property::Scale:
            rest = target->localScale();
            break;
    }
    bindings_.push_back({target, property, rest});
    // Converted once here so that Step need not rebuild the rest quaternion each frame.
    bindings_.back().restRotation = math::Euler(rest);
    return &bindings_.back();
}

// Gives every channel of every state a slot: states with 3, 2 and 4 channels get offsets 0, 3 and
// 5, and 9 slots in all. Existing bindings stay, which preserves their captured rest values.
void Animator::PrepareCache() {
    cachedFor_ = controller;
    stateOffset_.clear();
    channelBinding_.clear();
    if (!controller) return;
    size_t slots = 0;
    for (const AnimatorState& s : controller->states) {
        stateOffset_.push_back(slots);
        slots += s.channels.size();
    }
    channelBinding_.assign(slots, -1);
    bindings_.reserve(slots);
}

Animator::Binding* Animator::BindChannel(const AnimatorState& state, size_t index) {
    const AnimatorChannel& ch = state.channels[index];
    if (!controller) return Bind(ch.path, ch.property);
    const std::vector<AnimatorState>& states = controller->states;
    // Made again for another controller (content does not change while the game runs).
    if (cachedFor_ != controller || stateOffset_.size() != states.size()) PrepareCache();
    // Compared as integers because ordering or subtracting pointers into different arrays is
    // undefined in C++.
    const auto at = reinterpret_cast<std::uintptr_t>(&state);
    const auto first = reinterpret_cast<std::uintptr_t>(states.data());
    if (states.empty() || at < first || at >= first + states.size() * sizeof(AnimatorState))
        return Bind(ch.path, ch.property);  // a state of another controller
    const size_t slotIndex = stateOffset_[(at - first) / sizeof(AnimatorState)] + index;
    if (slotIndex >= channelBinding_.size()) return Bind(ch.path, ch.property);
    int& slot = channelBinding_[slotIndex];
    // A destroyed target fails this test, so the path is looked up again below.
    if (slot >= 0 && bindings_[static_cast<size_t>(slot)].target)
        return &bindings_[static_cast<size_t>(slot)];
    Binding* b = Bind(ch.path, ch.property);
    // Stores an index, not a pointer, so it survives growth of `bindings_`, whose entries are
    // never removed. A failed lookup leaves -1 and is retried next time.
    slot = b ? static_cast<int>(b - bindings_.data()) : -1;
    return b;
}

void Animator::Accumulate(const Playing& p, bool outgoing) {
    if (!p.state) return;
    const AnimatorState& state = *p.state;
    // A looping time of 2.25 becomes 0.25; a state that doesn't loop holds its end pose at 1.
    const float t = state.loop ? p.time - std::floor(p.time) : std::min(p.time, 1.f);
    // The state's first slot in the channel cache, when the cache is for this controller and the
    // state is one of its own; a channel bound before is then taken straight from its slot.
    const int* slots = nullptr;
    if (controller && cachedFor_ == controller &&
        stateOffset_.size() == controller->states.size()) {
        const auto at = reinterpret_cast<std::uintptr_t>(&state);
        const auto first = reinterpret_cast<std::uintptr_t>(controller->states.data());
        if (at >= first && at < first + controller->states.size() * sizeof(AnimatorState)) {
            const size_t base = stateOffset_[(at - first) / sizeof(AnimatorState)];
            if (base + state.channels.size() <= channelBinding_.size())
                slots = channelBinding_.data() + base;
        }
    }
    // BindChannel rebuilds the cache only when it is stale, and `slots` is set only when it isn't,
    // so the pointer stays valid throughout this loop.
    for (size_t i = 0; i < state.channels.size(); ++i) {
        Binding* b = nullptr;
        if (const int slot = slots ? slots[i] : -1;
            slot >= 0 && bindings_[static_cast<size_t>(slot)].target)
            b = &bindings_[static_cast<size_t>(slot)];
        else
            b = BindChannel(state, i);
        if (!b) continue;
        (outgoing ? b->from : b->to) += state.channels[i].Evaluate(t);
    }
}

void Animator::Advance(Playing& p, float dt) {
    // Half a second of a 2-second state at speed 1 adds 0.25; the floor on length prevents
    // division by zero.
    if (p.state) p.time += dt * p.state->speed / std::max(p.state->length, 1e-3f);
}

void Animator::Update() {
    Step(Time::deltaTime());
}

void Animator::Step(float dt) {
    if (!current_.state) return;
    // Scales the fade too, so a speed of 0 freezes both motion and blend.
    dt *= speed;
    Advance(current_, dt);
    Advance(previous_, dt);
    float w = 1.f;
    if (previous_.state) {
        fade_ += dt;
        w = fadeDuration_ > 0.f ? std::min(fade_ / fadeDuration_, 1.f) : 1.f;
        // Cleared before accumulating, so a finished fade shows the current state alone this very
        // frame.
        if (w >= 1.f) previous_ = {};
    }
    // Bindings that neither state drives keep a zero change and so return to rest.
    for (auto& b : bindings_) b.from = b.to = glm::vec3(0.f);
    Accumulate(previous_, true);
    Accumulate(current_, false);
    for (auto& b : bindings_) {
        Transform* t = b.target.get();
        if (!t) continue;
        const glm::vec3 delta = previous_.state ? b.from + (b.to - b.from) * w : b.to;
        switch (b.property) {
            case AnimatorChannel::Property::Position:
                t->SetLocalPosition(b.rest + delta);
                break;
            case AnimatorChannel::Property::Rotation:
                // The change is multiplied on the right, so it turns about the target's axes as
                // they lie at rest.
                t->SetLocalRotation(b.restRotation * math::Euler(delta));
                break;
            case AnimatorChannel::Property::Scale:
                t->SetLocalScale(b.rest + delta);
                break;
        }
    }
}

}  // namespace ec
