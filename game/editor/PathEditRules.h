// The path editor's rules, apart from any scene: what a click does, the key
// steps and twists, and where an insertion puts its two new anchors.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace beatpath::path_edit {

// What a left click does before the selection step.
enum class ClickAction {
  Select,  // a plain click (or one whose edit the limits refuse)
  Insert,  // two anchors around the inner anchor hit (nothing at an end)
  Append,  // a new last anchor under the pointer
  Remove,  // the anchor hit goes
};

struct ClickDecision {
  ClickAction action = ClickAction::Select;
  bool maySelect = true;  // whether the selection step may select the hit anchor
};

struct ClickInput {
  bool shift = false;    // Left Shift
  bool control = false;  // Left Control or Left Meta
  int anchorCount = 0;
  int anchorLimit = 500;
  int hitAnchor = -1;  // index of the anchor under the pointer, -1 for none
};

ClickDecision DecideClick(const ClickInput& in);

// Whether an insertion around anchor k adds anything: only an inner anchor.
inline bool CanInsertAround(int k, int anchorCount) { return k >= 1 && k <= anchorCount - 2; }

// Key move step: 1 with Left Control, else 0.01 with Left Shift, else 0.1.
float MoveStep(bool control, bool shift);
// Twist step in degrees: 45 with Left Control, else 1 with Left Shift, else 10.
int AngleStep(bool control, bool shift);
// One wrap into 0..359: above 359 less 360, below 0 plus 360.
int WrapAngle(int degrees);

struct MoveKeys {
  bool w = false, s = false, a = false, d = false, q = false, e = false;
};
// W +z, S -z, A -x, D +x; in 3D mode also Q -y and E +y. Keys add up.
bp::Vector3 MoveDirection(const MoveKeys& keys, bool pathIs3d);
// The twist of Z (+step) and C (-step) pressed this frame; both together do nothing.
int TwistDelta(bool z, bool c, int step);

// The times on the sampled path of the two anchors an insertion around an
// anchor at time t0 makes: half way towards its neighbours' times.
struct InsertTimes {
  float before;
  float after;
};
InsertTimes InsertTimesAround(float tBefore, float t0, float tAfter);

}  // namespace beatpath::path_edit
