// Every scene of the game by its exact name, what it is for and where it
// leads. Screens that are still being built are listed with the rest and
// report exists() false until they are registered.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace beatpath {

struct SceneEntry {
  const char* name;
  const char* role;
  const char* leavesTo;
  bool exists() const;  // registered with the scene manager
};

class SceneTable {
 public:
  static constexpr const char* kMenu = "Menu";
  static constexpr const char* kSaveSelect = "Save Select";
  static constexpr const char* kLevelSettings = "Level Settings";
  static constexpr const char* kHub = "HUB";
  static constexpr const char* kFlatEditor = "2D Editor";
  static constexpr const char* kPathEditor = "Path Editor";
  static constexpr const char* kCameraAnimatorHub = "Camera Animator Hub";
  static constexpr const char* kCameraAnimator = "Camera Animator";
  static constexpr const char* kPlaytester = "Playtester";
  static constexpr const char* kSubmission = "Submission";
  static constexpr const char* kOnlineHub = "Online Levels Hub";
  static constexpr const char* kOnlinePlayer = "Online Levels Player";

  // The ten built-in levels, in the order of the play page.
  static constexpr std::array<const char*, 10> kBuiltinLevels = {
      "Delightful Dance", "Overworld",   "Blip Stream", "Aircraft",      "Electrobrawl",
      "Shadow Siege",     "Sus Confusion", "Amp It Up", "Moon Raiders", "Cosmic Growl"};

  static const std::vector<SceneEntry>& Entries();
  static const SceneEntry* Find(std::string_view name);
  static bool IsBuiltinLevel(std::string_view name);
  // Where a level's fade-out leads (the pause menu's table).
  static std::string AfterLevelFade(std::string_view scene, bool practice);
};

}  // namespace beatpath
