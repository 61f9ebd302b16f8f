/*
 * Adds up real time each frame, sets the image's alpha from it and hides the object once the alpha
 * reaches 0.
 */
#include "game/menus/FadeIn.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace beatpath {

float FadeIn::AlphaAt(float age, float seconds) {
  // Written as a negation so that NaN is caught along with zero and negative lengths. With 0.6
  // seconds, an age of 0.15 gives 1 - 0.25 = 0.75.
  if (!(seconds > 0)) return 0;
  return std::clamp(1.0f - age / seconds, 0.0f, 1.0f);
}

void FadeIn::Update() {
  // Real time, so a level entered paused still clears.
  age_ += bp::Time::unscaledDeltaTime();
  const float alpha = AlphaAt(age_, seconds);
  if (auto* image = GetComponent<bp::Image>()) image->color.a = alpha;
  if (alpha <= 0) gameObject()->SetActive(false);
}

}  // namespace beatpath
