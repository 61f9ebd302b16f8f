// The camera recorder's two scenes: "Camera Animator Hub" (the options, and
// keeping or throwing away a recording) and "Camera Animator" (the ride).
#pragma once

namespace beatpath {

void RegisterCameraAnimatorScenes();

}  // namespace beatpath
