/*
 * Builds a temporary install layout on disk and asks App::AssetsPathFor which assets folder
 * belongs to its bin folder, once with installed assets and once without. FakePrefix owns the
 * folders for the length of one test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/App.h"

namespace fs = std::filesystem;

namespace {

// A throwaway install prefix with bin/ and, when asked, the installed assets.
class FakePrefix {
 public:
  explicit FakePrefix(bool withAssets) {
    // The test name keeps the tests' folders apart, and the removal below clears what an
    // interrupted run left.
    root_ = fs::temp_directory_path() / ("bp-prefix-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    if (withAssets) {
      fs::create_directories(root_ / "share" / "beatpath" / "replays");
    }
  }
  ~FakePrefix() { fs::remove_all(root_); }
  fs::path Bin() const { return root_ / "bin"; }
  fs::path Assets() const { return root_ / "share" / "beatpath"; }

 private:
  fs::path root_;
};

TEST(AssetsPath, InstalledProgramFindsTheAssetsBesideItsPrefix) {
  FakePrefix prefix(true);
  EXPECT_EQ(bp::App::AssetsPathFor(prefix.Bin()), prefix.Assets());
}

TEST(AssetsPath, ProgramWithoutInstalledAssetsFallsBackToTheSourceTree) {
  FakePrefix prefix(false);
  fs::path found = bp::App::AssetsPathFor(prefix.Bin());
  EXPECT_NE(found, prefix.Assets());
  // The replays folder is what shows that the fallback is a real assets folder.
  EXPECT_TRUE(fs::is_directory(found / "replays")) << found;
}

}  // namespace
