// What artifacts are worth to computer heroes: by their effects for the hero that would wear them, less
// what they would displace, at least 10 to a kingdom; and the equipment decisions that follow from the
// hero totals: taking off what harms, wearing the best from the backpack, handing artifacts over.
#include "ai/aiartifactvalue.h"

#include <gtest/gtest.h>

#include "ai/aiartifacts.h"
#include "ai/aidestinations.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

// Pins the worth of artifacts with numbers worked by hand, then the equipment choices that follow
// from it. Valuation reads an effect table that is built for each test and freed after it. Effects
// are scaled by the hero's army, 4000 by default; the value for a hero subtracts what would be
// displaced, and the value for a player takes the best hero. Equipping, removing and trading build
// on these values, and the tests check both what is worn and that nothing gets lost.
constexpr int kRing = 3;  // the one worn slot the might artifacts of these tests fit

class ArtifactValue : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
    SetMapSize(16);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->players[0].aiResourceWeights[6] = 0.1;
    MakePlainCreatures({0, 1, 2}, 5, 2);
    // Artifacts 7 to 10 fit only the ring slot, so wearing one displaces another. 126 and 85 get
    // different slots and stay out of that contest.
    for (int id : {7, 8, 9, 10}) gArtifactTable[id].slots = 1u << kRing;
    gArtifactTable[126].slots = 1u << 5;
    gArtifactTable[85].slots = 1u << 6;
    BuildArtifactEffectTable();
  }
  void TearDown() override {
    FreeArtifactEffectTable();
    GameTest::TearDown();
  }
  // Player 0's hero with 40 plain creatures: army value 4000.
  type_hero& Hero(int id = 1, int x = 5, int count = 40) {
    type_hero& hero = PlaceHero(id, 0, x, 5, 0);
    for (int8_t& s : hero.primarySkill) s = 1;
    hero.army.Clear();
    hero.army.Add(0, count, 0);
    return hero;
  }
};

TEST_F(ArtifactValue, EffectsAreValuedForTheHeroThatWouldWearThem) {
  type_hero& hero = Hero();
  struct Case {
    int id;
    int32_t value;
  };
  // Might: army value x amount / 40; combat: army value x amount / 100; movement: (army + 2500) x
  // amount / 100.
  for (const Case& c : {Case{7, 100}, Case{12, 900}, Case{57, 40}, Case{93, 400}, Case{72, 3250}}) {
    // Artifact 7 gives 4000 x 1 / 40 = 100, 57 gives 4000 x 1 / 100 = 40, and 72 gives (4000 +
    // 2500) x 50 / 100 = 3250.
    EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, c.id, -1), c.value) << c.id;
  }
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, true, 7, -1), 0) << "might counts through the army";
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, true, 57, -1), 40) << "combat counts also beside the army";
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, -1, -1), 0);
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 127, -1), 0);
}

TEST_F(ArtifactValue, APlayersValueIsAtLeastTenAlsoWithoutHeroes) {
  // Player 3 has no hero, so only the floor of 10 remains. The floor does not cover -1, which
  // stands for no artifact.
  EXPECT_EQ(AIArtifactValueForPlayer(7, -1, 3), 10);
  EXPECT_EQ(AIArtifactValueForPlayer(-1, -1, 3), 0);
  type_hero& hero = Hero();
  EXPECT_EQ(AIArtifactValueForPlayer(25, -1, 0), 10) << "power worth nothing to this hero";
  EXPECT_EQ(AIArtifactValueForPlayer(7, -1, 0), 100);
  // The second hero's army of 8000 makes the artifact worth 8000 x 1 / 40 = 200. The result is the
  // larger of 100 and 200, not their sum.
  Hero(2, 8, 80);
  EXPECT_EQ(AIArtifactValueForPlayer(7, -1, 0), 200) << "the hero it helps most";
  (void)hero;
}

TEST_F(ArtifactValue, ATakenSlotCostsTheCheapestArtifactDisplaced) {
  type_hero& hero = Hero();
  ASSERT_TRUE(hero.EquipArtifact({7, -1}, kRing));
  // Might 3 and might 2 are worth 300 and 200 to this army; the worn artifact 7, worth 100, has to
  // make room for either.
  EXPECT_EQ(AIArtifactValueForHero(hero, false, 9, -1), 300 - 100);
  EXPECT_EQ(AIArtifactValueForHero(hero, false, 8, -1), 200 - 100);
  hero.UnequipArtifact(kRing);
  ASSERT_TRUE(hero.EquipArtifact({9, -1}, kRing));
  // The difference would be 100 - 300 = -200, which is raised to 0.
  EXPECT_EQ(AIArtifactValueForHero(hero, false, 7, -1), 0) << "never below 0";
  // Slot 4 is empty, so once it is allowed nothing has to come off and nothing is subtracted.
  gArtifactTable[7].slots |= 1u << 4;
  EXPECT_EQ(AIArtifactValueForHero(hero, false, 7, -1), 100) << "a free allowed slot: the whole value";
}

TEST_F(ArtifactValue, AVictoryArtifactAddsTheVictoryValue) {
  type_hero& hero = Hero();
  for (int kind : {0, 10}) {
    game->victory.kind = static_cast<uint8_t>(kind);
    game->victory.artifact = 7;
    EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 7, -1), AI_VALUE_VICTORY + 100) << kind;
    EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 8, -1), 200) << kind;
  }
  // The artifact field still holds 7, so this shows that the victory kind alone switches the bonus
  // off.
  game->victory.kind = 1;
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 7, -1), 100);
}

TEST_F(ArtifactValue, NecromancyNeedsTheSkillAndRoomBelowTheWhole) {
  type_hero& hero = Hero();
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 55, -1), 0) << "no necromancy skill";
  hero.AddSecondarySkill(SKILL_NECROMANCY, 1);
  const float factor = hero.GetNecromancyFactor(false);
  // The artifact's 10 points must still fit below 1.0, or the full 4000 x 10 / 250 = 160 could not
  // be expected.
  ASSERT_LT(factor, 0.9f);
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 55, -1), 4000 * 10 / 250);
  // Five towns of the faction that raises the dead, each with its grail structure: 100 % and more.
  for (int i = 0; i < 5; ++i) {
    const int town = AddTown(1 + 2 * i, 10, 0, 4, 0);
    game->towns[static_cast<size_t>(town)].usable |= 1ull << BUILDING_GRAIL;
  }
  // Secures the premise of the next check: from 1.0 on there is nothing left to add, so the
  // artifact is worth 0.
  ASSERT_GE(hero.GetNecromancyFactor(false), 1.0f);
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 55, -1), 0);
}

TEST_F(ArtifactValue, TheFullAntimagicArtifactCostsAStrongCastersPower) {
  type_hero& hero = Hero();
  hero.primarySkill[2] = 99;
  ASSERT_TRUE(hero.EquipArtifact({126, -1}, 5));
  // The fight value is read after the artifact is put on, so the expected values describe the hero
  // that is being valued. The 4950 taken off is 50 x 99.
  const int32_t army = static_cast<int32_t>(hero.army.GetFightValue());
  EXPECT_EQ(AIArtifactEffectsValue(hero, true, false, 126, -1), army / 5 - 4950);
  EXPECT_EQ(AIArtifactEffectsValue(hero, true, true, 126, -1), army / 5)
      << "its own spells counted elsewhere";
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 83, -1), army / 8);
}

TEST_F(ArtifactValue, TheGrailIsDailyGoldAndGrowthInTheOwnersTowns) {
  type_hero& hero = Hero();
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, ARTIFACT_2, -1), 1500) << "5000 gold x 0.1 x 3";
  const int town = AddTown(10, 10, 0, 0, 0);
  game->towns[static_cast<size_t>(town)].usable |= 1ull << 30;  // the first dwelling
  const int creature = GetFactionCreature(0, 0);
  ASSERT_TRUE(IsCreatureKind(creature));
  // A value unlike the plain 100 makes the growth share easy to tell apart: five creatures add
  // 350, for 1850 in all.
  gCreatureTable[creature].armyValue = 70;
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, ARTIFACT_2, -1), 1500 + 5 * 70);
}

TEST_F(ArtifactValue, TheHeroWearsTheBestFromItsBackpack) {
  type_hero& hero = Hero();
  ASSERT_TRUE(hero.EquipArtifact({7, -1}, kRing));
  ASSERT_TRUE(hero.AddToBackpack({9, -1}, -1));
  ASSERT_TRUE(hero.AddToBackpack({8, -1}, -1));
  // Artifact 9 is worth 300, 8 is worth 200 and the worn 7 only 100. 9 goes on and 7 takes its
  // place in the backpack, so the count stays at 2.
  AIEquipArtifactsFromBackpack(hero);
  EXPECT_EQ(hero.worn[kRing].id, 9);
  EXPECT_EQ(hero.CountBackpackArtifacts(false), 2);
  EXPECT_TRUE(hero.HasArtifact(7));
  EXPECT_TRUE(hero.HasArtifact(8));
  // A second pass finds nothing better: the hero stays as it is.
  AIEquipArtifactsFromBackpack(hero);
  EXPECT_EQ(hero.worn[kRing].id, 9);
  EXPECT_EQ(hero.CountBackpackArtifacts(false), 2);
}

TEST_F(ArtifactValue, AnArtifactThatLowersTheHerosValueComesOff) {
  type_hero& hero = Hero();
  // The hero needs luck to lose, otherwise wearing artifact 85 would cost it nothing.
  hero.tempLuck = 3;
  ASSERT_TRUE(hero.EquipArtifact({85, -1}, 6));
  const int32_t before = AIHeroTotalValue(hero);
  const int32_t after = AIRemoveHarmfulArtifacts(hero);
  EXPECT_GT(after, before) << "the lost luck weighed more than the artifact";
  // The artifact leaves its slot but stays with the hero, and the returned total must match a
  // fresh valuation of the changed hero.
  EXPECT_EQ(hero.worn[6].id, -1);
  EXPECT_TRUE(hero.HasArtifact(85));
  EXPECT_EQ(after, AIHeroTotalValue(hero));
}

TEST_F(ArtifactValue, TradedArtifactsGoWhereTheyAreWorthMore) {
  type_hero& small = Hero(1, 5, 4);
  type_hero& large = Hero(2, 7, 400);
  ASSERT_TRUE(small.EquipArtifact({9, -1}, kRing));
  ASSERT_TRUE(large.EquipArtifact({7, -1}, kRing));
  ASSERT_TRUE(small.AddToBackpack({8, -1}, -1));
  // To the army of 40000, artifact 9 is worth 3000, 8 is worth 2000 and 7 is worth 1000. So 9
  // crosses over, 7 comes back, and 8 cannot beat 9.
  AITradeArtifacts(small, large);
  EXPECT_EQ(large.worn[kRing].id, 9) << "might 3 to the large army";
  EXPECT_EQ(small.worn[kRing].id, 7) << "its might 1 swapped back";
  EXPECT_TRUE(small.HasArtifact(8)) << "weaker than what the receiver wears: kept by the giver";
  EXPECT_FALSE(large.HasArtifact(8));
}

TEST_F(ArtifactValue, ASecondTableBuildIsLikeTheFirst) {
  type_hero& hero = Hero();
  const int32_t first = AIArtifactEffectsValue(hero, false, false, 36, -1);
  const size_t effects = gArtifactEffects[36].size();
  // The table is built again without being freed first: effects must be replaced, not appended, or
  // artifact 36 would count twice.
  BuildArtifactEffectTable();
  EXPECT_EQ(gArtifactEffects[36].size(), effects);
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 36, -1), first);
  EXPECT_EQ(gArtifactEffects[2].size(), 8u) << "income and seven growths";
  EXPECT_TRUE(gArtifactEffects[0].empty());
  // Without the table no effects are found, which gives 0 rather than a failure. TearDown frees it
  // once more, so freeing twice must work.
  FreeArtifactEffectTable();
  EXPECT_EQ(AIArtifactEffectsValue(hero, false, false, 36, -1), 0);
}

}  // namespace
