// What a player and a level maker feel: one frame of the longest level at its
// busiest moment, what each extra live object adds to it, and loading the
// level's scene with its song kept in memory, kept on disk or synthesised.
//
// The frame benchmarks report manual time per frame (the replay is played up
// to the busy moment with the clock stopped); "live_objects" says how many
// objects the frame carried.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/synth/SongCache.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/player/RecordedRun.h"
#include "game/content/Catalogue.h"
#include "game/content/songs/BuiltinSongs.h"
#include "game/content/songs/PracticeMusic.h"
#include "game/player/RunResult.h"
#include "game/runtime/ItemScript.h"
#include "game/scenes/AllScenes.h"
#include "game/scenes/BuiltinLevels.h"

#ifndef BEATPATH_REPLAYS_DIR
#define BEATPATH_REPLAYS_DIR "assets/replays"
#endif

namespace {

using namespace beatpath;
using Clock = std::chrono::steady_clock;

constexpr const char* kLongest = "Shadow Siege";
constexpr int kTimedFrames = 60;

std::optional<bp::InputScript> LongestReplay() {
  std::string error;
  return bp::InputScript::Load(std::string(BEATPATH_REPLAYS_DIR) + "/" + kLongest + ".replay", &error);
}

// The longest level loaded headless with its replay driving it.
struct LongestLevelReplay {
  explicit LongestLevelReplay(const bp::InputScript& replay) : script(replay) {
    AddGameSystems(engine, true);
    engine.SetInputScript(&script);
    player::ResetRun();
    engine.LoadSceneNow(kLongest);
  }

  bp::InputScript script;
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  player::PlayingRecordingScope recording;
  const float dt = 1.0f / static_cast<float>(script.framesPerSecond());
};

// The replay's frame with the most live objects (found once).
int BusiestFrame(const bp::InputScript& replay) {
  static int busiest = -1;
  if (busiest >= 0) return busiest;
  LongestLevelReplay run(replay);
  size_t most = 0;
  for (int frame = 1; frame < 60 * 300 && !RunIsOver(); ++frame) {
    run.engine.RunFrame(run.dt);
    const size_t live = run.engine.world().liveObjectCount();
    if (live > most) {
      most = live;
      busiest = frame;
    }
  }
  return busiest;
}

// Plays the replay to just before its busiest moment, adds `extra` live
// objects (copies of the level's own kinds, far ahead so they stay), then
// times kTimedFrames frames.
void FrameAtTheBusiestMoment(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  RegisterBuiltinLevelScenes();
  const auto replay = LongestReplay();
  if (!replay) {
    state.SkipWithError("no replay");
    return;
  }
  const int busiest = BusiestFrame(*replay);
  const int extra = static_cast<int>(state.range(0));
  size_t live = 0;
  for (auto _ : state) {
    LongestLevelReplay run(*replay);
    bp::Engine& engine = run.engine;
    const float dt = run.dt;
    for (int frame = 1; frame < busiest - kTimedFrames / 2; ++frame) engine.RunFrame(dt);
    const TemplateList& templates = BuiltinCatalogue();
    const ItemKind kinds[] = {ItemKind::DecoSawblade, ItemKind::DecoSpikeBall, ItemKind::Pulser, ItemKind::Spike,
                              ItemKind::Block, ItemKind::Sawblade};
    const size_t before = engine.world().liveObjectCount();
    for (int i = 0; engine.world().liveObjectCount() < before + static_cast<size_t>(extra); ++i) {
      const auto& entries = BuiltinCatalogueEntries();
      for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].kind != kinds[i % std::size(kinds)]) continue;
        bp::GameObject* go = bp::Instantiate(templates[k].get(), bp::Vector3{static_cast<float>(i), 40, 0},
                                             bp::Quaternion::identity());
        if (auto* item = go->GetComponent<ItemScript>()) item->xPos = 1e9f;
        break;
      }
    }
    engine.RunFrame(dt);  // the copies start and grow
    const auto start = Clock::now();
    for (int frame = 0; frame < kTimedFrames; ++frame) engine.RunFrame(dt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kTimedFrames);
    live = engine.world().liveObjectCount();
  }
  state.counters["live_objects"] = static_cast<double>(live);
}
BENCHMARK(FrameAtTheBusiestMoment)->Name("BM_LongestLevelFrame")->Arg(0)->Arg(2000)->Arg(4000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

// A restart after a death: the song is already in memory.
void BM_BuiltinSceneLoadSongInMemory(benchmark::State& state) {
  bp::Log::SetQuiet(true);
  RegisterBuiltinLevelScenes();
  BuiltinSong(kLongest);
  bp::Engine engine(bp::EngineConfig{.headless = true});
  AddGameSystems(engine, true);
  for (auto _ : state) benchmark::DoNotOptimize(engine.LoadSceneNow(kLongest));
}
BENCHMARK(BM_BuiltinSceneLoadSongInMemory)->Unit(benchmark::kMillisecond);

std::filesystem::path BenchCacheFolder() {
  return std::filesystem::temp_directory_path() / ("bp-bench-songs-" + std::to_string(::getpid()));
}

// The first load of a run: the song comes from the disk cache, 16-bit as
// the game keeps it.
void BM_LongestSongFromDiskCache(benchmark::State& state) {
  const auto folder = BenchCacheFolder();
  const bp::synth::Song score = *BuiltinSongScore(kLongest);
  const auto kept = bp::synth::SongCache::Render(score, kBuiltinSongRate, bp::SampleFormat::Int16, folder);
  for (auto _ : state) {
    bp::synth::SongCache::Source source;
    benchmark::DoNotOptimize(
        bp::synth::SongCache::Render(score, kBuiltinSongRate, bp::SampleFormat::Int16, folder, &source));
    if (source != bp::synth::SongCache::Source::Cache) state.SkipWithError("not read from the cache");
  }
  state.counters["song_MB"] = static_cast<double>(kept->sampleBytes()) / (1024.0 * 1024.0);
  state.counters["song_s"] = kept->length();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LongestSongFromDiskCache)->Unit(benchmark::kMillisecond);

// The first run on a machine: the song is arranged and synthesised at 48 kHz
// into 16 bits, as the game keeps it.
void BM_LongestSongSynthesised(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(BuiltinSongScore(kLongest)->Render(kBuiltinSongRate, bp::SampleFormat::Int16));
}
BENCHMARK(BM_LongestSongSynthesised)->Unit(benchmark::kMillisecond)->UseRealTime();

// Entering practice in a level of another tempo: the loop is synthesised.
void BM_PracticeLoopSynthesised(benchmark::State& state) {
  float bpm = 120;
  for (auto _ : state) benchmark::DoNotOptimize(PracticeMusic(bpm += 1));
}
BENCHMARK(BM_PracticeLoopSynthesised)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
