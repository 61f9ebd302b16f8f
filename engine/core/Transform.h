// Position, rotation and scale of a game object, relative to its parent.
// Every game object has exactly one, as its first component.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace bp {

enum class Space { Self, World };

class Transform final : public Component {
  BP_COMPONENT(Transform)

 public:
  Transform() = default;
  Transform(const Transform& other);
  ~Transform() override;

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(Vector3 s);
  // Local Euler angles in degrees, read back in 0..360.
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(Vector3 p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(Vector3 p, const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // The product of the scales down the parent chain.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  // Turns by Euler angles (z, then x, then y) about the object's own axes
  // (Space::Self) or the world axes.
  void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  void Translate(Vector3 delta, Space relativeTo = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  // Points include translation and scale; directions only rotation; vectors
  // rotation and scale.
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // With worldPositionStays the world pose is kept; otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();

  // Changes with every change of this transform or an ancestor; lets caches
  // (colliders, renderers) notice movement cheaply. Changes made while
  // nothing looks (no version, world pose or changed list read in between)
  // may share one step.
  uint64_t version() const {
    if (unobserved_) EndUnobserved();
    return version_;
  }

  // A watched transform enters ChangedWatched() when it or an ancestor
  // changes, so a service (physics) can catch up on what moved instead of
  // polling every object.
  void SetWatched(bool watched) {
    if (watched && !watched_) EndUnobserved();
    watched_ = watched;
  }
  bool watched() const { return watched_; }
  static std::vector<Transform*>& ChangedWatched();
  // Takes the list (and clears every entry's mark).
  static std::vector<Transform*> TakeChangedWatched();

 private:
  friend class World;
  void MarkDirty();
  // This transform and its ancestors are looked at again.
  void EndUnobserved() const;
  void DetachFromParent();

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 worldMatrix_{};
  mutable Quaternion worldRotation_{};
  mutable bool dirty_ = true;
  bool watched_ = false;
  bool inChangedList_ = false;
  // Set when MarkDirty has gone through the whole subtree and nothing in it
  // was looked at since: every transform below is dirty, has a version not
  // yet read and, when watched, is in the changed list. A further change of
  // the subtree then needs no walk. Set here implies set below and dirty_.
  mutable bool unobserved_ = false;
  uint64_t version_ = 0;
};

}  // namespace bp
