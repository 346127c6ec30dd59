#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ec {

enum class Space { World, Self };

class Transform;

// The transforms whose world matrix may have changed since a system last read them, for a system
// that keeps data worked out from many world matrices (the physics world) and must not look at
// the ones that stand still. A transform joins the list at most once until it is taken off.
struct TransformChangeList {
    std::vector<Transform*> changed;
    // Past this many the changed transforms are only marked listed, not put on `changed`, and
    // `overflowed` is set: a watcher that would read most of its transforms anyway then reads
    // all of them in its own order, taking the listed ones off as it meets them, instead of
    // paying for a list as long as everything it watches.
    size_t limit = SIZE_MAX;
    bool overflowed = false;
};

// Position, rotation and scale of a game object relative to its parent, plus the ordered list of
// its children. Every game object has exactly one, as its first component. World-space values are
// computed on demand and cached until something above them changes.
class Transform final : public Component {
public:
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    // Inline: the code placing many objects a frame (tweens, the egg train) calls it per object.
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkSubtreeDirty();
    }
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    // Product of the scales up the chain; exact only without rotated non-uniform parents.
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(math::Euler(degrees)); }
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * math::kForward; }
    glm::vec3 right() const { return rotation() * math::kRight; }
    glm::vec3 up() const { return rotation() * math::kUp; }

    const glm::mat4& localToWorldMatrix() const { return dirty_ ? WorkOutWorld() : world_; }
    // Changes whenever the world matrix may have changed (this transform's values, a parent's,
    // the parent itself): equal counts between two reads mean the same matrix. For systems that
    // look at many objects every frame and act only on those that moved.
    uint32_t changeCount() const { return changes_; }
    // Whether this transform has a parent and is only moved against it (no rotation, unit
    // scale): then the first three columns of the world matrix are a function of the parent's
    // matrix alone, the same for as long as the parent's change count stays the same.
    bool onlyMovedAgainstParent() const { return parent_ && LocalIsTranslation(); }
    // Whether the local matrix is a translation alone (no rotation, unit scale, a finite
    // position). Under no parent the world matrix's first three columns are then the identity's.
    bool onlyTranslated() const { return LocalIsTranslation(); }
    // For a transform that onlyTranslated(): the world matrix's last column, to the bit, without
    // working out or caching the rest of the matrix.
    // Inline: the physics step reads it for every object moved against its parent.
    glm::vec4 worldTranslationColumn() const {
        if (!dirty_) return world_[3];
        if (!parent_) return glm::vec4(localPosition_ + 0.f, 1.f);
        // Column 3 of the parent's matrix times (position, 1) with the operations of glm's
        // product, ((m0 x + m1 y) + m2 z) + m3, four lanes at a time.
        typedef float Lanes __attribute__((vector_size(16)));
        const glm::mat4& pm = parent_->localToWorldMatrix();
        Lanes m[4];
        std::memcpy(m, &pm, sizeof m);
        const glm::vec3 p = localPosition_ + 0.f;
        const Lanes r = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * 1.f;
        glm::vec4 out;
        std::memcpy(&out, &r, sizeof out);
        return out;
    }
    // Kept while the world matrix is clean: the code placing many children in one parent's
    // space (a circling train of eggs) reads the parent's inverse once per move of the parent.
    const glm::mat4& worldToLocalMatrix() const {
        return !dirty_ && inverseKnown_ ? worldToLocal_ : WorkOutWorldToLocal();
    }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const {
        return glm::inverse(rotation()) * d;
    }
    glm::vec3 TransformVector(const glm::vec3& v) const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldPosition, const glm::vec3& worldUp = math::kUp);

    Transform* parent() const { return parent_; }
    Transform& root();
    // With worldPositionStays the world position, rotation and (as far as representable) scale
    // are kept; otherwise the local values are kept and the object moves with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // Slash-separated names below this transform ("Body/Head"); nullptr when not found.
    Transform* Find(std::string_view path) const;

    // Puts this transform on `list` whenever its world matrix may change (its own values, a
    // parent's, a new parent), from now on; null stops that and takes it off the list. `tag` is
    // the watcher's own (the physics world's first proxy of this transform).
    void WatchChanges(TransformChangeList* list, uint32_t tag);
    uint32_t changeTag() const { return changeTag_; }
    void SetChangeTag(uint32_t tag) { changeTag_ = tag; }
    TransformChangeList* changeList() const { return changeList_; }
    // Where the members a change and a watcher's read touch start (for a prefetch).
    const void* hotFields() const { return &localPosition_; }
    // Whether it is on its list now (or would be, had the list not overflowed).
    bool listed() const { return listed_; }
    // Takes it off its list once the watcher has read it. The walk that marks descendants stops
    // at dirty transforms, but not at a watched one off its list, and it only reaches a
    // transform through clean ancestors that know of a clean or watched child: so the parent's
    // matrix is worked out here, and the transform's own left to whoever needs it.
    void TakeOffChangeList() {
        listed_ = false;
        // A clean parent that knows of a clean or watched child (the common case: the parent
        // stood still, or was read along with its children) needs nothing; a dirty parent's
        // matrix is worked out, which leaves its own ancestors clean as well.
        if (parent_ && (parent_->dirty_ || !parent_->cleanChild_)) {
            parent_->localToWorldMatrix();
            parent_->cleanChild_ = true;
        }
    }

    ~Transform() override;

private:
    friend class World;
    friend class GameObject;
    void ForgetUnturnedUnscaled() { unturnedUnscaledKnown_ = false; }
    // Inline: the physics step and the code placing objects ask it of every moving object.
    bool LocalIsTranslation() const {
        // Most objects are neither rotated nor scaled against their parent: then their local
        // matrix is the translation alone, to the bit (the product's only arithmetic on the
        // position is adding zeros, which turns -0 into +0).
        if (!unturnedUnscaledKnown_) WorkOutUnturnedUnscaled();
        return unturnedUnscaled_ && std::isfinite(localPosition_.x) &&
               std::isfinite(localPosition_.y) && std::isfinite(localPosition_.z);
    }
    void WorkOutUnturnedUnscaled() const;
    const glm::mat4& WorkOutWorld() const;
    const glm::mat4& WorkOutWorldToLocal() const;
    glm::mat4 LocalMatrix() const;
    void MarkDirty();
    // Marks this transform dirty even when it already is, and its descendants where needed.
    void MarkSubtreeDirty() {
        dirty_ = true;
        rotationKnown_ = scaleKnown_ = inverseKnown_ = false;
        // Every change passes here: a clean transform becomes dirty (the walk reaches every
        // clean one below), or a dirty one is set again.
        ++changes_;
        if (changeList_ && !listed_) ListChange();
        if (cleanChild_) MarkChildrenDirty();
    }
    // Inline: every move of a watched transform passes here, and past the list's limit (a train
    // of eggs all moving) there is nothing to do but mark it.
    void ListChange() {
        listed_ = true;
        TransformChangeList& list = *changeList_;
        if (list.changed.size() < list.limit)
            PushChange();
        else
            list.overflowed = true;
    }
    void PushChange();
    void MarkChildrenDirty();
    void DetachFromParent();

    // What moving an object and reading where it went touch comes first, together: the
    // position, the change count, the flags and the parent fill the end of the line the
    // component's own fields leave and the start of the next, so that placing many objects a
    // frame (tweens, the egg train, the physics step reading them back) costs one or two cache
    // lines per object instead of four.
    glm::vec3 localPosition_{0.f};
    uint32_t changes_ = 0;
    Transform* parent_ = nullptr;
    // Read on every change, and by the physics step along with the change count.
    TransformChangeList* changeList_ = nullptr;
    mutable bool dirty_ = true;
    mutable bool cleanChild_ = false;  // some child may have a clean world matrix
    // Whether the rotation is the identity (no negative zeros) and the scale is one; worked out
    // when first needed after either changes.
    mutable bool unturnedUnscaled_ = true;
    mutable bool unturnedUnscaledKnown_ = true;
    bool listed_ = false;  // on changeList_ now
    uint32_t changeTag_ = 0;
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.f};
    // The world rotation and lossy scale as rotation() and lossyScale() last worked them out,
    // kept while the matrix is clean: a clean transform's ancestors are clean too and any change
    // above reaches it, so the walk up the parents stops at the first that knows its own.
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 worldScale_{1.f};
    mutable bool rotationKnown_ = false;
    mutable bool scaleKnown_ = false;
    // The inverse of the world matrix as worldToLocalMatrix() last worked it out, kept on the
    // same terms as the world rotation.
    mutable bool inverseKnown_ = false;
    mutable glm::mat4 worldToLocal_{1.f};
};

// m * (p, 1), with the operations of glm's product ((m0 x + m1 y) + (m2 z + m3)) and so its bits,
// four lanes at a time: for code that places many objects in one parent's space.
glm::vec3 TransformPointBy(const glm::mat4& m, const glm::vec3& p);

}  // namespace ec
