// Every shipping scene of the game by its exact name, what it is for and
// where it leads. Screens that are still being built are listed with the rest
// and report exists() false until they are registered. Developer scenes are
// not listed here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/GameWords.h"

namespace beatpath {

struct SceneEntry {
  const char* name;
  const char* role;
  const char* leavesTo;
  bool exists() const;  // registered with the scene manager
};

class SceneTable {
 public:
  // The ten built-in levels, in the order of the play page.
  static constexpr std::array<const char*, kBuiltinLevelCount> kBuiltinLevels = {
      scene::kDelightfulDance, scene::kOverworld,    scene::kBlipStream, scene::kAircraft,
      scene::kElectrobrawl,    scene::kShadowSiege,  scene::kSusConfusion, scene::kAmpItUp,
      scene::kMoonRaiders,     scene::kCosmicGrowl};

  static const std::vector<SceneEntry>& Entries();
  static const SceneEntry* Find(std::string_view name);
  static bool IsBuiltinLevel(std::string_view name);
  static bool IsDeveloperScene(std::string_view name);
  // Where a level's fade-out leads: a play-test goes on to publishing (or
  // back to the editor hub from practice), a downloaded level back to the
  // online list, every other level to the main menu.
  static std::string AfterLevelFade(std::string_view scene, bool practice);
};

}  // namespace beatpath
