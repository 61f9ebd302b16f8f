// The editor hub ("HUB"): the way to every editor screen and the play-test,
// and saving the workspace into its slot. A screen this build does not have
// is shown unavailable, never dead: the hub asks the scene registry, so a
// screen lights up as soon as its scene is registered.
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

class HubManager : public bp::Behaviour {
  BP_COMPONENT(HubManager)

 public:
  static constexpr const char* kUnavailableReason = "not in this build yet";

  // One of the hub's screen buttons and the scene it opens.
  struct Destination {
    std::string scene;
    bp::Ref<bp::Button> button;
    bp::Ref<bp::Text> label;
    bp::Ref<bp::Text> reason;  // shown while the scene is missing
  };
  std::vector<Destination> destinations;
  bp::Ref<bp::Text> saveStatus;

  static bool SceneAvailable(const std::string& name);

  // Loads the named scene at once; a missing scene is refused with a log line.
  void GoToScene(const std::string& name);
  // The play-test from the level's start, back to the hub.
  void PlayTest();
  // Writes the workspace into its save slot and says how it went.
  void Save();
  // Dims the buttons whose scenes are missing and shows why.
  void RefreshAvailability();

  void Start() override;
  void RemapReferences(const bp::RefRemapper& map) override;
};

// Shows and hides a help panel; while it is shown, the path editor and its
// camera ignore input.
class HelpButton : public bp::Behaviour {
  BP_COMPONENT(HelpButton)

 public:
  bp::Ref<bp::GameObject> helpMenu;

  // True while any help panel of the scene is shown.
  static bool AnyShown();
  void ButtonPressed();
  void RemapReferences(const bp::RefRemapper& map) override { map(helpMenu); }
};

}  // namespace beatpath
