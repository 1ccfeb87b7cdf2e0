#include <gtest/gtest.h>

#include <set>

#include "base/random.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/texttables.h"
#include "support/newgame_fixture.h"

namespace {

using RandomPicks = NewGameTest;

TEST_F(RandomPicks, CreaturesOfALevelRangeNeverWarMachines) {
  // Level 0 holds kinds 0, 1, 14, 15, ... and the neutral 118, 120 and 121, which are war machines.
  Script({3});
  EXPECT_EQ(PickRandomCreatureOfLevel(0, 0), 15) << "the fourth creature of level 0";
  EXPECT_EQ(ScriptLeft(), 0u);
  SRand(77);
  for (int n = 0; n < 300; ++n) {
    int kind = PickRandomCreatureOfLevel(0, 2);
    ASSERT_TRUE(IsCreatureKind(kind));
    EXPECT_LE(gCreatureTable[kind].level, 2);
    EXPECT_FALSE(gCreatureTable[kind].flags & CREATURE_WAR_MACHINE) << kind;
  }
  uint32_t before = gRandom.State();
  EXPECT_EQ(PickRandomCreatureOfLevel(7, 9), -1) << "no creature of those levels";
  EXPECT_EQ(PickRandomCreatureOfLevel(3, 2), -1);
  EXPECT_EQ(gRandom.State(), before) << "nothing to choose from takes no draw";

  // The only creature of a level is taken without a draw.
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind].level = kind == 40 ? 6 : 1;
  EXPECT_EQ(PickRandomCreatureOfLevel(6, 6), 40);
  EXPECT_EQ(gRandom.State(), before);
}

// Four major artifacts may be drawn (the others of the class never): four draws give all four, the fifth
// starts the class again, and none ever gives an excluded one.
TEST_F(RandomPicks, ArtifactsAreNotRepeatedUntilTheClassIsUsedUp) {
  for (int a = 85; a <= 110; ++a) game->artifactExcluded[a] = 1;
  for (int a = 0; a < ARTIFACT_COUNT; ++a) game->artifactDrawn[a] = game->artifactExcluded[a];
  SRand(5);
  std::set<int> drawn;
  for (int n = 0; n < 4; ++n) drawn.insert(PickRandomArtifact(ARTIFACT_CLASS_MAJOR));
  EXPECT_EQ(drawn, (std::set<int>{81, 82, 83, 84}));
  for (int n = 0; n < 20; ++n) {
    int artifact = PickRandomArtifact(ARTIFACT_CLASS_MAJOR);
    EXPECT_GE(artifact, 81);
    EXPECT_LE(artifact, 84);
  }

  // rand() % count picks among those left, in id order.
  game->artifactDrawn[81] = game->artifactDrawn[83] = 0;
  game->artifactDrawn[82] = game->artifactDrawn[84] = 1;
  Script({1});
  EXPECT_EQ(PickRandomArtifact(ARTIFACT_CLASS_MAJOR), 83);
  Script({});
  uint32_t before = gRandom.State();
  EXPECT_EQ(PickRandomArtifact(ARTIFACT_CLASS_MAJOR), 81) << "the only one left takes no draw";
  EXPECT_EQ(gRandom.State(), before);

  // A mask naming classes with every artifact excluded, or no class at all, answers none.
  for (int a = 111; a < ARTIFACT_COUNT; ++a) game->artifactExcluded[a] = game->artifactDrawn[a] = 1;
  EXPECT_EQ(PickRandomArtifact(ARTIFACT_CLASS_RELIC), NO_ARTIFACT);
  EXPECT_EQ(PickRandomArtifact(32), NO_ARTIFACT);
  EXPECT_EQ(gRandom.State(), before);
  // A treasure and minor draw reaches across both classes.
  Script({40});
  EXPECT_EQ(PickRandomArtifact(ARTIFACT_CLASS_TREASURE | ARTIFACT_CLASS_MINOR), 47);
}

TEST_F(RandomPicks, SpellsThatMayBeFoundOnTheMap) {
  for (int s : {10, 20, 30, 40}) gSpellTable[s].level = 2;
  for (int s : {10, 20, 30}) gSpellTable[s].randomChoice = 1;
  SRand(11);
  std::set<int> drawn;
  for (int n = 0; n < 3; ++n) drawn.insert(PickRandomSpell(2));
  EXPECT_EQ(drawn, (std::set<int>{10, 20, 30})) << "never spell 40, which the map never holds";
  // All drawn: the level starts again. Every pick draws, even with one candidate.
  Script({5});
  EXPECT_EQ(PickRandomSpell(2), 30) << "5 % 3 picks the third";
  Script({0});
  EXPECT_EQ(PickRandomSpell(2), 10);
  EXPECT_EQ(ScriptLeft(), 0u);
  EXPECT_EQ(PickRandomSpell(4), -1);
}

TEST_F(RandomPicks, TownNamesOfAFactionThenOfAnother) {
  std::set<int> names;
  for (int n = 0; n < TOWN_NAMES_PER_FACTION; ++n) {
    type_town_name name = DrawTownName(3);
    EXPECT_EQ(name.faction, 3);
    names.insert(name.number);
  }
  EXPECT_EQ(names.size(), 16u);
  // The faction's names are used up: another faction's pool, chosen by rand() % 8, is tried until one
  // yields a name.
  for (int n = 0; n < TOWN_NAMES_PER_FACTION; ++n) DrawTownName(5);
  Script({11, 13, 6, 2});
  type_town_name other = DrawTownName(3);
  EXPECT_EQ(other.faction, 6) << "factions 3 and 5 are used up: 11 % 8 is 3, 13 % 8 is 5, then 6";
  EXPECT_EQ(other.number, 2);
  EXPECT_EQ(ScriptLeft(), 0u);
  Script({});
  for (int n = 0; n < 8 * TOWN_NAMES_PER_FACTION; ++n) DrawTownName(n % 8);
  EXPECT_EQ(DrawTownName(2).number, -1) << "every name is given";
  ResetTownNamePools();
  EXPECT_GE(DrawTownName(2).number, 0);
}

}  // namespace
