#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Egg;
class FinishMerger;
namespace ec {
class Collider;
}

// The finish line: carried eggs crossing it are handed to the merger and circle it; when the
// runner crosses, the merge camera takes over and the merge begins (OnFinishLine).
class FinishLine final : public ec::Component {
public:
    ec::Ref<ec::VirtualCamera> mergeCamera;
    ec::Ref<FinishMerger> finishMerger;

    static constexpr int kIdlePriority = -1;
    static constexpr int kMergePriority = 3;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(ec::Collider& other) override;

    // The egg starts circling the merger at its resting height.
    void StartRotating(Egg& egg);

private:
    void OnLevelLoaded();
};
