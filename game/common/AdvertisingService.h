// The publisher's advertising service as the game sees it: two interstitial
// placements, a rewarded video that reports its reward key on a channel, and
// the age-verification overlay. The game ships with NoAdvertising, which
// shows nothing and grants every reward at once, so it runs complete without
// any advertising SDK; a build for a publisher installs its own service with
// SetAdvertisingService.
//
// Header-only, so that every module that asks for an advert (the pause menu,
// the main menu, the publisher's buttons) can include it without linking
// the menus.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"

namespace beatpath {

// The rewarded video's key and the reward text the main menu listens for.
inline constexpr const char* kRewardKey = "1002";

enum class InterstitialKind { One = 1, Two = 2 };

class AdvertisingService {
 public:
  using RewardHandler = std::function<void(const std::string&)>;
  virtual ~AdvertisingService() = default;

  // Shows (or skips) an interstitial; returns at once.
  virtual void ShowInterstitial(InterstitialKind kind, const std::vector<std::string>& args) = 0;
  // Plays a rewarded video; on success the key is posted on the reward channel.
  virtual void ShowRewardedVideo(const std::vector<std::string>& args) = 0;
  // The age-verification overlay: its loading panel and its log canvas.
  virtual void SetAgeVerificationLoadingPanel(bool shown) = 0;
  virtual void SetAgeVerificationLogCanvas(bool shown) = 0;

  // The reward channel: one handler per key; a second one replaces the first.
  void AddRewardHandler(const std::string& key, RewardHandler handler) { handlers_[key] = std::move(handler); }
  void RemoveRewardHandler(const std::string& key) { handlers_.erase(key); }
  bool HasRewardHandler(const std::string& key) const { return handlers_.count(key) != 0; }

 protected:
  // Calls the handler subscribed under `key` with `text`; nothing when none.
  void PostReward(const std::string& key, const std::string& text) {
    auto it = handlers_.find(key);
    if (it == handlers_.end()) return;
    RewardHandler handler = it->second;  // a handler may unsubscribe itself
    handler(text);
  }

 private:
  std::map<std::string, RewardHandler> handlers_;
};

// Shows nothing; every rewarded video is granted at once. Each request is
// logged, so a run shows when the game would have asked for an advert.
class NoAdvertising final : public AdvertisingService {
 public:
  void ShowInterstitial(InterstitialKind kind, const std::vector<std::string>&) override {
    bp::Log::Write("Advert: interstitial " + std::to_string(static_cast<int>(kind)) + " (none shown)");
  }
  void ShowRewardedVideo(const std::vector<std::string>& args) override {
    const std::string key = args.empty() ? std::string() : args.front();
    bp::Log::Write("Advert: rewarded video '" + key + "' (none shown, reward granted)");
    PostReward(key, key);
  }
  void SetAgeVerificationLoadingPanel(bool shown) override {
    bp::Log::Write(std::string("Age verification: loading panel ") + (shown ? "shown" : "hidden"));
  }
  void SetAgeVerificationLogCanvas(bool shown) override {
    bp::Log::Write(std::string("Age verification: log canvas ") + (shown ? "shown" : "hidden"));
  }
};

namespace advertising_detail {
inline std::unique_ptr<AdvertisingService>& Slot() {
  static std::unique_ptr<AdvertisingService> service = std::make_unique<NoAdvertising>();
  return service;
}
}  // namespace advertising_detail

// The one global entry to the service.
inline AdvertisingService& Advertising() { return *advertising_detail::Slot(); }
// Installs a service (null puts back NoAdvertising); returns the previous one.
inline std::unique_ptr<AdvertisingService> SetAdvertisingService(std::unique_ptr<AdvertisingService> service) {
  if (!service) service = std::make_unique<NoAdvertising>();
  std::swap(service, advertising_detail::Slot());
  return service;
}

}  // namespace beatpath
