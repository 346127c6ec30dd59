#include "game/finish/FinishRun.h"

#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/GMgr.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"

EC_COMPONENT(FinishRun, "FinishRun") {}

namespace {

void EndRunnerPhase() {
    if (GMgr* gm = GMgr::Instance()) gm->RunnerEnd();
}

}  // namespace

void FinishRun::OnTriggerEnter(ec::Collider& other) {
    if (other.CompareTag("PlayerEgg")) {
        EggController* train = EggController::Instance();
        if (!train || train->EggCount() < 2) return;
        Egg* egg = other.gameObject().GetComponent<Egg>();
        if (egg && egg->WearsAmber()) {
            train->RemoveEggFromList(*egg);
            if (auto* box = egg->GetComponent<ec::BoxCollider>()) box->SetEnabled(false);
            ec::Transform& t = egg->transform();
            const glm::vec3 to = t.position() + glm::vec3(kAmberThrowX, 0.f, 0.f);
            // Its box stays off on the way, so the egg is not picked up again as it flies past.
            // The jump dies with the egg's transform, so its end finds the box through it.
            ec::Transform* moved = &t;
            ec::Tweens::Jump(t, to, kAmberJumpPower, 1, kAmberJumpTime).OnComplete([moved] {
                if (auto* b = moved->gameObject().GetComponent<ec::BoxCollider>())
                    b->SetEnabled(true);
            });
            return;
        }
        EndRunnerPhase();
    }
    if (other.CompareTag("Player")) EndRunnerPhase();
}
