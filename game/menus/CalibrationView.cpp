/*
 * Carries one calibration from Open() to Close(). Update() turns jump presses into taps at the
 * click track's position, TapAt() hands them to the OffsetCalibration, and Show() redraws the
 * texts and the keep button after each change. The last wanted tap stops the track, and that also
 * ends the tapping, because Update() ignores input while nothing plays.
 */
#include "game/menus/CalibrationView.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/menus/UiKit.h"
#include "game/settings/ControlBindings.h"
#include "game/settings/Settings.h"
#include "game/translation/StaticText.h"

namespace beatpath {

namespace {
const StaticText kDone{"Done"};
const StaticText kTaps{"Taps: {0} of {1}"};
const StaticText kProposed{"Proposed audio offset: {0} (now {1})"};
const StaticText kTapAlong{"Tap your jump key or button on every click you hear"};

// Negative numbers bring their own sign from to_string: 12 gives "+12 ms", 0 gives "0 ms" and -5
// gives "-5 ms".
std::string Signed(int ms) { return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }
}  // namespace

void CalibrationView::RemapReferences(const bp::RefRemapper& map) {
  map(clickTrack);
  map(progressText);
  map(resultText);
  map(keepButton);
}

void CalibrationView::Open() {
  calibration_.Clear();
  gameObject()->SetActive(true);
  if (clickTrack) {
    clickTrack->Stop();
    clickTrack->Play();
  }
  Show();
}

void CalibrationView::TapAt(double clickTrackSeconds) {
  if (calibration_.complete()) return;
  calibration_.AddTap(clickTrackSeconds);
  if (calibration_.complete() && clickTrack) clickTrack->Stop();
  Show();
}

void CalibrationView::Update() {
  if (!clickTrack || !clickTrack->isPlaying()) return;
  // The clip is one beat long and loops, so its position is the time since
  // the last click as the mixer played it.
  if (ControlBindings::JumpPressed()) TapAt(clickTrack->time());
}

void CalibrationView::Show() {
  if (progressText)
    progressText->text = calibration_.complete()
                             ? kDone.str()
                             : kTaps.Fill({std::to_string(calibration_.tapCount()),
                                           std::to_string(OffsetCalibration::kTapsWanted)});
  // Nothing is proposed until all wanted taps are in, and even then the result may be empty; in
  // both cases the text asks for taps and the keep button is unavailable.
  const std::optional<int> proposed = calibration_.complete() ? calibration_.ProposedOffsetMs() : std::nullopt;
  if (resultText)
    resultText->text = proposed ? kProposed.Fill({Signed(*proposed), Signed(Settings::Current().audioOffsetMs)})
                                : kTapAlong.str();
  if (keepButton) ui::SetAvailable(keepButton.get(), proposed.has_value());
}

void CalibrationView::Keep() {
  const std::optional<int> proposed = calibration_.complete() ? calibration_.ProposedOffsetMs() : std::nullopt;
  if (!proposed) return;
  Settings& s = Settings::Current();
  s.audioOffsetMs = *proposed;
  // Clamped() returns its result instead of changing s, so it has to be assigned back.
  s = s.Clamped();
  Close();
}

void CalibrationView::Discard() { Close(); }

void CalibrationView::Close() {
  if (clickTrack) clickTrack->Stop();
  gameObject()->SetActive(false);
  if (onClose) onClose();
}

}  // namespace beatpath
