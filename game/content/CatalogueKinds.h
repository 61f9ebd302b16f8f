// What each kind of catalogue object is, in the words a level maker who
// writes a level by hand needs: "hazard", "wall", "jump pad", "gravity pad",
// "orb", "shape portal", "size portal", "gravity portal", "speed portal
// 12.9", "finish", "colour changer", "decoration".
#pragma once

#include <string>
#include <vector>

#include "game/content/Catalogue.h"

namespace beatpath {

std::string CatalogueKindText(ItemKind kind);

// One line per template: index, display name and kind, tab-separated.
std::vector<std::string> CatalogueListing(const std::vector<CatalogueEntry>& entries);

}  // namespace beatpath
