/*
 * Saves, loads and damages a settings file in a temporary folder and checks both the values that
 * come back and the lines logged on the way. Most tests write raw text, load it through a
 * SettingsFile and compare the result with the defaults. A file that cannot be read as a whole is
 * moved aside under a .bad name, while a single wrong value in a readable file costs only that
 * value. The last two tests need no file: one checks the default path against the environment, the
 * other the clamping of values.
 */
#include "game/settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/App.h"

namespace beatpath {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and collects the log lines in log_, so a test can count exactly
// what was reported.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("bp-settings-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    bp::Log::SetQuiet(true);
    bp::Log::SetListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    // The listener points into this fixture, so it has to go before the fixture does.
    bp::Log::SetListener(nullptr);
    bp::Log::SetQuiet(false);
    fs::remove_all(dir_);
  }
  // SetUp does not create the beatpath folder, so a Save with no Write before it has to make the
  // folder itself.
  fs::path File() const { return dir_ / "beatpath" / "settings.json"; }
  void Write(const std::string& text) {
    fs::create_directories(File().parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it. Binary mode keeps the bytes as given.
    std::ofstream(File(), std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(SettingsFileTest, EverySettingSurvivesARoundTrip) {
  Settings s;
  s.musicVolume = 0.25f;
  s.effectsVolume = 0.5f;
  s.audioOffsetMs = -120;
  s.visualOffsetMs = 35;
  s.fullScreen = true;
  s.vsync = false;
  s.jumpKeys = {bp::Key::J, bp::Key::Return};
  s.pauseKeys = {bp::Key::P};
  s.jumpButtons = {"b", "x"};
  s.pauseButtons = {"back"};
  s.uiScalePercent = 175;
  s.colourBlindPalette = true;

  SettingsFile writer(File());
  std::string error;
  ASSERT_TRUE(writer.Save(s, &error)) << error;
  // Read through a second SettingsFile, so the values must come from the disk and not from the one
  // that wrote them.
  EXPECT_EQ(SettingsFile(File()).Load(), s);
  EXPECT_TRUE(log_.empty());
  // Nothing but the file is left in the folder (no temporary file).
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(File().parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsQuietly) {
  EXPECT_EQ(SettingsFile(File()).Load(), Settings{});
  EXPECT_TRUE(log_.empty());
  // Loading alone must not create the file.
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsFileTest, UnreadableFilesGiveTheDefaultsOneLineAndAreKeptAside) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The array and the number are valid JSON but not an object, so they count as unreadable too.
  // The binary text is given its length because its leading zero byte would otherwise end the
  // string at once.
  const std::vector<Case> cases = {
      {"truncated", "{\"musicVolume\": 0.3, "},
      {"not json", "volume=3\n"},
      {"an array", "[1, 2, 3]"},
      {"a number", "42"},
      {"empty", ""},
      {"binary", std::string("\0\xff\xfe{", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Clears the name for this case; with an older .bad file still there, the new one would be
    // kept under a numbered name.
    fs::remove(File().string() + ".bad");
    Write(c.text);
    SettingsFile file(File());
    EXPECT_EQ(file.Load(), Settings{});
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("settings.json.bad"), std::string::npos) << log_[0];
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Read(File().string() + ".bad"), c.text);
    // Saving afterwards writes a new file and leaves the bad one as it was.
    ASSERT_TRUE(file.Save(Settings{}));
    EXPECT_EQ(Read(File().string() + ".bad"), c.text);
    EXPECT_EQ(SettingsFile(File()).Load(), Settings{});
  }
}

TEST_F(SettingsFileTest, ASecondBadFileIsKeptBesideTheFirst) {
  Write("first damage");
  EXPECT_EQ(SettingsFile(File()).Load(), Settings{});
  // The first load moved the file away, so this writes a new one. Since .bad is taken by then, the
  // second goes to .bad-2 and the first is not overwritten.
  Write("second damage");
  EXPECT_EQ(SettingsFile(File()).Load(), Settings{});
  EXPECT_EQ(Read(File().string() + ".bad"), "first damage");
  EXPECT_EQ(Read(File().string() + ".bad-2"), "second damage");
}

TEST_F(SettingsFileTest, AFolderInPlaceOfTheFileIsMovedAside) {
  // Makes a folder named settings.json, which can be neither read nor replaced as a file.
  fs::create_directories(File());
  EXPECT_EQ(SettingsFile(File()).Load(), Settings{});
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_TRUE(fs::is_directory(File().string() + ".bad"));
}

TEST_F(SettingsFileTest, UnknownKeysAreKeptOnSave) {
  // Neither language nor future is a setting. Both must come through a load and a save, the nested
  // value included, while uiScalePercent is added beside them.
  Write(R"({"musicVolume": 0.5, "language": "fr", "future": {"a": [1, 2]}})");
  SettingsFile file(File());
  Settings s = file.Load();
  EXPECT_FLOAT_EQ(s.musicVolume, 0.5f);
  s.uiScalePercent = 150;
  ASSERT_TRUE(file.Save(s));
  const nlohmann::json doc = nlohmann::json::parse(Read(File()));
  EXPECT_EQ(doc.at("language"), "fr");
  EXPECT_EQ(doc.at("future"), nlohmann::json::parse(R"({"a": [1, 2]})"));
  EXPECT_EQ(doc.at("uiScalePercent"), 150);
  EXPECT_EQ(SettingsFile(File()).Load(), s);
}

TEST_F(SettingsFileTest, BadValuesKeepTheirDefaultsAndTheRestIsRead) {
  // Two kinds of bad value are mixed here. Wrong types and unknown names are dropped with a line
  // each; numbers out of range, 900 and -9000, are pulled to the nearest limit without one, which
  // is why only four lines are expected.
  Write(R"({"musicVolume": "loud", "effectsVolume": 0.4, "jumpKeys": ["Hyper", "K"],
            "pauseKeys": 7, "fullScreen": 1, "uiScalePercent": 900, "audioOffsetMs": -9000})");
  const Settings s = SettingsFile(File()).Load();
  EXPECT_FLOAT_EQ(s.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.effectsVolume, 0.4f);
  // A list loses only its unknown entries, so K stays. The 7 for pauseKeys is no list at all, so
  // that setting keeps its whole default.
  EXPECT_EQ(s.jumpKeys, std::vector<bp::Key>{bp::Key::K});
  EXPECT_EQ(s.pauseKeys, Settings{}.pauseKeys);
  EXPECT_FALSE(s.fullScreen);
  EXPECT_EQ(s.uiScalePercent, Settings::kMaxUiScalePercent);
  EXPECT_EQ(s.audioOffsetMs, -Settings::kMaxOffsetMs);
  EXPECT_EQ(log_.size(), 4u);  // musicVolume, "Hyper", pauseKeys, fullScreen
  // The file could be parsed, so it stays in place and is not moved to .bad.
  EXPECT_TRUE(fs::exists(File()));
}

TEST_F(SettingsFileTest, UnknownControllerButtonsAreDroppedWithALine) {
  Write(R"({"jumpButtons": ["a", "turbo", 3, "leftshoulder"], "pauseButtons": ["Start"]})");
  const Settings s = SettingsFile(File()).Load();
  EXPECT_EQ(s.jumpButtons, (std::vector<std::string>{"a", "leftshoulder"}));
  // Its only entry was dropped, and the list stays empty instead of going back to the default
  // buttons.
  EXPECT_TRUE(s.pauseButtons.empty()) << "names are SDL's, in lower case";
  EXPECT_EQ(log_.size(), 3u);  // "turbo", 3, "Start"
}

TEST(SettingsPath, FollowsTheConfigFolder) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied before the variable is changed, because the pointer from getenv may not stay valid
  // after setenv.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(SettingsFile::DefaultPath(), fs::path("/tmp/cfg/beatpath/settings.json"));
  ::unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // With HOME unset or empty there is no folder to compare with, so the check is left out.
  if (home && *home) {
    EXPECT_EQ(SettingsFile::DefaultPath(), fs::path(home) / ".config/beatpath/settings.json");
  }
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST(SettingsRanges, ClampedKeepsEveryValueInRange) {
  struct Case {
    float volume;
    int offset, scale;
    float wantVolume;
    int wantOffset, wantScale;
  };
  // One step beyond each limit on both sides, then values inside that must not change. NaN
  // compares false with both limits, so a plain clamp could let it through; it has to become full
  // volume, 1.0.
  const Case cases[] = {
      {-1.0f, -501, 99, 0.0f, -500, 100},
      {2.0f, 501, 201, 1.0f, 500, 200},
      {0.3f, 12, 150, 0.3f, 12, 150},
      {std::numeric_limits<float>::quiet_NaN(), 0, 100, 1.0f, 0, 100},
  };
  for (const Case& c : cases) {
    Settings s;
    s.musicVolume = s.effectsVolume = c.volume;
    s.audioOffsetMs = s.visualOffsetMs = c.offset;
    s.uiScalePercent = c.scale;
    const Settings got = s.Clamped();
    EXPECT_FLOAT_EQ(got.musicVolume, c.wantVolume);
    EXPECT_FLOAT_EQ(got.effectsVolume, c.wantVolume);
    EXPECT_EQ(got.audioOffsetMs, c.wantOffset);
    EXPECT_EQ(got.visualOffsetMs, c.wantOffset);
    EXPECT_EQ(got.uiScalePercent, c.wantScale);
    // The scale is the clamped percentage as a factor, so 150 gives 1.5 and 201 gives 2.0.
    EXPECT_FLOAT_EQ(got.uiScale(), c.wantScale / 100.0f);
  }
}

}  // namespace
}  // namespace beatpath
