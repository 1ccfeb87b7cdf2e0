// What a computer hero does where it arrives: the spell book in its town, artifacts at a market, war
// machines by how far the seller is, a university's skills by the gold left, and the meeting of two
// heroes of one kingdom.
#include "ai/aivisits.h"

#include <gtest/gtest.h>

#include "adventure/creaturevisits.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "ai/aiartifactvalue.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/spell.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

// The one worn place that artifacts 7 to 10 fit in; their slots field is a bit mask, so this is a
// bit number.
constexpr int kRing = 3;

// Fixture for a kingdom in which 100 gold weigh 1, so prices are small next to what artifacts are
// worth. Several tests move gold and armies and check what is left, so the stocks are set inside
// the tests.
class AIVisits : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->players[0].aiResourceWeights[RESOURCE_GOLD] = 0.01;
    // Any level but 0 would do for the war machines, which the easiest computer does not buy.
    game->setup.difficulty = 2;
    MakePlainCreatures({0, 1, 2}, 5, 2);
    for (int id : {7, 8, 9, 10}) gArtifactTable[id].slots = 1u << kRing;
    gArtifactTable[ARTIFACT_SPELL_BOOK].slots = 1u << WORN_SLOT_SPELL_BOOK;
    BuildArtifactEffectTable();
    SetCurrentPlayer(0);
    gAITurnHooks = AITurnHooks{};
  }
  void TearDown() override {
    // Undoes what a test may have installed, in the visit and battle services as well as the turn
    // hooks, so that nothing reaches the next test.
    FreeArtifactEffectTable();
    gAITurnHooks = AITurnHooks{};
    ResetObjectVisitsForTests();
    ResetCreatureVisitsForTests();
    ResetMapBattleForTests();
    GameTest::TearDown();
  }
  // All heroes belong to player 0 and stand in row 5, with every primary skill at 1. Their skill
  // totals are therefore equal until a test raises one.
  type_hero& Hero(int id, int x, int count) {
    type_hero& hero = PlaceHero(id, 0, x, 5, 0);
    for (int8_t& s : hero.primarySkill) s = 1;
    hero.army.Clear();
    hero.army.Add(0, count, 0);
    return hero;
  }
  // Returns a reference, so tests both set and read the kingdom's gold through it.
  int32_t& Gold() { return game->players[0].resources[RESOURCE_GOLD]; }
};

TEST_F(AIVisits, TheSpellBookCostsFiveHundredAndBringsTheGuildsSpells) {
  const int spell = 3;
  gSpellTable[spell].level = 1;
  for (int32_t gold : {499, 500}) {
    // The lowest bit tells the rounds apart: 499 gives 1 and 500 gives 0. Each round gets its own
    // town and hero, so the second hero has not been through the first visit.
    type_town& town = game->towns[static_cast<size_t>(AddTown(8 + (gold & 1), 9, 0, 0, 0))];
    town.built |= 1;  // the first mage guild
    town.UpdateUsableBuildings();
    // The guild is filled by hand with a single first-level spell, so the only spell the visit can
    // teach is known.
    town.guildLevel = 1;
    town.guildSpells[0][0] = spell;
    town.guildSpellCount[0] = 1;
    type_hero& hero = Hero(1 + (gold & 1), 2 + (gold & 1), 10);
    hero.movementLeft = 0;
    town.visitingHero = static_cast<int8_t>(hero.id);
    Gold() = gold;
    AIVisitTown(hero, town);
    // One gold short means no book, and without the book the guild's spell is not learned either.
    // With 500 the hero gets both and the gold falls to 0.
    const bool bought = gold >= 500;
    EXPECT_EQ(hero.worn[WORN_SLOT_SPELL_BOOK].id, bought ? ARTIFACT_SPELL_BOOK : -1) << gold;
    EXPECT_EQ(hero.learnedSpells[spell], bought ? 1 : 0) << gold;
    EXPECT_EQ(Gold(), bought ? 0 : 499) << gold;
  }
}

TEST_F(AIVisits, OfTwoArtifactsOfEqualWorthTheFirstOfferedGoesFirst) {
  type_hero& hero = Hero(1, 5, 40);
  gArtifactTable[7].cost = 1000;  // 2500 gold at five marketplaces, weighed 25
  const int32_t worth = AIArtifactValueForPlayer(7, -1, 0);
  // The artifact must be worth more than its weighted price, 2500 * 0.01 = 25, or the first
  // purchase would not happen.
  ASSERT_GT(worth, 25);
  int32_t offers[7] = {-1, 7, 7, -1, -1, -1, -1};
  // Enough for exactly one of the two. The bought offer is replaced by -1 and the other stays in
  // its place.
  Gold() = 2500;
  AIBuyArtifacts(hero, offers, 5);
  EXPECT_EQ(offers[1], -1) << "the first of the two was bought";
  EXPECT_EQ(offers[2], 7);
  EXPECT_EQ(hero.worn[kRing].id, 7);
  EXPECT_EQ(Gold(), 0);
  // Nothing worth its price: nothing bought.
  Gold() = 100000;
  // The price now weighs 2500 instead of 25. There is plenty of gold, so the refusal comes from
  // the price and not from an empty purse.
  game->players[0].aiResourceWeights[RESOURCE_GOLD] = 1.0;
  AIBuyArtifacts(hero, offers, 5);
  EXPECT_EQ(offers[2], 7);
  EXPECT_EQ(Gold(), 100000);
}

TEST_F(AIVisits, AWarMachineFartherThanADaysStartCountsItsPrice) {
  type_hero& hero = Hero(1, 5, 40);
  const int artifact = 4;
  gArtifactTable[artifact].slots = 1u << 14;
  const int machine = WarMachineCreatureOfArtifact(artifact);
  ASSERT_TRUE(IsCreatureKind(machine));
  // Leaves gold as the only price, so the expected difference is exactly 1000 * 0.01 = 10.
  for (int16_t& c : gCreatureTable[machine].cost) c = 0;
  gCreatureTable[machine].cost[RESOURCE_GOLD] = 1000;  // weighed 10
  Gold() = 1000;
  const int32_t full = AIArtifactValueForHero(hero, false, artifact, -1);
  ASSERT_GT(full, 10);
  // The limit of 500 points belongs to the near side; at 501 the price is taken off.
  EXPECT_EQ(AIWarMachineValue(hero, artifact, 500), full) << "within 500 points: the full value";
  EXPECT_EQ(AIWarMachineValue(hero, artifact, 501), full - 10) << "farther: less its weighted price";
  // One gold short makes the machine worth 0 even at no distance, and the purchase itself is
  // refused under the same condition.
  Gold() = 999;
  EXPECT_EQ(AIWarMachineValue(hero, artifact, 0), 0) << "a machine the kingdom can't pay";
  EXPECT_FALSE(AIBuyWarMachine(hero, artifact));
  Gold() = 1000;
  EXPECT_TRUE(AIBuyWarMachine(hero, artifact));
  EXPECT_TRUE(hero.HasArtifact(artifact));
  EXPECT_EQ(Gold(), 0);
  EXPECT_FALSE(AIBuyWarMachine(hero, artifact)) << "one of each";
}

TEST_F(AIVisits, AUniversityTeachesAsLongAsTwoThousandGoldRemain) {
  // Makes the hero's class favour no skill over another, so the ranking comes from the skills' own
  // worth.
  for (int8_t& chance : gHeroClassTable[0].skillChances) chance = 1;
  game->universities.assign(1, type_university{});
  const int32_t offered[4] = {2, 10, 22, 26};
  std::copy(std::begin(offered), std::end(offered), game->universities[0].skills);
  type_map_cell cell;
  // The cell's data is the index of the university, here the only one in the list.
  cell.objectData = 0;
  struct Case {
    int32_t gold;
    int learned;
    int32_t left;
  } cases[] = {{1999, 0, 1999},
               {3999, 1, 1999},
               {4000, 2, 0},
               // 22 as the third; 26 (a fortieth of the base) ranks below what the free slots can take.
               {9000, 3, 3000}};
  int id = 1;
  for (const Case& c : cases) {
    // Every case takes a new hero with a new id, so nothing learned in one case fills a slot in
    // the next.
    type_hero& hero = Hero(id, id, 10);
    ++id;
    hero.heroClass = 0;
    // Level and slot are cleared together with the count below, so that the hero starts with no
    // skills at all.
    for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) hero.skillLevel[s] = 0, hero.skillSlot[s] = 0;
    hero.skillCount = 0;
    Gold() = c.gold;
    AIUseUniversity(hero, cell);
    EXPECT_EQ(hero.skillCount, c.learned) << c.gold;
    EXPECT_EQ(Gold(), c.left) << c.gold;
    if (c.learned >= 1) {
      // The skills are offered as 2, 10, 22, 26 but learned by value, so 10 takes the first slot
      // and 2 the second.
      EXPECT_EQ(hero.GetSkillInSlot(0), 10) << "the most valuable first";
    }
    if (c.learned >= 2) {
      EXPECT_EQ(hero.GetSkillInSlot(1), 2);
    }
  }
}

TEST_F(AIVisits, HeroesOfEqualSkillTotalsKeepTheirArmiesButTradeArtifacts) {
  type_hero& large = Hero(1, 5, 40);
  type_hero& small = Hero(2, 7, 4);
  small.army.Clear();
  small.army.Add(1, 4, 0);
  // The artifact lies in the smaller hero's backpack, so the meeting has something to hand over
  // although the armies stay put.
  ASSERT_TRUE(small.AddToBackpack({9, -1}, -1));
  // Copies, because the meeting changes the heroes' own armies. They also serve as the starting
  // point for the second meeting below.
  const type_army largeArmy = large.army;
  const type_army smallArmy = small.army;
  AIHeroMeeting(large, small);
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    EXPECT_EQ(large.army.kind[slot], largeArmy.kind[slot]) << slot;
    EXPECT_EQ(large.army.count[slot], largeArmy.count[slot]) << slot;
    EXPECT_EQ(small.army.kind[slot], smallArmy.kind[slot]) << slot;
    EXPECT_EQ(small.army.count[slot], smallArmy.count[slot]) << slot;
  }
  EXPECT_TRUE(large.HasArtifact(9)) << "the might artifact went to the larger army";
  EXPECT_FALSE(small.HasArtifact(9));
  // With the higher total the larger hero takes what the optimiser finds worth taking.
  large.primarySkill[0] = 5;
  AIHeroMeeting(small, large);
  EXPECT_GT(large.army.GetFightValue(), largeArmy.GetFightValue());
  EXPECT_LT(small.army.GetFightValue(), smallArmy.GetFightValue());
}

TEST_F(AIVisits, TheProgramsServicesAskTheComputer) {
  // Fills several groups of services at once; the checks below take one or more from each of them.
  InstallComputerVisitHooks();
  type_hero& hero = Hero(1, 5, 40);
  hero.aiWeight = 2.0f;
  game->players[0].aiResourceWeights[RESOURCE_GOLD] = 1.0;
  // 1000 gold weighed 1000 against 500 experience worth 1000: not above, so worth it.
  EXPECT_FALSE(gVisitServices.aiIsResourceWorthCost(hero, RESOURCE_GOLD, 1000, 500));
  // The answer is true when the resource weighs more than the experience: 1001 * 1.0 against 500 *
  // 2.0 = 1000.
  EXPECT_TRUE(gVisitServices.aiIsResourceWorthCost(hero, RESOURCE_GOLD, 1001, 500));
  EXPECT_EQ(gMapBattleServices.aiHeroMeeting, &AIHeroMeeting);
  EXPECT_EQ(gMapBattleServices.aiVisitTown, &AIVisitTown);
  EXPECT_EQ(gAITurnHooks.visitTown, &AIVisitTown);
  // Free creatures that find a full army: the optimiser keeps the better stacks.
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) hero.army.kind[slot] = 0, hero.army.count[slot] = 1;
  gCreatureVisitServices.aiRedistributeArmy(hero, 2, 50);
  EXPECT_TRUE(hero.army.HasKind(2)) << "fifty of the new kind outweigh a single creature";
}

}  // namespace
