/*
 * Carries the recorder's options and its result between scenes through the static fields of
 * CameraAnimator. Each Update picks the panel, refreshes the summary and copies the slider
 * positions into those fields, which the recording scene then uses. The finished recording comes
 * back the same way, and both quit methods clear it before they load the editor hub.
 */
#include "game/cameras/CameraAnimatorHub.h"

#include <charconv>

#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/cameras/CameraAnimator.h"
#include "game/common/GameWords.h"
#include "game/levels/LevelEditor.h"
#include "game/translation/StaticText.h"

namespace beatpath {
namespace {

const StaticText kOneKeyframe{"{0} keyframe over {1} s"};
const StaticText kKeyframes{"{0} keyframes over {1} s"};

}  // namespace

namespace {

constexpr float kSlowest = 0.1f, kSpeedRange = 0.9f;
constexpr float kClosest = 0.2f, kSpacingRange = 1.8f;

// With no precision given, to_chars writes the fewest digits that read back as the same float, so
// 0.5f gives 0.5 and 1.0f gives 1. It adds no terminating zero, hence the end pointer.
std::string Shortest(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace

float CameraAnimatorHub::RoundToTenth(float v) { return bp::Mathf::RoundHalfEven(v * 10.0f) / 10.0f; }

float CameraAnimatorHub::SpeedFromSlider(float slider) { return RoundToTenth(slider * kSpeedRange + kSlowest); }

float CameraAnimatorHub::SpacingFromSlider(float slider) {
  return RoundToTenth(slider * kSpacingRange + kClosest);
}

std::string CameraAnimatorHub::SpeedLabel(float speed) { return "x" + Shortest(speed); }

std::string CameraAnimatorHub::SpacingLabel(float spacing) { return Shortest(spacing) + "s"; }

std::string CameraAnimatorHub::SummaryOfRecording() {
  const auto& points = CameraAnimator::recordedPoints;
  if (!points) return "";
  const size_t n = points->size();
  // The last keyframe's fourth value is its time, which serves as the recording's length; an empty
  // list has no last element to read.
  const float seconds = n == 0 ? 0.0f : RoundToTenth(points->back()[3]);
  return (n == 1 ? kOneKeyframe : kKeyframes).Fill({std::to_string(n), Shortest(seconds)});
}

// Must run before the first Update, which would otherwise overwrite the stored options with
// whatever the sliders hold.
void CameraAnimatorHub::Start() { UpdateSlidersFromValues(); }

void CameraAnimatorHub::Update() {
  firstTime = !CameraAnimator::recordedPoints.has_value();
  if (FIRSTTIME) FIRSTTIME->SetActive(firstTime);
  if (SECONDTIME) SECONDTIME->SetActive(!firstTime);
  if (recordingSummary) recordingSummary->text = SummaryOfRecording();
  UpdateValuesFromSliders();
}

// Inverts the slider formulas: a spacing of 0.5 puts the slider at 0.3 / 1.8, about 0.167, which
// reads back as 0.5.
void CameraAnimatorHub::UpdateSlidersFromValues() {
  if (timeSlider) timeSlider->SetValueWithoutNotify((CameraAnimator::timeScale - kSlowest) / kSpeedRange);
  if (keyframeSlider) keyframeSlider->SetValueWithoutNotify((CameraAnimator::timeStep - kClosest) / kSpacingRange);
}

void CameraAnimatorHub::UpdateValuesFromSliders() {
  if (timeSlider) CameraAnimator::timeScale = SpeedFromSlider(timeSlider->value());
  if (keyframeSlider) CameraAnimator::timeStep = SpacingFromSlider(keyframeSlider->value());
  if (timeValue) timeValue->text = SpeedLabel(CameraAnimator::timeScale);
  if (keyframeValue) keyframeValue->text = SpacingLabel(CameraAnimator::timeStep);
}

void CameraAnimatorHub::GoToRecord() { bp::SceneManager::LoadScene(scene::kCameraAnimator); }

void CameraAnimatorHub::QuitSave() {
  if (CameraAnimator::recordedPoints) {
    LevelEditor::cameraData = LevelEditor::CameraDataToEditorData(*CameraAnimator::recordedPoints);
  }
  // Cleared only after the conversion has read it.
  CameraAnimator::recordedPoints.reset();
  bp::SceneManager::LoadScene(scene::kHub);
}

void CameraAnimatorHub::QuitNoSave() {
  CameraAnimator::recordedPoints.reset();
  bp::SceneManager::LoadScene(scene::kHub);
}

void CameraAnimatorHub::RemapReferences(const bp::RefRemapper& map) {
  map(FIRSTTIME);
  map(SECONDTIME);
  map(timeValue);
  map(keyframeValue);
  map(timeSlider);
  map(keyframeSlider);
  map(recordingSummary);
}

}  // namespace beatpath
