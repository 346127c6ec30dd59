/*
 * Sets up the flight zone once in Awake and lays it out again whenever a reset is asked for. Both
 * passes hand the work to the segments, which pass much of it on to their scenery and people.
 * Empty references are skipped.
 */
#include "game/world/Finish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/world/EnvironmentController.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"

EC_COMPONENT(Finish, "Finish") {
    type.Field("segments", &Finish::segments);
}

void Finish::Awake() {
    for (const ec::Ref<FinishSegment>& ref : segments) {
        FinishSegment* segment = ref.get();
        if (!segment) continue;
        segment->Initialize();
        for (const ec::Ref<EnvironmentController>& item : segment->envControllers)
            if (EnvironmentController* e = item.get()) e->Initialize();
        for (const ec::Ref<PeopleScript>& person : segment->people)
            if (PeopleScript* p = person.get()) p->Initialize();
    }
}

void Finish::ResetFinishForNewLevel() {
    const GMgr* gm = GMgr::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    if (const ec::Transform* spawner = level ? level->FinishSpawnerTransform.get() : nullptr) {
        const glm::vec3 p = spawner->position();
        // Only x and z follow the spawner; y is forced to 0. Without a level or a spawner the
        // finish stays put, but its segments are still reset.
        transform().SetPosition({p.x, 0.f, p.z});
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        FinishSegment* segment = segments[i].get();
        if (!segment) continue;
        segment->ResetSegmentToNewLevel();
        // Must come after both moves, because the people take their world position as the centre
        // of their wandering.
        segment->ResetSegmentForMoving();
        segment->gameObject().SetActive(i < static_cast<size_t>(kSegmentsShownAtStart));
    }
}
