// beatpath-level-designer: lays out the ten built-in levels from their
// sections and writes their tables into game/levels/builtin/SaveN.cpp.
//
//   beatpath-level-designer OUTPUT_DIR        write all ten tables
//   beatpath-level-designer --check           lay out and check, write nothing
#include <cstdio>
#include <fstream>
#include <string>

#include "apps/tools/level-designer/LevelDesigns.h"
#include "apps/tools/level-designer/TableWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: beatpath-level-designer OUTPUT_DIR | --check\n");
    return 2;
  }
  const std::string target = argv[1];
  int faults = 0;
  for (const beatpath::BuiltinLevelInfo& info : beatpath::BuiltinLevels()) {
    std::vector<designer::Row> rows;
    try {
      rows = designer::DesignLevel(info);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++faults;
      continue;
    }
    for (const std::string& f : designer::CheckTable(info, rows)) {
      std::fprintf(stderr, "%s\n", f.c_str());
      ++faults;
    }
    std::printf("%-17s Save%d  %zu rows\n", info.sceneName, info.saveNumber, rows.size() + 1);
    if (target == "--check") continue;
    const std::string path = target + "/Save" + std::to_string(info.saveNumber) + ".cpp";
    std::ofstream out(path, std::ios::binary);
    out << designer::ProviderSource(info, rows);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return faults ? 1 : 0;
}
