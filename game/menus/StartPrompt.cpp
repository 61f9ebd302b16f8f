#include "game/menus/StartPrompt.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/runtime/PathFollower.h"

namespace beatpath {

float StartPrompt::AlphaAt(float age) {
  const float phase = std::cos(age / kBreathSeconds * 2.0f * 3.14159265f);
  return 0.775f + 0.225f * phase;
}

void StartPrompt::Update() {
  if (!follower || follower->ready) {
    gameObject()->SetActive(false);
    return;
  }
  // Real time, so the line still breathes while the game is paused.
  age_ += bp::Time::unscaledDeltaTime();
  if (auto* text = GetComponentInChildren<bp::Text>()) text->color.a = AlphaAt(age_);
}

void StartPrompt::RemapReferences(const bp::RefRemapper& map) { map(follower); }

}  // namespace beatpath
