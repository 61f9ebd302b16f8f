/*
 * Pure functions that turn key states, counts and angles into edit decisions and step sizes,
 * keeping no state between calls.
 */
#include "game/editor/PathEditRules.h"

namespace beatpath::path_edit {

ClickDecision DecideClick(const ClickInput& in) {
  // At the limit Shift is ignored and the click goes on to the Control test. With a limit of 500,
  // 498 anchors still allow an insertion, while 499 allow only an append.
  if (in.shift && in.anchorCount < in.anchorLimit) {
    if (in.hitAnchor < 0) return {ClickAction::Append, true};
    // An insertion needs room for two anchors; at an end it adds nothing
    // but still takes the click.
    if (in.anchorCount < in.anchorLimit - 1) return {ClickAction::Insert, false};
    return {ClickAction::Select, true};
  }
  if (in.control) {
    // Needing three anchors means a removal leaves at least two.
    if (in.hitAnchor >= 0 && in.anchorCount >= 3) return {ClickAction::Remove, false};
    return {ClickAction::Select, false};
  }
  return {ClickAction::Select, true};
}

float MoveStep(bool control, bool shift) {
  if (control) return 1.0f;
  if (shift) return 0.01f;
  return 0.1f;
}

int AngleStep(bool control, bool shift) {
  if (control) return 45;
  if (shift) return 1;
  return 10;
}

int WrapAngle(int degrees) {
  // 350 plus a step of 45 gives 395, which wraps to 35.
  if (degrees > 359) return degrees - 360;
  if (degrees < 0) return degrees + 360;
  return degrees;
}

bp::Vector3 MoveDirection(const MoveKeys& k, bool pathIs3d) {
  bp::Vector3 dir{};
  if (k.w) dir.z += 1;
  if (k.s) dir.z -= 1;
  if (k.a) dir.x -= 1;
  if (k.d) dir.x += 1;
  if (pathIs3d) {
    if (k.q) dir.y -= 1;
    if (k.e) dir.y += 1;
  }
  return dir;
}

int TwistDelta(bool z, bool c, int step) {
  if (z == c) return 0;
  return z ? step : -step;
}

InsertTimes InsertTimesAround(float tBefore, float t0, float tAfter) {
  // Times 0.2, 0.4 and 0.8 give 0.3 and 0.6.
  return {t0 + (tBefore - t0) * 0.5f, t0 + (tAfter - t0) * 0.5f};
}

}  // namespace beatpath::path_edit
