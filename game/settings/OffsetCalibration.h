// The audio offset calibration's arithmetic: the player taps along to a click
// track at a known tempo; each tap's error is its distance from the nearest
// click (late positive), and the median of the errors is the proposed
// offset, so a few early or missed taps do not pull it off.
#pragma once

#include <optional>
#include <vector>

namespace beatpath {

class OffsetCalibration {
 public:
  static constexpr int kTapsWanted = 12;
  // Fewer than this many taps propose nothing.
  static constexpr int kFewestTaps = 4;

  explicit OffsetCalibration(double beatSeconds);

  double beatSeconds() const { return beat_; }
  // A tap at `seconds` of the click track (its first click at 0).
  void AddTap(double seconds);
  int tapCount() const { return static_cast<int>(errors_.size()); }
  bool complete() const { return tapCount() >= kTapsWanted; }
  // The median error in whole milliseconds, kept within the settings' range.
  std::optional<int> ProposedOffsetMs() const;
  void Clear() { errors_.clear(); }

 private:
  double beat_;
  std::vector<double> errors_;  // seconds
};

}  // namespace beatpath
