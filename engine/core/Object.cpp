/*
 * Numbers each object from a plain counter and turns its handles null on destruction.
 */
#include "engine/core/Object.h"

namespace ec {

namespace {
int32_t g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), liveness_(std::make_shared<Liveness>()) {}

int32_t Object::CreatedCount() {
    // Ids start at 1: next id 4 means 3 created.
    return g_nextInstanceId - 1;
}

Object::~Object() {
    liveness_->alive = false;
}

}  // namespace ec
