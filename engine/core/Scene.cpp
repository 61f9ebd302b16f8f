/*
 * Keeps a table of named scene builders together with the active and the pending index. Load
 * requests build nothing: they only set the pending index, which TakePendingLoad later reads and
 * clears. BuilderFor and SetActive then serve the switch itself, as separate steps.
 */
#include "engine/core/Scene.h"

#include <utility>

#include "engine/core/App.h"

namespace bp {
namespace {
struct SceneEntry {
  std::string name;
  SceneBuilder builder;
};
struct SceneState {
  std::vector<SceneEntry> scenes;
  // In both indices -1 means none.
  int active = -1;
  int pending = -1;
  std::string activeName;
};
// Built on first use, so registering a scene works even from another file's static initialiser.
SceneState& State() {
  static SceneState state;
  return state;
}
}  // namespace

int SceneManager::Register(const std::string& name, SceneBuilder builder) {
  auto& s = State();
  for (size_t i = 0; i < s.scenes.size(); ++i)
    if (s.scenes[i].name == name) {
      // Replacing the builder in place keeps the index, so indices already held still mean the
      // same scene.
      s.scenes[i].builder = std::move(builder);
      return static_cast<int>(i);
    }
  s.scenes.push_back({name, std::move(builder)});
  return static_cast<int>(s.scenes.size() - 1);
}

bool SceneManager::Exists(std::string_view name) { return BuildIndexOf(name) >= 0; }

int SceneManager::BuildIndexOf(std::string_view name) {
  auto& s = State();
  for (size_t i = 0; i < s.scenes.size(); ++i)
    if (s.scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> names;
  for (auto& e : State().scenes) names.push_back(e.name);
  return names;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(State().scenes.size()); }

void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Write("Scene '" + std::string(name) + "' does not exist");
    return;
  }
  State().pending = index;
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Write("Scene index " + std::to_string(buildIndex) + " does not exist");
    return;
  }
  State().pending = buildIndex;
}

void SceneManager::ReloadActiveScene() {
  // Does nothing while no scene is active.
  if (State().active >= 0) State().pending = State().active;
}

const std::string& SceneManager::activeSceneName() { return State().activeName; }
int SceneManager::activeSceneBuildIndex() { return State().active; }
bool SceneManager::loadPending() { return State().pending >= 0; }

const SceneBuilder* SceneManager::BuilderFor(int buildIndex) {
  auto& s = State();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(s.scenes.size())) return nullptr;
  // Points into the table, so it must not be kept across a Register that adds a scene.
  return &s.scenes[static_cast<size_t>(buildIndex)].builder;
}

void SceneManager::SetActive(int buildIndex) {
  auto& s = State();
  s.active = buildIndex;
  // A negative index clears the name. Any other must already be registered, as the range is not
  // checked here.
  s.activeName = buildIndex >= 0 ? s.scenes[static_cast<size_t>(buildIndex)].name : std::string();
}

int SceneManager::TakePendingLoad() {
  int p = State().pending;
  // Reading uses the request up, so it is handed out once.
  State().pending = -1;
  return p;
}

// Forgets the active scene as well as the request, but leaves the registered scenes and their
// indices alone.
void SceneManager::ClearPending() {
  State().pending = -1;
  State().active = -1;
  State().activeName.clear();
}

}  // namespace bp
