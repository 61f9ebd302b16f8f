// The lists a player-made level's indices point into on the screens that
// show one: the difficulty pictures, the floors and the skies.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace beatpath {

// One badge per difficulty, easiest first: a rounded plate from green to red
// with one more bar for each step. Made once per run and shared.
const std::vector<std::shared_ptr<bp::Texture>>& DifficultyPictures();
// Fresh floor materials (the level colour goes on them), one per floor.
std::vector<std::shared_ptr<bp::Material>> FloorMaterials();
// Fresh sky materials, one per background; index 2 keeps its own colours.
std::vector<std::shared_ptr<bp::Material>> SkyMaterials();

}  // namespace beatpath
