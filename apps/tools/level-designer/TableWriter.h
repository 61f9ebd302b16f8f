// Writes a level's table as the C++ source of its provider SaveN.
#pragma once

#include <string>
#include <vector>

#include "apps/tools/level-designer/LevelLayout.h"

namespace designer {

std::string ProviderSource(const beatpath::BuiltinLevelInfo& info, const std::vector<Row>& rows);

}  // namespace designer
