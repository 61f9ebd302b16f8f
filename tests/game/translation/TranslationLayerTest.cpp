// The translation table's format, the lookup's white-space rule, the walk to
// a component's texts, the static texts, and the configuration check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/translation/StaticText.h"
#include "game/translation/Translator.h"
#include "game/translation/TranslatorEntry.h"
#include "game/translation/TranslatorManager.h"
#include "game/translation/TranslatorUtils.h"

namespace beatpath {
namespace {

// Starts the layer with a table (or none) and the game's configuration, and
// leaves it off again afterwards so no other test sees the table.
class WithTable {
 public:
  // Uses EXPECT because a fatal ASSERT returns from its function and does not compile in a
  // constructor. All() is asked for at this moment, so static texts declared earlier in a test are
  // translated as well.
  explicit WithTable(std::optional<std::string> table) {
    EXPECT_TRUE(TranslatorManager::Init(table, GameTextPaths(), MarkedStaticMembers::All()));
  }
  // Starting again without a table also returns the static texts to their source wording.
  ~WithTable() { TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All()); }
};

// Flattens each entry to key=value so that a whole table compares as one list. An entry with
// neither part reads as "=".
std::vector<std::string> Lines(std::string_view table) {
  std::vector<std::string> out;
  for (const TranslatorEntry& e : TranslatorEntry::Deserialize(table)) out.push_back(e.key + "=" + e.value);
  return out;
}

TEST(TranslatorEntryTest, TableLinesReadAsTheFormatSays) {
  struct Case {
    const char* what;
    std::string table;
    std::vector<std::string> entries;  // key=value
  };
  // Lines are cut at real commas before the escapes are undone, so A\xB stays one key and becomes
  // "A,B". In the case with two backslashes the table text is \\xn,v: the second backslash and the
  // x turn into a comma, the first backslash stays, and the key is \,n.
  const std::vector<Case> cases = {
      {"key and value", "Play,Spielen", {"Play=Spielen"}},
      {"further pieces ignored", "Play,Spielen,Jouer", {"Play=Spielen"}},
      {"empty pieces dropped", ",,Play,,,Spielen,", {"Play=Spielen"}},
      {"key alone gets an empty value", "Play", {"Play="}},
      {"key with a comma after it alone", "Play,", {"Play="}},
      {"a line of commas is an empty entry", ",,,", {"="}},
      {"empty lines skipped", "\n\nA,1\n\n\nB,2\n", {"A=1", "B=2"}},
      {"carriage return stays in the line", "A,1\r\nB,2\r\n", {"A=1\r", "B=2\r"}},
      {"escaped line feed and comma", "Two\\nLines,Zwei\\nZeilen\nA\\xB,A\\x B", {"Two\nLines=Zwei\nZeilen", "A,B=A, B"}},
      {"a backslash itself is kept", "C:\\dir,x\\y", {"C:\\dir=x\\y"}},
      {"backslash-n is unescaped before backslash-x", "\\\\xn,v", {"\\,n=v"}},
      {"duplicates are all read, in order", "A,1\nA,2", {"A=1", "A=2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.table), c.entries) << c.what;
}

TEST(TranslatorEntryTest, WrittenLinesReadBack) {
  const std::vector<TranslatorEntry> entries = {{"A,B", "1\n2"}, {"Quit", "Beenden"}, {"Key only", ""}};
  const std::string table = TranslatorEntry::Serialize(entries);
  // Commas and line feeds inside a piece are escaped, since they would otherwise split it. Lines
  // are joined by line feeds with none at the end, and an empty value still gets its comma, which
  // reads back as a key alone.
  EXPECT_EQ(table, "A\\xB,1\\n2\nQuit,Beenden\nKey only,");
  const std::vector<TranslatorEntry> back = TranslatorEntry::Deserialize(table);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].key, entries[i].key);
    EXPECT_EQ(back[i].value, entries[i].value);
  }
  EXPECT_TRUE(back[1].HasTranslation());
  EXPECT_FALSE(back[2].HasTranslation());
  // A value of nothing but white space counts as no translation.
  EXPECT_FALSE(TranslatorEntry("k", " \t ").HasTranslation());
  // An absent string passes through Rep as absent, and an entry with both parts absent is written
  // as two empty pieces around the comma.
  EXPECT_EQ(TranslatorEntry::Rep(std::nullopt, true), std::nullopt);
  EXPECT_EQ(TranslatorEntry(std::nullopt, std::nullopt).ToString(), ",");
}

TEST(TranslatorManagerTest, WhiteSpaceAroundALookup) {
  // A running table matters here: the lookup trims a text even when it finds no entry, while
  // without a table " Quit " keeps its spaces, as WithoutATableNoTextChanges shows.
  WithTable table("Play,Jouer\nA\\xB,Virgule\nTabbed,Tab");
  struct Case {
    std::string source, shown;
  };
  const std::vector<Case> cases = {
      {"  Play ", "  Jouer "},       // spaces come back around the translation
      {" Quit", "Quit"},             // no entry: the wording stays, the space goes
      {"", ""},                      // empty and blank texts are left as they are
      {"   ", "   "},
      {"\t\n", "\t\n"},
      {"A,B", "Virgule"},            // an escaped comma matches the text with one
      {"\tTabbed\n", "Tab"},         // only U+0020 spaces are put back
      {"\xC2\xA0Play\xC2\xA0", "Jouer"},  // no-break spaces are trimmed, not put back
  };
  for (const Case& c : cases) EXPECT_EQ(TranslatorManager::GetString(c.source), c.shown) << "'" << c.source << "'";
}

TEST(TranslatorManagerTest, TheFirstLineOfADuplicateKeyWins) {
  // Four lines with two different keys, so the dictionary ends up with two entries. The key-only
  // line claims "Empty" with an empty value, and the later "Late" does not replace it.
  WithTable table("Play,Erste\nPlay,Zweite\nEmpty\nEmpty,Late");
  EXPECT_EQ(TranslatorManager::GetString("Play"), "Erste");
  EXPECT_EQ(TranslatorManager::GetString("Empty"), "");  // a key-only line is an empty translation
  EXPECT_EQ(TranslatorManager::TranDictionary().size(), 2u);
}

// A canvas-less scene is enough: the Translator works on components, not on layout.
struct Scene {
  bp::Engine engine{bp::EngineConfig{.headless = true}};
  bp::GameObject* Object(const std::string& name, bp::GameObject* parent = nullptr) {
    // Without a parent the object becomes a root of the engine's world.
    return engine.world().CreateGameObject(name, parent ? parent->transform() : nullptr);
  }
  // Makes an object with a text and its Translator. The text is set before a frame runs, because
  // the Translator reads it once, as it starts.
  bp::Text* Label(const std::string& text, bp::GameObject* parent = nullptr) {
    bp::GameObject* go = Object("Label", parent);
    go->AddComponent<bp::Text>()->text = text;
    go->AddComponent<Translator>();
    return go->GetComponent<bp::Text>();
  }
  void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

TEST(TranslatorTest, ReplacesItsObjectsTextsAsTheSceneStartsAndGoes) {
  WithTable table("Play,Spielen\nQuit,Beenden\nType an ID,ID eingeben\nNo objects,Keine Objekte\nSection,Abschnitt");
  Scene scene;
  bp::Text* play = scene.Label("  Play ");
  bp::Text* parentLabel = scene.Label("Quit");
  bp::Text* child = scene.Object("Child", parentLabel->gameObject())->AddComponent<bp::Text>();
  child->text = "Play";
  bp::GameObject* box = scene.Object("Box");
  auto* input = box->AddComponent<bp::InputField>();
  input->placeholder = "Type an ID";
  // The typed text is a key of the table on purpose: it must still read "Play" after the
  // placeholder has been translated.
  input->SetTextWithoutNotify("Play");  // what the player typed is not the placeholder
  box->AddComponent<Translator>();
  bp::GameObject* drop = scene.Object("Drop");
  auto* dropdown = drop->AddComponent<bp::Dropdown>();
  // "Unknown " has no entry and ends in a space, so it shows that options go through the same
  // trimming lookup as labels.
  dropdown->AddOptions({"No objects", "Section", "Unknown "});
  drop->AddComponent<Translator>();

  // The first frame starts the components, and with them the Translators replace their texts.
  scene.Frame();
  EXPECT_EQ(play->text, "  Spielen ");
  EXPECT_EQ(parentLabel->text, "Beenden");
  EXPECT_EQ(child->text, "Play") << "a child's text needs a Translator of its own";
  EXPECT_EQ(input->placeholder, "ID eingeben");
  EXPECT_EQ(input->text(), "Play");
  EXPECT_EQ(dropdown->options, (std::vector<std::string>{"Keine Objekte", "Abschnitt", "Unknown"}));
  // The Translator is looked for one frame after its work, when its removal has taken effect.
  scene.Frame();
  EXPECT_EQ(play->gameObject()->GetComponent<Translator>(), nullptr) << "the Translator removes itself";
  // Text set later is the scene's own business.
  play->text = "Play";
  scene.Frame();
  EXPECT_EQ(play->text, "Play");
}

TEST(TranslatorTest, ALabelMatchedByTwoPairsIsLookedUpTwice) {
  // The second lookup takes the first one's translation as its source: a
  // translation that is itself a key is translated again, and one that is not
  // loses the spaces around it.
  ASSERT_TRUE(TranslatorManager::Init(std::string("Play,Start\nStart,Los\nQuit,Ende"),
                                      {{TextType::Label(), "text"}, {TextType::Label(), "text"}}, {}));
  // The configuration above names the label's text twice, so each label gets two passes. "Play"
  // becomes "Start" and then "Los". "  Quit  " becomes "  Ende  " with its spaces put back, and
  // then "Ende", because the second pass finds no such key and returns the trimmed text.
  Scene scene;
  bp::Text* play = scene.Label("Play");
  bp::Text* quit = scene.Label("  Quit  ");
  scene.Frame();
  EXPECT_EQ(play->text, "Los");
  EXPECT_EQ(quit->text, "Ende") << "the second lookup finds no entry for Ende and trims it";
  bp::Text* again = scene.Label(" Play ");
  // Translates directly, without a frame. No frame follows, so the label's own Translator adds no
  // further passes. Here both lookups succeed, " Play " to " Start " to " Los ", and the spaces
  // survive.
  TranslatorUtils::Translate(again->gameObject());
  EXPECT_EQ(again->text, " Los ");
  // This test starts the layer without WithTable, so it has to restore the usual configuration
  // itself.
  TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All());
}

TEST(TranslatorTest, WithoutATableNoTextChanges) {
  TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All());
  // The spaces at both ends would be trimmed or put back by a lookup, so finding them unchanged
  // together with the wording shows that the text was left as it was.
  const StaticText message{"  Saved to slot {0} "};
  Scene scene;
  bp::Text* spaced = scene.Label("  Quit ");
  bp::Text* plain = scene.Label("Play");
  scene.Frame();
  EXPECT_EQ(spaced->text, "  Quit ");
  EXPECT_EQ(plain->text, "Play");
  EXPECT_EQ(TranslatorManager::GetString(" Quit "), " Quit ");
  EXPECT_EQ(message.str(), "  Saved to slot {0} ");
  EXPECT_FALSE(TranslatorManager::translating());
}

TEST(TranslatorManagerTest, AMissingLanguageTableLeavesEnglish) {
  std::vector<std::string> log;
  // The listener holds a reference to the local log, so it must be taken off before the test
  // returns.
  bp::Log::SetListener([&](std::string_view line) { log.emplace_back(line); });
  // With one argument Init takes a language name and loads its table. The form with three
  // arguments takes the text of the table itself.
  TranslatorManager::Init("xx");
  bp::Log::SetListener(nullptr);
  EXPECT_FALSE(TranslatorManager::translating());
  EXPECT_EQ(TranslatorManager::GetString(" Play "), " Play ");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("No translation table for 'xx'"), std::string::npos);
}

TEST(StaticTextTest, MarkedTextsAreRewrittenAndPutBackWhenTheLanguageChanges) {
  // Both texts are declared before the table starts, so that Init finds them to rewrite, and they
  // outlive it, so that the wording put back can be read.
  const StaticText saved{"Saved to slot {0}"};
  const StaticTextList speeds{"Slow", "Normal", "Unknown"};
  {
    // "Unknown" is left out of the table to show that a list is translated item by item, with an
    // item lacking an entry keeping its wording.
    WithTable table("Saved to slot {0},In Platz {0} gespeichert\nSlow,Langsam\nNormal,Normal");
    EXPECT_EQ(saved.str(), "In Platz {0} gespeichert");
    EXPECT_EQ(saved.Fill({"3"}), "In Platz 3 gespeichert");
    EXPECT_EQ(speeds.texts(), (std::vector<std::string>{"Langsam", "Normal", "Unknown"}));
  }
  // The block's end destroyed the table object, and its restart of the layer brought the source
  // texts back.
  EXPECT_EQ(saved.str(), "Saved to slot {0}");
  EXPECT_EQ(speeds[0], "Slow");
}

TEST(StaticTextTest, FillReplacesNumberedPlaces) {
  // Places count from 0, so {0} takes "3" and {1} takes "10".
  EXPECT_EQ(FillText("{0} of {1}", {"3", "10"}), "3 of 10");
  EXPECT_EQ(FillText("{1} {0} {1}", {"a", "b"}), "b a b");
  // {2} has no argument and stays as written. {x}, {} and a lone brace are not numbered places and
  // stay too.
  EXPECT_EQ(FillText("{2} {x} {} {", {"a"}), "{2} {x} {} {");
}

TEST(TranslatorConfigTest, AFailingCheckStopsTheLayerWithItsMessage) {
  // Types with the faults the check looks for.
  TextType noElement{.name = "bag", .kind = TextType::Kind::Collection};
  TextMember constant{.name = "kTitle", .kind = TextMember::Kind::Constant, .type = TextType::String()};
  TextMember readOnly{.name = "shown", .kind = TextMember::Kind::Property, .type = TextType::String()};
  // A getter without a setter: a translation could be read from the property but not written back.
  readOnly.get = [](void*) -> MemberValue { return std::string("x"); };
  TextMember method{.name = "Refresh", .kind = TextMember::Kind::Method, .type = TextType::String()};
  TextType record{.name = "Panel",
                  .members = {constant, readOnly, method,
                              TextMember{.name = "bag", .type = &noElement},
                              TextMember{.name = "label", .type = TextType::Label()}}};
  struct Case {
    const TextType* type;
    std::string path;
    std::string message;
  };
  // Each pair breaks one rule: no type, a blank path, an empty step between two dots, a collection
  // without an element type, [Iter] on a label, a property without a setter, a constant, a method,
  // an unknown member, and a path that stops at a label instead of a string. The messages are
  // compared character for character, so rewording a check means changing it here too.
  const std::vector<Case> cases = {
      {nullptr, "text", "非法参数"},
      {TextType::Label(), "  ", "非法类型"},
      {TextType::Label(), "text..x", "非法路径:text..x"},
      {&record, "bag.[Iter]", "错误的数组类型"},
      {TextType::Label(), "[Iter]", "不支持多个类型"},
      {&record, "shown", "不可读写的property"},
      {&record, "kTitle", "不可读写的field"},
      {&record, "Refresh", "不合规范的使用 :Refresh"},
      {&record, "missing", "不合规范的使用 :missing"},
      {&record, "label", "不合规范的 label"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    bp::Log::SetListener([&](std::string_view line) { log.emplace_back(line); });
    // The table itself is valid, so the pair under test is what makes Init fail. It also has an
    // entry for "Play", so getting "Play" back below proves that the layer is off.
    const bool started = TranslatorManager::Init(std::string("Play,Spielen"), {{c.type, c.path}}, {});
    bp::Log::SetListener(nullptr);
    EXPECT_FALSE(started) << c.message;
    EXPECT_EQ(TranslatorManager::errorMessage(), c.message);
    EXPECT_EQ(TranslatorManager::Config(), nullptr);
    EXPECT_EQ(TranslatorManager::GetString("Play"), "Play") << "the layer is off";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Translation is off: " + c.message);
  }
  // Paths that reach strings pass: through a member, and through a collection.
  EXPECT_NO_THROW(TranslatorConfig::CheckToken(&record, "label.text"));
  EXPECT_NO_THROW(TranslatorConfig::CheckToken(TextType::DropDown(), "options.[Iter]"));
  // An empty path is accepted when the type is already a string, as there is nothing left to step
  // into.
  EXPECT_NO_THROW(TranslatorConfig::CheckToken(TextType::String(), ""));

  // Marked static members are checked too.
  MarkedMember markedConstant{.member = constant};
  MarkedMember markedReadOnly{.member = readOnly};
  MarkedMember markedList{.member = TextMember{.name = "names", .type = TextType::StringList()}};
  EXPECT_FALSE(TranslatorManager::Init(std::nullopt, GameTextPaths(), {&markedConstant}));
  EXPECT_EQ(TranslatorManager::errorMessage(), "不可读写的field :kTitle");
  EXPECT_FALSE(TranslatorManager::Init(std::nullopt, GameTextPaths(), {&markedReadOnly}));
  EXPECT_EQ(TranslatorManager::errorMessage(), "不可读写的property :shown");
  EXPECT_FALSE(TranslatorManager::Init(std::nullopt, GameTextPaths(), {&markedList}));
  EXPECT_EQ(TranslatorManager::errorMessage(), "非法类型") << "a list needs a path to its strings";
  // A good start after the failing ones, so that the tests that follow do not inherit a layer that
  // is off.
  EXPECT_TRUE(TranslatorManager::Init(std::nullopt, GameTextPaths(), MarkedStaticMembers::All()));
}

TEST(TranslatorUtilsTest, CollectionsAreWalkedLastToFirst) {
  std::vector<std::string> names{"a", "b", "c"};
  std::vector<std::string> seen;
  // The address and the TextType must describe the same object, since accessors such as get
  // receive a bare void pointer. The path "[Iter]" gives one container per element, here starting
  // with "c".
  for (const GSContainer& h : TranslatorUtils::PackObject(Reached{&names, TextType::StringList()}, "[Iter]")) {
    std::string s;
    ASSERT_TRUE(h.TryGet(s));
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(TranslatorUtilsTest, AMemberThatCannotBeReadIsLoggedAndSkipped) {
  // The member has both a getter and a setter, so it counts as readable and writable, and the
  // fault shows up when the getter runs.
  TextMember failing{.name = "broken", .kind = TextMember::Kind::Property, .type = TextType::String()};
  failing.get = [](void*) -> MemberValue { throw std::runtime_error("gone"); };
  failing.set = [](void*, const std::string&) {};
  TextType record{.name = "Panel", .members = {failing}};
  // Gives Reached an address to hold. Its value plays no part, because the getter throws without
  // looking at it.
  int dummy = 0;
  std::vector<std::string> log;
  bp::Log::SetListener([&](std::string_view line) { log.emplace_back(line); });
  std::string s;
  // The exception must not leave TryGet: it returns false, and the log gets a single line with the
  // member's name and the exception's text. One broken member therefore does not stop the others
  // from being translated.
  const bool read = GSContainer(Reached{&dummy, &record}, "broken").TryGet(s);
  bp::Log::SetListener(nullptr);
  EXPECT_FALSE(read);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("调用 broken 的 GetValue 时发生以下错误:\ngone"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace beatpath
