// Speed of the level formats for a large level: 5,000 objects, a path of 202
// anchors and a camera flight of 500 keyframes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "game/levels/LevelJson.h"
#include "game/levels/SaveFile.h"

namespace {

using beatpath::IntArray;
using beatpath::Level;

// Builds the same level on each call, since every value comes from the loop index. The three
// arrays are flat: five numbers per object, four per anchor and four per keyframe, so 25,000, 808
// and 2,000 values.
Level LargeLevel() {
  Level level;
  level.name = "Benchmark level";
  level.author = "Bench";
  level.difficulty = 3;
  level.songId = 4;
  level.songStartTime = 12000;
  level.startingColor = IntArray{27, 52, 90};
  // The array has to exist before the loop pushes through the arrow; the path and camera arrays
  // below need the same step.
  level.levelData.emplace();
  for (int i = 0; i < 5000; ++i) {
    // The last object, i = 4999, gives 16, 1999, 29, 0, 155. The second value grows by two every
    // five objects, so up to three neighbours share it.
    for (int32_t v : {i % 33, i * 2 / 5, (i % 40) - 10, (i % 9) - 4, (i * 5) % 360}) level.levelData->push_back(v);
  }
  level.pathData.emplace();
  for (int i = 0; i < 202; ++i) {
    for (int32_t v : {i * 1013, (i % 7) * -250, i * 1733, (i * 15) % 360}) level.pathData->push_back(v);
  }
  level.cameraData.emplace();
  for (int i = 0; i < 500; ++i) {
    for (int32_t v : {i * 3, -i * 7, i % 50, i * 5}) level.cameraData->push_back(v);
  }
  return level;
}

void BM_LevelToJSON(benchmark::State& state) {
  const Level level = LargeLevel();
  for (auto _ : state) benchmark::DoNotOptimize(beatpath::LevelToJSON(level));
}
BENCHMARK(BM_LevelToJSON)->Unit(benchmark::kMillisecond);

void BM_JSONToLevel(benchmark::State& state) {
  // Made once before the loop, so the figure holds parsing alone.
  const std::string json = beatpath::LevelToJSON(LargeLevel());
  for (auto _ : state) {
    // A new Level each pass keeps one parse from reusing what the last one filled; building and
    // freeing it is part of the time.
    Level level;
    if (!beatpath::JSONToLevel(json, level, nullptr)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_JSONToLevel)->Unit(benchmark::kMillisecond);

void BM_EncodeSaveFile(benchmark::State& state) {
  const Level level = LargeLevel();
  for (auto _ : state) benchmark::DoNotOptimize(beatpath::EncodeSaveFile(level));
}
BENCHMARK(BM_EncodeSaveFile)->Unit(benchmark::kMillisecond);

void BM_DecodeSaveFile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = beatpath::EncodeSaveFile(LargeLevel());
  for (auto _ : state) {
    Level level;
    if (!beatpath::DecodeSaveFile(bytes, level, nullptr)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(level);
  }
}
BENCHMARK(BM_DecodeSaveFile)->Unit(benchmark::kMillisecond);

// Creates the folder as well as naming the file. The process id keeps two runs at once from
// sharing a folder, and each caller removes it when done.
std::filesystem::path BenchFile() {
  const auto folder = std::filesystem::temp_directory_path() / ("bp-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder / "save1.dat";
}

// The whole save: encode, temporary file, flush to disk, rename.
void BM_WriteSaveFile(benchmark::State& state) {
  const Level level = LargeLevel();
  const auto path = BenchFile();
  for (auto _ : state) {
    // From the second pass on, the save replaces the file left by the pass before.
    if (beatpath::WriteSaveFile(path, level, nullptr) != beatpath::SaveFileStatus::Ok) state.SkipWithError("failed");
  }
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_WriteSaveFile)->Unit(benchmark::kMillisecond);

void BM_ReadSaveFile(benchmark::State& state) {
  const auto path = BenchFile();
  beatpath::WriteSaveFile(path, LargeLevel(), nullptr);
  for (auto _ : state) {
    Level level;
    if (beatpath::ReadSaveFile(path, level, nullptr) != beatpath::SaveFileStatus::Ok) state.SkipWithError("failed");
    benchmark::DoNotOptimize(level);
  }
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMillisecond);

}  // namespace
