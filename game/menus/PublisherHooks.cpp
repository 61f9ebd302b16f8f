/*
 * Passes events from the publisher's screens on to the advertising service. The button components
 * go through AttachRequest, which sends the request on a click, while ShowAD_Panel asks directly
 * as it is enabled or disabled. PanelManager chooses its tip label and treasure box by Opentation,
 * which Start derives from IsPortrait, and hides a tip again from a timed routine.
 */
#include "game/menus/PublisherHooks.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/AdvertisingService.h"

namespace beatpath {

namespace {

// The kind is fixed when the listener is attached, so changing isWhiteAD after Start has no effect
// on the click. An owner without a button is logged and gets no listener.
void AttachRequest(bp::Behaviour& owner, InterstitialKind kind) {
  auto* button = owner.GetComponent<bp::Button>();
  if (!button) {
    bp::Log::Write(std::string(owner.TypeName()) + " on '" + owner.gameObject()->name + "' has no button");
    return;
  }
  button->onClick.AddListener([kind] { Advertising().ShowInterstitial(kind, {}); });
}

}  // namespace

void AddBox_Btn::OnEnable() { AttachRequest(*this, InterstitialKind::Two); }

void ShowAD_Btn::Start() { AttachRequest(*this, isWhiteAD ? InterstitialKind::One : InterstitialKind::Two); }

void ShowAD_Panel::OnEnable() {
  Advertising().ShowInterstitial(ShowWhite ? InterstitialKind::One : InterstitialKind::Two, {});
}

void ShowAD_Panel::OnDisable() {
  if (WhenPanelClose) Advertising().ShowInterstitial(InterstitialKind::Two, {});
}

void GameScene::Start() {
  Advertising().SetAgeVerificationLoadingPanel(false);
  Advertising().SetAgeVerificationLogCanvas(false);
}

void AddIconBtn::StartGame() {
  const int next = bp::SceneManager::activeSceneBuildIndex() + 1;
  // Build indices start at 0: with 12 scenes the last is 11, its successor 12 is refused, and the
  // start screen stays.
  if (next >= bp::SceneManager::sceneCountInBuildSettings()) {
    bp::Log::Write("Start screen: no scene follows '" + bp::SceneManager::activeSceneName() + "'");
    return;
  }
  bp::SceneManager::LoadScene(next);
}

// ------------------------------------------------------------ panel manager

void PanelManager::RemapReferences(const bp::RefRemapper& map) {
  for (auto& panel : TreasureBoxPanel) map(panel);
  for (auto& tip : TipText) map(tip);
}

void PanelManager::Awake() {
  // Asked for only when the object is a root; under a parent the call is skipped.
  if (!transform()->parent()) bp::DontDestroyOnLoad(gameObject());
}

void PanelManager::Start() {
  // Read once, so a later change of IsPortrait does not switch the panels or labels.
  Opentation = IsPortrait ? 1 : 0;
  for (auto& panel : TreasureBoxPanel)
    if (panel) panel->SetActive(false);
}

bp::GameObject* PanelManager::CurrentTreasureBox() const {
  // A list with no entry for this orientation gives null, and so does an empty Ref; callers test
  // for it.
  if (Opentation < 0 || Opentation >= static_cast<int>(TreasureBoxPanel.size())) return nullptr;
  return TreasureBoxPanel[static_cast<size_t>(Opentation)].get();
}

bp::Text* PanelManager::CurrentTip() const {
  if (Opentation < 0 || Opentation >= static_cast<int>(TipText.size())) return nullptr;
  return TipText[static_cast<size_t>(Opentation)].get();
}

void PanelManager::ShowTipText(const std::string& str) {
  bp::Text* tip = CurrentTip();
  if (!tip) {
    bp::Log::Write("PanelManager: no tip label for this orientation");
    return;
  }
  tip->gameObject()->SetActive(true);
  tip->text = str;
  // Every call hides the label 1.5 s later, so the first of two quick calls
  // hides the second text early.
  bp::Ref<PanelManager> self = this;
  // The manager is passed as a parameter because the coroutine's frame keeps its own copy. A
  // capture would live in the temporary lambda, which is gone before the wait ends. The Ref is
  // tested afterwards since the manager may have been destroyed meanwhile.
  StartRoutine([](bp::Ref<PanelManager> manager) -> bp::Routine {
    co_await bp::WaitForSeconds{kTipSeconds};
    if (manager) manager->HideTipText();
  }(self));
}

void PanelManager::HideTipText() {
  bp::Text* tip = CurrentTip();
  if (!tip) return;
  tip->gameObject()->SetActive(false);
  tip->text.clear();
}

void PanelManager::ShowTreasureBox(bool /*isLoop*/) {
  bp::Time::SetTimeScale(0.0f);
  if (bp::GameObject* panel = CurrentTreasureBox()) panel->SetActive(true);
}

void PanelManager::ShowBoxHanler() { ShowTreasureBox(false); }

}  // namespace beatpath
