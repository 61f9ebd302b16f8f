/*
 * Owns the one translation state and rebuilds it on each Init: old static texts go back to their
 * sources, the state is cleared, the configuration is checked, the table is loaded and the static
 * texts are rewritten. A failed check stops this before the table is read. GetString then answers
 * from the dictionary held in that state.
 */
#include "game/translation/TranslatorManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/App.h"
#include "game/translation/TranslatorEntry.h"
#include "game/translation/TranslatorUtils.h"

namespace beatpath {
namespace {

struct LayerState {
  std::unique_ptr<TranslatorConfig> config;
  std::unordered_map<std::string, std::string> dictionary;
  std::vector<const MarkedMember*> marked;
  bool tableLoaded = false;
  std::string language;
  std::string error;
};

LayerState& State() {
  static LayerState state;
  return state;
}

size_t CountSpaces(std::string_view s, bool fromEnd) {
  size_t n = 0;
  if (fromEnd) {
    while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  } else {
    while (n < s.size() && s[n] == ' ') ++n;
  }
  return n;
}

}  // namespace

bool TranslatorManager::Init(const std::optional<std::string>& table, std::vector<TranslatorConfig::Pair> pairs,
                             const std::vector<const MarkedMember*>& marked) {
  LayerState& s = State();
  // Put back the source texts of the members rewritten last time that still exist.
  const std::vector<const MarkedMember*>& alive = MarkedStaticMembers::All();
  // This comes before the reset, which forgets the list. A remembered pointer is dereferenced only
  // after it is found among the living, since its object may be gone.
  for (const MarkedMember* m : s.marked)
    if (std::find(alive.begin(), alive.end(), m) != alive.end() && m->restoreSource) m->restoreSource();
  s = LayerState{};
  try {
    s.config = std::make_unique<TranslatorConfig>(std::move(pairs), marked);
  } catch (const TranslatorConfigError& e) {
    // The state is still blank apart from this message, so no table counts as loaded and GetString
    // returns texts as given.
    s.error = e.what();
    bp::Log::Write(std::string("Translation is off: ") + e.what());
    return false;
  }
  // This copies the list as it is now: members registered later are not rewritten until an Init
  // that includes them.
  s.marked = marked;
  if (table) {
    s.tableLoaded = true;
    if (table->find('\r') != std::string::npos)
      bp::Log::Write("The translation table has carriage returns; they stay part of its texts");
    // try_emplace keeps the first entry for a repeated key and ignores later ones.
    for (const TranslatorEntry& entry : TranslatorEntry::Deserialize(*table)) s.dictionary.try_emplace(entry.key, entry.value);
  }
  InjectStaticTranslation();
  return true;
}

void TranslatorManager::Init(std::string_view language) {
  std::optional<std::string> table;
  if (!language.empty() && language != "en") {
    table = bp::App::LoadTextResource(std::string(FilePath) + "/" + std::string(language));
    if (!table) bp::Log::Write("No translation table for '" + std::string(language) + "'; texts stay in English");
  }
  if (Init(table, GameTextPaths(), MarkedStaticMembers::All()) && table) State().language = language;
}

void TranslatorManager::InjectStaticTranslation() {
  // The lookup reads the current text, so a member already rewritten would be looked up by its
  // translation; Init therefore restores the sources first.
  for (const GSContainer& handle : TranslatorUtils::PackAttribute(State().marked)) {
    std::string s;
    if (handle.TryGet(s)) handle.SetValue(GetString(s));
  }
}

std::string TranslatorManager::GetString(std::string_view source) {
  const LayerState& s = State();
  if (!s.tableLoaded || source.empty() || IsBlank(source)) return std::string(source);
  // Only U+0020 is counted, though all white space is trimmed: a space and a tab before a known
  // text come back as the space alone. Blank texts have returned above, so the two counts cannot
  // overlap.
  const size_t lead = CountSpaces(source, false);
  const size_t trail = CountSpaces(source, true);
  const std::string t(TrimBlanks(source));
  const auto found = s.dictionary.find(t);
  if (found == s.dictionary.end()) return t;
  return std::string(lead, ' ') + found->second + std::string(trail, ' ');
}

const TranslatorConfig* TranslatorManager::Config() { return State().config.get(); }
const std::unordered_map<std::string, std::string>& TranslatorManager::TranDictionary() { return State().dictionary; }
// A valid configuration is not enough: with English, Config() can be non-null while this is false.
bool TranslatorManager::translating() { return State().config && State().tableLoaded; }
const std::string& TranslatorManager::language() { return State().language; }
const std::string& TranslatorManager::errorMessage() { return State().error; }

}  // namespace beatpath
