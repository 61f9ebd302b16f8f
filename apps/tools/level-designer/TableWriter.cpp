#include "apps/tools/level-designer/TableWriter.h"

#include <cstdio>

namespace designer {

std::string ProviderSource(const beatpath::BuiltinLevelInfo& info, const std::vector<Row>& rows) {
  const int n = info.saveNumber;
  std::string out;
  out += "// The table of \"" + std::string(info.sceneName) + "\", written by beatpath-level-designer; do not edit.\n";
  out += "// Rows: object index, distance, offset up, offset right, angle; the last row is the sentinel.\n\n";
  out += "#include \"game/levels/builtin/Saves.h\"\n\nnamespace beatpath {\n\nnamespace {\n\n";
  out += "constexpr int32_t kRows[" + std::to_string(rows.size() + 1) + "][5] = {\n";
  char line[96];
  for (const Row& r : rows) {
    std::snprintf(line, sizeof line, "    {%d, %d, %d, %d, %d},\n", r.index, r.x, r.y, r.z, r.angle);
    out += line;
  }
  std::snprintf(line, sizeof line, "    {0, %d, 0, 0, 0},\n", beatpath::kSentinelDistance);
  out += line;
  out += "};\n\n}  // namespace\n\n";
  out += "Grid Save" + std::to_string(n) + "::GetData() { return GridFromRows(kRows, " + std::to_string(rows.size() + 1) +
         "); }\n\n}  // namespace beatpath\n";
  return out;
}

}  // namespace designer
