#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// The start screen's buttons that sell the two permanent upgrades (egg level, offline earnings).
// For now only their purchase events live here: gates listen for the egg-level one.
class IncrementalButton final : public ec::Component {
public:
    // After a purchase on any button (and after the offline-earnings award).
    static inline ec::Event<> OnAnyUpgradeBoughtEv;
    // After an egg-level purchase: every gate shows its display again and draws a new skin.
    static inline ec::Event<> OnEggLevelUpgradeBoughtEv;
};
