// The avatar's controller for player-made levels ("Playtester", "Online
// Levels Player"). It plays the workspace's level instead of a built-in one
// (the path from the path grid, the camera flight from the camera grid, the
// level colour from the starting colour) and carries a revised step: the
// cube stops rising under a ceiling (head probe), the hedron stands on a
// larger probe and keeps its gravity consistent across mode changes, a press
// is offered once more to the orbs after the step that consumed it, and the
// avatar returns to the nearest whole sideways offset outside hedron mode.
#pragma once

#include "game/levels/PlaytestStart.h"
#include "game/player/PlayerScript.h"

namespace beatpath {

class PlayerScriptEditor : public PlayerScript {
  BP_COMPONENT(PlayerScriptEditor)

 public:
  bool jumpInputWasPressed = false;  // the last fixed step consumed a press
  // Scene data: start from LevelEditor::playtestStart (the play-test) rather
  // than from the level's start (a downloaded level).
  bool usePlaytestStart = false;

  void MakeCheckpoint() override;
  void SetCubeShape(int shapeIndex) override;

  bool UsesEditorTriggerRules() const override { return true; }
  bool OrbPressPending() const override { return jumpInputWasPressed; }
  void ConsumeOrbPress() override { jumpInputWasPressed = false; }

  // Puts the avatar in a play-test start's state (no-op for the level's start).
  void ApplyStart(const PlaytestStart& start);

  void Start() override;
  void OnCollisionEnter(const bp::Collision& collision) override;

 protected:
  void OnFixedStepStart() override { jumpInputWasPressed = false; }
  void ConsumePress() override;
  float ProbeDepth() const override { return 0.4f; }
  void AfterCubeGroundProbe() override;
  void HedronGrounding() override;
  float CentreLineX(bp::Vector3 localPosition) const override;
  void RestoreLevelState(const CheckpointScript& c) override;
};

}  // namespace beatpath
