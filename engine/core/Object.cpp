/*
 * Numbers objects from 1 upwards and marks their shared liveness dead on destruction.
 */
#include "engine/core/Object.h"

namespace ec {

namespace {
int32_t g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), liveness_(std::make_shared<Liveness>()) {}

Object::~Object() { liveness_->alive = false; }

}  // namespace ec
