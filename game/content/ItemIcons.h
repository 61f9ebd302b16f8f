// Small pictures of the catalogue's kinds for the editor's palette: a
// silhouette in the kind's colour (square blocks, triangular spikes, round
// saws and orbs, flat pads, tall portal rings, arrows for speeds, a chequer
// for the finish, a colour wheel for colour changers).
#pragma once

#include <memory>

#include "engine/render/Texture.h"
#include "game/content/Catalogue.h"

namespace beatpath {

inline constexpr int kItemIconSize = 48;

// A fresh picture of `kind`, kItemIconSize pixels square, clear around the shape.
std::shared_ptr<bp::Texture> MakeItemIcon(ItemKind kind);

}  // namespace beatpath
