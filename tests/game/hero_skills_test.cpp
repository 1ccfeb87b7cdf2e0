// A hero's primary and secondary skills, the factors they give, and its artifacts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "combat/spell.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "support/rules_fixture.h"

namespace {

using HeroSkills = RulesTest;

// Cuts the empty places at the end but keeps gaps between items as -1, so a test can see both the
// order and the holes. An empty backpack gives an empty list.
std::vector<int> BackpackIds(const type_hero& hero) {
  std::vector<int> ids;
  for (const type_artifact_slot& place : hero.backpack) ids.push_back(place.id);
  while (!ids.empty() && ids.back() == -1) ids.pop_back();
  return ids;
}

}  // namespace

TEST_F(HeroSkills, SkillFactorsByLevelSpecialtyAndArtifacts) {
  struct Case {
    const char* name;
    int skill;
    int level;
    int specialtyLevel;  // hero level with the skill as its specialty; 0 none
    std::vector<int> worn;
    // A std::function takes both a pointer to a const method and a lambda, which
    // GetNecromancyFactor needs because of its flag.
    std::function<float(const type_hero&)> factor;
    float expected;
  } cases[] = {
      {"archery 2", 1, 2, 0, {}, &type_hero::GetArcheryBonus, 0.25f},
      {"archery 3, specialty at 10", 1, 3, 10, {}, &type_hero::GetArcheryBonus, 0.75f},
      {"archery 1 with 60, 61, 62", 1, 1, 0, {60, 61, 62}, &type_hero::GetArcheryBonus, 0.40f},
      {"archery artifacts need the skill", 1, 0, 0, {60, 61, 62}, &type_hero::GetArcheryBonus, 0.0f},
      {"offense 2", 22, 2, 0, {}, &type_hero::GetOffenseFactor, 0.20f},
      {"eagle eye 1", 11, 1, 0, {}, &type_hero::GetEagleEyeChance, 0.40f},
      {"eagle eye 2 with 63, 64, 65", 11, 2, 0, {63, 64, 65}, &type_hero::GetEagleEyeChance, 0.80f},
      {"eagle eye capped at 1", 11, 3, 20, {63}, &type_hero::GetEagleEyeChance, 1.0f},
      {"eagle eye artifacts need the skill", 11, 0, 0, {65}, &type_hero::GetEagleEyeChance, 0.0f},
      {"diplomacy 3", 4, 3, 0, {}, &type_hero::GetSurrenderCostFactor, 0.4f},
      {"diplomacy 1 with 66, 67", 4, 1, 0, {66, 67}, &type_hero::GetSurrenderCostFactor, 0.6f},
      {"diplomacy 3 with 66, 67, 68 reaches 0.9", 4, 3, 0, {66, 67, 68}, &type_hero::GetSurrenderCostFactor, 0.1f},
      {"diplomacy held at 0.9", 4, 3, 20, {66}, &type_hero::GetSurrenderCostFactor, 0.1f},
      {"resistance 3", 26, 3, 0, {}, &type_hero::GetResistanceFactor, 0.8f},
      {"resistance 0 with 57, 58, 59", 26, 0, 0, {57, 58, 59}, &type_hero::GetResistanceFactor, 0.7f},
      {"resistance held at 1", 26, 3, 100, {}, &type_hero::GetResistanceFactor, 0.0f},
      {"learning 3", 21, 3, 0, {}, &type_hero::GetExperienceFactor, 1.15f},
      {"learning 2, specialty at 20", 21, 2, 20, {}, &type_hero::GetExperienceFactor, 1.2f},
      {"first aid 2", 27, 2, 0, {}, &type_hero::GetFirstAidFactor, 3.0f},
      {"necromancy 1", 12, 1, 0, {}, [](const type_hero& h) { return h.GetNecromancyFactor(false); }, 0.1f},
      {"necromancy 2 with 54, 56", 12, 2, 0, {54, 56},
       [](const type_hero& h) { return h.GetNecromancyFactor(false); }, 0.4f},
      {"necromancy artifacts need the skill", 12, 0, 0, {56},
       [](const type_hero& h) { return h.GetNecromancyFactor(false); }, 0.0f},
      {"necromancy capped", 12, 3, 60, {}, [](const type_hero& h) { return h.GetNecromancyFactor(true); }, 1.0f},
      {"necromancy uncapped", 12, 3, 60, {}, [](const type_hero& h) { return h.GetNecromancyFactor(false); },
       1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case asks for the same hero again and ends with Dismiss; skills left over from one row
    // would add to the next and spoil its expected number.
    type_hero& hero = Hero(3);
    if (c.level) hero.AddSecondarySkill(c.skill, c.level);
    if (c.specialtyLevel) Specialty(hero, SPECIALTY_SKILL, c.skill, c.specialtyLevel);
    // Slot -1 lets the hero choose a free slot. The assertion matters, since an artifact that was
    // not put on would look like a wrong factor.
    for (int artifact : c.worn) ASSERT_TRUE(hero.EquipArtifact({artifact, -1}, -1));
    // Fractions such as 0.1 have no exact float form, so the sums are compared within a small
    // margin.
    EXPECT_NEAR(c.factor(hero), c.expected, 1e-6);
    Dismiss(hero);
  }
}

// The specialty's fraction is cut off, not rounded: scouting 1 at level 9 gives 6 * 1.45 = 8.7 and
// counts as 8, and mysticism 2 at level 10 gives 5.5 and counts as 5. The last three rows use
// level 0, as these bonuses come from artifacts without a skill.
TEST_F(HeroSkills, WholeNumberSkillsTruncateTheSpecialty) {
  struct Case {
    const char* name;
    int skill;
    int level;
    int specialtyLevel;
    std::vector<int> worn;
    std::function<int(const type_hero&)> value;
    int expected;
  } cases[] = {
      {"scouting without the skill", 3, 0, 0, {}, &type_hero::GetScoutingRadius, 5},
      {"scouting 3", 3, 3, 0, {}, &type_hero::GetScoutingRadius, 8},
      {"scouting 1, specialty at 9: 6 x 1.45", 3, 1, 9, {}, &type_hero::GetScoutingRadius, 8},
      {"scouting with 52 and 53", 3, 2, 0, {52, 53}, &type_hero::GetScoutingRadius, 9},
      {"mysticism without the skill", 8, 0, 0, {}, &type_hero::GetMysticismRegen, 1},
      {"mysticism 2", 8, 2, 0, {}, &type_hero::GetMysticismRegen, 3},
      {"mysticism 2, specialty at 10: 3 x 1.5 + 1", 8, 2, 10, {}, &type_hero::GetMysticismRegen, 5},
      {"mysticism 1, specialty at 1: 2 x 1.05 + 1", 8, 1, 1, {}, &type_hero::GetMysticismRegen, 3},
      {"mysticism with 73, 74, 75", 8, 3, 0, {73, 74, 75}, &type_hero::GetMysticismRegen, 10},
      {"spell duration", 0, 0, 0, {76, 77, 78}, &type_hero::GetSpellDurationBonus, 6},
      {"speed", 0, 0, 0, {97, 69, 99}, &type_hero::GetSpeedBonus, 4},
      {"hit points", 0, 0, 0, {94, 96}, &type_hero::GetHitPointBonus, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_hero& hero = Hero(4);
    if (c.level) hero.AddSecondarySkill(c.skill, c.level);
    if (c.specialtyLevel) Specialty(hero, SPECIALTY_SKILL, c.skill, c.specialtyLevel);
    for (int artifact : c.worn) ASSERT_TRUE(hero.EquipArtifact({artifact, -1}, -1));
    EXPECT_EQ(c.value(hero), c.expected);
    Dismiss(hero);
  }
}

// Skill level 1 gives 0.1 by itself, as in the factor table above, so the two towns of owner 1 and
// faction 4 must give the other 0.4 between them. The flag is false, so no cap takes part in the
// sum.
TEST_F(HeroSkills, NecromancyCountsEachOfTheOwnersFaction4TownsOnce) {
  type_hero& hero = Hero(5, 1);
  hero.AddSecondarySkill(12, 1);
  type_town& a = Town(4, 1, 3, 3);
  a.usable = BuildingBit(21) | BuildingBit(26);
  type_town& b = Town(4, 1, 8, 3);
  b.usable = BuildingBit(21);
  // Another owner's and another faction's towns give nothing.
  Town(4, 2, 12, 3).usable = BuildingBit(26);
  // Both of these towns have building bit 26 usable, so counting either by mistake would move the
  // total away from 0.5.
  Town(3, 1, 16, 3).usable = BuildingBit(26);
  EXPECT_NEAR(hero.GetNecromancyFactor(false), 0.5, 1e-6);
}

TEST_F(HeroSkills, PrimarySkillsAndSecondarySlots) {
  type_hero& hero = Hero(6);
  hero.primarySkill[0] = 10;
  hero.primarySkill[1] = 20;
  // The stored -4 counts as 1 and the 120 below as 99, which are the last two terms of the
  // expected total.
  hero.primarySkill[2] = -4;
  hero.primarySkill[3] = 120;
  EXPECT_EQ(hero.GetPrimarySkillTotal(), 10 + 20 + 1 + 99);
  // Each point adds 0.05 to its side: defence 20 gives 2.0, attack 10 gives 1.5, and the factor is
  // the square root of their product. With attack at -3 below, attack counts as 0 and its side is
  // 1.0.
  EXPECT_FLOAT_EQ(hero.GetAttackDefenseFactor(), std::sqrt(2.0f * 1.5f));
  hero.primarySkill[0] = -3;
  EXPECT_FLOAT_EQ(hero.GetAttackDefenseFactor(), std::sqrt(2.0f));

  // Slots follow the order of learning and not the skill number, so skill 9 takes slot 0 ahead of
  // skill 2.
  hero.AddSecondarySkill(9, 1);
  hero.AddSecondarySkill(2, 2);
  EXPECT_EQ(hero.GetSkillInSlot(0), 9);
  EXPECT_EQ(hero.GetSkillInSlot(1), 2);
  EXPECT_EQ(hero.GetSkillInSlot(2), -1);
  // The return value is the number of levels really gained. Skill 2 stands at 2, so adding 2 more
  // stops at 3 and returns 1, and the next call has nothing left to add.
  EXPECT_EQ(hero.AddSecondarySkill(2, 2), 1) << "level 3 at most";
  EXPECT_EQ(hero.AddSecondarySkill(2, 1), 0);
  EXPECT_EQ(hero.CountStacksOfType(10), 0);
  hero.army.Add(10, 5, 0);
  hero.army.Add(10, 0, 3);
  // Writing the kind directly makes sure the slot holds kind 10 with a count of 0, the case the
  // next check is about.
  hero.army.kind[3] = 10;
  hero.army.Add(11, 2, 4);
  EXPECT_EQ(hero.CountStacksOfType(10), 1) << "a slot of the kind without creatures does not count";
  // The upgrade turns kind 10 into 11 even in the slot without creatures. Slot 0 keeps its own 5
  // and is not joined with the 11s in slot 4.
  hero.UpgradeCavaliers();
  EXPECT_EQ(hero.army.kind[0], 11);
  EXPECT_EQ(hero.army.kind[3], 11);
  EXPECT_EQ(hero.army.count[0], 5);
}

// The four numbers are the changes to primarySkill[0] to [3], and some are negative: artifact 12
// adds 12 to the first and takes 3 from the second. Artifacts 6 and 45 stand for those that change
// nothing.
TEST_F(HeroSkills, WornArtifactsAddTheirPrimarySkillBonus) {
  struct Case {
    int artifact;
    int bonus[4];
  } cases[] = {
      {7, {2, 0, 0, 0}},   {11, {6, 0, 0, 0}},  {12, {12, -3, 0, 0}}, {13, {0, 2, 0, 0}},  {17, {0, 6, 0, 0}},
      {18, {-3, 12, 0, 0}}, {19, {0, 0, 0, 1}},  {23, {0, 0, 0, 5}},   {24, {0, 0, -2, 10}}, {25, {0, 0, 1, 0}},
      {29, {0, 0, 5, 0}},  {30, {0, 0, 10, -2}}, {31, {1, 1, 1, 1}},   {36, {6, 6, 6, 6}},  {37, {1, 1, 0, 0}},
      {40, {4, 4, 0, 0}},  {41, {0, 0, 1, 1}},  {44, {0, 0, 4, 4}},   {6, {0, 0, 0, 0}},   {45, {0, 0, 0, 0}},
  };
  type_hero& hero = Hero(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.artifact);
    // The bonus is measured against a copy taken before, so the test does not depend on the skills
    // the hero starts with.
    int8_t before[4];
    memcpy(before, hero.primarySkill, 4);
    ASSERT_TRUE(hero.EquipArtifact({c.artifact, -1}, 5));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hero.primarySkill[i], before[i] + c.bonus[i]) << i;
    // Besides proving that the bonus is undone, this empties slot 5 for the next row, which could
    // not be put on otherwise.
    hero.UnequipArtifact(5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hero.primarySkill[i], before[i]) << i;
    EXPECT_EQ(hero.worn[5].id, -1);
  }
  // The stored skills wrap in 8 bits; the reader then clamps what it finds.
  hero.primarySkill[0] = 125;
  // 125 + 6 = 131 is stored as 131 - 256 = -125, and taking 6 off again wraps back to 125. If the
  // stored value were held at 127 instead, taking the artifact off would leave 121, so the limits
  // belong in GetPrimarySkill and not in the stored skill.
  ASSERT_TRUE(hero.EquipArtifact({11, -1}, 5));
  EXPECT_EQ(hero.primarySkill[0], -125);
  EXPECT_EQ(hero.GetPrimarySkill(0), 0);
  hero.UnequipArtifact(5);
  EXPECT_EQ(hero.primarySkill[0], 125);
}

TEST_F(HeroSkills, ArtifactsGoOnlyIntoFreeSlotsOfTheirSet) {
  type_hero& hero = Hero(8);
  // The slots value is a set of bits, one for each worn slot; here slots 3 and 4 are allowed. With
  // -1 the lowest free slot of the set is taken, first 3 and then 4, and a third copy is refused
  // although other slots are free.
  gArtifactTable[50].slots = (1u << 3) | (1u << 4);
  EXPECT_FALSE(hero.EquipArtifact({50, -1}, 5)) << "outside its slot set";
  EXPECT_TRUE(hero.EquipArtifact({50, -1}, -1));
  EXPECT_EQ(hero.worn[3].id, 50);
  EXPECT_TRUE(hero.EquipArtifact({50, -1}, -1));
  EXPECT_EQ(hero.worn[4].id, 50);
  EXPECT_FALSE(hero.EquipArtifact({50, -1}, -1)) << "both slots taken";
  EXPECT_FALSE(hero.EquipArtifact({7, -1}, 3)) << "an occupied slot";
  EXPECT_FALSE(hero.EquipArtifact({-1, -1}, 6)) << "no artifact";
  EXPECT_FALSE(hero.EquipArtifact({ARTIFACT_COUNT, -1}, 6));
  // Worn slots are numbered 0 to 17, so 18 is the first number past them.
  EXPECT_FALSE(hero.EquipArtifact({7, -1}, 18));
  EXPECT_TRUE(hero.HasArtifact(50));
  // Empty slots hold -1 themselves, so a plain search for that id would find one; the answer has
  // to be false all the same.
  EXPECT_FALSE(hero.HasArtifact(-1));
  EXPECT_FALSE(hero.IsWearing(-1));
}

// Spell 20 has three sources here, two scrolls and artifact 86, and stays available until the last
// one comes off. Taking an artifact off therefore has to look at what remains and cannot just
// clear the spell's flag. Spell 30 outlives its scroll because the hero has learned it.
TEST_F(HeroSkills, TakingOffAScrollKeepsSpellsGivenOtherwise) {
  type_hero& hero = Hero(9);
  gSpellTable[20].schools = 2;
  hero.learnedSpells[30] = hero.availableSpells[30] = 1;
  ASSERT_TRUE(hero.EquipArtifact({ARTIFACT_SPELL_SCROLL, 20}, 1));
  // The extra of a spell scroll is its spell, so these two scrolls give the same spell from
  // different slots.
  ASSERT_TRUE(hero.EquipArtifact({ARTIFACT_SPELL_SCROLL, 20}, 2));
  ASSERT_TRUE(hero.EquipArtifact({ARTIFACT_SPELL_SCROLL, 30}, 3));
  ASSERT_TRUE(hero.EquipArtifact({86, -1}, 4));
  EXPECT_EQ(hero.availableSpells[20], 1);
  hero.UnequipArtifact(1);
  EXPECT_EQ(hero.availableSpells[20], 1) << "the other scroll";
  hero.UnequipArtifact(2);
  EXPECT_EQ(hero.availableSpells[20], 1) << "artifact 86 gives every spell of school bit 2";
  hero.UnequipArtifact(4);
  EXPECT_EQ(hero.availableSpells[20], 0);
  hero.UnequipArtifact(3);
  EXPECT_EQ(hero.availableSpells[30], 1) << "learned";
}

// The hero screen keeps gaps where the player put things down, so the carried count can end before the
// last item: an artifact put on a place that is taken moves every later item up, and where the last item
// already fills the backpack's end nothing is put in. No item is lost either way.
TEST_F(HeroSkills, AnArtifactPutOnATakenPlaceBehindAGapLosesNothing) {
  // In the first row the count is 4, which covers places 0 to 3, yet an item lies at 4. Putting 50
  // there moves item 14 to place 5 and leaves the gap at 3. In the second row 50 goes into the gap
  // and nothing moves. In the third, making room at 1 would push the item at 63 out, so the call
  // is refused.
  struct Case {
    const char* what;
    std::vector<int> places;  // the items' places (artifact 10 + place)
    int put;
    bool taken;
    std::vector<int> after;
  };
  const Case cases[] = {
      {"a gap before the place", {0, 1, 2, 4}, 4, true, {10, 11, 12, -1, 50, 14}},
      {"the place in the gap", {0, 1, 2, 4}, 3, true, {10, 11, 12, 50, 14}},
      {"the backpack's last place filled", {0, 1, 63}, 1, false, {10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& hero = Hero(10);
    // The rows share one hero and none dismisses it, so the places are emptied by hand.
    for (type_artifact_slot& place : hero.backpack) place = type_artifact_slot{};
    // The remainder keeps the ids between 10 and 49, clear of the war machines and of the 50 being
    // put in.
    for (int p : c.places) hero.backpack[p] = {10 + p % 40, -1};
    // The count is the number of items, not the last place used plus one, which is how it comes to
    // end before the last item.
    hero.backpackCount = static_cast<uint8_t>(c.places.size());
    ASSERT_EQ(hero.AddToBackpack({50, -1}, c.put), c.taken);
    std::vector<int> after = BackpackIds(hero);
    // An item at place 63 keeps BackpackIds from cutting the empty places, so its list has all 64
    // entries and is shortened before the comparison.
    if (c.places.back() == 63) {
      // The item at the end stays there.
      ASSERT_EQ(after.size(), 64u);
      EXPECT_EQ(after[63], 10 + 63 % 40);
      after.resize(c.after.size());
    }
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(hero.backpackCount, c.places.size() + (c.taken ? 1 : 0));
  }
  // Every place up to the end taken but one gap: nothing can move up past the last item, so nothing is
  // put in and every item stays.
  type_hero& full = Hero(10);
  // The one gap, at 20, lies before place 30, so it is no help to the items from 30 to 63. The
  // count of 63 suggests there is room, which shows that the count alone cannot decide.
  for (int p = 0; p < HERO_BACKPACK_SIZE; ++p) full.backpack[p] = {p == 20 ? -1 : 10 + p % 40, -1};
  full.backpackCount = HERO_BACKPACK_SIZE - 1;
  EXPECT_FALSE(full.AddToBackpack({50, -1}, 30));
  for (int p = 0; p < HERO_BACKPACK_SIZE; ++p) EXPECT_EQ(full.backpack[p].id, p == 20 ? -1 : 10 + p % 40) << p;
}

TEST_F(HeroSkills, TheBackpackStaysPacked) {
  type_hero& hero = Hero(10);
  EXPECT_EQ(hero.GetLastBackpackIndex(), -1);
  for (int artifact : {20, 21, 22}) ASSERT_TRUE(hero.AddToBackpack({artifact, -1}, -1));
  ASSERT_TRUE(hero.AddToBackpack({23, -1}, 1));
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{20, 23, 21, 22}));
  ASSERT_TRUE(hero.AddToBackpack({24, -1}, 40));
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{20, 23, 21, 22, 24})) << "a place past the end is the end";
  EXPECT_EQ(hero.backpackCount, 5);
  for (int war : {3, 4, 5, 6}) EXPECT_FALSE(hero.AddToBackpack({war, -1}, -1)) << war;
  EXPECT_FALSE(hero.AddToBackpack({-1, -1}, -1));

  // Scrolling back brings the last item to the front, and scrolling forward sends the first to the
  // end; the order is otherwise kept.
  hero.ScrollBackpackBack();
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{24, 20, 23, 21, 22}));
  hero.ScrollBackpackForward();
  hero.ScrollBackpackForward();
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{23, 21, 22, 24, 20}));

  hero.RemoveFromBackpack(1);
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{23, 22, 24, 20}));
  EXPECT_EQ(hero.backpackCount, 4);
  EXPECT_EQ(hero.GetLastBackpackIndex(), 3);
  // Place 10 holds nothing, so the count must not go down for it.
  hero.RemoveFromBackpack(10);
  EXPECT_EQ(hero.backpackCount, 4) << "an empty place";

  // The first copy goes, the backpack before the worn slots.
  ASSERT_TRUE(hero.EquipArtifact({22, -1}, 0));
  EXPECT_TRUE(hero.RemoveArtifact(22));
  EXPECT_EQ(BackpackIds(hero), (std::vector<int>{23, 24, 20}));
  EXPECT_EQ(hero.worn[0].id, 22);
  EXPECT_TRUE(hero.RemoveArtifact(22));
  EXPECT_EQ(hero.worn[0].id, -1);
  EXPECT_FALSE(hero.RemoveArtifact(22));

  // Three items are left, so 61 more fill the 64 places. Each goes in at place 0, which makes the
  // whole list move up every time.
  for (int i = 3; i < HERO_BACKPACK_SIZE; ++i) ASSERT_TRUE(hero.AddToBackpack({40, -1}, 0)) << i;
  EXPECT_FALSE(hero.AddToBackpack({41, -1}, -1)) << "the 65th";
  EXPECT_EQ(hero.GetLastBackpackIndex(), 63);
  EXPECT_EQ(hero.CountBackpackArtifacts(true), 64);
  // The id is written in directly because AddToBackpack refuses artifact 4; one war machine among
  // 64 items leaves 63.
  hero.backpack[2].id = 4;
  EXPECT_EQ(hero.CountBackpackArtifacts(false), 63) << "the recount skips war machines";

  // A single item does not move forward; an empty backpack does not move back.
  type_hero& other = Hero(11);
  ASSERT_TRUE(other.AddToBackpack({30, -1}, -1));
  other.ScrollBackpackForward();
  other.ScrollBackpackBack();
  EXPECT_EQ(BackpackIds(other), (std::vector<int>{30}));
}

TEST_F(HeroSkills, AddingAnArtifactWearsItOrCarriesIt) {
  type_hero& hero = Hero(12);
  // With a single allowed slot, the second copy finds it taken and has to go to the backpack.
  gArtifactTable[60].slots = 1u << 2;
  // The victory condition must be set before the artifact is added, because AddArtifact itself
  // runs the check.
  game->victory.kind = VICTORY_ACQUIRE_ARTIFACT;
  game->victory.artifact = 60;
  game->victory.appliesToComputer = 1;
  EXPECT_TRUE(hero.AddArtifact({60, -1}));
  EXPECT_EQ(hero.worn[2].id, 60);
  EXPECT_EQ(game->victory.satisfied, 1) << "the acquire-artifact victory is checked";
  EXPECT_EQ(game->victory.winner, 0);
  EXPECT_TRUE(hero.AddArtifact({60, -1}));
  EXPECT_EQ(BackpackIds(hero), std::vector<int>{60});
}

// The taker has 64 - 61 = 3 places left. Two go to the worn artifact 7 and the scroll, and the
// last to 9, because the giver's backpack is emptied from its end. Worn artifacts arrive in the
// taker's backpack and are not put on.
TEST_F(HeroSkills, TakingAllArtifactsStopsAtTheFirstRefusal) {
  type_hero& taker = Hero(13);
  type_hero& giver = Hero(14);
  for (int i = 0; i < 61; ++i) ASSERT_TRUE(taker.AddToBackpack({40, -1}, -1));
  // Artifact 7 raises this 3 to 5 while worn, so finding 3 afterwards shows that its bonus left
  // with it.
  giver.primarySkill[0] = 3;
  ASSERT_TRUE(giver.EquipArtifact({7, -1}, 0));
  ASSERT_TRUE(giver.EquipArtifact({ARTIFACT_SPELL_SCROLL, 12}, 1));
  ASSERT_TRUE(giver.EquipArtifact({2, -1}, 2));
  ASSERT_TRUE(giver.AddToBackpack({8, -1}, -1));
  ASSERT_TRUE(giver.AddToBackpack({9, -1}, -1));
  taker.TakeAllArtifacts(giver);
  // Slot 16 (artifact 3), the spell book and artifact 2 stay; then 9 fits and 8 does not.
  EXPECT_EQ(giver.worn[0].id, -1);
  EXPECT_EQ(giver.primarySkill[0], 3);
  EXPECT_EQ(giver.worn[1].id, -1);
  EXPECT_EQ(giver.worn[2].id, 2);
  EXPECT_EQ(giver.worn[WORN_SLOT_16].id, ARTIFACT_3);
  EXPECT_EQ(BackpackIds(giver), std::vector<int>{8});
  std::vector<int> taken = BackpackIds(taker);
  ASSERT_EQ(taken.size(), 64u);
  EXPECT_EQ(taken[61], 7);
  EXPECT_EQ(taken[62], ARTIFACT_SPELL_SCROLL);
  // The scroll must keep its extra on the way, or it would no longer say which spell it holds.
  EXPECT_EQ(taker.backpack[62].extra, 12);
  EXPECT_EQ(taken[63], 9);

  // With the taker's pack full, a worn artifact it cannot hold stays worn: nothing is lost.
  ASSERT_TRUE(giver.EquipArtifact({12, -1}, 0));
  taker.TakeAllArtifacts(giver);
  EXPECT_EQ(giver.worn[0].id, 12);
  EXPECT_EQ(BackpackIds(taker).size(), 64u);
}

TEST_F(HeroSkills, StrippingAndLosingWarMachines) {
  type_hero& hero = Hero(15);
  hero.worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
  ASSERT_TRUE(hero.EquipArtifact({12, -1}, 0));
  ASSERT_TRUE(hero.EquipArtifact({4, -1}, 13));
  ASSERT_TRUE(hero.EquipArtifact({5, -1}, 14));
  ASSERT_TRUE(hero.EquipArtifact({6, -1}, 15));
  // Creature 119 empties slot 13, 121 slot 14 and 120 slot 15, so the slots do not follow the
  // creature numbers. Creature 118 has no slot, and the second 119 finds its slot already empty.
  struct Case {
    int creature;
    int slot;  // the slot emptied, -1 none
  } cases[] = {{118, -1}, {119, 13}, {121, 14}, {120, 15}, {119, -1}};
  for (const Case& c : cases) {
    // The copy lets each step check all the worn slots, so a machine taken from the wrong slot is
    // noticed too.
    type_artifact_slot before[HERO_WORN_SLOTS];
    std::copy(std::begin(hero.worn), std::end(hero.worn), before);
    hero.LoseWarMachine(c.creature);
    for (int s = 0; s < HERO_WORN_SLOTS; ++s) {
      EXPECT_EQ(hero.worn[s].id, s == c.slot ? -1 : before[s].id) << c.creature << " slot " << s;
    }
  }
  ASSERT_TRUE(hero.AddToBackpack({20, -1}, -1));
  // Read while artifact 12 is still worn with its -3 on this skill, so stripping has to raise the
  // value by 3.
  int8_t defence = hero.primarySkill[1];
  hero.StripArtifacts();
  EXPECT_EQ(hero.worn[0].id, -1);
  EXPECT_EQ(hero.primarySkill[1], defence + 3) << "the bonus of 12 goes with it";
  EXPECT_EQ(hero.worn[WORN_SLOT_SPELL_BOOK].id, ARTIFACT_SPELL_BOOK);
  EXPECT_EQ(hero.worn[WORN_SLOT_16].id, ARTIFACT_3);
  EXPECT_EQ(hero.GetLastBackpackIndex(), -1);
  EXPECT_EQ(hero.backpackCount, 0);
}

TEST_F(HeroSkills, BackpackMessage) {
  gRecorder.texts[154] = "%s goes into the backpack.";
  gRecorder.texts[153] = "The backpack is full.";
  type_hero& hero = Hero(16);
  EXPECT_EQ(hero.GetBackpackAddText(33), "Artifact33 goes into the backpack.");
  // The count is set by hand while the places stay empty, so the choice of message depends on
  // backpackCount alone.
  hero.backpackCount = HERO_BACKPACK_SIZE;
  EXPECT_EQ(hero.GetBackpackAddText(33), "The backpack is full.");
  gRecorder.texts[154] = "%d bad";
  // The count goes back to 0 so that text 154, the one just changed, is chosen again.
  hero.backpackCount = 0;
  EXPECT_EQ(hero.GetBackpackAddText(33), "") << "a line that does not fit its argument is not run";
}
