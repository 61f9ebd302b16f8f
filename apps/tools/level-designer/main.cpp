// beatpath-level-designer: lays out the ten built-in levels from their
// sections and writes their tables into game/levels/builtin/SaveN.cpp.
//
//   beatpath-level-designer OUTPUT_DIR        write all ten tables
//   beatpath-level-designer --check           lay out and check, write nothing
//   beatpath-level-designer --compare DIR     fail if DIR's tables differ from the designs
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/tools/level-designer/LevelDesigns.h"
#include "apps/tools/level-designer/TableWriter.h"
#include "game/levels/builtin/LevelRhythm.h"

// For each built-in level, searches upward for the first pace whose layout passes both the table
// check and the rhythm check, then prints its figures and writes, compares or skips the table. The
// levels must run in their given order, because the figures of one are what the next is checked
// against. Faults are printed and counted while the run goes on, and any of them makes the exit
// status 1; wrong arguments give 2.
int main(int argc, char** argv) {
  const bool compare = argc == 3 && std::string(argv[1]) == "--compare";
  if (argc != 2 && !compare) {
    std::fprintf(stderr, "usage: beatpath-level-designer OUTPUT_DIR | --check | --compare DIR\n");
    return 2;
  }
  const std::string target = compare ? argv[2] : argv[1];
  int faults = 0;
  beatpath::RhythmFigures before;
  for (const beatpath::BuiltinLevelInfo& info : beatpath::BuiltinLevels()) {
    // The least pace at which the level is sound and harder than the one before.
    std::vector<designer::Row> rows;
    std::vector<std::string> levelFaults;
    beatpath::RhythmFigures f;
    double pace = 0.7;
    for (; pace <= 2.0; pace += 0.02) {
      // Cleared at each pace, so only the faults of the last pace tried are reported.
      levelFaults.clear();
      try {
        rows = designer::DesignLevel(info, pace);
      } catch (const std::exception& e) {
        levelFaults.push_back(e.what());
        // Still adds 0.02 to the pace, so a layout that throws only costs that pace.
        continue;
      }
      levelFaults = designer::CheckTable(info, rows);
      const beatpath::LevelRhythm trial(info, designer::TableGrid(rows));
      f = trial.Figures();
      for (const std::string& fault : designer::CheckRhythm(info, f, before)) levelFaults.push_back(fault);
      // Leaving here keeps rows, f and pace from the same trial.
      if (levelFaults.empty()) break;
    }
    for (const std::string& fault : levelFaults) {
      std::fprintf(stderr, "%s\n", fault.c_str());
      ++faults;
    }
    // With no rows there is nothing to show or write, and the next level is checked against the
    // same figures as this one.
    if (rows.empty()) continue;
    const beatpath::LevelRhythm rhythm(info, designer::TableGrid(rows));
    std::printf("%-17s Save%d  %zu rows, pace %.2f\n", info.sceneName, info.saveNumber, rows.size() + 1, pace);
    std::printf("  %d actions, %.1f%% on the beat, %.2f a second, tightest %.3f s, longest %.2f s, %.1f s long\n",
                f.actions, 100.0 * f.alignedShare, f.actionsPerSecond, f.tightestGap, f.longestGap, f.seconds);
    // Set before the --check exit below, so all three modes compare levels alike.
    before = f;
    if (std::getenv("BEATPATH_DESIGNER_ACTIONS"))
      for (const beatpath::RhythmAction& a : rhythm.actions())
        std::printf("    %7.3f s  x %4d  item %2d  row %4d  %5.1f ms off\n", a.seconds, a.x, a.index, a.row,
                    a.offBeat * 1000);
    if (target == "--check") continue;
    const std::string path = target + "/Save" + std::to_string(info.saveNumber) + ".cpp";
    if (compare) {
      std::ifstream in(path, std::ios::binary);
      // A file that cannot be opened reads as empty and so counts as different. The extra
      // parentheses keep this from being parsed as a function declaration.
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
