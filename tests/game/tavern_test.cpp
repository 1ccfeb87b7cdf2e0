#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "base/random.h"
#include "game/artifact.h"
#include "game/campaign.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "support/newgame_fixture.h"

namespace {

class TavernTest : public NewGameTest {
 protected:
  // Only the heroes given are free; every other hero is on offer somewhere.
  void OnlyFree(std::initializer_list<int> heroes) {
    for (int8_t& owner : game->heroOwners) owner = HERO_IN_TAVERN;
    for (int hero : heroes) game->heroOwners[hero] = HERO_FREE;
  }
  // The tavern chance of each class for a faction's taverns: the classes given, 0 for the others.
  static void Chances(int faction, std::initializer_list<std::pair<int, int>> chances) {
    for (type_hero_class& heroClass : gHeroClassTable) heroClass.tavernChances[faction] = 0;
    for (auto [heroClass, chance] : chances)
      gHeroClassTable[heroClass].tavernChances[faction] = static_cast<int8_t>(chance);
  }
};

// Free: heroes 8 (class 1), 32 and 35 (class 4, faction 2's), 40 (class 5, faction 2's). Faction 2's
// taverns weigh class 1 by 10, class 4 by 3 and class 5 by 7; classes count in order 1, 4, 5.
TEST_F(TavernTest, ATavernHeroIsDrawnByClassThenAmongTheClass) {
  struct Case {
    const char* name;
    int faction;
    int partner;
    bool first;
    std::vector<int> script;
    int hero;
  } cases[] = {
      {"class by running sum", 2, NO_HERO_CLASS, false, {9}, 8},
      {"the sum reaches the draw in class 4", 2, NO_HERO_CLASS, false, {12, 0}, 32},
      {"the second of class 4", 2, NO_HERO_CLASS, false, {10, 1}, 35},
      {"class 5, its only hero without a draw", 2, NO_HERO_CLASS, false, {13}, 40},
      {"a first place keeps to the faction's classes", 2, NO_HERO_CLASS, true, {2, 0}, 32},
      {"... drawing over their weights only", 2, NO_HERO_CLASS, true, {3}, 40},
      {"the partner's class is left out", 2, 4, false, {10}, 40},
      {"a first place whose faction's classes are not on offer", 2, 4, true, {0}, 8},
      {"any faction weighs every class alike", -1, NO_HERO_CLASS, false, {1, 1}, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnlyFree({8, 32, 35, 40});
    Chances(2, {{1, 10}, {4, 3}, {5, 7}});
    // Without hero 40 the faction's classes weigh nothing once the partner's class is left out.
    if (c.partner == 4 && c.first) game->heroOwners[40] = HERO_IN_TAVERN;
    Script(c.script);
    EXPECT_EQ(PickTavernHero(c.faction, c.partner, c.first), c.hero);
    EXPECT_EQ(ScriptLeft(), 0u) << "each draw as the rules give it, no more";
  }
}

TEST_F(TavernTest, NoTavernHeroWhenNothingQualifies) {
  Chances(2, {{4, 3}});
  uint32_t before = gRandom.State();
  OnlyFree({});
  EXPECT_EQ(PickTavernHero(2, NO_HERO_CLASS, true), NO_HERO) << "no free hero";
  OnlyFree({8, 9});
  EXPECT_EQ(PickTavernHero(2, NO_HERO_CLASS, false), NO_HERO) << "the faction's taverns offer no free class";
  EXPECT_EQ(gRandom.State(), before);
  // The partner's class is offered again when nothing else is free.
  OnlyFree({33});
  EXPECT_EQ(PickTavernHero(2, 4, false), 33);
  // A free hero whose own record names an owner is never offered, and the pick ends.
  game->heroes[33].owner = 3;
  SRand(9);
  EXPECT_EQ(PickTavernHero(2, NO_HERO_CLASS, false), NO_HERO);
  OnlyFree({33, 34});
  for (int n = 0; n < 20; ++n) EXPECT_EQ(PickTavernHero(2, NO_HERO_CLASS, false), 34);
}

// A week's refresh: a hero kept after a retreat stays, the other place and the free places get heroes
// that wear what they can of their backpack, have full spell points and their starting army.
TEST_F(TavernTest, TheWeeklyRefresh) {
  type_player& player = game->players[1];
  player.tavernHeroes[0] = 20;
  player.tavernHeroes[1] = 21;
  game->heroOwners[20] = game->heroOwners[21] = HERO_IN_TAVERN;
  game->heroes[20].flags |= HERO_KEPT_IN_TAVERN;
  game->extraTavernHeroes[0] = 22;
  game->heroOwners[22] = HERO_IN_TAVERN;
  for (int p = 0; p < MAX_PLAYERS; ++p) game->eliminated[p] = p != 1;
  game->setup.townChoice[1] = 6;
  OnlyFree({21, 22, 100, 101, 60});
  Chances(6, {{12, 1}});  // faction 6's taverns offer class 12 (heroes 96..103) only

  RefreshTavernHeroes();

  EXPECT_EQ(player.tavernHeroes[0], 20) << "kept in the tavern after a retreat";
  EXPECT_EQ(game->heroOwners[20], HERO_IN_TAVERN);
  // Hero 21 was released; faction 6's taverns never offer its class, the extra pair may.
  bool inExtraPair = game->extraTavernHeroes[0] == 21 || game->extraTavernHeroes[1] == 21;
  EXPECT_EQ(game->heroOwners[21], inExtraPair ? HERO_IN_TAVERN : HERO_FREE);
  int offered = player.tavernHeroes[1];
  EXPECT_TRUE(offered == 100 || offered == 101) << offered;
  EXPECT_EQ(game->heroOwners[offered], HERO_IN_TAVERN);
  for (int p : {0, 2, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(game->players[p].tavernHeroes[0], -1) << "an eliminated player's taverns stay empty";
    EXPECT_EQ(game->players[p].tavernHeroes[1], -1);
  }
  // The extra pair takes any class, but its second place never repeats the first's while others are free.
  int first = game->extraTavernHeroes[0], second = game->extraTavernHeroes[1];
  ASSERT_NE(first, -1);
  ASSERT_NE(second, -1);
  EXPECT_NE(game->heroes[first].heroClass, game->heroes[second].heroClass);
  EXPECT_EQ(game->heroOwners[first], HERO_IN_TAVERN);
  EXPECT_EQ(game->heroOwners[second], HERO_IN_TAVERN);
}

TEST_F(TavernTest, ReleasingAPairKeepsAHeroAfterARetreat) {
  int32_t pair[2] = {20, 21};
  game->heroOwners[20] = game->heroOwners[21] = HERO_IN_TAVERN;
  game->heroes[21].flags |= HERO_KEPT_IN_TAVERN;
  ReleaseTavernPair(pair);
  EXPECT_EQ(pair[0], -1);
  EXPECT_EQ(pair[1], 21);
  EXPECT_EQ(game->heroOwners[20], HERO_FREE);
  EXPECT_EQ(game->heroOwners[21], HERO_IN_TAVERN);
}

TEST_F(TavernTest, AnOfferedHeroWearsItsBackpackAndGetsItsArmy) {
  int32_t pair[2] = {-1, -1};
  OnlyFree({100});
  for (int a = 0; a < ARTIFACT_COUNT; ++a) gArtifactTable[a].slots = a == 9 ? 1u : 0u;
  type_hero& hero = game->heroes[100];
  hero.AddToBackpack({9, -1}, -1);
  hero.AddToBackpack({50, -1}, -1);
  hero.AddToBackpack({9, -1}, -1);
  hero.spellPoints = 0;
  hero.primarySkill[3] = 4;
  gHeroTraitsTable[100].startCreatures[0] = 30;
  gHeroTraitsTable[100].creatureLow[0] = gHeroTraitsTable[100].creatureHigh[0] = 12;
  FillTavernPair(pair, -1);
  EXPECT_EQ(pair[0], 100);
  EXPECT_EQ(pair[1], -1) << "no second free hero";
  EXPECT_EQ(game->heroOwners[100], HERO_IN_TAVERN);
  EXPECT_EQ(hero.worn[0].id, 9) << "the last copy of the backpack goes on first";
  EXPECT_EQ(hero.backpackCount, 2);
  EXPECT_EQ(hero.backpack[0].id, 9);
  EXPECT_EQ(hero.backpack[1].id, 50);
  EXPECT_EQ(hero.spellPoints, hero.GetMaxSpellPoints());
  EXPECT_EQ(hero.spellPoints, 40);
  EXPECT_EQ(hero.army.kind[0], 30);
  EXPECT_EQ(hero.army.count[0], 12);
}

// The tutorial's taverns: the first free hero of class 1 in week 1, of class 6 and 7 in week 2, then the
// usual draw.
TEST_F(TavernTest, TheTutorialsFirstTwoWeeks) {
  game->tutorial = 1;
  struct Case {
    int day;
    int first;
    int second;
  } cases[] = {{1, 8, 9}, {8, 48, 56}, {14, 48, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    for (int8_t& owner : game->heroOwners) owner = HERO_FREE;
    game->day = static_cast<uint16_t>((c.day - 1) % 7 + 1);
    game->week = static_cast<uint16_t>((c.day - 1) / 7 + 1);
    game->month = 1;
    int32_t pair[2] = {-1, -1};
    FillTavernPair(pair, 3);
    EXPECT_EQ(pair[0], c.first);
    EXPECT_EQ(pair[1], c.second);
  }
  EXPECT_EQ(FirstFreeHeroOfClass(15), 120);
  for (int hero = 120; hero < 128; ++hero) game->heroOwners[hero] = 0;
  EXPECT_EQ(FirstFreeHeroOfClass(15), NO_HERO);
}

// The starting army: the first creature, the second with 88 chances in 100 (or its war machine worn),
// the third with 25 in 100 in the next free slot; counts drawn in their ranges.
TEST_F(TavernTest, StartingArmies) {
  struct Case {
    const char* name;
    int second;
    int thirdLow, thirdHigh;
    bool oneCreature;
    std::vector<int> script;
    std::vector<std::pair<int, int>> army;
    int wornMachine;
  } cases[] = {
      {"one creature", 20, 1, 1, true, {}, {{10, 1}}, -1},
      {"all three", 20, 1, 1, false, {2, 87, 1, 24}, {{10, 7}, {20, 3}, {30, 1}}, -1},
      {"the first only", 20, 1, 1, false, {0, 88, 25}, {{10, 5}}, -1},
      {"the third in the second slot", 20, 2, 4, false, {4, 99, 0, 2}, {{10, 9}, {30, 4}}, -1},
      {"a ballista worn", 119, 3, 2, false, {0, 0, 0}, {{10, 5}, {30, 3}}, 4},
      {"a tent worn", 120, 1, 1, false, {1, 50, 60}, {{10, 6}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = game->heroes[70];
    hero.SetupFromTraits(70);
    hero.army.Add(50, 9);
    type_hero_traits& traits = gHeroTraitsTable[70];
    traits.startCreatures[0] = 10;
    traits.startCreatures[1] = c.second;
    traits.startCreatures[2] = 30;
    traits.creatureLow[0] = 5;
    traits.creatureHigh[0] = 9;
    traits.creatureLow[1] = 2;
    traits.creatureHigh[1] = 4;
    traits.creatureLow[2] = c.thirdLow;
    traits.creatureHigh[2] = c.thirdHigh;
    Script(c.script);
    GiveStartingArmy(70, c.oneCreature);
    EXPECT_EQ(ScriptLeft(), 0u);
    std::vector<std::pair<int, int>> army;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      if (hero.army.kind[slot] != -1) army.push_back({hero.army.kind[slot], hero.army.count[slot]});
    }
    EXPECT_EQ(army, c.army);
    EXPECT_EQ(hero.IsWearing(c.wornMachine), c.wornMachine != -1);
  }
}

// Every hero of a new game: experience 40..90, its army, its movement and a level-up seed 1..255.
TEST_F(TavernTest, HeroesOfANewGame) {
  for (type_hero_traits& traits : gHeroTraitsTable)
    traits.startCreatures[0] = traits.startCreatures[1] = traits.startCreatures[2] = -1;
  gHeroTraitsTable[1].startCreatures[0] = 12;
  gHeroTraitsTable[1].creatureLow[0] = 3;
  gHeroTraitsTable[1].creatureHigh[0] = 5;
  game->heroes[0].lastSchoolOfferLevel = game->heroes[0].lastWisdomOfferLevel = 7;
  // Hero 0: experience, the two chances of its army, its seed; hero 1 draws its count too.
  std::vector<int> script = {50, 99, 99, 254, 0, 1, 99, 99, 0};
  Script(script);
  game->SetupHeroesForNewGame();
  EXPECT_EQ(game->heroes[0].experience, 90);
  EXPECT_EQ(game->heroes[0].levelUpSeed, 255);
  EXPECT_EQ(game->heroes[0].lastSchoolOfferLevel, 0);
  EXPECT_EQ(game->heroes[0].lastWisdomOfferLevel, 0);
  EXPECT_EQ(game->heroes[1].experience, 40);
  EXPECT_EQ(game->heroes[1].army.kind[0], 12);
  EXPECT_EQ(game->heroes[1].army.count[0], 4);
  EXPECT_EQ(game->heroes[1].levelUpSeed, 1);
  EXPECT_EQ(ScriptLeft(), 0u);
  for (const type_hero& hero : game->heroes) {
    EXPECT_GE(hero.experience, 40);
    EXPECT_LE(hero.experience, 90);
    EXPECT_GE(hero.levelUpSeed, 1);
    EXPECT_EQ(hero.movementOfDay, hero.GetMaxMovementPoints(false));
    EXPECT_EQ(hero.movementLeft, hero.movementOfDay);
  }
  EXPECT_GT(game->heroes[5].movementOfDay, 0);
}

TEST_F(TavernTest, StartingHeroesOfAFactionOrCarriedIntoACampaign) {
  // Faction 3's classes are 6 and 7: heroes 48..63.
  Script({5});
  EXPECT_EQ(PickStartingHero(3, 0, 0), 53);
  game->heroOwners[48] = 2;
  Script({5});
  EXPECT_EQ(PickStartingHero(3, 0, 0), 54) << "among the free ones";
  for (int hero = 48; hero < 64; ++hero) game->heroOwners[hero] = hero == 60 ? HERO_FREE : HERO_IN_TAVERN;
  uint32_t before = gRandom.State();
  EXPECT_EQ(PickStartingHero(3, 0, 0), 60) << "the only one, without a draw";
  game->heroOwners[60] = 1;
  EXPECT_EQ(PickStartingHero(3, 0, 0), NO_HERO);
  EXPECT_EQ(PickStartingHero(-1, 0, 0), NO_HERO) << "a town type of no faction";
  EXPECT_EQ(gRandom.State(), before);

  // In a campaign, the current player's carried hero at its place, free or on offer.
  gInCampaign = 1;
  SetCurrentPlayer(2);
  type_campaign_progress& campaign = game->campaign;
  campaign.currentCampaign = 0;
  campaign.currentScenario = 1;
  type_hero carried = game->heroes[70];
  carried.experience = 12345;
  campaign.SetCarriedHero(0, 0, game->heroes[10]);
  campaign.SetCarriedHero(0, 1, carried);
  campaign.carriedHeroCount[0] = 2;
  game->heroOwners[70] = HERO_IN_TAVERN;
  EXPECT_EQ(PickStartingHero(4, 2, 2), 70);
  EXPECT_EQ(game->heroes[70].experience, 12345) << "the carried record replaces the game's";
  EXPECT_EQ(game->heroOwners[70], 2);
  EXPECT_EQ(campaign.placedHeroes[1], 70);
  game->heroOwners[10] = 5;
  Script({0});
  int fallback = PickStartingHero(4, 2, 1);
  EXPECT_EQ(fallback, 64) << "a carried hero in play: a free hero of the faction instead";
  EXPECT_EQ(PickStartingHero(4, 2, 3) / 16, 4) << "no third carried hero";
  EXPECT_EQ(campaign.placedHeroes[2], -1);
}

// In the first scenario of campaign 2 the local player starts with the hero of its chosen option: 117,
// 123, or for option 2 a free hero of faction 7; outside that option the town's faction decides.
TEST_F(TavernTest, TheCampaignsChosenStartingHeroes) {
  struct Case {
    int option;
    int hero;     // the hero expected, or -1: any of the faction
    int faction;
  } cases[] = {{0, 117, 7}, {1, 123, 7}, {2, -1, 7}, {-1, -1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    game = std::make_unique<type_game>();
    gpGame = game.get();
    SetCurrentPlayer(0);
    game->setup.Reset();
    game->ResetForNewGame();
    game->SetupHeroesForNewGame();
    MakeMap(20, false);
    gInCampaign = 1;
    gLocalPlayerIndex = 0;
    game->campaign.currentCampaign = 2;
    game->campaign.currentScenario = 0;
    game->campaign.chosenOption = c.option;
    game->setup.townChoice[0] = 2;
    AddTown(5, 5, 0, 2, 0);
    game->header.slots[0].hasMainTown = 1;
    game->header.slots[0].mainTownPosition = PackPosition(5, 5, 0);
    PlaceStartingHeroes();
    const int placed = game->towns[0].visitingHero;
    ASSERT_GE(placed, 0);
    if (c.hero >= 0) {
      EXPECT_EQ(placed, c.hero);
    }
    EXPECT_EQ(placed / 16, c.faction) << "hero " << placed;
    EXPECT_EQ(game->heroes[placed].owner, 0);
  }
  gInCampaign = 0;
}

}  // namespace
