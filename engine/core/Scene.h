// Scenes: functions that build a scene's objects, registered by exact name;
// the build index is the order of registration.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

using SceneBuilder = std::function<void()>;

class SceneManager {
 public:
  // Registers (or replaces) a scene; returns its build index.
  static int Register(const std::string& name, SceneBuilder builder);
  static bool Exists(std::string_view name);
  static int BuildIndexOf(std::string_view name);  // -1 when unknown
  static std::vector<std::string> SceneNames();
  static int sceneCountInBuildSettings();

  // Loads at the end of this frame (the last request of a frame wins). An
  // unknown name or index is logged and ignored.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static void ReloadActiveScene();

  static const std::string& activeSceneName();
  static int activeSceneBuildIndex();
  static bool loadPending();

 private:
  friend class Engine;
  static const SceneBuilder* BuilderFor(int buildIndex);
  static void SetActive(int buildIndex);
  static int TakePendingLoad();  // -1 when none
  static void ClearPending();
};

}  // namespace bp
