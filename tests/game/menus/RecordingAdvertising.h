// An advertising service for tests: counts every request and grants rewards
// only when told to, with any text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/common/AdvertisingService.h"

namespace beatpath::testing {

class RecordingAdvertising final : public AdvertisingService {
 public:
  std::vector<std::string> requests;  // "interstitial 1", "rewarded 1002", ...

  void ShowInterstitial(InterstitialKind kind, const std::vector<std::string>&) override {
    requests.push_back("interstitial " + std::to_string(static_cast<int>(kind)));
  }
  void ShowRewardedVideo(const std::vector<std::string>& args) override {
    requests.push_back("rewarded " + (args.empty() ? std::string() : args.front()));
  }
  void SetAgeVerificationLoadingPanel(bool shown) override {
    requests.push_back(std::string("loading panel ") + (shown ? "shown" : "hidden"));
  }
  void SetAgeVerificationLogCanvas(bool shown) override {
    requests.push_back(std::string("log canvas ") + (shown ? "shown" : "hidden"));
  }
  void Grant(const std::string& text) { PostReward(kRewardKey, text); }
  int Count(const std::string& request) const {
    int n = 0;
    for (const auto& r : requests) n += r == request;
    return n;
  }
};

// Installs a recording service for the scope of a test.
struct ScopedAdvertising {
  ScopedAdvertising() {
    auto owned = std::make_unique<RecordingAdvertising>();
    service = owned.get();
    SetAdvertisingService(std::move(owned));
  }
  ~ScopedAdvertising() { SetAdvertisingService(nullptr); }
  RecordingAdvertising* service = nullptr;
};

}  // namespace beatpath::testing
