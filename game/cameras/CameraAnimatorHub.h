// The camera recorder's screen: two sliders set the recording speed and the
// keyframe spacing (each snapped to tenths), a button starts a recording, and
// after one the author keeps it as the level's camera flight or throws it
// away; both lead back to the editor hub.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Slider;
class Text;
}  // namespace bp

namespace beatpath {

class CameraAnimatorHub : public bp::Behaviour {
  BP_COMPONENT(CameraAnimatorHub)

 public:
  bp::Ref<bp::GameObject> FIRSTTIME;   // shown while no recording exists
  bp::Ref<bp::GameObject> SECONDTIME;  // shown after a recording
  bool firstTime = true;
  bp::Ref<bp::Text> timeValue;      // "x0.5"
  bp::Ref<bp::Text> keyframeValue;  // "0.5s"
  bp::Ref<bp::Slider> timeSlider;      // 0 .. 1 -> speed 0.1 .. 1
  bp::Ref<bp::Slider> keyframeSlider;  // 0 .. 1 -> spacing 0.2 .. 2 s
  bp::Ref<bp::Text> recordingSummary;  // what the finished recording holds

  // v rounded to one decimal, a value exactly halfway going to the even tenth.
  static float RoundToTenth(float v);
  // The snapped speed and spacing of a slider position.
  static float SpeedFromSlider(float slider);
  static float SpacingFromSlider(float slider);
  // "x" + the speed, "the spacing" + "s", each in its shortest decimal form.
  static std::string SpeedLabel(float speed);
  static std::string SpacingLabel(float spacing);
  // "12 keyframes over 6.5 s".
  static std::string SummaryOfRecording();

  // The sliders show the recorder's current options.
  void Start() override;
  // The panel for the state of the recording, then the options from the sliders.
  void Update() override;

  void UpdateSlidersFromValues();
  void UpdateValuesFromSliders();

  // Buttons.
  void GoToRecord();
  // Keeps the recording as the workspace's camera grid (without one, the
  // grid stays as it was) and goes back to the editor hub.
  void QuitSave();
  // Throws the recording away; the camera grid stays as it was.
  void QuitNoSave();

  void RemapReferences(const bp::RefRemapper& map) override;
};

}  // namespace beatpath
