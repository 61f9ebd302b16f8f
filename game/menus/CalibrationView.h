// The audio offset calibration over the settings: a click track plays at a
// known tempo, the player taps a jump control on every click they hear, and
// after enough taps the median of their errors is proposed. "Keep" makes it
// the audio offset; "Discard" (or Escape) leaves the offset as it was.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/settings/OffsetCalibration.h"

namespace bp {
class AudioSource;
class Button;
class Text;
}  // namespace bp

namespace beatpath {

class CalibrationView : public bp::Behaviour {
  BP_COMPONENT(CalibrationView)

 public:
  static constexpr double kBeatsPerMinute = 100.0;
  static constexpr double kBeatSeconds = 60.0 / kBeatsPerMinute;

  bp::Ref<bp::AudioSource> clickTrack;
  bp::Ref<bp::Text> progressText;
  bp::Ref<bp::Text> resultText;
  bp::Ref<bp::Button> keepButton;
  // Called after Keep or Discard, when the view has hidden itself.
  std::function<void()> onClose;

  // Shows the view and starts the click track from the first click.
  void Open();
  void Keep();
  void Discard();
  // A tap at this moment of the click track (the view's Update taps on a
  // jump control; tests may tap at chosen moments).
  void TapAt(double clickTrackSeconds);
  const OffsetCalibration& calibration() const { return calibration_; }
  std::optional<int> proposal() const { return calibration_.ProposedOffsetMs(); }

  void Update() override;
  void RemapReferences(const bp::RefRemapper& map) override;

 private:
  void Close();
  void Show();
  OffsetCalibration calibration_{kBeatSeconds};
};

}  // namespace beatpath
