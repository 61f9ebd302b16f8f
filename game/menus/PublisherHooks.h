// Small components that connect the publisher's screens and buttons to the
// advertising service: buttons and panels that ask for an interstitial, the
// scene marker that hides the age-verification overlay, the start screen's
// start button, and the panel manager for tip texts and the treasure box.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Button;
class Text;
}  // namespace bp

namespace beatpath {

// Every enabling attaches one more kind-2 request to its button's click, so
// after n enablings a click sends n requests.
class AddBox_Btn : public bp::Behaviour {
  BP_COMPONENT(AddBox_Btn)

 public:
  void OnEnable() override;
};

// Attaches its request to its button's click once, when it starts.
class ShowAD_Btn : public bp::Behaviour {
  BP_COMPONENT(ShowAD_Btn)

 public:
  bool isWhiteAD = false;  // kind 1 when set, else kind 2
  void Start() override;
};

// Asks when its panel is shown, and once more (kind 2) when it is hidden
// with WhenPanelClose set.
class ShowAD_Panel : public bp::Behaviour {
  BP_COMPONENT(ShowAD_Panel)

 public:
  bool ShowWhite = false;       // kind 1 on showing when set, else kind 2
  bool WhenPanelClose = false;  // ask again when the panel disappears
  void OnEnable() override;
  void OnDisable() override;
};

// Marks a game scene: the age-verification overlay goes when it starts.
class GameScene : public bp::Behaviour {
  BP_COMPONENT(GameScene)

 public:
  void Start() override;
};

// The start screen's start button.
class AddIconBtn : public bp::Behaviour {
  BP_COMPONENT(AddIconBtn)

 public:
  // Loads the scene after the active one in the build order.
  void StartGame();
};

// Tip texts and the treasure-box panel, one of each per screen orientation;
// kept alive across scene loads.
class PanelManager : public bp::Behaviour {
  BP_COMPONENT(PanelManager)

 public:
  static constexpr float kTipSeconds = 1.5f;

  std::vector<bp::Ref<bp::GameObject>> TreasureBoxPanel;
  std::vector<bp::Ref<bp::Text>> TipText;
  bool IsPortrait = false;
  int Opentation = 0;  // 1 portrait, 0 landscape: the index into both lists

  void ShowTipText(const std::string& str);
  void HideTipText();
  // Stops game time and shows the treasure box; the service resumes it.
  void ShowTreasureBox(bool isLoop);
  void ShowBoxHanler();

  void Awake() override;
  void Start() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  bp::GameObject* CurrentTreasureBox() const;
  bp::Text* CurrentTip() const;
};

}  // namespace beatpath
