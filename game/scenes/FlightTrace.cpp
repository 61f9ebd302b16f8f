/*
 * Samples the avatar and the main camera once per fixed step and passes the sample to a sink,
 * which can be a tab-separated file. Sampling reads the scene without changing it. A step lacking
 * an avatar or a camera yields no sample, so step numbers in a trace may jump.
 */
#include "game/scenes/FlightTrace.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraFramer.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

bool FlightSample::Framed(float share) const {
  // A share of 0.8 gives a margin of 0.1, so screenY must lie between 0.1 and 0.9.
  const float margin = (1.0f - share) * 0.5f;
  return !blocked && screenY >= margin && screenY <= 1.0f - margin && screenX >= 0.0f && screenX <= 1.0f;
}

std::optional<FlightSample> SampleFlight() {
  bp::World& world = bp::World::Current();
  auto* avatar = world.FindObjectOfType<PlayerScript>(true);
  bp::Camera* camera = bp::Camera::main();
  if (!avatar || !camera) return std::nullopt;
  FlightSample s;
  s.step = bp::Time::fixedStepCount();
  s.time = bp::Time::fixedTime();
  s.distance = PathFollower::distanceTravelled;
  s.shape = avatar->GetCubeShape();
  s.gravitySign = avatar->grav < 0 ? -1 : 1;
  s.height = avatar->transform()->localPosition().y;
  s.dead = avatar->dead;
  s.moving = avatar->pathFollower && avatar->pathFollower->ready;
  const bp::Vector3 target = avatar->transform()->position();
  const bp::Vector3 viewport = camera->WorldToViewportPoint(target);
  s.screenX = viewport.x;
  s.screenY = viewport.y;
  // A point behind the camera could otherwise project into view; -1 is off screen, so Framed()
  // fails.
  if (viewport.z <= 0) s.screenX = s.screenY = -1;  // behind the camera
  s.blocked = CameraFramer::Hidden(camera->transform()->position(), *avatar->transform());
  return s;
}

void FlightTraceSystem::OnFixedStep(float) {
  if (auto sample = SampleFlight()) sink_(*sample);
}

std::string FlightTraceSystem::Line(const FlightSample& s) {
  char buf[192];
  // The fields keep the order of kHeader; change both together. `moving` is not written.
  std::snprintf(buf, sizeof buf, "%lld\t%.4f\t%.3f\t%d\t%d\t%.3f\t%d\t%.4f\t%.4f\t%d", static_cast<long long>(s.step), s.time,
                static_cast<double>(s.distance), s.shape, s.gravitySign, static_cast<double>(s.height), s.dead ? 1 : 0,
                static_cast<double>(s.screenX), static_cast<double>(s.screenY), s.blocked ? 1 : 0);
  return buf;
}

std::unique_ptr<FlightTraceSystem> FlightTraceSystem::ToFile(std::FILE* file) {
  std::fprintf(file, "%s\n", kHeader);
  // The lambda keeps the raw pointer and never closes it, so the caller must hold the file open
  // while the system runs.
  return std::make_unique<FlightTraceSystem>([file](const FlightSample& s) {
    std::fprintf(file, "%s\n", Line(s).c_str());
  });
}

}  // namespace beatpath
