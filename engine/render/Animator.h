#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace ec {

// One procedural motion of a state: a property of a child transform (or of the animator's own
// object when `path` is empty) swings around its rest value, e.g. a wing flapping, a body bobbing,
// legs running.
struct AnimatorChannel {
    enum class Property { Position, Rotation, Scale };  // local; rotation in Euler degrees
    enum class Wave { Sine, Bounce, Constant };         // Bounce: |sin|, for hops and steps

    std::string path;
    Property property = Property::Rotation;
    glm::vec3 offset{0.f};     // added to the rest value
    glm::vec3 amplitude{0.f};  // of the wave
    float cycles = 1.f;        // waves per state length
    float phase = 0.f;         // 0..1 of a wave
    Wave wave = Wave::Sine;

    // The change from rest at normalised state time `t`.
    glm::vec3 Evaluate(float t) const;
};

struct AnimatorState {
    std::string name;
    float length = 1.f;  // seconds of one pass
    bool loop = true;
    float speed = 1.f;
    std::vector<AnimatorChannel> channels;
};

// The states an animator can be in ("Idle", "Running", "Fly Forward", "Dance1", ...), from content.
class AnimatorController final : public Asset {
public:
    std::string defaultState;
    std::vector<AnimatorState> states;

    const AnimatorState* Find(std::string_view name) const;
};

// Plays a controller's states on its object's hierarchy, with cross-fades between them.
class Animator final : public Component {
public:
    AnimatorController* controller = nullptr;
    float speed = 1.f;

    // Starts a state at once. Unknown names are logged and ignored.
    void Play(std::string_view state);
    // Blends from the current pose into `state` over `normalizedDuration` of the new state's
    // length.
    void CrossFade(std::string_view state, float normalizedDuration);

    const std::string& currentState() const { return current_.name; }
    bool IsInState(std::string_view name) const { return current_.name == name; }
    // Passes through the current state (1.5 = halfway through the second pass).
    float normalizedTime() const { return current_.time; }
    bool isBlending() const { return fadeDuration_ > 0.f && fade_ < fadeDuration_; }

    void OnCopied() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    // Advances by `dt` seconds and poses the hierarchy (what Update does).
    void Step(float dt);

private:
    struct Playing {
        std::string name;
        const AnimatorState* state = nullptr;
        float time = 0.f;  // normalised
    };
    struct Binding {
        Ref<Transform> target;
        AnimatorChannel::Property property;
        glm::vec3 rest;
        glm::vec3 from{0.f}, to{0.f};  // changes from rest of the outgoing and current states
        glm::quat restRotation{1.f, 0.f, 0.f, 0.f};  // of `rest`, for a rotation
    };
    bool Begin(std::string_view state, Playing& out);
    Binding* Bind(const std::string& path, AnimatorChannel::Property property);
    // The binding of the channel at `index` of `state`, resolved by path once and then kept
    // until its target is destroyed (a replaced part is looked up again by name).
    Binding* BindChannel(const AnimatorState& state, size_t index);
    // Sizes the channel cache for `controller` and makes room for every binding it can need.
    void PrepareCache();
    void Accumulate(const Playing& p, bool outgoing);
    static void Advance(Playing& p, float dt);

    Playing current_, previous_;
    float fade_ = 0.f, fadeDuration_ = 0.f;
    std::vector<Binding> bindings_;
    const AnimatorController* cachedFor_ = nullptr;
    std::vector<size_t> stateOffset_;  // first slot of each state's channels
    std::vector<int> channelBinding_;  // binding index per channel slot, -1 while unresolved
};

}  // namespace ec
