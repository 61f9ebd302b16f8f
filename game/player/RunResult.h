// How the current run of a level ended, for the headless runner's last line:
// "result: won distance=D", "result: dead distance=D" or
// "result: running distance=D" (D = distance along the path, two decimals).
#pragma once

#include <string>

namespace beatpath::player {

enum class RunOutcome { Running, Won, Dead };

// Called by the avatar when an attempt ends; the first end of a run counts.
void RecordRunEnd(RunOutcome outcome, float distance);
// Forgets the recorded end (a new run starts).
void ResetRun();
RunOutcome CurrentRunOutcome();

std::string RunResultLine();
// True once an attempt has died or won.
bool RunIsOver();

}  // namespace beatpath::player
