// The army a hero's quick view shows under the disguise spell, as a rule: which kind every stack takes
// and whether its count is shown, for each disguise level. The pop-ups themselves are in
// quickwindows_screen_test.cpp.
#include "screens/quickwindows.h"

#include <gtest/gtest.h>

#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "support/rules_fixture.h"

namespace quickwindows_test {

namespace {

constexpr int kPikes = 2, kArchers = 4, kGriffins = 6;
constexpr int kFaction = 3;
// Kinds of the owner's faction: two of the same highest value (the lower wins) and a weaker one.
constexpr int kFactionStrong = 44, kFactionTwin = 45, kFactionWeak = 46;

class QuickHeroArmyTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].faction = FACTION_NEUTRAL;
      gCreatureTable[kind].armyValue = 10;
    }
    gCreatureTable[kArchers].armyValue = 300;
    gCreatureTable[kGriffins].armyValue = 300;  // as strong as the archers, in a later slot
    for (int kind : {kFactionStrong, kFactionTwin, kFactionWeak}) gCreatureTable[kind].faction = kFaction;
    gCreatureTable[kFactionStrong].armyValue = 900;
    gCreatureTable[kFactionTwin].armyValue = 900;
    // A stronger kind of the faction beyond the kinds that count.
    gCreatureTable[118].faction = kFaction;
    gCreatureTable[118].armyValue = 5000;
    game->setup.townChoice[1] = kFaction;
  }
};

TEST_F(QuickHeroArmyTest, TheDisguiseLevelsKindsAndCounts) {
  type_hero& hero = Hero(7, 1);
  hero.army.Clear();
  hero.army.Add(kPikes, 50, 0);
  hero.army.Add(kGriffins, 3, 1);
  hero.army.Add(kArchers, 20, 3);
  hero.army.Add(kPikes, 9, 6);
  struct Row {
    int disguise;
    int kinds[4];  // slots 0, 1, 3, 6
    bool counts;
  };
  const Row rows[] = {
      {-1, {kPikes, kGriffins, kArchers, kPikes}, true},
      {0, {kGriffins, kGriffins, kGriffins, kGriffins}, true},  // the earlier of two equals
      {1, {kGriffins, kGriffins, kGriffins, kGriffins}, true},
      {2, {kGriffins, kGriffins, kGriffins, kGriffins}, false},
      {3, {kFactionStrong, kFactionStrong, kFactionStrong, kFactionStrong}, false},
      {4, {kPikes, kGriffins, kArchers, kPikes}, false},
  };
  const int slots[4] = {0, 1, 3, 6};
  for (const Row& r : rows) {
    hero.spell4Effect = r.disguise;
    const type_army shown = QuickHeroArmy(hero);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(shown.kind[slots[i]], r.kinds[i]) << "disguise " << r.disguise << " slot " << slots[i];
      EXPECT_EQ(shown.count[slots[i]], r.counts ? hero.army.count[slots[i]] : 0) << "disguise " << r.disguise;
    }
    for (int empty : {2, 4, 5}) EXPECT_EQ(shown.kind[empty], -1) << "empty slots stay empty";
  }
}

TEST_F(QuickHeroArmyTest, TheFactionDisguiseWithoutAnOwnerOrAKindOfTheFaction) {
  type_hero& hero = Hero(7, 1);
  hero.army.Clear();
  hero.army.Add(kPikes, 50, 0);
  hero.spell4Effect = 3;
  game->setup.townChoice[1] = 6;  // a faction with no kind among 0..117: the hero's own kinds
  EXPECT_EQ(QuickHeroArmy(hero).kind[0], kPikes);
  hero.owner = -1;  // nobody's hero: faction -1, the strongest neutral kind, the lower of two equals
  EXPECT_EQ(QuickHeroArmy(hero).kind[0], kArchers);
  EXPECT_EQ(QuickHeroArmy(hero).count[0], 0);
}

}  // namespace

}  // namespace quickwindows_test
