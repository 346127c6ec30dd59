#pragma once

#include <string>

#include "engine/core/Event.h"
#include "game/persistence/BoolProperty.h"
#include "game/persistence/DateTimeProperty.h"
#include "game/persistence/TimeData.h"

namespace Corvex::PersistenceStorage {

// A countdown whose finish moment is saved, so it keeps running while the game is closed.
// Saved as "SavedTimerProperty_FinishTime_<name>" (local date) and
// "SavedTimerProperty_Enabled_<name>" (1 or 0). TimeManager ticks it every frame.
class SavedTimerProperty {
public:
    explicit SavedTimerProperty(std::string name);
    SavedTimerProperty(const SavedTimerProperty&) = delete;
    SavedTimerProperty& operator=(const SavedTimerProperty&) = delete;

    bool IsEnabled() const { return Enabled.Get(); }
    DateTime GetFinishDate() const { return FinishDate.Get(); }
    // From now to the finish moment; negative once it has passed.
    TimeSpan GetFinishTime() const;
    // finish moment = now + timeData.
    void SetFinishTime(const TimeData& timeData);

    // Starts the countdown. A running timer is extended: its whole remaining time (days counted
    // as hours, the fraction of a second dropped) is added into `duration`, which the caller sees
    // changed.
    void Start(TimeData& duration);
    void Finish();
    // Once a second of game time: counts the shown time down by one second and finishes at zero.
    void Update();
    void RecalculateVisualTimer();

    const std::string& TimerString() const { return timerString_; }

    const std::string propertyName;
    const std::string PROPERTY_FINISH_TIME;
    const std::string PROPERTY_ENABLED;
    DateTimeProperty FinishDate;
    BoolProperty Enabled;
    bool EnabledCache = false;
    bool FinishedCache = false;
    ec::Event<bool> OnStateChanged;
    TimeSpan visualTimer;
    ec::Event<const std::string&> OnVisualTimeChange;
    float nextVisualUpdate = 0.f;

private:
    std::string timerString_;
};

}  // namespace Corvex::PersistenceStorage
