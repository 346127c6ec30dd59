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
    void ReserveRoomForAmberPieces();
    // The hover wave, front to back, after a burst of pick-ups has settled.
    void UpdateAllEggsAnim();
    // A step of a hover wave: every egg of wave slot `wave` whose time has come starts to hover,
    // if it still lives.
    void RaiseWaveEggs(uint32_t wave);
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
        const void* hot = nullptr;  // where the transform's position is, for a prefetch
    };
    std::vector<PlacedEgg> placed_;

    // The eggs of each hover wave, as listed when it began, for its clock to raise one by one: egg
    // i at i * 0.05 s of the wave's time, as a timeline callback at that time would. One clock
    // instead of a callback per egg, so that a long wave needs no callback list to grow. A slot
    // is taken again once its wave has ended and keeps its room, so a wave allocates nothing.
    struct HoverWave {
        ec::Tween clock;
        std::vector<ec::Ref<Egg>> eggs;
        uint32_t raised = 0;  // eggs[0, raised) have been raised
    };
    std::vector<HoverWave> waves_;
};
