/*
 * Keeps a countdown in two forms: a saved finish moment with an enabled flag, and a remainder in
 * memory for display. Start saves the first and derives the second from it; Update then subtracts
 * whole seconds from the remainder without rereading the wall clock, and calls Finish when it runs
 * out. EnabledCache spares the per-frame Update a store read, so it must change together with
 * Enabled.
 */
#include "game/persistence/SavedTimerProperty.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "game/persistence/TimeManager.h"

namespace Corvex::PersistenceStorage {

// The initializers rely on declaration order: the name first, then the keys built from it, then
// the properties using those keys.
SavedTimerProperty::SavedTimerProperty(std::string name)
    : propertyName(std::move(name)),
      PROPERTY_FINISH_TIME("SavedTimerProperty_FinishTime_" + propertyName),
      PROPERTY_ENABLED("SavedTimerProperty_Enabled_" + propertyName),
      FinishDate(PROPERTY_FINISH_TIME, DateTime{}),
      Enabled(PROPERTY_ENABLED, false) {
    // A timer that ran out while the game was closed loads as enabled with a negative remainder; a
    // later Update finishes it.
    EnabledCache = Enabled.Get();
    FinishedCache = !EnabledCache;
    RecalculateVisualTimer();
}

TimeSpan SavedTimerProperty::GetFinishTime() const {
    return GetFinishDate() - TimeManager::TimeNow();
}

void SavedTimerProperty::SetFinishTime(const TimeData& timeData) {
    FinishDate.Set(TimeManager::TimeNow() +
                   TimeSpan::FromHms(timeData.hours, timeData.minutes, timeData.seconds));
}

void SavedTimerProperty::RecalculateVisualTimer() {
    visualTimer = GetFinishDate() - TimeManager::TimeNow();
}

void SavedTimerProperty::Start(TimeData& duration) {
    if (IsEnabled()) {
        // The whole remaining time carries over, days included (as hours); only the fraction of
        // a second beyond whole seconds is dropped.
        const TimeSpan remaining = GetFinishTime();
        // With 1 day 2:30:10 left, a duration of 1:00:00 becomes 27 hours, 30 minutes and 10
        // seconds.
        duration.hours += remaining.Days() * 24 + remaining.Hours();
        duration.minutes += remaining.Minutes();
        duration.seconds += remaining.Seconds();
    }
    Enabled.Set(true);
    EnabledCache = true;
    FinishedCache = false;
    SetFinishTime(duration);
    RecalculateVisualTimer();
    if (OnStateChanged.HasSubscribers()) OnStateChanged.Raise(Enabled.Get());
}

void SavedTimerProperty::Finish() {
    Enabled.Set(false);
    EnabledCache = false;
    FinishedCache = true;
    if (OnStateChanged.HasSubscribers()) OnStateChanged.Raise(Enabled.Get());
}

void SavedTimerProperty::Update() {
    if (!EnabledCache) return;
    const float now = ec::Time::time();
    if (!(now > nextVisualUpdate)) return;
    nextVisualUpdate = now + 1.f;
    visualTimer -= TimeSpan{TimeSpan::kTicksPerSecond};
    if (visualTimer.TotalSeconds() > 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d",
                      static_cast<long long>(visualTimer.TotalHours()), visualTimer.Minutes(),
                      visualTimer.Seconds());
        timerString_ = buf;
    } else {
        // Set before Finish, so OnStateChanged listeners already read the zero text;
        // OnVisualTimeChange follows.
        timerString_ = TimeManager::ZEROES_TEXT;
        Finish();
    }
    if (OnVisualTimeChange.HasSubscribers()) OnVisualTimeChange.Raise(timerString_);
}

}  // namespace Corvex::PersistenceStorage
