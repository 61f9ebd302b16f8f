/*
 * Keeps a sampled path in step with a spline and calls subscribers after updates. A spline edit
 * arrives through the listener, which rebuilds or re-banks the sampled path before the event is
 * raised, so handlers read the new path. The constructors bind that listener to this object
 * without raising the event.
 */
#include "engine/path/PathCreator.h"

#include <algorithm>

namespace bp {

PathUpdatedEvent::Id PathUpdatedEvent::Subscribe(Handler handler) {
  const Id id = nextId_++;
  entries_.push_back({id, std::move(handler)});
  return id;
}

void PathUpdatedEvent::Unsubscribe(Id id) {
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void PathUpdatedEvent::Invoke() {
  // Runs over a snapshot, so handlers may join or leave (or raise the event
  // again) while it runs; a handler that left meanwhile is skipped.
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    const bool stillSubscribed =
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
    if (stillSubscribed && e.handler) e.handler();
  }
}

size_t PathUpdatedEvent::subscriberCount() const { return entries_.size(); }

PathCreator::PathCreator() { ListenToSpline(); }

PathCreator::PathCreator(const PathCreator& other)
    : Component(other),
      vertexSpacing(other.vertexSpacing),
      bezierPath_(other.bezierPath_),
      vertexPath_(other.vertexPath_) {
  // The copied spline arrives without a listener, so the copy binds one that captures its own
  // address.
  ListenToSpline();
}

void PathCreator::ListenToSpline() {
  bezierPath_.SetChangeListener(
      [this](BezierPath::Change change, int anchorIndex) { OnSplineChanged(change, anchorIndex); });
}

void PathCreator::SetBezierPath(const BezierPath& path) {
  bezierPath_ = path;  // keeps this component's listener
  // Assigning a spline does not call the listener, so the update is started here.
  TriggerPathUpdate();
}

void PathCreator::TriggerPathUpdate() {
  vertexPath_.Rebuild(bezierPath_, vertexSpacing);
  pathUpdated_.Invoke();
}

void PathCreator::OnSplineChanged(BezierPath::Change change, int anchorIndex) {
  // A path without vertices has no frames to re-bank and is rebuilt instead.
  if (change == BezierPath::Change::NormalAngle && vertexPath_.NumPoints() > 0) {
    vertexPath_.UpdateNormalAngle(bezierPath_, anchorIndex);
    pathUpdated_.Invoke();
    return;
  }
  TriggerPathUpdate();
}

}  // namespace bp
