/*
 * Runs a rebinding row that is either idle or waiting. Begin() starts the wait and holds the UI's
 * navigation, Update() polls the input on later frames, and Finish() ends the wait, releases
 * navigation and redraws the label from the current Settings. Cancelling, binding and being
 * disabled all go through Finish(), so the hold taken in Begin() is given back. The helpers above
 * the class methods turn lists of keys and buttons into the text of the row.
 */
#include "game/menus/BindingRow.h"

#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/settings/Settings.h"
#include "game/translation/TranslatorManager.h"

namespace beatpath {

namespace {

const StaticText kNone{"(none)"};

// The separator goes in only once out has text, so "Space" and "Up" give "Space, Up"; an empty
// list gives kNone, so the row is not left blank.
std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? kNone.str() : out;
}

std::vector<std::string> KeyNames(const std::vector<bp::Key>& keys) {
  std::vector<std::string> names;
  for (bp::Key k : keys) names.push_back(TranslatorManager::GetString(bp::KeyName(k)));
  return names;
}

// A controller button as the settings show it: "A", "Start", "D-pad up"; the
// names printed on the pad stay as printed, the others are in the player's
// language.
std::string ButtonLabel(const std::string& name) {
  static const std::pair<const char*, const char*> kDescribed[] = {
      {"leftstick", "Left stick"}, {"rightstick", "Right stick"}, {"leftshoulder", "Left shoulder"},
      {"rightshoulder", "Right shoulder"}, {"dpup", "D-pad up"}, {"dpdown", "D-pad down"},
      {"dpleft", "D-pad left"}, {"dpright", "D-pad right"}};
  for (const auto& [key, label] : kDescribed)
    if (name == key) return TranslatorManager::GetString(label);
  static const std::pair<const char*, const char*> kLabels[] = {
      {"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"back", "Back"}, {"guide", "Guide"}, {"start", "Start"}};
  for (const auto& [key, label] : kLabels)
    if (name == key) return label;
  // A name in neither table is shown unchanged, so an unlisted button still has a label.
  return name;
}

std::vector<std::string> ButtonLabels(const std::vector<std::string>& names) {
  std::vector<std::string> labels;
  for (const std::string& n : names) labels.push_back(ButtonLabel(n));
  return labels;
}

// The stick's directions step through menus; only real buttons bind.
bool Bindable(bp::PadButton b) { return b < bp::PadButton::StickUp; }

void HoldNavigation(bool held) {
  if (bp::UISystem* ui = bp::UISystem::Current()) ui->HoldNavigation(held);
}

}  // namespace

std::string BindingRow::Describe(const Settings& s, Control control) {
  switch (control) {
    case Control::JumpKeys: return Join(KeyNames(s.jumpKeys));
    case Control::PauseKeys: return Join(KeyNames(s.pauseKeys));
    case Control::JumpButtons: return Join(ButtonLabels(s.jumpButtons));
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case Control::PauseButtons: break;
  }
  return Join(ButtonLabels(s.pauseButtons));
}

void BindingRow::Begin() {
  waiting_ = true;
  startedFrame_ = bp::Time::frameCount();
  HoldNavigation(true);
  if (label) label->text = isKeys() ? kWaitingForKey : kWaitingForButton;
}

void BindingRow::Update() {
  // The press that began the wait is not the one to bind.
  if (!waiting_ || bp::Time::frameCount() == startedFrame_) return;
  // Tested before the key loop and for both kinds of row, so Escape cancels a wait for a
  // controller button too and cannot itself be bound.
  if (bp::Input::GetKeyDown(bp::Key::Escape)) {
    Finish();
    return;
  }
  Settings& s = Settings::Current();
  if (isKeys()) {
    // Starts at 1, so the key with value 0 is not considered. If two keys go down in one frame,
    // the lower enum value wins.
    for (int k = 1; k < static_cast<int>(bp::Key::Count); ++k) {
      const auto key = static_cast<bp::Key>(k);
      // The first key found replaces the whole list: with Space and Up bound, pressing W leaves W
      // alone.
      if (!bp::Input::GetKeyDown(key)) continue;
      (control == Control::JumpKeys ? s.jumpKeys : s.pauseKeys) = {key};
      Finish();
      return;
    }
  } else {
    for (int b = 0; b < static_cast<int>(bp::PadButton::Count); ++b) {
      const auto button = static_cast<bp::PadButton>(b);
      if (!Bindable(button) || !bp::Input::GetPadButtonDown(button)) continue;
      (control == Control::JumpButtons ? s.jumpButtons : s.pauseButtons) = {bp::PadButtonName(button)};
      Finish();
      return;
    }
  }
}

// A row hidden in the middle of a wait would otherwise leave the UI's navigation held.
void BindingRow::OnDisable() {
  if (waiting_) Finish();
}

void BindingRow::Finish() {
  waiting_ = false;
  HoldNavigation(false);
  ShowBinding();
}

void BindingRow::ShowBinding() {
  if (label) label->text = Describe(Settings::Current(), control);
}

}  // namespace beatpath
