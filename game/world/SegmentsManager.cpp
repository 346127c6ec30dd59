/*
 * Counts arrivals and uses the count, modulo the number of segments, to pick which segment to hide
 * and which to show. From the second arrival on, the hidden one is also placed at the end of the
 * track and the one just shown is restored. HandleLevelLoaded restarts the counters for the
 * original layout, which Finish::ResetFinishForNewLevel puts back, so the two belong together.
 */
#include "game/world/SegmentsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/world/FinishSegment.h"

EC_COMPONENT(SegmentsManager, "SegmentsManager") {
    type.Field("segments", &SegmentsManager::segments);
    type.Field("segmentsLength", &SegmentsManager::segmentsLength);
}

void SegmentsManager::Awake() {
    GMgr::OnLevelLoaded.Add(this, &SegmentsManager::HandleLevelLoaded);
}

void SegmentsManager::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &SegmentsManager::HandleLevelLoaded);
}

void SegmentsManager::HandleLevelLoaded() {
    segmentsPassed = 0;
    segmentToMove = 0;
    nextSpawnZPosition = 0.f;
    // This is the end of the track if the first segment starts at local z 0: lengths 10, 20 and 30
    // give 60, then 70 once the first has moved.
    for (float length : segmentsLength) nextSpawnZPosition += length;
}

// A segment listed without a length takes no room.
float SegmentsManager::LengthOf(int index) const {
    return index >= 0 && static_cast<size_t>(index) < segmentsLength.size()
               ? segmentsLength[static_cast<size_t>(index)]
               : 0.f;
}

void SegmentsManager::OnPlayerFinishedSegment(FinishSegment& /*segment*/) {
    const int n = static_cast<int>(segments.size());
    if (n == 0) return;
    ++segmentsPassed;
    // With five segments the second arrival gives p = 2, so segment 0 is hidden and segment 4
    // shown.
    const int p = segmentsPassed % n;
    // The segment the dragon has just left goes, the one three ahead comes.
    int left = p - 2;
    if (left < 0) left += n;
    FinishSegment* shown = segments[static_cast<size_t>((p + 2) % n)].get();
    // Hiding comes before showing: with four segments both indices name the same one, which must
    // end up visible.
    if (FinishSegment* s = segments[static_cast<size_t>(left)].get())
        s->gameObject().SetActive(false);
    if (shown) shown->gameObject().SetActive(true);
    if (segmentsPassed < 2) return;
    if (FinishSegment* moved = segments[static_cast<size_t>(segmentToMove)].get()) {
        glm::vec3 local = moved->transform().localPosition();
        local.z = nextSpawnZPosition;
        moved->transform().SetLocalPosition(local);
    }
    nextSpawnZPosition += LengthOf(segmentToMove);
    // Advances even past an empty reference, so it keeps step with the segment hidden above.
    segmentToMove = (segmentToMove + 1) % n;
    // The segment just shown was moved on the arrival before: its scenery comes back now.
    if (shown) shown->ResetSegmentForMoving();
}

void SegmentsManager::InitializeChildSegments() {
    for (const ec::Ref<FinishSegment>& ref : segments) {
        FinishSegment* segment = ref.get();
        if (!segment) continue;
        ec::Log::Write(segment->name());
        segment->FindChildrenAndInitializeEditor();
    }
}

void SegmentsManager::ClearRigidbodies_Debug() {
    for (const ec::Ref<FinishSegment>& ref : segments)
        if (FinishSegment* segment = ref.get()) segment->ClearRigibodies_Debug();
}
