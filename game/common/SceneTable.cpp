/*
 * Holds the list of shipping scenes and answers questions about scene names. The list is built
 * once and then only read; lookups walk it in order and compare exact text. The choice of the
 * scene after a level's fade needs no list, just the active scene's name and the practice flag.
 */
#include "game/common/SceneTable.h"

#include "engine/core/Scene.h"

namespace beatpath {

// Asked afresh on each call, so a scene registered later is found without a change to the table.
bool SceneEntry::exists() const { return bp::SceneManager::Exists(name); }

const std::vector<SceneEntry>& SceneTable::Entries() {
  using namespace scene;
  // Built on the first call and kept for the whole run, so the pointers Find hands out stay valid.
  static const std::vector<SceneEntry> entries = [] {
    std::vector<SceneEntry> e = {
        {kMenu, "main menu", "a built-in level, \"Save Select\", \"Online Levels Hub\", \"Settings\"; quitting"},
    };
    for (const char* level : kBuiltinLevels)
      e.push_back({level, "built-in level", "itself after a death or when practice stops; \"Menu\" after the fade"});
    const std::vector<SceneEntry> rest = {
        {kSettings, "the player's settings", "\"Menu\""},
        {kSaveSelect, "save slots", "\"HUB\" for a stored level, else \"Level Settings\""},
        {kLevelSettings, "level settings", "\"Menu\" after deleting the level; its buttons"},
        {kHub, "editor hub", "the editors, \"Camera Animator Hub\", \"Playtester\""},
        {kFlatEditor, "flat object editor", "\"HUB\""},
        {kPathEditor, "path editor", "\"HUB\""},
        {kCameraAnimatorHub, "camera recorder screen", "\"Camera Animator\", \"HUB\""},
        {kCameraAnimator, "camera recorder", "\"Camera Animator Hub\""},
        {kPlaytester, "play-test", "itself; \"Submission\" or \"HUB\" after the fade; \"HUB\""},
        {kSubmission, "publishing", "its buttons"},
        {kOnlineHub, "online levels", "\"Online Levels Player\", \"Menu\""},
        {kOnlinePlayer, "downloaded level", "itself; \"Online Levels Hub\" after the fade"},
    };
    e.insert(e.end(), rest.begin(), rest.end());
    return e;
  }();
  return entries;
}

const SceneEntry* SceneTable::Find(std::string_view name) {
  for (const SceneEntry& e : Entries())
    if (name == e.name) return &e;
  return nullptr;
}

bool SceneTable::IsBuiltinLevel(std::string_view name) {
  for (const char* level : kBuiltinLevels)
    if (name == level) return true;
  return false;
}

// These names have no entry in the table, so Find returns null for them.
bool SceneTable::IsDeveloperScene(std::string_view name) {
  return name == scene::kSandbox || name == scene::kShowcase || name == scene::kCoreDemo;
}

std::string SceneTable::AfterLevelFade(std::string_view activeScene, bool practice) {
  // Practice matters for the play-test alone; the other branches ignore it.
  if (activeScene == scene::kPlaytester) return practice ? scene::kHub : scene::kSubmission;
  if (activeScene == scene::kOnlinePlayer) return scene::kOnlineHub;
  // Also the answer for a name the table does not know.
  return scene::kMenu;
}

}  // namespace beatpath
