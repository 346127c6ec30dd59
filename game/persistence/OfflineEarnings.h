#pragma once

class OfflineEarningsDialog;

// The award for the time away, tested once per launch at the end of the first level load. It is
// granted at most once per 30 minutes of wall-clock time (TimeManager::TimeNow), and its size
// depends on the egg level and the offline-earnings upgrade level, not on how long the player was
// away.
namespace OfflineEarnings {

inline constexpr double kMinutesBetweenAwards = 30.0;

// Opens the offline-earnings dialog with the award when this is the first level load of the
// launch, the egg level is above 0, no run is under way and more than 30 minutes have passed since
// the last award. The award's moment is stored before the dialog shows, so closing it without
// collecting uses the award up. Returns the dialog opened, or none.
OfflineEarningsDialog* Check(bool firstLevelLoad, bool gameRunning);

}  // namespace OfflineEarnings
