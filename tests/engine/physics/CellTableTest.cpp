// The grid's cell table holds exactly what a plain map would, through
// insertions that grow it and erasures that close up its probe runs.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/physics/CellTable.h"

namespace {

using bp::CellTable;

void ExpectSame(CellTable<std::vector<int>>& table, const std::map<int64_t, std::vector<int>>& reference,
                const std::vector<int64_t>& probes) {
  ASSERT_EQ(table.size(), reference.size());
  for (int64_t key : probes) {
    const auto it = reference.find(key);
    const std::vector<int>* found = table.find(key);
    if (it == reference.end()) {
      EXPECT_EQ(found, nullptr) << "key " << key;
    } else {
      ASSERT_NE(found, nullptr) << "key " << key;
      EXPECT_EQ(*found, it->second) << "key " << key;
    }
  }
}

TEST(CellTable, MatchesAMapThroughGrowthAndErasure) {
  // Keys drawn from a small range collide in their home slots and make long
  // probe runs, which erasure must keep unbroken.
  struct Case {
    const char* name;
    int64_t range;
    int operations;
  };
  const Case cases[] = {{"dense keys", 300, 20000}, {"packed cell keys", int64_t{1} << 62, 20000}, {"tiny", 3, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> pick(-c.range, c.range);
    CellTable<std::vector<int>> table;
    std::map<int64_t, std::vector<int>> reference;
    std::vector<int64_t> used;
    for (int i = 0; i < c.operations; ++i) {
      const int64_t key = used.empty() || random() % 3 == 0 ? pick(random) : used[random() % used.size()];
      if (random() % 4 == 0) {
        table.erase(key);
        reference.erase(key);
      } else {
        table[key].push_back(i);
        reference[key].push_back(i);
        used.push_back(key);
      }
      if (i % 997 == 0) ExpectSame(table, reference, used);
    }
    ExpectSame(table, reference, used);
    for (int64_t key : used) {
      table.erase(key);
      reference.erase(key);
    }
    ExpectSame(table, reference, used);
    EXPECT_EQ(table.size(), 0u);
  }
}

TEST(CellTable, AnEmptyOrClearedTableFindsNothing) {
  CellTable<std::vector<int>> table;
  EXPECT_EQ(table.find(0), nullptr);
  table.erase(5);  // nothing to erase
  table[5].push_back(1);
  table.clear();
  EXPECT_EQ(table.find(5), nullptr);
  EXPECT_EQ(table.size(), 0u);
  table[5].push_back(2);
  ASSERT_NE(table.find(5), nullptr);
  EXPECT_EQ(*table.find(5), std::vector<int>{2});
}

}  // namespace
