// beatpath-level-designer: lays out the ten built-in levels from their
// sections and writes their tables into game/levels/builtin/SaveN.cpp.
//
//   beatpath-level-designer OUTPUT_DIR        write all ten tables
//   beatpath-level-designer --check           lay out and check, write nothing
//   beatpath-level-designer --compare DIR     fail if DIR's tables differ from the designs
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/tools/level-designer/LevelDesigns.h"
#include "apps/tools/level-designer/TableWriter.h"

int main(int argc, char** argv) {
  const bool compare = argc == 3 && std::string(argv[1]) == "--compare";
  if (argc != 2 && !compare) {
    std::fprintf(stderr, "usage: beatpath-level-designer OUTPUT_DIR | --check | --compare DIR\n");
    return 2;
  }
  const std::string target = compare ? argv[2] : argv[1];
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
    if (compare) {
      std::ifstream in(path, std::ios::binary);
      const std::string present((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (present != designer::ProviderSource(info, rows)) {
        std::fprintf(stderr, "%s differs from the design of \"%s\"\n", path.c_str(), info.sceneName);
        ++faults;
      }
      continue;
    }
    std::ofstream out(path, std::ios::binary);
    out << designer::ProviderSource(info, rows);
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return faults ? 1 : 0;
}
