// The spells a hero can cast, their cost and damage, and the adventure spells' checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "adventure/advhooks.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "support/rules_fixture.h"

namespace {

using HeroSpells = RulesTest;

// Lists the available spells in ascending id order, so an expected list must be sorted before it
// is compared.
std::vector<int> Available(const type_hero& hero) {
  std::vector<int> spells;
  for (int s = 0; s < SPELL_COUNT; ++s) {
    if (hero.availableSpells[s]) spells.push_back(s);
  }
  return spells;
}

// Makes a level 0 boat that is in use. A heroAboard of -1 names no hero; state goes into
// heroAboardFlag, which tells a boat that carries its hero (1) from one the hero has left (0).
type_boat Boat(int x, int y, int owner, int heroAboard = -1, int state = 0) {
  type_boat boat;
  boat.x = static_cast<int16_t>(x);
  boat.y = static_cast<int16_t>(y);
  boat.level = 0;
  boat.owner = static_cast<int8_t>(owner);
  boat.inUse = 1;
  boat.heroAboard = heroAboard;
  boat.heroAboardFlag = static_cast<uint8_t>(state);
  return boat;
}

}  // namespace

TEST_F(HeroSpells, ArtifactsGiveSpellsOfTheirSchoolsAndLevels) {
  const uint32_t schools[8] = {1, 2, 4, 8, 3, 0, 8, 4};
  for (int s = 0; s < 8; ++s) {
    gSpellTable[10 + s].schools = schools[s];
    // Spell 15 is the only one of the eight at level 5 and has no school bit, so artifact 124 can
    // be giving it only by level.
    gSpellTable[10 + s].level = s == 5 ? 5 : 1;
  }
  // The school artifacts each pick by one bit: 86 takes bit 2, which is spell 11 and also spell 14
  // with mask 3, while 87 takes bit 1 and so shares spell 14. A scroll's extra field names its
  // spell: 44 gives that spell and 70 gives none.
  struct Case {
    int artifact;
    int extra;
    std::vector<int> spells;
  } cases[] = {
      {86, -1, {11, 14}},     {87, -1, {10, 14}},      {88, -1, {12, 17}}, {89, -1, {13, 16}},
      {123, -1, {0, 1}},      {124, -1, {15}},         {ARTIFACT_SPELL_SCROLL, 44, {44}},
      {ARTIFACT_SPELL_SCROLL, 70, {}}, {7, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artifact);
    type_hero& hero = Hero(20);
    // Spell 60 is learned, not lent by an artifact, so it has to stay available when the artifact
    // comes off.
    hero.learnedSpells[60] = 1;
    hero.UpdateAvailableSpells();
    ASSERT_TRUE(hero.EquipArtifact({c.artifact, c.extra}, 3));
    std::vector<int> expected = c.spells;
    expected.push_back(60);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Available(hero), expected);
    hero.UnequipArtifact(3);
    EXPECT_EQ(Available(hero), std::vector<int>{60});
    hero.RemoveFromGame(true);
  }
}

// The bits stand for air 1, fire 2, water 4 and earth 8. A mask yields the highest level among its
// schools: 1 | 8 gives earth's 2. In the tie of 2 | 8 the answer is fire's bit, and an empty mask
// gives 0 for both.
TEST_F(HeroSpells, SchoolLevels) {
  type_hero& hero = Hero(21);
  hero.AddSecondarySkill(SKILL_AIR_MAGIC, 1);
  hero.AddSecondarySkill(SKILL_FIRE_MAGIC, 2);
  hero.AddSecondarySkill(SKILL_EARTH_MAGIC, 2);
  hero.AddSecondarySkill(SKILL_WATER_MAGIC, 3);
  struct Case {
    uint32_t schools;
    int level;
    uint32_t best;
  } cases[] = {
      {0, 0, 0}, {1, 1, 1}, {1 | 2, 2, 2}, {2 | 8, 2, 2}, {1 | 8, 2, 8}, {1 | 2 | 8 | 4, 3, 4}, {4, 3, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hero.GetSchoolLevel(c.schools), c.level) << c.schools;
    EXPECT_EQ(hero.GetBestSchool(c.schools), c.best) << c.schools;
    EXPECT_EQ(hero.GetEffectiveSchoolLevel(c.schools), c.level) << c.schools;
  }
  gSpellTable[15].schools = 1;
  EXPECT_EQ(hero.GetSpellSchoolLevel(15, false), 1);
  EXPECT_EQ(hero.GetSpellSchoolLevel(15, true), 3);
  SetSpecialGround(GROUND_MAGIC_PLAINS);
  EXPECT_EQ(hero.GetSpecialGround(), GROUND_MAGIC_PLAINS);
  EXPECT_EQ(hero.GetEffectiveSchoolLevel(1), 3);
  EXPECT_EQ(hero.GetEffectiveSchoolLevel(0), 3);
  hero.x = hero.y = hero.level = -1;
  EXPECT_EQ(hero.GetSpecialGround(), 0) << "no position";
}

// The price is read from cost at the hero's school level, then shifted by creatures: 20 or 21 in
// the enemy army adds 2, 34 or 35 in the hero's own takes 2 off. Both kinds of a pair count once,
// so enemy 20 with own 34 and 35 gives 10 + 2 - 2 = 10. The result stops at 1, where 1 - 2 would
// be negative.
TEST_F(HeroSpells, SpellCostByLevelAndCreatures) {
  gSpellTable[16] = type_spell{};
  gSpellTable[16].schools = 2;
  gSpellTable[16].cost[0] = 10;
  gSpellTable[16].cost[1] = 8;
  gSpellTable[16].cost[2] = 6;
  gSpellTable[16].cost[3] = 4;
  for (int& cost : gSpellTable[17].cost) cost = 1;
  struct Case {
    const char* name;
    int spell;
    int fire;
    bool forced;
    std::vector<int> enemy;
    std::vector<int> own;
    int32_t cost;
  } cases[] = {
      {"no school", 16, 0, false, {}, {}, 10},
      {"fire 1", 16, 1, false, {}, {}, 8},
      {"forced expert", 16, 1, true, {}, {}, 4},
      {"enemy with 20", 16, 0, false, {20}, {}, 12},
      {"enemy with 21", 16, 0, false, {21, 5}, {}, 12},
      {"enemy with 20 and 21 adds 2 once", 16, 0, false, {20, 21}, {}, 12},
      {"own 34", 16, 0, false, {}, {34}, 8},
      {"own 34 and 35 take 2 once", 16, 0, false, {20}, {35, 34}, 10},
      {"never below 1", 17, 0, false, {}, {35}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(22);
    if (c.fire) hero.AddSecondarySkill(SKILL_FIRE_MAGIC, c.fire);
    for (int kind : c.own) hero.army.Add(kind, 3);
    type_army enemy;
    for (int kind : c.enemy) enemy.Add(kind, 3);
    EXPECT_EQ(hero.GetSpellCost(c.spell, &enemy, c.forced), c.cost);
    if (c.enemy.empty()) {
      EXPECT_EQ(hero.GetSpellCost(c.spell, nullptr, c.forced), c.cost);
    }
    hero.RemoveFromGame(true);
  }
}

// The points go 10, 6, 2 and then 0, since 2 - 4 is cut off at zero. The redraw needs both
// conditions at once, so they are switched on in turn and only the third call records one.
TEST_F(HeroSpells, SpendingSpellPointsStopsAtZeroAndRedrawsTheHeroList) {
  type_hero& hero = Hero(23);
  hero.spellPoints = 10;
  hero.SpendSpellPoints(4);
  EXPECT_EQ(hero.spellPoints, 6);
  EXPECT_TRUE(gRecorder.Named("updateHeroSlot").empty()) << "the adventure screen is not running";
  adventureActive = true;
  hero.SpendSpellPoints(4);
  EXPECT_TRUE(gRecorder.Named("updateHeroSlot").empty()) << "the current player is not human";
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  hero.SpendSpellPoints(4);
  EXPECT_EQ(hero.spellPoints, 0);
  EXPECT_EQ(gRecorder.Named("updateHeroSlot"), (std::vector<RecordedCall>{{"updateHeroSlot", {-1, 1, 1}, {}, {}}}));
}

// An orb adds half when its school is among the spell's, and sorcery multiplies the result: 100
// becomes 150, then 165 with sorcery 2. Two matching orbs add half only once. With base 33 the orb
// alone makes 49.5; sorcery 1 raises that and the fraction is dropped, leaving 51.
TEST_F(HeroSpells, SpellDamageWithOrbsSorceryAndSpecialty) {
  gSpellTable[15].schools = 1;
  gSpellTable[16].schools = 8;
  gSpellTable[17].schools = 2;
  gSpellTable[18].schools = 4;
  gSpellTable[19].schools = 1 | 8;
  struct Case {
    const char* name;
    int spell;
    std::vector<int> worn;
    int sorcery;
    int32_t base;
    int32_t damage;
  } cases[] = {
      {"plain", 15, {}, 0, 100, 100},
      {"air with 79", 15, {79}, 0, 100, 150},
      {"earth with 80", 16, {80}, 0, 100, 150},
      {"fire with 81", 17, {81}, 0, 100, 150},
      {"water with 82", 18, {82}, 0, 100, 150},
      {"earth with the air orb", 16, {79}, 0, 100, 100},
      {"two schools, the first match", 19, {80, 79}, 0, 100, 150},
      {"sorcery 2", 15, {}, 2, 100, 110},
      {"orb and sorcery 2", 15, {79}, 2, 100, 165},
      {"odd base truncates", 15, {79}, 1, 33, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(24);
    if (c.sorcery) hero.AddSecondarySkill(SKILL_SORCERY, c.sorcery);
    for (int artifact : c.worn) ASSERT_TRUE(hero.EquipArtifact({artifact, -1}, -1));
    // Target level -1 is outside the range for which a specialty pays, so no such bonus can mix
    // into these figures.
    EXPECT_EQ(hero.GetSpellDamage(c.spell, c.base, -1), c.damage);
    hero.RemoveFromGame(true);
  }
  type_hero& hero = Hero(24);
  Specialty(hero, SPECIALTY_SPELL, 15, 10);
  EXPECT_EQ(hero.GetSpellDamage(15, 20, 1), 20 + 3) << "ceil(20 x 5 x 0.03)";
  EXPECT_EQ(hero.GetSpellDamage(16, 20, 1), 20);
}

// Spells such as 43 and 55 give a fixed number that falls with the target's level. Spell 51 fills
// up to 3, so an amount of 5 gives -2. Spell 15 gives 3 percent of the amount per whole heroLevel
// / (targetLevel + 1), rounded up: 12 / 4 = 3 steps make 9 percent of 35, which is 3.15, hence 4,
// while 3 / 7 makes no step at all. Target levels -1 and 7 are out of range and get nothing.
TEST_F(HeroSpells, SpellSpecialtyBonus) {
  type_hero& hero = Hero(25);
  struct Case {
    int spell;
    int heroLevel;
    int targetLevel;
    int32_t amount;
    int32_t bonus;
  } cases[] = {
      {43, 1, 0, 50, 3},  {44, 1, 1, 50, 3},  {45, 1, 2, 50, 2},  {46, 1, 3, 50, 2},   {48, 1, 4, 50, 1},
      {53, 1, 5, 50, 1},  {53, 1, 6, 50, 0},  {55, 1, 0, 50, 4},  {55, 1, 3, 50, 1},   {55, 1, 6, 50, 0},
      {51, 1, 2, 1, 2},   {51, 1, 2, 5, -2},  {15, 10, 1, 20, 3}, {15, 10, 0, 20, 6},  {15, 3, 6, 100, 0},
      {15, 12, 3, 35, 4}, {15, 1, 0, 1, 1},   {15, 10, 7, 20, 0}, {15, 10, -1, 20, 0},
  };
  for (const Case& c : cases) {
    Specialty(hero, SPECIALTY_SPELL, c.spell, c.heroLevel);
    EXPECT_EQ(hero.GetSpellSpecialtyBonus(c.spell, c.targetLevel, c.amount), c.bonus)
        << c.spell << " level " << c.heroLevel << " target " << c.targetLevel;
    EXPECT_EQ(hero.GetSpellSpecialtyBonus(c.spell + 1, c.targetLevel, c.amount), 0) << "another spell";
  }
  Specialty(hero, SPECIALTY_SKILL, 15, 10);
  EXPECT_EQ(hero.GetSpellSpecialtyBonus(15, 1, 20), 0) << "not a spell specialty";
}

TEST_F(HeroSpells, SummoningABoat) {
  type_hero& hero = Hero(26, 0, 10, 10);
  gSpellTable[0].schools = 4;
  gSpellTable[0].cost[0] = 8;
  gSpellTable[0].cost[1] = 6;
  gSpellTable[0].cost[3] = 2;
  // Seen from (10, 10), boats 1 and 2 are both 8 cells away, which makes the tie. Boat 3 is only 1
  // away but is passed over because its heroAboardFlag is 1.
  game->boats = {Boat(11, 10, 1), Boat(2, 10, -1), Boat(10, 18, 0), Boat(10, 11, 0, -1, 1)};
  EXPECT_EQ(hero.FindBoatToSummon(), 2) << "the other player's boat is not summoned; a tie goes to the later boat";
  // Boat 4 is farther away than the others and belongs to player 1, but heroAboard 26 with flag 0
  // marks it as the one hero 26 left.
  game->boats.push_back(Boat(0, 0, 1, 26, 0));
  EXPECT_EQ(hero.FindBoatToSummon(), 4) << "the boat the hero left comes first, whoever owns it";
  game->boats.pop_back();
  game->boats[2].inUse = 0;
  EXPECT_EQ(hero.FindBoatToSummon(), 1);

  EXPECT_FALSE(hero.CanCastSummonBoat()) << "not available";
  hero.availableSpells[0] = 1;
  hero.spellPoints = 7;
  EXPECT_FALSE(hero.CanCastSummonBoat()) << "8 points needed";
  hero.spellPoints = 8;
  EXPECT_TRUE(hero.CanCastSummonBoat());
  SetSpecialGround(GROUND_MAGIC_PLAINS);
  hero.spellPoints = 2;
  EXPECT_TRUE(hero.CanCastSummonBoat()) << "expert cost on magic plains";
  SetSpecialGround(0);
  hero.spellPoints = 8;
  game->boats.clear();
  EXPECT_FALSE(hero.CanCastSummonBoat()) << "no boat, school level 0";
  EXPECT_TRUE(game->boats.empty()) << "no boat record asked for";
  hero.AddSecondarySkill(SKILL_WATER_MAGIC, 2);
  // Every boat record in use, each by a boat another player owns.
  game->boats.assign(MAX_BOATS, Boat(1, 1, 1));
  EXPECT_FALSE(hero.CanCastSummonBoat()) << "no boat can be made";
  game->boats[40].inUse = 0;
  EXPECT_TRUE(hero.CanCastSummonBoat()) << "a new boat at advanced level, in the free record";
  game->boats.resize(5);
  EXPECT_TRUE(hero.CanCastSummonBoat()) << "a new record while fewer than 64 exist";
}

// The range is primarySkill[2] times the spell's value for the school level, and the distance must
// be below it: 5 x 2 = 10 takes in (19, 14), at about 9.85, but not (16, 18). The first cases
// multiply to only 2, yet (12, 12) at about 2.83 is seen and (13, 10) at 3 is not, so a small
// range counts as 3.
TEST_F(HeroSpells, VisionRangeGrowsWithPowerAndSchool) {
  type_hero& hero = Hero(27, 0, 10, 10);
  gSpellTable[2].schools = 1;
  gSpellTable[2].values[0] = 1;
  gSpellTable[2].values[1] = 2;
  gSpellTable[2].values[3] = 4;
  hero.primarySkill[2] = 2;
  struct Case {
    int x, y, level;
    bool seen;
  } near[] = {{12, 12, 0, true}, {13, 10, 0, false}, {10, 7, 0, false}, {11, 12, 1, false}, {8, 8, 0, true}};
  for (const Case& c : near) {
    EXPECT_EQ(hero.IsInVisionRange(PackPosition(c.x, c.y, c.level)), c.seen) << c.x << "," << c.y;
  }
  hero.AddSecondarySkill(SKILL_AIR_MAGIC, 1);
  hero.primarySkill[2] = 5;
  EXPECT_TRUE(hero.IsInVisionRange(PackPosition(19, 14, 0)));
  EXPECT_FALSE(hero.IsInVisionRange(PackPosition(16, 18, 0))) << "exactly 10 away";
  SetSpecialGround(GROUND_MAGIC_PLAINS);
  EXPECT_TRUE(hero.IsInVisionRange(PackPosition(16, 18, 0))) << "expert on magic plains: 20";
}

// With true, both checks also refuse a hero on a blocked cell; with false they look past the cell.
// A hero in a boat can do neither, even with false.
TEST_F(HeroSpells, FlyingAndWalkingOnWater) {
  type_hero& hero = Hero(28, 0, 6, 6);
  type_map_cell* cell = game->map.GetCell(6, 6, 0);
  EXPECT_FALSE(hero.CanFly(false));
  EXPECT_FALSE(hero.CanWalkOnWater(false));
  hero.flightEffect = 1;
  ASSERT_TRUE(hero.EquipArtifact({90, -1}, -1));
  EXPECT_TRUE(hero.CanFly(true));
  EXPECT_TRUE(hero.CanWalkOnWater(true));
  cell->flags |= CELL_BLOCKED;
  EXPECT_TRUE(hero.IsOnBlockedCell());
  EXPECT_FALSE(hero.CanFly(true));
  EXPECT_TRUE(hero.CanFly(false));
  EXPECT_FALSE(hero.CanWalkOnWater(true));
  gPassableEntryKinds[OBJECT_KIND_HERO] = 1;
  EXPECT_FALSE(hero.IsOnBlockedCell()) << "the hero stands on an entry cell of a passable kind";
  gPassableEntryKinds[OBJECT_KIND_HERO] = 0;
  hero.flags |= HERO_IN_BOAT;
  EXPECT_FALSE(hero.IsOnBlockedCell()) << "a land cell does not match a boat";
  EXPECT_FALSE(hero.CanFly(false));
  EXPECT_FALSE(hero.CanWalkOnWater(false));
  cell->terrainType = TERRAIN_WATER;
  EXPECT_TRUE(hero.IsOnBlockedCell());
  hero.flags &= ~HERO_IN_BOAT;
  // Ends the flight effect set at the start, so that artifact 72 is the only source of flight
  // left.
  hero.flightEffect = -1;
  ASSERT_TRUE(hero.EquipArtifact({72, -1}, -1));
  cell->flags &= ~CELL_BLOCKED;
  EXPECT_TRUE(hero.CanFly(true)) << "wings";
}

// The distance is the sum of the x and y steps: with radius 3, (12, 11) is 2 + 1 = 3 away and
// inside, while (12, 12) is 4 and outside, though under 3 in a straight line. A centre of 255, 255
// or a radius of -1 sets no limit; radius 0 still holds the centre cell.
TEST_F(HeroSpells, PatrolArea) {
  type_hero& hero = Hero(29);
  struct Case {
    int centreX, centreY, radius;
    int x, y, level;
    bool inside;
  } cases[] = {
      {255, 255, 3, 50, 50, 0, true}, {10, 10, -1, 90, 90, 0, true}, {10, 10, 3, 12, 11, 0, true},
      {10, 10, 3, 12, 12, 0, false},  {10, 10, 3, 10, 10, 1, false}, {10, 10, 0, 10, 10, 0, true},
      {10, 10, 2, 8, 10, 0, true},    {10, 10, 2, 10, 7, 0, false},
  };
  for (const Case& c : cases) {
    hero.patrolX = static_cast<uint8_t>(c.centreX);
    hero.patrolY = static_cast<uint8_t>(c.centreY);
    hero.patrolRadius = static_cast<int8_t>(c.radius);
    EXPECT_EQ(hero.IsInPatrolArea(PackPosition(c.x, c.y, c.level)), c.inside)
        << c.centreX << "," << c.centreY << " r" << c.radius << " to " << c.x << "," << c.y;
  }
}
