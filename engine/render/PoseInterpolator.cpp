/*
 * Keeps the last two captured local poses per transform and builds the drawn world matrices from
 * them on demand. Capture stamps records with a running count, which exposes missed steps and
 * vanished transforms. BeginFrame advances the frame number, which makes cached matrices stale,
 * and must come before the first WorldMatrix because a record's frame number starts equal to the
 * counter.
 */
#include "engine/render/PoseInterpolator.h"

namespace bp {

void PoseInterpolator::Capture(const World& world) {
  ++captureCount_;
  for (const GameObject* go : world.objects()) {
    if (!go || go->isTemplate()) continue;
    const Transform* t = go->transform();
    LocalPose now{t->localPosition(), t->localRotation(), t->localScale()};
    Record& r = records_[t];
    if (r.instanceId != t->GetInstanceID() || r.capture + 1 != captureCount_) {
      // New (or an address reused by a new object, or missed a step): nothing to blend from.
      r.instanceId = t->GetInstanceID();
      r.hasPrevious = false;
    } else {
      r.previous = r.current;
      r.hasPrevious = true;
    }
    r.current = now;
    r.capture = captureCount_;
  }
  // Forget the transforms that are gone.
  for (auto it = records_.begin(); it != records_.end();)
    it = it->second.capture == captureCount_ ? std::next(it) : records_.erase(it);
}

void PoseInterpolator::BeginFrame(float alpha) {
  ++frameCount_;
  alpha_ = Mathf::Clamp01(alpha);
}

const Matrix4x4& PoseInterpolator::WorldMatrix(const Transform* t) {
  auto it = records_.find(t);
  if (it == records_.end() || it->second.instanceId != t->GetInstanceID()) {
    // Not recorded yet (made this frame): its live pose under its parent's drawn pose.
    if (!t->parent()) return t->localToWorldMatrix();
    // Each thread has one scratch matrix, so the next call for an unrecorded child overwrites this
    // result.
    static thread_local Matrix4x4 scratch;
    scratch = WorldMatrix(t->parent()) *
              Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    return scratch;
  }
  Record& r = it->second;
  if (r.frame == frameCount_) return r.world;

  LocalPose live{t->localPosition(), t->localRotation(), t->localScale()};
  LocalPose drawn = live;
  // With x recorded at 0 and then 2, alpha 0.25 draws 0.5; if Update has since set it to 3, it
  // draws 3.
  if (live == r.current && r.hasPrevious && !(r.previous == r.current) &&
      Vector3::Distance(r.previous.position, r.current.position) <= teleportDistance) {
    drawn.position = Vector3::LerpUnclamped(r.previous.position, r.current.position, alpha_);
    drawn.rotation = Quaternion::Slerp(r.previous.rotation, r.current.rotation, alpha_);
    drawn.scale = Vector3::LerpUnclamped(r.previous.scale, r.current.scale, alpha_);
  }
  Matrix4x4 local = Matrix4x4::TRS(drawn.position, drawn.rotation, drawn.scale);
  // The recursion looks records up but never inserts any, so r stays valid.
  r.world = t->parent() ? WorldMatrix(t->parent()) * local : local;
  r.frame = frameCount_;
  return r.world;
}

}  // namespace bp
