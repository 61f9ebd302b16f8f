// The ten level designs: for each level the order of its sections, rising in
// difficulty from "Delightful Dance" to "Cosmic Growl", its colour journey,
// its decorations, and the rows each table must hold.
#pragma once

#include <vector>

#include "apps/tools/level-designer/LevelLayout.h"

namespace designer {

// The finished table of a level (sorted, sentinel not included), its cube
// runs `pace` times as dense as its difficulty's rule.
std::vector<Row> DesignLevel(const beatpath::BuiltinLevelInfo& info, double pace = 1.0);

}  // namespace designer
