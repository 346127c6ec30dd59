#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

enum class ProgressionPanelEntryState : int32_t {
    ACTIVE = 0,    // a level already played in this block
    INACTIVE = 1,  // a later level
    CURRENT = 2,   // the level about to be played
};

// One square of the level strip: tinted by its state, marked with a skull (boss) or a key
// (key reward), otherwise numbered.
class ProgressionPanelEntry final : public ec::Component {
public:
    ec::Ref<ec::Image> square;
    ec::Ref<ec::GameObject> skull;
    ec::Ref<ec::GameObject> key;
    ec::Ref<ec::Text> levelText;
    int32_t Level = 0;  // the 0-based level index this entry stands for

    // Any value outside the three states leaves the colour as it is.
    void SetState(ProgressionPanelEntryState state);
};

// The strip of the levels around the one about to be played: the block of as many levels as it
// has entries that holds the current one, refreshed on every level load.
class ProgressionPanel final : public ec::Component {
public:
    static constexpr int kBossEntry = 4;  // the fifth entry of every block is a boss level

    std::vector<ec::Ref<ProgressionPanelEntry>> entries;

    void Awake() override;
    void OnDestroy() override;

    // Lays the strip out for the level about to be played.
    void Refresh(int32_t levelTotal);

private:
    void OnLevelLoaded();
};
