// The moving group of a play scene: the path follower, its turning carrier,
// the avatar with its five shapes, trails and particles, the camera on the
// track's right, and the death and win effects.
#pragma once

#include "engine/core/GameObject.h"

namespace beatpath {

class PathFollower;
class PlayerScript;

struct AvatarRigOptions {
  float speed = 10.4f;        // the follower's starting speed
  bool waitForClick = false;  // wait for the first click before moving
  int startShape = 0;         // shape index active when the scene starts
  bool withCamera = true;
  bool editorPlayer = false;  // PlayerScriptEditor (player-made levels) instead of PlayerScript
};

struct AvatarRig {
  bp::GameObject* root = nullptr;     // carries the PathFollower
  bp::GameObject* carrier = nullptr;  // turns with the path; parent of the avatar and camera
  bp::GameObject* avatar = nullptr;   // tag "Player"
  PathFollower* follower = nullptr;
  PlayerScript* player = nullptr;
  bp::GameObject* camera = nullptr;
};

AvatarRig BuildAvatarRig(const AvatarRigOptions& options = {});

// The camera of every scene that rides a path: a pivot ("Camera Rig") at the
// carrier's origin, whose local angles the camera flight sets, and the camera
// on the track's right, a little above, looking across and a little ahead.
// The recorder hangs its boom arm the same way, so what the author records
// is what players see.
struct CameraRig {
  bp::GameObject* pivot = nullptr;
  bp::GameObject* camera = nullptr;  // tag "MainCamera"
};
CameraRig BuildCameraRig(bp::GameObject* carrier);

// The effects spawned where the avatar dies or wins (templates).
bp::GameObject* DeathEffectTemplate();
bp::GameObject* WinEffectTemplate();

}  // namespace beatpath
