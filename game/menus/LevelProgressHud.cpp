/*
 * Counts attempts and shows how far the current run has come. Start opens an attempt and saves its
 * count. FixedUpdate adds up the run's time while the path follower is ready. Update draws the
 * percentage and, once the player is found dead, calls EndAttempt, which stores the result and
 * sets ended_ so that it runs only once and the clock stops. The session's level and attempt
 * number are static and outlive a scene reload, while the clock, the credit's age and ended_
 * belong to one component and start afresh with it.
 */
#include "game/menus/LevelProgressHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/levels/ProgressStore.h"
#include "game/player/PauseMenuManager.h"
#include "game/player/PlayerScript.h"
#include "game/runtime/PathFollower.h"
#include "game/translation/StaticText.h"

namespace beatpath {

namespace {

const StaticText kAttempt{"Attempt {0}"};
const StaticText kBest{"Best {0}"};
const StaticText kPracticeBest{"Practice best {0}"};
const StaticText kNewBest{"New best {0}"};
const StaticText kNewPracticeBest{"New practice best {0}"};
const StaticText kLevelComplete{"Level complete"};
const StaticText kPracticeComplete{"Practice complete"};
const StaticText kCompleteDetails{"Attempts: {0}\nTime: {1}"};

// Rounds down, so a run that ends at 99.9 reads "99%" and only a full 100 reads "100%".
std::string WholePercent(float percent) { return std::to_string(static_cast<int>(std::floor(percent))) + "%"; }

// Images peak at 0.78, so their backing stays translucent behind opaque text: alpha 0.5 gives the
// text 0.5 and the images 0.39.
void SetAlpha(bp::GameObject* root, float alpha) {
  for (bp::Text* text : root->GetComponentsInChildren<bp::Text>(true)) text->color.a = alpha;
  for (bp::Image* image : root->GetComponentsInChildren<bp::Image>(true)) image->color.a = 0.78f * alpha;
}

}  // namespace

// Both values go together, so the next Start counts 1 even when the same level is entered again.
void LevelProgressHud::EndSession() {
  sessionLevel_.clear();
  sessionAttempt_ = 0;
}

float LevelProgressHud::PercentAt(float distance, float length) {
  // Written as a negation so that a NaN length gives 0 as well as a zero or negative one.
  if (!(length > 0)) return 0;
  return std::clamp(distance / length * 100.0f, 0.0f, 100.0f);
}

std::string LevelProgressHud::FormatTime(float seconds) {
  // Rounding to whole tenths comes before the split so that the carry reaches the minutes: 59.96 s
  // becomes 600 tenths and reads "1:00.0", not "0:60.0".
  const int tenths = static_cast<int>(std::lround(std::max(0.0f, seconds) * 10.0f));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
  return buf;
}

void LevelProgressHud::Start() {
  // Only a different level restarts the count; a reload of the same one goes on from the static
  // number.
  if (sessionLevel_ != progressKey) {
    sessionLevel_ = progressKey;
    sessionAttempt_ = 0;
  }
  ++sessionAttempt_;
  ProgressStore& store = ProgressStore::Shared();
  store.Record(progressKey).attempts += 1;
  // Saved at the start, so an attempt the player abandons halfway is counted too.
  store.Save();

  if (completePanel) completePanel->SetActive(false);
  // The song is named once per visit, not after every death.
  showIntro_ = sessionAttempt_ == 1 && intro && !songTitle.empty();
  if (intro) intro->SetActive(showIntro_);
  if (attemptText) attemptText->text = kAttempt.Fill({std::to_string(sessionAttempt_)});
  const LevelProgress p = store.Find(progressKey);
  if (bestText) {
    bestText->text = PauseMenuManager::inPracticeMode ? kPracticeBest.Fill({WholePercent(p.bestPracticePercent)})
                                                      : kBest.Fill({WholePercent(p.bestPercent)});
  }
}

void LevelProgressHud::FixedUpdate() {
  if (ended_ || !player || !player->pathFollower || !player->pathFollower->ready) return;
  runSeconds_ += bp::Time::fixedDeltaTime();
}

void LevelProgressHud::Update() {
  // Must come before the percentage below: EndAttempt sets ended_, which lets a win show 100 % in
  // this same frame.
  if (!ended_ && player && player->dead) EndAttempt(player->won);
  // The finish gate is touched just before its distance: a win reads 100 %.
  const float percent = ended_ && player && player->won ? 100.0f : PercentAt(PathFollower::distanceTravelled, levelLength);
  if (barFill) barFill->fillAmount = percent / 100.0f;
  const int whole = static_cast<int>(std::floor(percent));
  // The bar moves every frame, the label only on a new whole percent. shownPercent_ starts at -1,
  // so the first frame writes "0%" too.
  if (percentText && whole != shownPercent_) {
    percentText->text = WholePercent(percent);
    shownPercent_ = whole;
  }

  // The credit stays up while the level waits for the first press and goes
  // a few seconds into the run.
  const bool running = player && player->pathFollower && player->pathFollower->ready;
  if (showIntro_ && intro && running) {
    introAge_ += bp::Time::deltaTime();
    // The fade lies inside the 3.5 seconds, not after them: at age 2.7 the alpha is still 1, at
    // 3.1 there is 0.4 left and the alpha is 0.5.
    const float left = kIntroSeconds - introAge_;
    if (left <= 0) {
      intro->SetActive(false);
      showIntro_ = false;
    } else if (const float alpha = std::min(1.0f, left / kIntroFade); alpha != introAlpha_) {
      // Fully shown until the fade begins: the labels are left alone till then.
      SetAlpha(intro.get(), alpha);
      introAlpha_ = alpha;
    }
  }
}

void LevelProgressHud::EndAttempt(bool won) {
  ended_ = true;
  const bool practice = PauseMenuManager::inPracticeMode;
  const float percent = won ? 100.0f : PercentAt(PathFollower::distanceTravelled, levelLength);
  ProgressStore& store = ProgressStore::Shared();
  const bool newBest = store.OfferBest(progressKey, percent, practice);
  LevelProgress& p = store.Record(progressKey);
  // Practice wins leave the completion count and the best time alone. A bestSeconds of 0 or less
  // means no time is stored yet, so the first win always sets it.
  if (won && !practice) {
    p.completions += 1;
    if (p.bestSeconds <= 0 || runSeconds_ < p.bestSeconds) p.bestSeconds = runSeconds_;
  }
  store.Save();

  if (bestText && newBest) bestText->text = (practice ? kNewPracticeBest : kNewBest).Fill({WholePercent(percent)});
  if (won && completePanel) {
    completePanel->SetActive(true);
    if (completeTitle) completeTitle->text = practice ? kPracticeComplete.str() : kLevelComplete.str();
    if (completeDetails) {
      completeDetails->text = kCompleteDetails.Fill({std::to_string(sessionAttempt_), FormatTime(runSeconds_)});
    }
  }
}

// Each Ref member of the class passes through the map; a new one needs its line here.
void LevelProgressHud::RemapReferences(const bp::RefRemapper& map) {
  map(player);
  map(barFill);
  map(percentText);
  map(attemptText);
  map(bestText);
  map(intro);
  map(completePanel);
  map(completeTitle);
  map(completeDetails);
}

}  // namespace beatpath
