#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ec {

namespace {

typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(glm::vec4) == sizeof(Lanes));

Lanes Load(const glm::vec4& v) {
    Lanes l;
    std::memcpy(&l, &v, sizeof l);
    return l;
}

// Column b of a * b with the operations of glm's product, ((a0 b.x + a1 b.y) + a2 b.z) + a3 b.w,
// so the bits are the same; four lanes at a time instead of one (glm's own product compiles to
// scalar code here, and every moved object of a hierarchy pays for one per read).
glm::vec4 Column(const Lanes a[4], const glm::vec4& b) {
    const Lanes r = a[0] * b.x + a[1] * b.y + a[2] * b.z + a[3] * b.w;
    glm::vec4 out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
    const Lanes cols[4] = {Load(a[0]), Load(a[1]), Load(a[2]), Load(a[3])};
    glm::mat4 out;
    out[0] = Column(cols, b[0]);
    out[1] = Column(cols, b[1]);
    out[2] = Column(cols, b[2]);
    out[3] = Column(cols, b[3]);
    return out;
}

}  // namespace

// Invariants: a dirty transform has only dirty descendants, and a transform with a clean child
// (or a watched one off its change list) has cleanChild_ set. So a walk stops at a dirty transform,
// and a transform whose cleanChild_ is clear has nothing below it to mark: an object moved several
// times a frame (a tween, then the code placing it) pays for the walk at most once between two
// reads of its children.
void Transform::MarkDirty() {
    // A watched transform off its list must hear of the change even while dirty.
    if (dirty_ && (!changeList_ || listed_)) return;
    MarkSubtreeDirty();
}

Transform::~Transform() {
    WatchChanges(nullptr, 0);
}

void Transform::PushChange() {
    changeList_->changed.push_back(this);
}

void Transform::WatchChanges(TransformChangeList* list, uint32_t tag) {
    changeTag_ = tag;
    if (list == changeList_) return;
    if (listed_) std::erase(changeList_->changed, this);
    listed_ = false;
    changeList_ = list;
}

void Transform::MarkChildrenDirty() {
    cleanChild_ = false;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    ForgetUnturnedUnscaled();
    MarkSubtreeDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    ForgetUnturnedUnscaled();
    MarkSubtreeDirty();
}

void Transform::WorkOutUnturnedUnscaled() const {
    unturnedUnscaled_ = localRotation_ == glm::quat(1.f, 0.f, 0.f, 0.f) &&
                        !std::signbit(localRotation_.x) && !std::signbit(localRotation_.y) &&
                        !std::signbit(localRotation_.z) && localScale_ == glm::vec3(1.f);
    unturnedUnscaledKnown_ = true;
}

const glm::mat4& Transform::WorkOutWorld() const {
    if (!parent_) {
        if (LocalIsTranslation()) {
            world_ = glm::mat4(1.f);
            world_[3] = glm::vec4(localPosition_ + 0.f, 1.f);
        } else {
            world_ = LocalMatrix();
        }
    } else {
        const glm::mat4& pm = parent_->localToWorldMatrix();
        const Lanes cols[4] = {Load(pm[0]), Load(pm[1]), Load(pm[2]), Load(pm[3])};
        if (LocalIsTranslation()) {
            // The product with a translation, column by column as Multiply would work it out.
            world_[0] = Column(cols, {1.f, 0.f, 0.f, 0.f});
            world_[1] = Column(cols, {0.f, 1.f, 0.f, 0.f});
            world_[2] = Column(cols, {0.f, 0.f, 1.f, 0.f});
            world_[3] = Column(cols, glm::vec4(localPosition_ + 0.f, 1.f));
        } else {
            const glm::mat4 local = LocalMatrix();
            for (int j = 0; j < 4; ++j) world_[j] = Column(cols, local[j]);
        }
        parent_->cleanChild_ = true;
    }
    dirty_ = false;
    return world_;
}

glm::mat4 Transform::LocalMatrix() const {
    // Unturned (a scale tween on an object that is not rotated): the rotation's matrix is the
    // identity and the first product only adds zeros to the translation, turning -0 into +0, so
    // one product is left, with the same bits, while the position is finite (0 * inf would
    // spread NaNs).
    if (localRotation_ == glm::quat(1.f, 0.f, 0.f, 0.f) && !std::signbit(localRotation_.x) &&
        !std::signbit(localRotation_.y) && !std::signbit(localRotation_.z) &&
        std::isfinite(localPosition_.x) && std::isfinite(localPosition_.y) &&
        std::isfinite(localPosition_.z)) {
        // translate(identity, p) * scale(identity, s) with glm's operations in glm's order
        // (translate: ((i0 x + i1 y) + i2 z) + i3; scale: column i times s[i]), four lanes at a
        // time: glm's own work a lane at a time is most of the cost of a scaled object's read.
        const Lanes i0 = {1.f, 0.f, 0.f, 0.f}, i1 = {0.f, 1.f, 0.f, 0.f}, i2 = {0.f, 0.f, 1.f, 0.f},
                    i3 = {0.f, 0.f, 0.f, 1.f};
        const glm::vec3 p = localPosition_ + 0.f;
        const Lanes translate[4] = {i0, i1, i2, ((i0 * p.x + i1 * p.y) + i2 * p.z) + i3};
        const Lanes scale[4] = {i0 * localScale_.x, i1 * localScale_.y, i2 * localScale_.z, i3};
        glm::mat4 out;
        for (int j = 0; j < 4; ++j) {
            glm::vec4 column;
            std::memcpy(&column, &scale[j], sizeof column);
            out[j] = Column(translate, column);
        }
        return out;
    }
    const glm::mat4 scale = glm::scale(glm::mat4(1.f), localScale_);
    return Multiply(
        Multiply(glm::translate(glm::mat4(1.f), localPosition_), glm::mat4_cast(localRotation_)),
        scale);
}

const glm::mat4& Transform::WorkOutWorldToLocal() const {
    worldToLocal_ = glm::inverse(localToWorldMatrix());
    inverseKnown_ = true;
    return worldToLocal_;
}

glm::vec3 Transform::position() const {
    // An object that has only moved against its parent since the last read (a tween, the code
    // placing it) needs the last column alone: the matrix is left to whoever reads it.
    if (dirty_ && parent_ && LocalIsTranslation()) return glm::vec3(worldTranslationColumn());
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    if (rotationKnown_ && !dirty_) return worldRotation_;
    const glm::quat q = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    if (!dirty_) {
        worldRotation_ = q;
        rotationKnown_ = true;
    }
    return q;
}

glm::vec3 Transform::lossyScale() const {
    if (scaleKnown_ && !dirty_) return worldScale_;
    const glm::vec3 s = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    if (!dirty_) {
        worldScale_ = s;
        scaleKnown_ = true;
    }
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // What SetPosition and SetRotation would write, marked changed once: the physics step places
    // every flying piece of debris with this each frame.
    if (parent_) {
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    ForgetUnturnedUnscaled();
    MarkSubtreeDirty();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}

glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = math::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldPosition - position();
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: '" + gameObject().name() +
                   "' cannot become a child of its own descendant '" +
                   newParent->gameObject().name() + "'");
        return;
    }
    if (newParent && newParent->gameObject().isTemplate() != gameObject().isTemplate()) {
        Log::Error("SetParent: cannot mix template and scene objects ('" + gameObject().name() +
                   "')");
        return;
    }
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();

    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(worldPos, 1.f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            const glm::vec3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0.f ? worldScale.x / ps.x : 0.f,
                           ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                           ps.z != 0.f ? worldScale.z / ps.z : 0.f};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
        ForgetUnturnedUnscaled();
    }
    MarkSubtreeDirty();
    if (World* w = gameObject().world()) w->OnReparented(gameObject());
}

glm::vec3 TransformPointBy(const glm::mat4& m, const glm::vec3& p) {
    const Lanes r = (Load(m[0]) * p.x + Load(m[1]) * p.y) + (Load(m[2]) * p.z + Load(m[3]) * 1.f);
    return {r[0], r[1], r[2]};
}

}  // namespace ec
