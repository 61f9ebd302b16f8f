// A rebinding row of the settings: its button shows what is bound; pressing
// it waits for the next key (or controller button) and binds that one in
// place of the old ones; Escape cancels and keeps them. While it waits, the
// UI's focus keys are held so the press only rebinds.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/translation/StaticText.h"

namespace bp {
class Text;
}

namespace beatpath {

struct Settings;

class BindingRow : public bp::Behaviour {
  BP_COMPONENT(BindingRow)

 public:
  enum class Control { JumpKeys, PauseKeys, JumpButtons, PauseButtons };
  static inline const StaticText kWaitingForKey{"Press a key..."};
  static inline const StaticText kWaitingForButton{"Press a button..."};

  Control control = Control::JumpKeys;
  bp::Ref<bp::Text> label;

  void Begin();
  bool waiting() const { return waiting_; }
  // What the row shows: "Space, Up", "a" or "(none)".
  static std::string Describe(const Settings& settings, Control control);

  void Start() override { ShowBinding(); }
  void Update() override;
  void OnDisable() override;
  void RemapReferences(const bp::RefRemapper& map) override { map(label); }

 private:
  bool isKeys() const { return control == Control::JumpKeys || control == Control::PauseKeys; }
  void Finish();
  void ShowBinding();
  bool waiting_ = false;
  int64_t startedFrame_ = -1;
};

}  // namespace beatpath
