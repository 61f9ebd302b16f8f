// What one request costs the server besides the network: checking an
// upload of a 5,000-object level, and checking a token.

#include <benchmark/benchmark.h>

#include <string>

#include "game/levels/LevelJson.h"
#include "apps/beatpath-server/server/LevelValidator.h"
#include "apps/beatpath-server/server/TokenSigner.h"

namespace {

// Times validating an uploaded level and verifying a token, without any network. The upload body
// and the token are made once before their timed loops, so only the validator's and the signer's
// work is measured.
std::string BigLevel(int objects) {
  std::string rows;
  for (int i = 0; i < objects; ++i) {
    if (i) rows += ',';
    // Five numbers per object, kept in range by the remainders: object 33 gives 1,231,3,2,165.
    rows += std::to_string(i % 32) + "," + std::to_string((i * 7) % 2000) + "," + std::to_string(i % 30) + "," +
            std::to_string(i % 9 - 4) + "," + std::to_string((i * 5) % 360);
  }
  std::string inner = "{\"songId\":2,\"songStartTime\":1500,\"floorId\":0,\"backgroundId\":1,"
                      "\"startingColor\":[27,52,90],\"levelData\":[" +
                      rows + "],\"pathData\":[0,0,0,0,0,0,2000,0],\"cameraData\":[]}";
  std::string text = "{\"name\":\"Big\",\"author\":\"Bench\",\"difficulty\":1,\"data\":";
  // The level goes in as a JSON string, not as a nested object, so its quotes are escaped.
  beatpath::AppendJsonString(text, inner);
  return text + "}";
}

void BM_ValidateUpload(benchmark::State& state) {
  std::string body = BigLevel(static_cast<int>(state.range(0)));
  beatpath::server::LevelValidator validator;
  for (auto _ : state) {
    beatpath::server::ValidatedLevel level;
    std::string problem = validator.Validate(body, level);
    benchmark::DoNotOptimize(level.canonicalJson.data());
    // A rejected body would time only the way to the rejection, so it fails the benchmark.
    if (!problem.empty()) state.SkipWithError(problem.c_str());
  }
  // Bytes per second let the 100 and 5,000 object runs be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ValidateUpload)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_VerifyToken(benchmark::State& state) {
  beatpath::server::TokenSigner signer("benchmark-secret-0123456789", 3600);
  std::string token = signer.Issue();
  for (auto _ : state) benchmark::DoNotOptimize(signer.Verify(token));
}
BENCHMARK(BM_VerifyToken);

}  // namespace
