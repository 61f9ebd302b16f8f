/*
 * Copies the camera grid into three curves when InitializeCurves is called, then replays them:
 * FixedUpdate advances the clock and Update poses the rig from it. The curves stay in grid units,
 * and SetAtTime converts on the way in and out.
 */
#include "game/cameras/CameraPlayback.h"

#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/levels/LevelEditor.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

namespace {
constexpr int kCameraColumns = 4;
constexpr int kTimeColumn = 3;
}  // namespace

void CameraPlayback::InitializeCurves() {
  data = LevelEditor::cameraData;
  if (bp::World::HasCurrent()) pathFollower = bp::World::Current().FindObjectOfType<PathFollower>();
  if (data.rows <= 0) return;
  // Checked before any cell is read, so a grid with too few columns or cells adds no keys; the
  // casts keep the product from overflowing int.
  if (data.columns < kCameraColumns ||
      data.cells.size() < static_cast<size_t>(data.rows) * static_cast<size_t>(data.columns)) {
    bp::Log::Write("Camera grid has " + std::to_string(data.columns) + " columns, needs 4; the camera stays still");
    return;
  }
  for (int i = 0; i < data.rows; ++i) {
    const float t = static_cast<float>(data.at(i, kTimeColumn));
    curveX.AddKey(t, static_cast<float>(data.at(i, 0)));
    curveY.AddKey(t, static_cast<float>(data.at(i, 1)));
    curveZ.AddKey(t, static_cast<float>(data.at(i, 2)));
  }
}

void CameraPlayback::SetAtTime(float time) {
  // The curves live in grid units: tenths of a second in, tenths of a degree out.
  const float t = time * 10.0f;
  // At 2.5 seconds t is 25, and a curve value of 450 there becomes 45 degrees.
  transform()->SetLocalEulerAngles({curveX.Evaluate(t) / 10.0f, curveY.Evaluate(t) / 10.0f,
                                    curveZ.Evaluate(t) / 10.0f});
}

void CameraPlayback::FixedUpdate() {
  if (pathFollower && pathFollower->ready) currentTime += bp::Time::deltaTime();
}

void CameraPlayback::Update() { SetAtTime(currentTime); }

void CameraPlayback::RemapReferences(const bp::RefRemapper& map) { map(pathFollower); }

}  // namespace beatpath
