// Map events and reward boxes as a game meets them: a step's event through the movement's hook, a box
// through the dispatcher, battles through the battle from the map. What each gives, the boxes of up to
// eight pictures it shows, and what stays on the map.
#include "adventure/mapevents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/heromove.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "combat/combatmgr.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"
#include "support/message_boxes.h"

namespace {

// Log the fakes below append to in call order. Tests compare the whole vector, so a missing, extra
// or misplaced call fails. SetUp empties it; a test with several phases clears it again between
// them.
std::vector<std::string> gCalls;
// Written into the combat manager's winner by the fake battle: 0 lets the visiting hero win, 1
// makes him lose. SetUp puts back 1, so a test that needs a victory has to set 0 itself.
int32_t gBattleWinner = 1;

// Reduces a box to its (type, subtype) pairs in display order, so one comparison checks number,
// order and content together.
std::vector<std::pair<int, int>> Pictures(const RecordedBox& box) {
  std::vector<std::pair<int, int>> out;
  for (const DialogPicture& p : box.pictures) out.emplace_back(p.type, p.subtype);
  return out;
}

// Player 0's bit in an event cell's objectData, where it shares the word with the record index.
// The bit is worth 1024, so an index below that leaves it alone.
constexpr uint32_t kPlayer0 = 1u << 10;
// The one cell that Place, Cross, OpenBox and Give use. Heroes stand elsewhere, at (5, 5) and (6,
// 6), since the tests call the hooks directly instead of walking there.
constexpr int kEventX = 10, kEventY = 10;

// Runs the real event, visit and map battle code against fakes for the battle, the message boxes,
// the erasing of objects and the two ways of handling creatures without a room. Give tests the
// rewards alone, Cross an event cell and OpenBox a reward box; the last two need Place first.
class MapEvents : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, false);
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    gpCombatManager = &combat;
    std::string text;
    // Each row's text holds its own number, so no two rows read alike and a box can be told by its
    // row.
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + " %s\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    // The resets come before the installs and the fakes, so that nothing a reset restores can
    // overwrite a hook set here.
    ResetObjectVisitsForTests();
    ResetHeroMoveForTests();
    ResetCreatureVisitsForTests();
    ResetMapBattleForTests();
    InstallObjectVisitHooks();
    InstallMapBattleHooks();
    gDialogHooks.showNormalDialog = RecordMessageBox;
    ClearRecordedBoxes();
    gCalls.clear();
    gBattleWinner = 1;
    // The battle's outcome as the combat manager leaves it.
    gMapBattleServices.runCombat = [](combatManager& m) {
      gCalls.push_back("battle");
      m.winner = gBattleWinner;
    };
    // Clears only the kind and leaves objectData and flags alone. A test that finds those cleared
    // too is therefore seeing the work of the event code, not of this fake.
    gAdventureHooks.eraseObject = [](type_map_cell& cell, uint32_t, int) {
      gCalls.push_back("removed");
      cell.objectKind = 0;
    };
    // Logs the first stack offered as kind x count, for example "50x7", and leaves the hero's army
    // as it is. The same goes for the redistribution below.
    gCreatureVisitServices.runMonsterJoinWindowForArmy = [](type_hero&, type_army& offered) {
      gCalls.push_back("join window " + std::to_string(offered.kind[0]) + "x" + std::to_string(offered.count[0]));
    };
    gCreatureVisitServices.aiRedistributeArmy = [](type_hero&, int kind, int32_t count) {
      gCalls.push_back("redistribute " + std::to_string(kind) + "x" + std::to_string(count));
    };
    game->players[0].humanSeat = game->players[0].humanControlled = 1;
    hero = &PlaceHero(1, 0, 5, 5, 0);
    hero->army.Clear();
    // A single stack in slot 0 leaves the other slots free, so creatures from an event land in
    // slot 1.
    hero->army.Add(112, 10, 0);
    SetCurrentPlayer(0);
  }
  void TearDown() override {
    ResetMapBattleForTests();
    ResetCreatureVisitsForTests();
    ResetHeroMoveForTests();
    ResetObjectVisitsForTests();
    // The globals point at members of this fixture, so they must let go of them before the fixture
    // is destroyed.
    gpCombatManager = keptCombat;
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }

  // Stores a copy, so later changes to e do not reach the map's record. The index returned is what
  // Place expects in the cell's data, with the player and once bits added for an event.
  int AddEvent(const type_map_event& e) {
    game->map.events.push_back(e);
    return static_cast<int>(game->map.events.size()) - 1;
  }
  // Only adds the entry flag, so the cell's other flags stay. The reference is to the map's own
  // cell, which lets a test see what a crossing did to it.
  type_map_cell& Place(int type, int32_t data) {
    type_map_cell& cell = *game->map.GetCell(kEventX, kEventY, 0);
    cell.objectKind = type;
    cell.objectData = data;
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  // The movement's stop on an event cell: the step calls the event with the ask flag.
  void Cross(type_hero& h, type_map_cell& cell, bool ask = true) {
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(gHeroMoveHooks.triggerMapEvent, nullptr);
    gHeroMoveHooks.triggerMapEvent(h, cell, PackPosition(kEventX, kEventY, 0), ask);
  }
  void OpenBox(type_hero& h, bool ask = true) {
    manager.VisitObject(&h, game->map.GetCell(kEventX, kEventY, 0), PackPosition(kEventX, kEventY, 0), ask);
  }
  // Skips the cell, the guards and the removal: only the rewards are given. The result is true
  // when the hero got something; a message alone returns false.
  bool Give(const char* text, const type_map_event& e, bool ask = true) {
    return manager.GiveEventRewards(text, *hero, PackPosition(kEventX, kEventY, 0), ask, e);
  }
  // A negative kind makes a record without guards. hasMessage is set even for an empty message,
  // and only the first guard slot is filled.
  static type_map_event Guarded(const std::string& message, int kind, int32_t count) {
    type_map_event e;
    e.hasMessage = 1;
    e.guarded.message = message;
    e.guarded.hasGuards = kind >= 0;
    e.guarded.guardKinds[0] = kind;
    e.guarded.guardCounts[0] = count;
    return e;
  }

  type_hero* hero = nullptr;
  // The kept pointers are read while the fixture is constructed, before SetUp redirects the
  // globals, so they hold the earlier values.
  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  combatManager* keptCombat = gpCombatManager;
  advManager manager;
  heroWindowManager windows;
  combatManager combat;
  std::unique_ptr<TTextResource> events;
};

}  // namespace

TEST_F(MapEvents, TwelvePicturesOfOneSectionMakeABoxOfEightAndOneOfFourAtItsFlush) {
  // One experience, four primary skills, five secondary skills, spell points and morale make 12
  // pictures. The first eight end with secondary skill 2, so skills 3 and 4, the spell points and
  // the morale fall into the second box.
  type_map_event e;
  e.experience = 100;
  for (uint8_t& p : e.primarySkills) p = 1;
  e.secondarySkills = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
  e.spellPoints = 5;
  e.morale = 1;
  const int attack = hero->primarySkill[0];
  const int32_t experience = hero->experience;
  hero->spellPoints = 10;
  EXPECT_TRUE(Give("The message", e));
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[0].text, "The message") << "the caller's text goes with the first box";
  ASSERT_EQ(gRecordedBoxes[0].pictures.size(), 8u);
  EXPECT_EQ(Pictures(gRecordedBoxes[0])[0], std::make_pair(17, 100));
  EXPECT_EQ(Pictures(gRecordedBoxes[0])[1], std::make_pair(30, 1));
  // A secondary skill's picture is 3 * skill + level + 2, so skill 2 at level 1 gives 9.
  EXPECT_EQ(Pictures(gRecordedBoxes[0])[7], std::make_pair(20, 3 * 2 + 1 + 2)) << "skill 2 at basic";
  EXPECT_EQ(gRecordedBoxes[1].row, 175) << "the default text when the ninth picture came";
  EXPECT_EQ(Pictures(gRecordedBoxes[1]),
            (std::vector<std::pair<int, int>>{{20, 3 * 3 + 3}, {20, 3 * 4 + 3}, {34, 5}, {14, 1}}));
  EXPECT_EQ(hero->primarySkill[0], attack + 1) << "the skills rise";
  EXPECT_EQ(hero->GetSkillLevel(4), 1);
  EXPECT_EQ(hero->tempMorale, 1);
  EXPECT_EQ(hero->experience, experience + 100) << "experience is gained after the boxes";
}

TEST_F(MapEvents, ArtifactsStopAtAFullBackpackAndShowInRecordOrder) {
  while (hero->CountBackpackArtifacts(true) < 60) ASSERT_TRUE(hero->AddToBackpack({20, -1}, -1));
  type_map_event e;
  // The backpack already holds 60 and takes 64, so only the first four of these ten fit.
  e.artifacts = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  // None of them can be worn: each goes to the backpack.
  uint32_t slots[10];
  for (int i = 0; i < 10; ++i) {
    slots[i] = gArtifactTable[30 + i].slots;
    gArtifactTable[30 + i].slots = 0;
  }
  EXPECT_TRUE(Give("", e));
  // The table is global, so it is restored before the checks: a fatal one would otherwise leave it
  // changed for later tests.
  for (int i = 0; i < 10; ++i) gArtifactTable[30 + i].slots = slots[i];
  EXPECT_EQ(hero->CountBackpackArtifacts(true), 64);
  for (int artifact : {30, 31, 32, 33}) EXPECT_TRUE(hero->HasArtifact(artifact)) << artifact;
  EXPECT_FALSE(hero->HasArtifact(34)) << "the rest are skipped";
  ASSERT_EQ(gRecordedBoxes.size(), 1u) << "one box, nothing said of the skipped ones";
  EXPECT_EQ(gRecordedBoxes[0].row, 183);
  EXPECT_EQ(Pictures(gRecordedBoxes[0]),
            (std::vector<std::pair<int, int>>{{8, 30}, {8, 31}, {8, 32}, {8, 33}}));
}

TEST_F(MapEvents, SpellPointsEndWithinZeroAndNineHundredNinetyNine) {
  struct Case {
    int16_t have;
    int32_t change;
    int16_t after;
    int row;          // the box's text
    int picture;      // the change shown; 0: no picture
  };
  // The picture shows the change that took effect, not the one asked for: 800 + 500 stops at 999
  // and shows 199, while 300 - 500 stops at 0 and shows -300.
  const Case cases[] = {
      {800, 500, 999, 175, 199}, {300, -500, 0, 176, -300}, {100, 100, 200, 177, 100},
      {999, 5, 999, -1, 0},      {0, -20, 0, -1, 0},
  };
  for (const Case& c : cases) {
    gRecordedBoxes.clear();
    hero->spellPoints = c.have;
    type_map_event e;
    e.spellPoints = c.change;
    EXPECT_EQ(Give("", e), c.picture != 0) << c.have << " " << c.change;
    EXPECT_EQ(hero->spellPoints, c.after) << c.have << " " << c.change;
    if (c.picture == 0) {
      EXPECT_TRUE(gRecordedBoxes.empty()) << "nothing changed, nothing shown";
      continue;
    }
    ASSERT_EQ(gRecordedBoxes.size(), 1u);
    EXPECT_EQ(gRecordedBoxes[0].row, c.row) << c.have << " " << c.change;
    EXPECT_EQ(Pictures(gRecordedBoxes[0]), (std::vector<std::pair<int, int>>{{34, c.picture}}));
  }
}

TEST_F(MapEvents, SecondarySkillsAreLearntRaisedOrSkippedWithoutAPicture) {
  hero->AddSecondarySkill(3, 3);
  hero->AddSecondarySkill(6, 1);
  type_map_event e;
  // One entry per outcome: skill 3 is already at 3, skill 6 rises from 1 to 2, skill 5 is new with
  // a level to be capped, and 99 is no skill.
  e.secondarySkills = {{3, 2}, {6, 2}, {5, 7}, {99, 1}};
  EXPECT_TRUE(Give("", e));
  EXPECT_EQ(hero->GetSkillLevel(3), 3) << "a skill the hero has higher stays";
  EXPECT_EQ(hero->GetSkillLevel(6), 2) << "a lower one rises to the level";
  EXPECT_EQ(hero->GetSkillLevel(5), 3) << "a level above 3 counts as 3";
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(Pictures(gRecordedBoxes[0]),
            (std::vector<std::pair<int, int>>{{20, 3 * 6 + 2 + 2}, {20, 3 * 5 + 3 + 2}}))
      << "no picture for the skipped skill nor for the bad id";
  type_map_event only;
  only.secondarySkills = {{3, 1}};
  gRecordedBoxes.clear();
  EXPECT_FALSE(Give("", only)) << "nothing given";
  EXPECT_TRUE(gRecordedBoxes.empty());
}

TEST_F(MapEvents, CreaturesWithoutARoomGoToTheJoinWindowOrTheRedistribution) {
  // Every slot is taken by a different kind, with the kind equal to the slot number. Kind 3 can
  // still join its own stack (1 + 4 = 5), while kind 50 finds no room.
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    hero->army.kind[slot] = slot;
    hero->army.count[slot] = 1;
  }
  type_map_event e;
  e.creatureKinds[0] = 3;  // the hero's own kind: joins its stack
  e.creatureCounts[0] = 4;
  e.creatureKinds[2] = 50;
  e.creatureCounts[2] = 7;
  EXPECT_TRUE(Give("", e, true));
  EXPECT_EQ(hero->army.count[3], 5);
  EXPECT_EQ(gCalls, std::vector<std::string>{"join window 50x7"}) << "a person chooses what to keep";
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].row, 186) << "the plural row of the last stack";
  // A creature picture packs the count above the low 16 bits and the kind into them: 7 of kind 50
  // is 7 * 65536 + 50 = 458802.
  EXPECT_EQ(Pictures(gRecordedBoxes[0]),
            (std::vector<std::pair<int, int>>{{21, 4 * 65536 + 3}, {21, 7 * 65536 + 50}}));
  gCalls.clear();
  gRecordedBoxes.clear();
  // Kind 50 still has no room, because the fake join window took nothing, so the same record now
  // tests the path without questions.
  EXPECT_TRUE(Give("", e, false));
  EXPECT_EQ(gCalls, std::vector<std::string>{"redistribute 50x7"});
  EXPECT_TRUE(gRecordedBoxes.empty()) << "the computer is shown nothing";
  EXPECT_EQ(e.creatureCounts[2], 7) << "the record keeps its army";
}

TEST_F(MapEvents, AMessageAloneIsShownOnceAndGivesNothing) {
  type_map_event e = Guarded("Only words", -1, 0);
  const int index = AddEvent(e);
  EXPECT_FALSE(Give("Only words", e));
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Only words");
  EXPECT_TRUE(gRecordedBoxes[0].pictures.empty());

  // A reward box of the same record: the message, the question, then row 15, and the box is gone.
  gRecordedBoxes.clear();
  Place(OBJECT_KIND_REWARD, index);
  // Answers are used up box by box: -1 for the message, which asks nothing, then Yes for the
  // question.
  gBoxAnswers = {-1, DIALOG_RESULT_YES};
  OpenBox(*hero);
  ASSERT_EQ(gRecordedBoxes.size(), 3u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Only words");
  EXPECT_EQ(gRecordedBoxes[1].row, 14);
  EXPECT_EQ(gRecordedBoxes[2].row, 15);
  // With no guards there is no battle in the log, and the box goes although it held nothing.
  EXPECT_EQ(gCalls, std::vector<std::string>{"removed"});
}

TEST_F(MapEvents, ARewardBoxRefusedOrLostStays) {
  type_map_event e = Guarded("", 113, 5);
  e.resources[6] = 500;
  Place(OBJECT_KIND_REWARD, AddEvent(e));
  const int32_t gold = game->players[0].resources[6];
  gBoxAnswers = {DIALOG_RESULT_NO};
  OpenBox(*hero);
  EXPECT_TRUE(gCalls.empty()) << "No: no battle, the box stays";
  gBoxAnswers = {DIALOG_RESULT_YES};
  OpenBox(*hero);
  EXPECT_EQ(gCalls, std::vector<std::string>{"battle"}) << "lost: the box stays";
  EXPECT_EQ(game->players[0].resources[6], gold);

  // The first hero has just lost a battle, so a fresh one with an army of his own makes the
  // winning attempt.
  type_hero& second = PlaceHero(2, 0, 6, 6, 0);
  second.army.Add(112, 10, 0);
  gCalls.clear();
  gRecordedBoxes.clear();
  gBattleWinner = 0;
  gBoxAnswers = {DIALOG_RESULT_YES};
  OpenBox(second);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"battle", "removed"}));
  EXPECT_EQ(game->players[0].resources[6], gold + 500);
  // The question, row 16, then the box with the gold. Row 15, which ended the empty box, does not
  // appear.
  EXPECT_EQ(RecordedRows(), (std::vector<int>{14, 16, 183}));
}

TEST_F(MapEvents, AOneTimeEventLostInBattleStaysAndFiresOnTheNextCrossing) {
  type_map_event e = Guarded("Ambush", 113, 5);
  e.resources[0] = 10;
  // The record index, the player's bit and the once bit share one word. The check after the lost
  // battle compares all of it, so the event must keep its player and once bits as well as its
  // record.
  const int32_t data = static_cast<int32_t>(AddEvent(e) | kPlayer0 | MAP_EVENT_ONCE);
  type_map_cell& cell = Place(OBJECT_KIND_EVENT, data);
  const int32_t wood = game->players[0].resources[0];
  Cross(*hero, cell);
  EXPECT_EQ(gCalls, std::vector<std::string>{"battle"});
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_EVENT) << "lost: the event stays";
  EXPECT_EQ(cell.objectData, data);
  EXPECT_EQ(game->players[0].resources[0], wood);
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Ambush") << "the message before the battle";

  type_hero& second = PlaceHero(2, 0, 6, 6, 0);
  second.army.Add(112, 10, 0);
  gBattleWinner = 0;
  gRecordedBoxes.clear();
  Cross(second, cell);
  EXPECT_EQ(game->players[0].resources[0], wood + 10);
  EXPECT_EQ(cell.objectKind, 0) << "fired once, it leaves its cell";
  EXPECT_EQ(cell.objectData, 0);
  EXPECT_FALSE(cell.IsEntry());
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[1].row, 183) << "the message was shown before the battle, not again";
}

TEST_F(MapEvents, ARepeatingEventGivesItsWholeContentEveryTime) {
  type_map_event e;
  // The record's last slot is used, so the event has to look past the empty ones before it. The
  // second crossing joins the stack the first one made: 2 + 2 = 4 in slot 1.
  e.creatureKinds[6] = 40;
  e.creatureCounts[6] = 2;
  type_map_cell& cell = Place(OBJECT_KIND_EVENT, static_cast<int32_t>(AddEvent(e) | kPlayer0));
  Cross(*hero, cell, false);
  Cross(*hero, cell, false);
  EXPECT_EQ(hero->army.kind[1], 40);
  EXPECT_EQ(hero->army.count[1], 4);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_EVENT);
  EXPECT_TRUE(gRecordedBoxes.empty()) << "an automatic move shows nothing";
}

TEST_F(MapEvents, ABadRecordIndexOrBadIdsGiveNothing) {
  // No record is added in this test, so index 7 points past the end of the list.
  type_map_cell& cell = Place(OBJECT_KIND_EVENT, static_cast<int32_t>(7 | kPlayer0));
  Cross(*hero, cell);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(gCalls.empty());
  type_map_event e;
  e.artifacts = {-1, 127};
  e.spells = {70, -3};
  e.creatureKinds[0] = 122;
  e.creatureCounts[0] = 5;
  // With the book worn, a missing spell book cannot be the reason the spells are refused; only
  // their bad ids can.
  hero->worn[WORN_SLOT_SPELL_BOOK] = {ARTIFACT_SPELL_BOOK, -1};
  // A copy, not a reference, so it keeps the army as it was before the call.
  const type_army before = hero->army;
  EXPECT_FALSE(Give("", e));
  EXPECT_TRUE(gRecordedBoxes.empty());
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) EXPECT_EQ(hero->army.kind[slot], before.kind[slot]);
}
