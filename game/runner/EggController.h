#pragma once

#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/ComponentSingleton.h"
#include "game/runner/Egg.h"

// The runner's train of eggs: the ordered list of carried eggs, front (the main egg) to back, and
// their placement after the runner has moved each frame. Depth is rigid (egg i sits zOffset * i
// from the runner); sideways each egg eases towards the one in front, more slowly further back,
// so the file swings like a snake when the runner steers.
class EggController final : public ComponentSingleton<EggController> {
public:
    std::vector<ec::Ref<Egg>> eggs;
    int32_t eggWorth = 10;
    ec::Ref<ec::Transform> playerTransform;
    ec::Template<ec::GameObject> amberObject;  // the main egg's amber shell, given at every load
    ec::Ref<Egg> mainEgg;
    float zOffset = -1.2f;
    float LerpXSpeed = 1.f;
    float RowIndexSpeedMax = 8.5f;
    float RowIndexSpeedInterval = 0.3f;

    // The follow factor of the egg at `index` in the file.
    float FollowFactor(int index) const;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Adds an egg to the back of the train.
    void AttachEgg(Egg& egg);
    // Takes an egg out of the train; its money leaves the run's tally (the egg keeps it).
    void RemoveEggFromList(Egg& egg);
    // An obstacle hit the egg: it vanishes, and every egg behind it is thrown off the train.
    void EggTouchedObstacle(Egg& egg);
    // Gives every egg of the level the egg look and level of the current egg level, and hops each
    // back onto the track, one after another.
    void ChangeEggs();
    // The carried eggs' count.
    int EggCount() const { return static_cast<int>(eggs.size()); }
    // The material of eggPrimaryMaterials an egg of the saved egg level wears, among `count`.
    static int EggMaterialIndex(float playerEggLevel, int count);

private:
    // A fresh amber shell for the main egg at every level load.
    void OnLevelLoad();
    // The hover wave, front to back, after a burst of pick-ups has settled.
    void UpdateAllEggsAnim();
    // One step of a hover wave: egg `index` of wave slot `wave` starts to hover, if it still lives.
    void RaiseWaveEgg(uint32_t wave, uint32_t index);
    void SetNewMainEgg();
    void DetachAndRemoveEgg(Egg& egg);
    // Takes every egg from the back down to `index` off the train and throws it aside.
    void DetachEggs(int index);
    void ThrowEggAway(Egg& egg);
    static void TraceEgg(const char* what, int index, const Egg& egg);

    float RowIndexMultiplier = 0.f;  // follow factor of the egg being placed

    // What placement needs of each listed egg beyond its handle, kept between frames in list
    // order so that a frame reads one array instead of chasing each egg's object for its
    // transform. An entry is trusted only while it names the same live egg (pointer and instance
    // id, which are never reused): the list is public and others change it.
    struct PlacedEgg {
        const Egg* egg = nullptr;
        int32_t id = 0;
        ec::Transform* transform = nullptr;
    };
    std::vector<PlacedEgg> placed_;

    // The eggs of each hover wave, as listed when it began, for its steps to raise one by one.
    // A slot is taken again once its wave has ended and keeps its room, so that after the first
    // few pick-ups a wave allocates nothing (its steps hold only a slot and a place).
    struct HoverWave {
        ec::Sequence sequence;
        std::vector<ec::Ref<Egg>> eggs;
    };
    std::vector<HoverWave> waves_;
};
