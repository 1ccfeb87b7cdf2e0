/*
 * Checks how a hero's record changes the game around it, mostly on a small map that a fixture
 * builds. The tests set fields or traits directly, run one step of a hero's life, such as set-up,
 * placing, entering play, hiring or leaving, and then compare the places that must agree: the
 * hero, the map cell, the owner's list, the table of hero owners, the taverns and the boats.
 * Replay records, network messages and screen calls are recorded and read back as well. Placing
 * has to come before lifting, since lifting gives back what placing remembered.
 */
#include "game/hero.h"

#include <gtest/gtest.h>

#include "base/random.h"
#include "combat/battleresult.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "net/netmsg.h"
#include "screens/heroscreens.h"
#include "support/game_fixture.h"

namespace {

// Reads four bytes, low byte first, at an offset that need not be aligned. Each byte is widened to
// unsigned before the shift, since a byte of 128 or more shifted by 24 would not fit an int.
int32_t GetI32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

TEST(HeroRecord, DefaultConstruction) {
  type_hero hero;
  EXPECT_EQ(hero.x, 0);
  EXPECT_EQ(hero.y, 0);
  EXPECT_EQ(hero.level, -1);
  EXPECT_EQ(hero.onMap, 0);
  EXPECT_EQ(hero.coveredKind + hero.coveredEntry + hero.coveredData, 0);
  EXPECT_EQ(hero.id, -1);
  EXPECT_EQ(hero.owner, -1);
  EXPECT_STREQ(hero.name, "");
  EXPECT_EQ(hero.heroClass, 0);
  EXPECT_EQ(hero.portrait, 0);
  EXPECT_FALSE(hero.army.HasCreatures());
  EXPECT_EQ(hero.army.kind[6], -1);
  EXPECT_TRUE(hero.townsVisited.none());
  for (const type_artifact_slot& slot : hero.worn) EXPECT_EQ(slot.id + slot.extra, -2);
  for (const type_artifact_slot& slot : hero.backpack) EXPECT_EQ(slot.id + slot.extra, -2);
  EXPECT_EQ(hero.asleep, 0);
}

TEST(HeroRecord, FacingSpriteGroups) {
  // Eight facings share five groups: 5, 6 and 7 reuse the group of their mirror image, 8 minus the
  // facing, so facing 6 uses group 2.
  const int groups[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  type_boat boat;
  for (int facing = 0; facing < 8; ++facing) {
    EXPECT_EQ(type_hero::GetFacingSpriteGroup(facing), groups[facing]);
    boat.facing = static_cast<uint8_t>(facing);
    EXPECT_EQ(boat.GetFacingSpriteGroup(), groups[facing]);
  }
}

TEST(HeroRecord, PositionsKeepTheCallersOtherBits) {
  type_hero hero;
  hero.x = 5;
  hero.y = 700;
  hero.level = 1;
  hero.destinationX = -1;
  hero.destinationY = -1;
  hero.destinationLevel = -1;
  // These bits, 10 to 15 and 30 to 31, lie outside the x, y and level fields. The getters write
  // into the caller's word, so the bits must survive both calls, while the second call has to
  // replace all three fields the first one wrote.
  uint32_t position = 0xC000FC00u;
  hero.GetPosition(position);
  EXPECT_EQ(position, 0xC000FC00u | PackPosition(5, 700, 1));
  hero.GetDestination(position);
  EXPECT_EQ(position, 0xC000FC00u | NO_POSITION);
}

TEST(HeroRecord, SecondarySkillsTakeSlotsInOrderUpToEightAndLevelThree) {
  type_hero hero;
  // The return value is the number of levels really gained. Skill 5 stands at 2 when 3 more are
  // asked for, so 1 is added; skill 9 takes 3 of 7. A request for 0 levels uses up no slot. With
  // eight skills held, skill 10 is refused, but skill 8 can still rise from 2 to 3.
  struct Step {
    int skill;
    int levels;
    int added;
  } steps[] = {{5, 1, 1}, {5, 1, 1}, {5, 3, 1}, {5, 1, 0}, {9, 7, 3}, {0, 0, 0},  {1, 1, 1},
               {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {6, 1, 1}, {8, 2, 2}, {10, 1, 0}, {8, 1, 1}};
  for (const Step& step : steps) {
    EXPECT_EQ(hero.AddSecondarySkill(step.skill, step.levels), step.added)
        << step.skill << " +" << step.levels;
  }
  EXPECT_EQ(hero.skillCount, 8);
  EXPECT_EQ(hero.skillLevel[10], 0) << "a ninth skill is not learnt";
  // Slots count from 1 in the order of learning: 5, 9, 1, 2, 3, 4, 6, 8.
  EXPECT_EQ(hero.skillSlot[5], 1);
  EXPECT_EQ(hero.skillSlot[9], 2);
  EXPECT_EQ(hero.skillSlot[8], 8);
  EXPECT_EQ(hero.skillLevel[8], 3);
}

// Set-up from the traits table, with the exact values it takes: a class without a spell book, and one
// with a spell book, a starting spell, two starting skills (one twice) and the intelligence specialty.
TEST_F(GameTest, SetupFromTraits) {
  type_hero_traits& traits = gHeroTraitsTable[27];
  traits.name.Set("A name longer than twelve");
  traits.heroClass = 3;
  traits.hasSpellBook = 1;
  traits.startSpell = 44;
  traits.startSkills[0] = {24, 2};
  traits.startSkills[1] = {24, 5};
  gHeroClassTable[3].initialSkills[3] = 6;
  gHeroClassTable[3].aggression = 0.9f;
  gHeroSpecialtyTable[27].kind = SPECIALTY_SKILL;
  gHeroSpecialtyTable[27].subject = 24;

  type_hero hero;
  // Starts from zeros rather than the constructor's -1 values, so that a -1 found afterwards must
  // come from set-up.
  hero.ClearToZero();
  hero.army.count[2] = 9;
  SRand(1234);
  hero.SetupFromTraits(27);
  // Runs the same seed on a separate source to recompute the two draws. The first gives a factor
  // of 75 to 100, the second a divisor of 100 to 125, so the aggression lies between 0.54 and 0.9.
  // The floats are compared exactly, so the order of the draws and of the arithmetic must match
  // set-up's own.
  RandomSource draws(1234);
  int factor = draws.Next() % 26 + 75;
  int divisor = draws.Next() % 26 + 100;
  EXPECT_EQ(hero.aggression, static_cast<float>(factor) * 0.9f / static_cast<float>(divisor));
  EXPECT_EQ(hero.id, 27);
  EXPECT_EQ(hero.portrait, 27);
  EXPECT_EQ(hero.x, -1);
  EXPECT_EQ(hero.y, -1);
  EXPECT_EQ(hero.level, -1);
  EXPECT_EQ(hero.owner, -1);
  EXPECT_EQ(hero.facing, 2);
  EXPECT_STREQ(hero.name, "A name longe");
  EXPECT_EQ(hero.heroClass, 3);
  EXPECT_EQ(hero.primarySkill[0], 3);
  EXPECT_EQ(hero.primarySkill[3], 6);
  EXPECT_EQ(hero.skillLevel[24], 3) << "2, raised by 5, capped at 3";
  EXPECT_EQ(hero.skillSlot[24], 1);
  EXPECT_EQ(hero.skillCount, 1);
  EXPECT_EQ(hero.worn[17].id, 0);
  EXPECT_EQ(hero.worn[16].id, 3);
  EXPECT_EQ(hero.worn[16].extra, -1);
  EXPECT_EQ(hero.worn[0].id, -1);
  EXPECT_EQ(hero.backpack[63].id, -1);
  EXPECT_EQ(hero.learnedSpells[44], 1);
  EXPECT_EQ(hero.availableSpells[44], 1);
  EXPECT_EQ(hero.learnedSpells[43], 0);
  EXPECT_EQ(hero.army.kind[2], -1);
  EXPECT_EQ(hero.army.count[2], 9) << "set-up empties the kinds only";
  EXPECT_EQ(hero.destinationX, -1);
  EXPECT_EQ(hero.destinationY, -1);
  EXPECT_EQ(hero.heroLevel, 1);
  // 6 x 10 x (1 + 1.0 x 1.05)
  EXPECT_EQ(hero.spellPoints, 123);
  EXPECT_EQ(hero.patrolX, 255);
  EXPECT_EQ(hero.patrolY, 255);
  EXPECT_EQ(hero.spell4Effect, -1);
  EXPECT_EQ(hero.flightEffect, -1);
  EXPECT_EQ(hero.waterWalkEffect, -1);
  EXPECT_EQ(hero.spell2Effect, -1);
  EXPECT_EQ(hero.spareByte, 2);
  EXPECT_EQ(hero.experience, 0);
  EXPECT_EQ(hero.flags, 0u);

  type_hero plain;
  plain.ClearToZero();
  plain.SetupFromTraits(3);
  EXPECT_EQ(plain.worn[17].id, -1);
  EXPECT_EQ(plain.skillCount, 0);
  EXPECT_EQ(plain.primarySkill[3], 3);
  // 3 x 10, without any bonus from skill 24.
  EXPECT_EQ(plain.spellPoints, 30);
  EXPECT_STREQ(plain.name, "Hero3");
}

// Knowledge is held to 1 to 99 and multiplied by 10: -4 counts as 1 and 120 as 99, so 990 x 2 =
// 1980. Skill 24 adds 25, 50 or 100 percent at levels 1 to 3, fractions dropped, so 62.5 becomes
// 62. The specialty scales that share by 1 + 0.05 x hero level: at level 10, 100 x (1 + 1.0 x 1.5)
// = 250. Without the skill there is no share to scale, and the last case stays at 100.
TEST_F(GameTest, MaxSpellPointsClampKnowledgeAndApplyIntelligence) {
  struct Case {
    int8_t knowledge;
    int8_t intelligence;
    bool specialty;
    int16_t heroLevel;
    int32_t points;
  } cases[] = {{0, 0, false, 1, 10},     {-4, 0, false, 1, 10},  {5, 1, false, 1, 62},  {5, 2, false, 1, 75},
               {120, 3, false, 1, 1980}, {10, 3, true, 10, 250}, {10, 0, true, 10, 100}};
  for (const Case& c : cases) {
    type_hero hero;
    hero.id = 1;
    // Both kinds keep subject 24, so the bonus must depend on the kind and not on the subject
    // alone.
    gHeroSpecialtyTable[1].kind = c.specialty ? SPECIALTY_SKILL : SPECIALTY_CREATURE;
    gHeroSpecialtyTable[1].subject = 24;
    hero.primarySkill[3] = c.knowledge;
    hero.skillLevel[24] = c.intelligence;
    hero.heroLevel = c.heroLevel;
    EXPECT_EQ(hero.GetMaxSpellPoints(), c.points) << int{c.knowledge} << " " << int{c.intelligence};
  }
}

// A hero put on a plain cell takes its kind and data over; on a town's entry cell it becomes the town's
// visiting hero; lifting gives the cell back; a second put changes nothing.
TEST_F(GameTest, PlacementOnAndRemovalFromMapCells) {
  MakeMap(20, true);
  type_map_cell& plain = *game->map.GetCell(3, 4, 1);
  plain.objectKind = 124;
  plain.objectData = 0x5555;
  type_hero& hero = game->heroes[7];
  hero.id = 7;
  hero.x = 3;
  hero.y = 4;
  hero.level = 1;
  hero.PutOnMap(OBJECT_KIND_HERO, 7);
  EXPECT_EQ(hero.onMap, 1);
  EXPECT_EQ(hero.placedPosition, PackPosition(3, 4, 1));
  EXPECT_EQ(hero.coveredKind, 124);
  EXPECT_EQ(hero.coveredEntry, 0);
  EXPECT_EQ(hero.coveredData, 0x5555);
  EXPECT_EQ(plain.objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(plain.objectData, 7);
  EXPECT_TRUE(plain.IsEntry());
  EXPECT_EQ(hero.GetTownUnderHero(), nullptr);

  // The hero's own x now differs from the cell it was put on, so the next lift has to work from
  // placedPosition; going by x would leave cell (3, 4) still holding a hero.
  hero.x = 9;
  hero.PutOnMap(OBJECT_KIND_HERO, 7);
  EXPECT_EQ(hero.coveredKind, 124) << "already on the map: the first placement's memory stays";
  EXPECT_EQ(hero.placedPosition, PackPosition(3, 4, 1));

  hero.LiftFromMap();
  EXPECT_EQ(hero.onMap, 0);
  EXPECT_EQ(plain.objectKind, 124);
  EXPECT_EQ(plain.objectData, 0x5555);
  EXPECT_FALSE(plain.IsEntry());
  hero.LiftFromMap();
  EXPECT_EQ(plain.objectKind, 124) << "lifting a hero off the map does nothing";

  int t = AddTown(9, 4, 1, 2, -1);
  hero.PutOnMap(OBJECT_KIND_HERO, 7);
  type_map_cell& townCell = *game->map.GetCell(9, 4, 1);
  EXPECT_EQ(game->towns[t].visitingHero, 7);
  EXPECT_EQ(hero.GetTownUnderHero(), &game->towns[t]);
  EXPECT_EQ(townCell.objectKind, OBJECT_KIND_HERO);
  hero.LiftFromMap();
  EXPECT_EQ(game->towns[t].visitingHero, -1);
  EXPECT_EQ(townCell.objectKind, OBJECT_KIND_TOWN);
  EXPECT_EQ(townCell.objectData, t);
  // Unlike the plain cell, this one was an entry cell before the hero came, so it has to remain
  // one.
  EXPECT_TRUE(townCell.IsEntry());
}

TEST_F(GameTest, EnteringPlay) {
  MakeMap(30, true);
  game->players[2].heroCount = 1;
  game->players[2].heroes[0] = 40;
  type_hero& hero = game->heroes[9];
  hero.id = 9;
  // Bit 0x1 belongs to neither of the two states that entering play ends here, so it has to come
  // through unchanged.
  hero.flags = HERO_KEPT_IN_TAVERN | HERO_IN_BOAT | 0x1;
  // Player 4 has the turn while the hero goes to player 2, so that the record shows which of the
  // two it notes.
  SetCurrentPlayer(4);
  hero.AddToMap(2, PackPosition(25, 17, 1), true);
  EXPECT_EQ(game->players[2].heroCount, 2);
  EXPECT_EQ(game->players[2].heroes[1], 9);
  EXPECT_EQ(game->heroOwners[9], 2);
  EXPECT_EQ(hero.owner, 2);
  EXPECT_EQ(hero.x, 25);
  EXPECT_EQ(hero.y, 17);
  EXPECT_EQ(hero.level, 1);
  EXPECT_EQ(hero.facing, 2);
  EXPECT_EQ(hero.flags, 0x1u);
  EXPECT_EQ(game->map.GetCell(25, 17, 1)->objectKind, OBJECT_KIND_HERO);
  const auto* shown = ReplayRecordAt<type_record_show_hero>(0);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->hero, 9);
  EXPECT_EQ(shown->newOwner, 2);
  EXPECT_EQ(shown->newPosition, PackPosition(25, 17, 1));
  EXPECT_EQ(shown->newInBoat, 0);
  EXPECT_EQ(shown->oldInBoat, 1) << "the boat flag it had";
  EXPECT_EQ(shown->player, 4) << "made on the current player's turn";
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty()) << "no network game";

  // In a network game with a session the peers learn it: 20-byte header and 12 bytes of payload.
  gNetworkGame = 1;
  gLocalTurn = 1;  // this machine plays the turn
  gRecorder.sessionReady = true;
  gLocalPlayerIndex = 2;
  gLocalNetworkId = 0x01020304;
  type_hero& other = game->heroes[10];
  other.id = 10;
  other.flags = HERO_IN_BOAT;
  other.AddToMap(2, PackPosition(1, 2, 0), false);
  EXPECT_EQ(other.flags, HERO_IN_BOAT) << "the boat state kept";
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].args, std::vector<int64_t>{-1});
  const std::vector<uint8_t>& m = sent[0].bytes;
  ASSERT_EQ(m.size(), 32u);
  EXPECT_EQ(GetI32At(m, 0), 2);
  EXPECT_EQ(GetI32At(m, 4), 0x01020304);
  // The message for a hero entering play is 1060; one that leaves sends 1059.
  EXPECT_EQ(GetI32At(m, 8), 1060);
  EXPECT_EQ(GetI32At(m, 12), 32);
  EXPECT_EQ(GetI32At(m, 16), 0);
  // The payload is packed: the hero's number takes one byte, and the position follows at once at
  // offset 21, not on a multiple of four.
  EXPECT_EQ(m[20], 10);
  EXPECT_EQ(static_cast<uint32_t>(GetI32At(m, 21)), PackPosition(1, 2, 0));
  EXPECT_EQ(GetI32At(m, 28), 4) << "the player whose turn it is";

  gRecorder.sessionReady = false;
  type_hero& third = game->heroes[11];
  third.id = 11;
  third.AddToMap(3, PackPosition(0, 0, 0), true);
  EXPECT_EQ(gRecorder.Named("sendMsg").size(), 1u) << "no session: nothing sent";
}

TEST_F(GameTest, EnteringPlaySignExtendsThePackedFields) {
  MakeMap(8, false);
  type_hero& hero = game->heroes[0];
  hero.id = 0;
  // An off-map position is a caller's bug; the fields themselves come back sign-extended.
  EXPECT_EQ(PositionX(PackPosition(-1, 3, 0)), -1);
  EXPECT_EQ(PositionLevel(PackPosition(0, 0, -1)), -1);
  // The y field has ten bits with a sign, so 511 is the largest value that comes back unchanged
  // and 1023 comes back as -1.
  EXPECT_EQ(PositionY(PackPosition(0, 1023, 0)), -1);
  EXPECT_EQ(PositionY(PackPosition(0, 511, 0)), 511);
  hero.AddToMap(0, PackPosition(7, 7, 0) | 0xC000FC00u, true);
  EXPECT_EQ(hero.x, 7);
  EXPECT_EQ(hero.y, 7);
  EXPECT_EQ(hero.level, 0);
}

// Leaving play: the three ways out (plain, after a retreat, after a surrender).
TEST_F(GameTest, LeavingPlay) {
  // The two battle flags choose the way out. A retreat or a surrender puts the hero in the tavern,
  // and only a surrender keeps the army. Only the plain way refills the spell points, to 2 x 10 =
  // 20; the other two leave the 3 that remained.
  struct Case {
    const char* name;
    uint8_t retreated;
    uint8_t surrendered;
    bool inTavern;
    bool keepsArmy;
    bool refilled;
    bool startingArmy;
  } cases[] = {
      {"plain", 0, 0, false, false, true, true},
      {"retreat", 1, 0, true, false, false, true},
      {"surrender", 0, 1, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test, so the fixture is rebuilt by hand; otherwise owners, tavern places
    // and hero lists of one case would carry over into the next.
    TearDown();
    SetUp();
    MakeMap(16, false);
    type_player& player = game->players[1];
    player.humanSeat = player.humanControlled = 1;
    SetCurrentPlayer(1);
    type_hero& hero = PlaceHero(33, 1, 5, 5, 0);
    // A second hero makes the list close up: 34 moves from place 1 to place 0 and -1 fills the
    // gap.
    PlaceHero(34, 1, 6, 5, 0);
    player.selectedHero = 33;
    hero.primarySkill[3] = 2;
    hero.spellPoints = 3;
    hero.army.Add(7, 10);
    hero.destinationX = 9;
    hero.destinationY = 9;
    player.tavernHeroes[0] = 50;
    player.tavernHeroes[1] = 51;
    game->heroOwners[50] = game->heroOwners[51] = HERO_IN_TAVERN;
    game->heroes[50].flags = HERO_KEPT_IN_TAVERN;
    gHeroTraitsTable[33].startCreatures[0] = 5;
    gBattleRetreated = c.retreated;
    gBattleSurrendered = c.surrendered;
    // From here on the recorder holds only what the removal causes, which the exact counts below
    // rely on.
    gRecorder.calls.clear();
    SRand(3);

    hero.RemoveFromGame(false);

    EXPECT_EQ(player.heroCount, 1);
    EXPECT_EQ(player.heroes[0], 34);
    EXPECT_EQ(player.heroes[1], -1);
    EXPECT_EQ(player.selectedHero, -1);
    EXPECT_EQ(hero.owner, -1);
    EXPECT_EQ(hero.destinationX, -1);
    EXPECT_EQ(hero.destinationY, -1);
    EXPECT_EQ(hero.onMap, 0);
    EXPECT_EQ(game->map.GetCell(5, 5, 0)->objectKind, 0);
    if (c.keepsArmy) {
      EXPECT_EQ(hero.army.kind[0], 7);
      EXPECT_EQ(hero.army.count[0], 10);
    } else if (c.startingArmy) {
      // One creature of the first starting kind, nothing else.
      EXPECT_EQ(hero.army.kind[0], 5);
      EXPECT_EQ(hero.army.count[0], 1);
      EXPECT_EQ(hero.army.CountStacks(), 1);
    }
    EXPECT_EQ(hero.spellPoints, c.refilled ? 20 : 3);
    EXPECT_EQ(hero.movementOfDay, c.refilled ? 1500 : 0);
    EXPECT_EQ(HideHeroFields(LastReplayRecord<type_record_hide_hero>()), (std::vector<int64_t>{33, -1, 1, 0, 1}));
    EXPECT_EQ(gRecorder.Named("selectDefaultHeroOrTown").size(), 1u);
    EXPECT_EQ(gRecorder.Named("clearPathShown").size(), 1u) << "the current player is human";
    EXPECT_EQ(gRecorder.Named("forgetHeldHero").size(), 1u);
    EXPECT_EQ(gRecorder.Named("updateHeroList").at(0).args, (std::vector<int64_t>{0, 1, 1}));
    if (c.inTavern) {
      // Place 0 holds a hero kept in the tavern, so whatever the draw, place 1 takes the hero.
      EXPECT_EQ(player.tavernHeroes[0], 50);
      EXPECT_EQ(player.tavernHeroes[1], 33);
      // Hero 51 loses its place and becomes free, the state from which new tavern offers are
      // drawn.
      EXPECT_EQ(game->heroOwners[51], HERO_FREE);
      EXPECT_EQ(game->heroOwners[33], HERO_IN_TAVERN);
      EXPECT_TRUE(hero.flags & HERO_KEPT_IN_TAVERN);
    } else {
      EXPECT_EQ(player.tavernHeroes[1], 51);
      EXPECT_EQ(game->heroOwners[33], HERO_FREE);
      EXPECT_FALSE(hero.flags & HERO_KEPT_IN_TAVERN);
    }
  }
}

TEST_F(GameTest, LeavingPlayFromAGarrisonOrABoat) {
  MakeMap(16, false);
  int t = AddTown(4, 4, 0, 1, 0);
  type_hero& hero = game->heroes[60];
  hero.id = 60;
  hero.owner = 0;
  hero.x = 4;
  hero.y = 4;
  hero.level = 0;
  // The hero sits in the garrison and was not put on the map, so removal has to find it through
  // the town.
  game->towns[t].garrisonHero = 60;
  gNetworkGame = 1;
  gLocalTurn = 1;  // this machine plays the turn
  gRecorder.sessionReady = true;
  hero.RemoveFromGame(false);
  EXPECT_EQ(game->towns[t].garrisonHero, -1);
  EXPECT_EQ(HideHeroFields(LastReplayRecord<type_record_hide_hero>()), (std::vector<int64_t>{60, -1, 0, 1, 0}))
      << "noted as having been in the garrison";
  std::vector<RecordedCall> sent = gRecorder.Named("sendMsg");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes.size(), 28u);
  EXPECT_EQ(GetI32At(sent[0].bytes, 8), 1059);
  EXPECT_EQ(sent[0].bytes[20], 60);
  EXPECT_EQ(static_cast<uint32_t>(GetI32At(sent[0].bytes, 21)), PackPosition(4, 4, 0));

  type_hero& sailor = PlaceHero(61, 0, 9, 9, 0);
  sailor.flags |= HERO_IN_BOAT;
  game->boats.resize(3);
  game->boats[1].inUse = 1;
  game->boats[1].heroAboard = 61;
  // Both boats name hero 61, but only boat 2, with flag 1, carries it. Removal takes that one out
  // of use and keeps the boat that was merely left behind.
  game->boats[1].heroAboardFlag = 0;
  game->boats[2].inUse = 1;
  game->boats[2].heroAboard = 61;
  game->boats[2].heroAboardFlag = 1;
  gRecorder.calls.clear();
  // Passing true hides the removal from peers and replay, so the record count is taken beforehand;
  // the changes to boat and hero still have to happen.
  const size_t records = game->replayRecords.size();
  sailor.RemoveFromGame(true);
  EXPECT_TRUE(gRecorder.Named("sendMsg").empty()) << "silent";
  EXPECT_EQ(game->replayRecords.size(), records) << "silent";
  EXPECT_EQ(game->boats[1].inUse, 1);
  EXPECT_EQ(game->boats[2].inUse, 0) << "the boat carrying the hero";
  EXPECT_FALSE(sailor.flags & HERO_IN_BOAT);
  EXPECT_EQ(gRecorder.Named("heroMaxMovementPoints").at(0).args, (std::vector<int64_t>{61, 0}));
}

TEST_F(GameTest, HiringAtAMapTavern) {
  MakeMap(16, false);
  game->extraTavernHeroes[0] = 70;
  game->extraTavernHeroes[1] = 90;
  game->heroes[70].id = 70;
  game->heroes[90].id = 90;
  game->heroes[90].heroClass = 11;
  game->heroOwners[70] = game->heroOwners[90] = HERO_IN_TAVERN;
  // Selects column 5 of tavernChances for the new offers. Class 3 gets a chance only in column 0
  // below, which is why hero 30 cannot come up.
  game->setup.townChoice[0] = 5;
  game->players[0].resources[RESOURCE_GOLD] = 5500;  // two heroes' worth
  game->heroes[100].primarySkill[3] = 4;
  gHeroTraitsTable[100].startCreatures[0] = 9;
  // Three heroes are free: 100 (class 12), 88 (class 11, the other offered hero's) and 30 (class 3, which
  // the taverns of faction 5 never offer). Only hero 100 can be the replacement.
  for (int h = 0; h < HERO_COUNT; ++h) {
    // h / 8 gives hero 100 class 12, hero 88 class 11 and hero 30 class 3. Hero 90 gets class 11
    // too, which rules out 88 while 90 is still on offer.
    game->heroes[h].heroClass = h / 8;
    if (h != 100 && h != 88 && h != 30) game->heroOwners[h] = HERO_IN_TAVERN;
  }
  gHeroClassTable[12].tavernChances[5] = 4;
  gHeroClassTable[11].tavernChances[5] = 4;
  gHeroClassTable[3].tavernChances[0] = 9;
  // One hire does it all: 2500 gold goes, hero 70 takes the cell, and the emptied place is
  // refilled at once with a hero whose points are full, 4 x 10 = 40.
  EXPECT_TRUE(RecruitTavernHeroAtMap(0, PackPosition(2, 3, 0)));
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 3000);
  EXPECT_EQ(game->heroes[70].owner, 0);
  EXPECT_EQ(game->heroOwners[70], 0);
  EXPECT_EQ(game->map.GetCell(2, 3, 0)->objectData, 70);
  EXPECT_EQ(game->extraTavernHeroes[0], 100);
  EXPECT_EQ(game->heroOwners[100], HERO_IN_TAVERN);
  EXPECT_EQ(game->heroes[100].spellPoints, 40);
  EXPECT_EQ(game->heroes[100].army.kind[0], 9) << "one creature of its first starting kind";
  EXPECT_EQ(game->heroes[100].army.count[0], 1);
  EXPECT_EQ(game->heroes[100].army.CountStacks(), 1);

  // With the last two free heroes taken, nothing can refill place 1 after hero 90 is hired.
  game->heroOwners[88] = game->heroOwners[30] = HERO_IN_TAVERN;
  EXPECT_TRUE(RecruitTavernHeroAtMap(1, PackPosition(3, 3, 0)));
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 500);
  EXPECT_EQ(game->extraTavernHeroes[1], -1) << "no hero left to offer";
}

// A refusal has to leave gold, hero list, offer and owner as they were, so nothing may be taken
// before all conditions hold. The map is 16 cells wide with one level: x = 16 is the first column
// outside, and level 1 does not exist.
TEST_F(GameTest, HiringAtAMapTavernRefusesWhatCannotBe) {
  struct Case {
    const char* what;
    int32_t gold;
    int heroes;
    uint32_t position;
  } cases[] = {
      {"2499 gold", 2499, 0, PackPosition(2, 3, 0)},
      {"eight heroes already", 9000, 8, PackPosition(2, 3, 0)},
      {"a cell off the map", 9000, 0, PackPosition(16, 3, 0)},
      {"a level the map lacks", 9000, 0, PackPosition(2, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeMap(16, false);
    game->extraTavernHeroes[0] = 70;
    game->heroes[70].id = 70;
    game->heroOwners[70] = HERO_IN_TAVERN;
    game->players[0].resources[RESOURCE_GOLD] = c.gold;
    game->players[0].heroCount = c.heroes;
    for (int i = 0; i < c.heroes; ++i) game->players[0].heroes[i] = static_cast<int8_t>(i);
    gRecorder.calls.clear();
    EXPECT_FALSE(RecruitTavernHeroAtMap(0, c.position));
    EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], c.gold) << "nothing taken";
    EXPECT_EQ(game->players[0].heroCount, c.heroes);
    EXPECT_EQ(game->extraTavernHeroes[0], 70) << "the offer kept";
    EXPECT_EQ(game->heroOwners[70], HERO_IN_TAVERN);
  }
  // At exactly the cost, with seven heroes, on the map's last cell: hired.
  MakeMap(16, false);
  game->extraTavernHeroes[0] = 70;
  game->heroes[70].id = 70;
  game->players[0].resources[RESOURCE_GOLD] = 2500;
  game->players[0].heroCount = 7;
  EXPECT_TRUE(RecruitTavernHeroAtMap(0, PackPosition(15, 15, 0)));
  EXPECT_EQ(game->players[0].heroCount, 8);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 0);
  // A full list answers a refusal from AddToMap itself instead of halting.
  type_hero& extra = game->heroes[71];
  extra.id = 71;
  EXPECT_FALSE(extra.AddToMap(0, PackPosition(1, 1, 0), true));
  EXPECT_EQ(extra.owner, -1);
  EXPECT_EQ(game->players[0].heroCount, 8);
}

// Without the hero screens the game state still gets answers its callers handle: no puzzle centre yet,
// and a level-up window that closed on its time-out (the computer then chooses).
TEST(HeroScreens, AnswersWithoutTheScreens) {
  gHeroScreenHooks = HeroScreenHooks{};
  uint32_t centre = 0;
  GetPuzzleMapCenter(&centre, 2);
  EXPECT_EQ(centre, NO_POSITION);
  type_hero hero;
  EXPECT_EQ(RunLevelUpWindow(hero, 1, 4, 9), LEVEL_UP_TIMED_OUT);
  // Static, so that the lambda can fill it without a capture.
  static int seen[3];
  gHeroScreenHooks.runLevelUpWindow = [](type_hero&, int primary, int offer1, int offer2) {
    seen[0] = primary;
    seen[1] = offer1;
    seen[2] = offer2;
    return int{LEVEL_UP_SECOND_OFFER};
  };
  EXPECT_EQ(RunLevelUpWindow(hero, 1, 4, 9), LEVEL_UP_SECOND_OFFER);
  EXPECT_EQ(seen[0] + seen[1] + seen[2], 14);
  // The hooks are global; left in place, the lambda would answer for later tests too.
  gHeroScreenHooks = HeroScreenHooks{};
}
