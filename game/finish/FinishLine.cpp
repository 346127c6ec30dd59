/*
 * Detects what crosses the finish and passes it on. Eggs are added to the merger's list and level
 * sum and set circling, while the player's crossing switches the camera and raises OnFinishLine,
 * on which the merger starts work. Eggs should therefore arrive before the player to be part of
 * the merge.
 */
#include "game/finish/FinishLine.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GMgr.h"
#include "game/core/GameEvent.h"
#include "game/finish/FinishMerger.h"
#include "game/runner/Egg.h"

EC_COMPONENT(FinishLine, "FinishLine") {
    type.Field("mergeCamera", &FinishLine::mergeCamera);
    type.Field("finishMerger", &FinishLine::finishMerger);
}

void FinishLine::Awake() {
    GMgr::OnLevelLoaded.Add(this, &FinishLine::OnLevelLoaded);
}

void FinishLine::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &FinishLine::OnLevelLoaded);
}

void FinishLine::OnLevelLoaded() {
    // Undoes the raise made at the crossing, so that the new level does not open on the merge
    // camera.
    if (ec::VirtualCamera* cam = mergeCamera.get()) cam->priority = kIdlePriority;
}

void FinishLine::StartRotating(Egg& egg) {
    if (FinishMerger* merger = finishMerger.get()) egg.rotateAroundPosition = &merger->transform();
    egg.EggLevitating(false);
}

void FinishLine::OnTriggerEnter(ec::Collider& other) {
    if (other.CompareTag("PlayerEgg")) {
        Egg* egg = other.gameObject().GetComponent<Egg>();
        FinishMerger* merger = finishMerger.get();
        // An egg circling the merger can sweep through the line again: it was handed over once
        // and is counted once.
        if (egg && merger && !egg->reachedToFinish) {
            StartRotating(*egg);
            // Set along with the hand-over; this flag is what stops a second crossing from adding
            // the egg's level again.
            egg->reachedToFinish = true;
            egg->isRotating = true;
            merger->eggsReachedFinish.emplace_back(egg);
            // The merger rounds this sum when the player crosses and divides it among the eggs.
            merger->finishEggCountedValue += egg->eggLevel;
            VibrationMgr::VibrateTransient(0.9f, 0.7f);
        }
    }
    if (other.CompareTag("Player")) {
        if (ec::VirtualCamera* cam = mergeCamera.get()) cam->priority = kMergePriority;
        RaiseGameEvent(GMgr::OnFinishLine, "OnFinishLine");
    }
}
