/*
 * Keeps the outcome and distance of the current run in file-wide state and formats them as one
 * line. ResetRun has to come between runs, or the earlier end stays in force.
 */
#include "game/player/RunResult.h"

#include <cstdio>

#include "game/runtime/PathFollower.h"

namespace beatpath::player {

namespace {
RunOutcome gOutcome = RunOutcome::Running;
float gDistance = 0.0f;
}  // namespace

void RecordRunEnd(RunOutcome outcome, float distance) {
  // The first end stands, so a death reported after a win changes nothing.
  if (gOutcome != RunOutcome::Running || outcome == RunOutcome::Running) return;
  gOutcome = outcome;
  gDistance = distance;
}

void ResetRun() {
  gOutcome = RunOutcome::Running;
  gDistance = 0.0f;
}

RunOutcome CurrentRunOutcome() { return gOutcome; }

std::string RunResultLine() {
  const char* word = gOutcome == RunOutcome::Won ? "won" : gOutcome == RunOutcome::Dead ? "dead" : "running";
  // An unfinished run has no stored distance, so the follower's live one is used.
  const float distance = gOutcome == RunOutcome::Running ? PathFollower::distanceTravelled : gDistance;
  char buf[96];
  std::snprintf(buf, sizeof buf, "result: %s distance=%.2f", word, static_cast<double>(distance));
  return buf;
}

bool RunIsOver() { return gOutcome != RunOutcome::Running; }

}  // namespace beatpath::player
