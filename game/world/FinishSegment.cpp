/*
 * Hands setup, reset and content preparation down to the listed scenery and people, and reports
 * the dragon's arrival to the segments manager once per reset. Initialize records the segment's
 * place, which ResetSegmentToNewLevel restores. ResetSegmentForMoving leaves the position alone,
 * so a caller that moves the segment must do so first.
 */
#include "game/world/FinishSegment.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/world/EnvironmentController.h"
#include "game/world/PeopleScript.h"
#include "game/world/SegmentsManager.h"

EC_COMPONENT(FinishSegment, "FinishSegment") {
    type.Field("segmentsManager", &FinishSegment::segmentsManager);
    type.Field("envControllers", &FinishSegment::envControllers);
    type.Field("people", &FinishSegment::people);
    type.Field("coinsPerItem", &FinishSegment::coinsPerItem);
}

void FinishSegment::Initialize() {
    defaultLocalPos = transform().localPosition();
    // Overwrites whatever each item paid before, so running this after a tree group has woken
    // would undo the group's own amount.
    for (const ec::Ref<EnvironmentController>& item : envControllers)
        if (EnvironmentController* e = item.get()) e->coins = coinsPerItem;
    for (const ec::Ref<PeopleScript>& person : people)
        if (PeopleScript* p = person.get()) p->coins = coinsPerItem;
}

void FinishSegment::ResetSegmentToNewLevel() {
    transform().SetLocalPosition(defaultLocalPos);
}

void FinishSegment::ResetSegmentForMoving() {
    for (const ec::Ref<EnvironmentController>& item : envControllers)
        if (EnvironmentController* e = item.get()) e->ResetObject();
    for (const ec::Ref<PeopleScript>& person : people)
        if (PeopleScript* p = person.get()) p->ResetObject();
    segmentAlreadyTriggered = false;
}

void FinishSegment::FindChildrenAndInitializeEditor() {
    // Emptied first so that a second run lists nothing twice; the true argument takes in inactive
    // children as well.
    envControllers.clear();
    for (EnvironmentController* e : GetComponentsInChildren<EnvironmentController>(true))
        envControllers.emplace_back(e);
    people.clear();
    for (PeopleScript* p : GetComponentsInChildren<PeopleScript>(true)) people.emplace_back(p);
    ec::Log::Write("Envcontrs: " + std::to_string(envControllers.size()));
    for (const ec::Ref<EnvironmentController>& item : envControllers)
        if (EnvironmentController* e = item.get()) e->EditorInitialize();
}

void FinishSegment::ClearRigibodies_Debug() {
    for (const ec::Ref<EnvironmentController>& item : envControllers)
        if (EnvironmentController* e = item.get()) e->ClearRigidbodiesDebug();
}

void FinishSegment::OnTriggerEnter(ec::Collider& other) {
    if (segmentAlreadyTriggered || !other.CompareTag(DRAGON_TAG)) return;
    // One arrival must count once, even if the dragon enters the trigger again. With five
    // segments, counting segment 1 twice would raise segmentsPassed to 3 and hide the very segment
    // the dragon is in.
    segmentAlreadyTriggered = true;
    if (SegmentsManager* manager = segmentsManager.get()) manager->OnPlayerFinishedSegment(*this);
}
