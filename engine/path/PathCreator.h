// The scene's path object: holds the spline (`bezierPath()`) and its evenly
// sampled path (`path()`), and tells subscribers whenever the sampled path is
// rebuilt or changed.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"

namespace bp {

// A list of callbacks. Subscribing hands back an id for leaving again. A
// handler may subscribe or unsubscribe while the event runs: a new handler
// waits for the next run, a removed one is skipped.
class PathUpdatedEvent {
 public:
  using Handler = std::function<void()>;
  using Id = int;

  Id Subscribe(Handler handler);
  void Unsubscribe(Id id);
  void Invoke();
  size_t subscriberCount() const;

 private:
  struct Entry {
    Id id;
    Handler handler;
  };
  std::vector<Entry> entries_;
  Id nextId_ = 1;
};

class PathCreator final : public Component {
  BP_COMPONENT(PathCreator)

 public:
  PathCreator();
  // A copy has the same spline and no subscribers.
  PathCreator(const PathCreator& other);

  // Distance between the sampled path's vertices, in world units.
  float vertexSpacing = VertexPath::kDefaultSpacing;

  // The sampled path; always in step with the spline.
  const VertexPath& path() const { return vertexPath_; }
  // The spline. Every change made through it rebuilds the sampled path and
  // raises the path-updated event.
  BezierPath& bezierPath() { return bezierPath_; }
  const BezierPath& bezierPath() const { return bezierPath_; }
  // Replaces the spline (rebuild and event).
  void SetBezierPath(const BezierPath& path);

  // Raised after every rebuild or change of the sampled path.
  PathUpdatedEvent& pathUpdated() { return pathUpdated_; }
  // Rebuilds from the spline (after changing `vertexSpacing`) and raises the event.
  void TriggerPathUpdate();

 private:
  void ListenToSpline();
  void OnSplineChanged(BezierPath::Change change, int anchorIndex);

  BezierPath bezierPath_;
  VertexPath vertexPath_;
  PathUpdatedEvent pathUpdated_;
};

}  // namespace bp
