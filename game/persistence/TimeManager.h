#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/core/ComponentSingleton.h"
#include "game/persistence/DateTime.h"
#include "game/persistence/SavedTimerProperty.h"

// Owns the game's saved timers and ticks them every frame, and supplies TimeNow, the one clock of
// every saved moment (timers, offline earnings, the shop's free coins).
class TimeManager : public ComponentSingleton<TimeManager> {
public:
    static constexpr const char* FINISHED_TEXT = "Finished";
    static constexpr const char* ZEROES_TEXT = "00:00:00";

    // The device's current date and time, in local time.
    static Corvex::PersistenceStorage::DateTime TimeNow();

    // The clock TimeNow reads, as UTC ticks since 0001-01-01; tests put in their own so that days
    // pass in a second. An empty function goes back to the device clock.
    using Clock = std::function<int64_t()>;
    static void SetClock(Clock clock);
    static int64_t DeviceUtcTicks();

    // Null until a TimeManager has been created.
    static Corvex::PersistenceStorage::SavedTimerProperty* Timed_Prop_Potion() {
        return potion_.get();
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    void InitializeSavedTimers();

private:
    static inline std::shared_ptr<Corvex::PersistenceStorage::SavedTimerProperty> potion_;
    static inline Clock clock_;
    // Shared with the static field, so a later manager replacing it leaves ours valid.
    std::vector<std::shared_ptr<Corvex::PersistenceStorage::SavedTimerProperty>>
        SavedTimerProperties;
};
