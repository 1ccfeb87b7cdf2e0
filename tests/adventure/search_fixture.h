// The path search's test fixture: the rules test with a search object of its own in gpSearchArray, maps
// drawn as text pictures and the path from hero 0 of player 0 to a target read back as steps, cost and
// weighted cost.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/hero.h"
#include "support/rules_fixture.h"
#include "support/text_map.h"

inline uint32_t At(int x, int y, int level = 0) {
  return PackPosition(x, y, level);
}

// Two searches of one map left the same cells, field by field; reached counts the cells they reached.
inline void ExpectSameCells(searchArray& one, searchArray& other, size_t& reached) {
  ASSERT_EQ(one.CellCount(), other.CellCount());
  for (size_t n = 0; n < other.CellCount(); ++n) {
    const type_search_cell& a = *one.GetCell(n);
    const type_search_cell& b = *other.GetCell(n);
    SCOPED_TRACE("cell " + std::to_string(n));
    ASSERT_EQ(a.position, b.position);
    ASSERT_EQ(a.flags, b.flags);
    ASSERT_EQ(a.cost, b.cost);
    ASSERT_EQ(a.weightedCost, b.weightedCost);
    ASSERT_EQ(a.predecessor, b.predecessor);
    ASSERT_EQ(a.guardPosition, b.guardPosition);
    ASSERT_EQ(a.pointsLeft, b.pointsLeft);
    ASSERT_EQ(a.score, b.score);
    ASSERT_EQ(a.danger, b.danger);
    reached += a.Has(SEARCH_REACHED);
  }
}

struct PathResult {
  int steps = 0;
  int cost = -1;
  int weighted = -1;
  bool operator==(const PathResult& o) const {
    return steps == o.steps && cost == o.cost && weighted == o.weighted;
  }
};
inline std::ostream& operator<<(std::ostream& out, const PathResult& r) {
  return out << "steps=" << r.steps << " cost=" << r.cost << " weighted=" << r.weighted;
}

class PathSearch : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    saved_ = gpSearchArray;
    search_ = std::make_unique<searchArray>();
    gpSearchArray = search_.get();
    // Player 0 plays at this machine.
    game->players[0].humanSeat = game->players[0].humanControlled = 1;
  }
  void TearDown() override {
    gpSearchArray = saved_;
    search_.reset();
    RulesTest::TearDown();
  }

  // Draws the map; the hero (hero 0 of player 0) stands at 'H' or, without one, at (heroX, heroY).
  void Draw(const std::vector<std::string>& level0, const std::vector<std::string>& level1 = {}) {
    std::vector<std::vector<std::string>> levels{level0};
    if (!level1.empty()) levels.push_back(level1);
    std::string error;
    ASSERT_TRUE(BuildTextMap(*game, levels, map_, error)) << error;
  }
  type_hero& PlaceAt(int x, int y, int level = 0) {
    type_hero& hero = game->heroes[0];
    hero.id = 0;
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(x, y, level), true));
    return hero;
  }
  type_hero& Hero() { return game->heroes[0]; }

  // Searches from the hero to the target and reads the path back.
  PathResult PathTo(uint32_t target, int32_t points, int mode = SEARCH_MODE_PATH) {
    type_hero& hero = Hero();
    hero.destinationX = PositionX(target);
    hero.destinationY = PositionY(target);
    hero.destinationLevel = static_cast<int16_t>(PositionLevel(target));
    bool inBoat = (hero.flags & HERO_IN_BOAT) != 0;
    search_->SearchFromHero(hero, hero.Position(), target, SEARCH_LIMIT_SCREEN, inBoat, mode, points, false);
    PathResult result;
    result.steps = BuildHeroPath(hero, SEARCH_LIMIT_SCREEN);
    if (result.steps > 0) {
      result.cost = search_->path.front()->cost;
      result.weighted = search_->path.front()->weightedCost;
    }
    return result;
  }

  TextMap map_;
  std::unique_ptr<searchArray> search_;
  searchArray* saved_ = nullptr;
};

