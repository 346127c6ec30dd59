#pragma once

#include "game/core/ComponentSingleton.h"

// Moves the runner: forward along +z at a speed that eases towards the cruising speed, and
// sideways so that it follows the finger with the offset taken when the finger touched down,
// never leaving ±ClampingWidth. Locked until the run starts; at the end of the runner stretch it
// stops steering, glides to the centre line and keeps running.
class PlayerController final : public ComponentSingleton<PlayerController> {
public:
    bool InputLocked = false;    // the finger does not steer; forward motion goes on
    bool MovementLocked = true;  // neither moves nor steers; the speed holds
    bool StepBack = true;        // the finger does not steer (content clears it)
    float ClampingWidth = 2.f;   // half-width of the steering range
    float startingSpeed = 10.f;  // cruising speed, units per second
    float slowDownSpeed = 5.f;   // speed while slowed down
    float forwardSpeed = 0.f;
    float touchCenterDistance = 0.f;

    static constexpr float kSpeedStep = 0.5f;        // per frame, not per second
    static constexpr float kSlowDownDuration = 0.5f;
    static constexpr float kCentreGlideTime = 0.5f;
    static constexpr float kHalfRange = 8.f;         // the screen width spans -8 .. +8 units

    bool isPlayerSlowedDown() const { return slowedDown_; }
    void SetIsPlayerSlowedDown(bool v) { slowedDown_ = v; }
    float slowDownDisableTime() const { return slowDownDisableTime_; }
    void SetSlowDownDisableTime(float t) { slowDownDisableTime_ = t; }

    // A screen x in pixels mapped onto the track: the left edge to -8, the right edge to +8,
    // clamped at both ends.
    static float MapToWorld(float screenX, float screenWidth);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Releases the runner: the eggs' bodies settle to their resting height and it starts moving.
    void StartRunning();
    // Slows the runner down for the next half second.
    void SlowDown();

private:
    void HandleLevelLoaded();
    void HandleRunnerEnd();
    void Steer(float& targetX);

    bool slowedDown_ = false;
    float slowDownDisableTime_ = 0.f;
};
