/*
 * Runs the hub's buttons on one question, whether the scene registry knows a name: GoToScene asks
 * it before loading, RefreshAvailability before enabling a button. Start refreshes once, so a
 * scene registered later shows only after another call. Save and PlayTest work on LevelEditor's
 * class-level state. The HelpButton part lets other code ask whether a help panel is open.
 */
#include "game/editor/HubManager.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/common/GameWords.h"
#include "game/levels/LevelEditor.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kSavedToSlot{"Saved to slot {0}"};
const StaticText kCouldNotSave{"Could not save - the log says why"};

}  // namespace

namespace {
constexpr float kDimmed = 0.35f;
}

void HubManager::RemapReferences(const bp::RefRemapper& map) {
  for (Destination& d : destinations) {
    map(d.button);
    map(d.label);
    map(d.reason);
  }
  map(saveStatus);
}

bool HubManager::SceneAvailable(const std::string& name) { return bp::SceneManager::Exists(name); }

void HubManager::GoToScene(const std::string& name) {
  if (!SceneAvailable(name)) {
    bp::Log::Write("The screen \"" + name + "\" is not in this build");
    return;
  }
  bp::SceneManager::LoadScene(name);
}

void HubManager::PlayTest() {
  // A default start replaces whatever was left in this class-level value.
  LevelEditor::playtestStart = PlaytestStart{};
  GoToScene(scene::kPlaytester);
}

void HubManager::Save() {
  const bool saved = LevelEditor::SaveLevel();
  if (saveStatus) {
    saveStatus->text = saved ? kSavedToSlot.Fill({LevelEditor::currentSave}) : kCouldNotSave.str();
  }
}

void HubManager::RefreshAvailability() {
  for (Destination& d : destinations) {
    const bool available = SceneAvailable(d.scene);
    if (d.button) d.button->interactable = available;
    // Changes only the alpha, so the label keeps its hue while dimmed.
    if (d.label) d.label->color.a = available ? 1.0f : kDimmed;
    if (d.reason) d.reason->gameObject()->SetActive(!available);
  }
}

void HubManager::Start() { RefreshAvailability(); }

bool HelpButton::AnyShown() {
  // Without a current world there is no scene to search, so no panel counts as shown.
  if (!bp::World::HasCurrent()) return false;
  for (HelpButton* help : bp::World::Current().FindObjectsOfType<HelpButton>())
    if (help->helpMenu && help->helpMenu->activeSelf()) return true;
  return false;
}

void HelpButton::ButtonPressed() {
  if (helpMenu) helpMenu->SetActive(!helpMenu->activeSelf());
}

}  // namespace beatpath
