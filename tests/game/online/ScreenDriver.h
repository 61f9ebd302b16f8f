#pragma once
// The screens' driver of the menus' tests, plus what the online screens
// need: frames run while the network answers, labels read by name, and
// clicks on objects found by the test.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/ui/Graphic.h"
#include "tests/game/menus/ScreenDriver.h"

namespace beatpath::testing {

class OnlineScreenDriver : public ScreenDriver {
 public:
  // Runs frames (a few milliseconds apart, so the network can answer) until
  // `done` holds or about five seconds have passed.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
  // Frames while the network has time to answer, for "nothing happens" checks.
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static std::string TextOf(const std::string& name) {
    bp::GameObject* go = FindActive(name);
    if (!go) return "(not shown)";
    const bp::Text* text = go->GetComponent<bp::Text>();
    return text ? text->text : "(no text)";
  }
  // A click on the middle of `target`; false when there is none.
  bool Click(bp::GameObject* target) {
    if (!target) return false;
    ClickAt(bp::UISystem::Current()->ScreenCenterOf(target));
    return true;
  }
  // A click on the widget named `name`; false when none is shown.
  bool Click(const std::string& name) { return Click(FindActive(name)); }
  // Clicks a text field and types into it.
  bool Type(const std::string& field, const std::string& text) {
    if (!Click(field)) return false;
    ScreenDriver::Type(text);
    return true;
  }
};

}  // namespace beatpath::testing
