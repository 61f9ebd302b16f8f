/*
 * Keeps a list of scene names with their table providers and searches it linearly for each
 * request.
 */
#include "game/runtime/BuiltinTables.h"

#include <utility>
#include <vector>

namespace beatpath {

namespace {
struct Entry {
  std::string name;
  TableProvider provider;
};
std::vector<Entry>& Entries() {
  // Built on first use, so Register also works during another file's static initialisation.
  static std::vector<Entry> entries;
  return entries;
}
}  // namespace

void BuiltinTables::Register(const std::string& sceneName, TableProvider provider) {
  for (Entry& e : Entries()) {
    if (e.name == sceneName) {
      e.provider = std::move(provider);
      return;
    }
  }
  Entries().push_back({sceneName, std::move(provider)});
}

Grid BuiltinTables::ForScene(std::string_view sceneName) {
  // An entry with an empty provider yields the empty grid, although Has reports it.
  for (const Entry& e : Entries())
    if (e.name == sceneName && e.provider) return e.provider();
  return Grid{};
}

bool BuiltinTables::Has(std::string_view sceneName) {
  for (const Entry& e : Entries())
    if (e.name == sceneName) return true;
  return false;
}

}  // namespace beatpath
