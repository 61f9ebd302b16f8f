// What a run gives back to the player: a progress bar with the percentage
// along the top, the attempt counter and the best run, the song's title and
// artist at the start (through the wait for the first press and a few
// seconds into the run), and a "Level complete" panel with
// the attempts and the time on a win. Each attempt, best and win is kept in
// the progress store.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace bp {
class Image;
class Text;
}  // namespace bp

namespace beatpath {

class PathFollower;
class PlayerScript;

class LevelProgressHud : public bp::Behaviour {
  BP_COMPONENT(LevelProgressHud)

 public:
  static constexpr float kIntroSeconds = 3.5f;  // the song's title shows this long into the run
  static constexpr float kIntroFade = 0.8f;     // then fades out over this

  std::string progressKey;  // the level's name in the progress store
  float levelLength = 0;    // the distance along the path of the finish
  std::string songTitle;
  std::string songArtist;

  bp::Ref<PlayerScript> player;
  bp::Ref<bp::Image> barFill;
  bp::Ref<bp::Text> percentText;
  bp::Ref<bp::Text> attemptText;
  bp::Ref<bp::Text> bestText;
  bp::Ref<bp::GameObject> intro;  // the song's title and artist
  bp::Ref<bp::GameObject> completePanel;
  bp::Ref<bp::Text> completeTitle;
  bp::Ref<bp::Text> completeDetails;

  // The attempt of this visit to the level, 1 for the first; a reload after
  // a death or after leaving practice starts the next one.
  static int SessionAttempt() { return sessionAttempt_; }
  static const std::string& SessionLevel() { return sessionLevel_; }
  // Leaving the levels (the menu): the next level starts at attempt 1.
  static void EndSession();

  // Percentage of the level `distance` stands for, 0..100.
  static float PercentAt(float distance, float length);
  // "1:05.3": minutes, seconds and tenths.
  static std::string FormatTime(float seconds);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void RemapReferences(const bp::RefRemapper& map) override;

  float runSeconds() const { return runSeconds_; }

 private:
  void EndAttempt(bool won);

  static inline std::string sessionLevel_;
  static inline int sessionAttempt_ = 0;
  float runSeconds_ = 0;
  float introAge_ = 0;
  bool ended_ = false;
  int shownPercent_ = -1;  // the whole percent in the label, so it is rebuilt only when it moves
  bool showIntro_ = false;
  float introAlpha_ = -1;  // the alpha the credit was last given
};

}  // namespace beatpath
