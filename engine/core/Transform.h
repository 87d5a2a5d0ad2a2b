#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Told whenever a transform or one of its ancestors changes (a physics body follows its
/// transform this way instead of looking at it every step).
class TransformObserver {
public:
    virtual void OnTransformChanged() = 0;

protected:
    ~TransformObserver() = default;
};

/// Position, rotation and scale of a scene object, relative to its parent; parent and children
/// in order. Every object has exactly one, created with it.
class Transform final : public Component {
public:
    Transform() { DeclareNoPhysicsHooks(); }
    std::string TypeName() const override { return "Transform"; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    /// Both at once, as one change (the physics write-back of a moving body).
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    /// World scale (product of the scales up the chain; exact without skew).
    Vector3 lossyScale() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }
    /// Rotates about the world z axis by degrees.
    void RotateZ(float degrees) { SetRotation(Quaternion::AngleAxis(degrees, Vector3::forward()) * rotation()); }

    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path "a/b/c"; nullptr when absent.
    Transform* Find(const std::string& nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    /// Set whenever this transform or an ancestor changes; systems clear it after syncing.
    bool hasChanged = true;
    /// Bumped on every change of this transform or an ancestor.
    uint64_t changeStamp() const { return changeStamp_; }
    /// The one observer told of every change of this transform or an ancestor (nullptr: none).
    TransformObserver* observer() const { return observer_; }
    void SetObserver(TransformObserver* o) { observer_ = o; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkChanged();
    void DetachFromParent();

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changeStamp_ = 0;
    TransformObserver* observer_ = nullptr;
};

}  // namespace engine
