#include "game/runtime/SongClock.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace beatpath {

namespace {
double LevelTime() {
  const bp::Engine& engine = bp::Engine::Get();
  return engine.gameTimeIncludingPartialStep() + engine.owedGameTime();
}
}  // namespace

void SongClock::Start(bp::AudioSource& song, double audioOffset, double visualOffset) {
  offset_ = audioOffset - visualOffset;
  songStart_ = song.time();
  levelStart_ = LevelTime();
  if (offset_ > 0) song.SetTime(static_cast<float>(songStart_ + offset_));
  started_ = true;
  Follow(song);
}

double SongClock::Drift(const bp::AudioSource& song) const {
  const double songElapsed = static_cast<double>(song.time()) - songStart_ - offset_;
  return songElapsed - (LevelTime() - levelStart_);
}

void SongClock::Follow(const bp::AudioSource& song) {
  if (!started_ || !bp::Engine::Exists()) return;
  const double drift = Drift(song);
  // While the song is silent (paused, ended) or the game runs at another pace
  // the two clocks go their own ways; they are tied again from where they
  // stand when both run together.
  // A song that falls far behind the game (no audio loop, a device that
  // stopped pulling samples) is no clock to wait for.
  const bool songRuns = bp::Engine::Get().GetSystem<bp::AudioSystem>() != nullptr && song.isPlaying() &&
                        drift > -kLongestHold;
  if (!songRuns || bp::Time::timeScale() != 1.0f) {
    songStart_ += drift;
    return;
  }
  if (std::fabs(drift) > kDeadband) bp::Engine::Get().OweGameTime(drift);
}

}  // namespace beatpath
