// The game's shared words, in one place: every scene's exact name, the index
// of each object in both catalogues (column 0 of a level grid), the row that
// closes every built-in table, and the record of each built-in level. Every
// other folder of the game writes these names, never the bare text or number.
// Beside this file: SceneTable.h (every shipping scene, what it is for and
// where it leads) and AdvertisingService.h (the publisher's adverts).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace beatpath {

// ------------------------------------------------------------ scene names

namespace scene {
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kSaveSelect = "Save Select";
inline constexpr const char* kLevelSettings = "Level Settings";
inline constexpr const char* kHub = "HUB";
inline constexpr const char* kFlatEditor = "2D Editor";
inline constexpr const char* kCameraAnimatorHub = "Camera Animator Hub";
inline constexpr const char* kCameraAnimator = "Camera Animator";
inline constexpr const char* kPlaytester = "Playtester";
inline constexpr const char* kSubmission = "Submission";
inline constexpr const char* kOnlineHub = "Online Levels Hub";
inline constexpr const char* kOnlinePlayer = "Online Levels Player";
// The path editor, reached only from the hub's button.
inline constexpr const char* kPathEditor = "Path Editor";

// The ten built-in levels.
inline constexpr const char* kDelightfulDance = "Delightful Dance";
inline constexpr const char* kOverworld = "Overworld";
inline constexpr const char* kBlipStream = "Blip Stream";
inline constexpr const char* kAircraft = "Aircraft";
inline constexpr const char* kElectrobrawl = "Electrobrawl";
inline constexpr const char* kShadowSiege = "Shadow Siege";
inline constexpr const char* kSusConfusion = "Sus Confusion";
inline constexpr const char* kAmpItUp = "Amp It Up";
inline constexpr const char* kMoonRaiders = "Moon Raiders";
inline constexpr const char* kCosmicGrowl = "Cosmic Growl";

// Developer scenes: started by name on the command line, never listed in
// the menu or the shipping table.
inline constexpr const char* kSandbox = "Sandbox";
inline constexpr const char* kShowcase = "Showcase";
inline constexpr const char* kCoreDemo = "Core Demo";
}  // namespace scene

// ------------------------------------------------------------ the built-in catalogue

// The built-in catalogue's indices, in BuiltinCatalogueEntries()'s order.
enum BuiltinItem : int32_t {
  kBlock = 0, kSpike = 1, kSlab = 2, kSmallSpike = 3, kLongBlock = 4, kSaw = 5, kSpikeBall = 6,
  kOrb = 7, kSmallOrb = 8, kGravityOrb = 9, kPad = 10, kGravityPad = 11, kSmallPad = 12,
  kReverseOrb = 13, kSlamOrb = 14, kCubePortal = 15, kRocketPortal = 16, kWavePortal = 17,
  kHedronPortal = 18, kUfoPortal = 19, kSmallPortal = 20, kNormalSizePortal = 21,
  kGravityFlipPortal = 22, kGravityNormalPortal = 23, kPulser = 24, kSpeed1 = 25, kSpeed2 = 26,
  kSpeed3 = 27, kDecoSaw = 28, kDecoBall = 29, kFinish = 30, kColorChanger = 31, kTallWall = 32,
};

// The speeds that the three speed portals carry, slow, normal and fast.
inline constexpr std::array<float, 3> kPortalSpeeds{10.4f, 12.9f, 15.6f};

// ------------------------------------------------------------ the editor catalogue

// The editor catalogue's indices, in EditorCatalogueEntries()'s order; the
// flat editor shows kEditorItemNames beside them.
enum class EditorItem : int32_t {
  Block = 0, Spike = 1, Slab = 2, SmallSpike = 3, Sawblade = 4, SpikeBall = 5,
  JumpOrb = 6, SmallOrb = 7, GravityOrb = 8, ReverseOrb = 9, SlamOrb = 10,
  JumpPad = 11, SmallPad = 12, GravityPad = 13,
  CubePortal = 14, RocketPortal = 15, WavePortal = 16, HedronPortal = 17, UfoPortal = 18,
  SmallPortal = 19, NormalSizePortal = 20, GravityPortal = 21, NormalGravityPortal = 22,
  Pulser = 23, DecoSawblade = 24, DecoSpikeBall = 25, LongBlock = 26,
  SpeedSlow = 27, SpeedNormal = 28, SpeedFast = 29,
  Finish = 30, ColorChanger = 31, TallWall = 32,
};
inline constexpr int kEditorItemCount = 33;
inline constexpr std::array<const char*, kEditorItemCount> kEditorItemNames = {
    "Block",       "Spike",        "Slab",          "Small Spike",   "Sawblade",
    "Spike Ball",  "Jump Orb",     "Small Orb",     "Gravity Orb",   "Reverse Orb",
    "Slam Orb",    "Jump Pad",     "Small Pad",     "Gravity Pad",   "Cube Portal",
    "Rocket Portal", "Wave Portal", "Hedron Portal", "UFO Portal",   "Small Portal",
    "Normal Size Portal", "Gravity Portal", "Normal Gravity Portal", "Pulser", "Deco Sawblade",
    "Deco Spike Ball", "Long Block", "Speed 10.4",   "Speed 12.9",    "Speed 15.6",
    "Finish",      "Color Changer", "Tall Wall",
};
constexpr int32_t operator+(EditorItem item) { return static_cast<int32_t>(item); }
constexpr const char* EditorItemName(EditorItem item) { return kEditorItemNames[static_cast<size_t>(item)]; }

// ------------------------------------------------------------ what both catalogues share

// The catalogue indices that need a set-up when spawned.
struct CatalogueIndices {
  int pad;
  int speedPortalFirst;  // three speed portals from here on: slow, normal, fast
  int colorChanger;
};
inline constexpr CatalogueIndices kBuiltinIndices{kPad, kSpeed1, kColorChanger};
inline constexpr CatalogueIndices kEditorIndices{+EditorItem::JumpPad, +EditorItem::SpeedSlow,
                                                 +EditorItem::ColorChanger};

// The distance of the row no level reaches, closing every built-in table.
inline constexpr int32_t kSentinelDistance = 928347989;

// ------------------------------------------------------------ the built-in levels

struct ColumnRange {
  int32_t min;
  int32_t max;
};

// One built-in level: its scene, where its table lives and the table's fixed
// shape (row count with the sentinel, value range of each column), and the
// tuning its scene, song and generator share.
struct BuiltinLevelInfo {
  const char* sceneName;
  int saveNumber;          // the provider SaveN that holds the table
  int rows;                // rows of the table, sentinel included
  ColumnRange index, x, y, z, angle;
  float bpm;               // the song's tempo; the layout's beat grid
  float startSpeed;        // the follower's speed at the start
  float renderDistance;    // how far ahead objects appear
  float startHue;          // starting level colour (hue in turns, value)
  float startValue;
  int difficulty;          // 1 (easiest) .. 10
  float deletionDistance;  // how far behind the avatar passed objects go
  float floorWidth;        // the track floor across the track
  float swing;             // how late the off quarter-beats come, as a fraction of a quarter-beat
};

inline constexpr int kBuiltinLevelCount = 10;
// How far behind the avatar passed objects go in any scene that is not a
// built-in level with its own distance.
inline constexpr float kDefaultDeletionDistance = 50.0f;

// In the order of the main menu's play page, which is also the order in
// which the generator tests the scene names.
const std::array<BuiltinLevelInfo, kBuiltinLevelCount>& BuiltinLevels();
// The level of a scene (exact, case-sensitive name), or null.
const BuiltinLevelInfo* FindBuiltinLevel(std::string_view sceneName);

}  // namespace beatpath
