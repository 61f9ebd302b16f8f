/*
 * Keeps a tree of local poses and works out world poses only when asked. Setters change the local
 * pose, and MarkDirty flags the subtree; localToWorldMatrix later rebuilds a flagged transform
 * from its parent. The unobserved_ flag lets further changes skip that walk until somebody looks,
 * and watched transforms gather in one shared list that TakeChangedWatched empties. Parent and
 * child hold bare pointers to each other, so both sides must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bp {

// Takes over the local pose only. Parent and children are not copied, so whoever makes the copy
// has to attach it.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

Transform::~Transform() {
  // Otherwise the shared list would keep a pointer to a destroyed transform.
  if (inChangedList_) std::erase(ChangedWatched(), this);
  DetachFromParent();
  // The children are not destroyed here; they become roots rather than point at a dead parent.
  for (Transform* child : children_) child->parent_ = nullptr;
}

std::vector<Transform*>& Transform::ChangedWatched() {
  static std::vector<Transform*> changed;
  return changed;
}

std::vector<Transform*> Transform::TakeChangedWatched() {
  std::vector<Transform*> out;
  out.swap(ChangedWatched());
  for (Transform* t : out) {
    t->inChangedList_ = false;
    // Taking the list counts as a look: without this, the next change would stop at MarkDirty's
    // early return and the transform would not be listed again.
    if (t->unobserved_) t->EndUnobserved();
  }
  return out;
}

// Ancestors are cleared too, because one still flagged would return early from MarkDirty and its
// next change would not reach this transform.
void Transform::EndUnobserved() const {
  // Set flags run unbroken from here upwards: an ancestor's flag implies this one's.
  for (const Transform* t = this; t && t->unobserved_; t = t->parent_) t->unobserved_ = false;
}

void Transform::MarkDirty() {
  // Already changed and not looked at since: every mark below is in place.
  if (unobserved_) return;
  dirty_ = true;
  // Counts marked changes, not setter calls: three moves with no look in between raise it by one.
  ++version_;
  if (watched_ && !inChangedList_) {
    inChangedList_ = true;
    ChangedWatched().push_back(this);
  }
  for (Transform* child : children_) child->MarkDirty();
  unobserved_ = true;
}

namespace {
// Setting a value a transform already holds (bit for bit) changes nothing
// below it: pulsing and held objects set theirs every frame.
template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing bits means that 0.0 against -0.0 is a change, while a NaN set again with the same
  // bits is not.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::SetLocalPosition(Vector3 p) {
  if (SameBits(localPosition_, p)) return;
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalized before the comparison, since the stored rotation is normalized too and a raw value
  // might never match it.
  const Quaternion normalized = q.normalized();
  if (SameBits(localRotation_, normalized)) return;
  localRotation_ = normalized;
  MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
  if (SameBits(localScale_, s)) return;
  localScale_ = s;
  MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // The world pose is looked at; unobserved ancestors are dirty too and
    // clear their own flags as the chain is worked out.
    unobserved_ = false;
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
      // The parent stands on the left, so a point goes through the local pose first. The call
      // climbs only as far as the nearest ancestor that is not dirty.
      worldMatrix_ = parent_->localToWorldMatrix() * local;
      worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
      worldMatrix_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return worldMatrix_;
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  // The fourth column of the matrix holds the translation.
  return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

Quaternion Transform::rotation() const {
  localToWorldMatrix();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis up the chain and leaves rotation out, so under a rotated,
  // unevenly scaled ancestor the result is only approximate.
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Writes both parts and then marks once. Unlike the single setters it does not compare with the
// old values, so setting the same pose again still counts as a change.
void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = (Quaternion::Inverse(parent_->rotation()) * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  MarkDirty();
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
  Quaternion turn = Quaternion::Euler(eulers);
  // A turn multiplied on the right is about the transform's own axes, one on the left about the
  // world's.
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * turn);
  else SetRotation(turn * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  Quaternion turn = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * turn);
  else SetRotation(turn * rotation());
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // With the point at this very position there is no direction to face, so the rotation stays.
  if (dir.sqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

// Changes only the links; SetParent marks the pose dirty itself afterwards.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
  // The world pose must be read before the links change. Reading it also clears unobserved_, so
  // the MarkDirty below is not skipped.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).normalized();
      Vector3 ps = newParent->lossyScale();
      // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3. On
      // an axis where the parent is 0, the result is 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  GameObject* go = gameObject();
  if (go && go->world_) go->world_->UpdateActivation(go);
}

// Goes down one path part at a time, taking the first child of that name: "Arm/Hand" finds Arm
// among the children, then Hand among Arm's. It does not go back to try a second Arm, and a part
// without a match gives null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* found = nullptr;
    for (Transform* child : current->children_)
      if (child->gameObject() && child->gameObject()->name == name) {
        found = child;
        break;
      }
    current = found;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current == this ? nullptr : current);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  // A root keeps no list of siblings, so it answers 0 just as a first child does.
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& s = parent_->children_;
  // The other children keep their order. No pose depends on sibling order, so nothing is marked
  // dirty.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
}


}  // namespace bp
