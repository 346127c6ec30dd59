#include "game/persistence/TimeManager.h"

#include <chrono>

#include "engine/reflect/TypeRegistry.h"

using namespace Corvex::PersistenceStorage;

EC_COMPONENT(TimeManager, "TimeManager") {}

int64_t TimeManager::DeviceUtcTicks() {
    using namespace std::chrono;
    const auto since = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::kUnixEpochTicks + since / 100;
}

void TimeManager::SetClock(Clock clock) {
    clock_ = std::move(clock);
}

DateTime TimeManager::TimeNow() {
    const int64_t utc = clock_ ? clock_() : DeviceUtcTicks();
    // Out of the zone's range (only a broken clock gets there): fall back to the UTC reading.
    return DateTime{UtcToLocalTicks(utc).value_or(utc), DateTimeKind::Local};
}

void TimeManager::Awake() {
    ComponentSingleton<TimeManager>::Awake();
    // A duplicate on its way out must not replace the timer the live manager ticks.
    if (Instance() == this) InitializeSavedTimers();
}

void TimeManager::InitializeSavedTimers() {
    potion_ = std::make_shared<SavedTimerProperty>("Timed_Prop_Potion");
    SavedTimerProperties = {potion_};
}

void TimeManager::Start() {
    for (auto& timer : SavedTimerProperties)
        if (timer->OnStateChanged.HasSubscribers()) timer->OnStateChanged.Raise(timer->IsEnabled());
}

void TimeManager::Update() {
    for (auto& timer : SavedTimerProperties) timer->Update();
}
