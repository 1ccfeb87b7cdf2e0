// The object visit dispatcher: which types reach which handler, the effects it carries out itself (map
// purchase, lookouts, signs, garrisons, gates), the arrival samples, and the bonus objects' once-only
// rules through the visits a game makes.
#include "adventure/visitobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/visitrecords.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/position.h"
#include "net/remotesession.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/fake_mixer.h"
#include "support/game_fixture.h"
#include "support/message_boxes.h"
#include "support/sample_data.h"
#include "support/snd_writer.h"
#include "support/temp_home.h"
#include "support/virtual_clock.h"
#include "support/wav_writer.h"

namespace {

// What the later handlers, the windows and the battles were asked to do.
std::vector<std::string> gServiceCalls;
bool gBattleWon = false;

class ObjectVisits : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(40, false);
    // Players 0 and 2 are one team; everyone else plays alone.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->header.team[2] = 0;
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    // The map view's redraws copy the view's rectangle to the (absent) screen.
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    std::string text;
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + "\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    ResetObjectVisitsForTests();
    gDialogHooks.showNormalDialog = RecordMessageBox;
    ClearRecordedBoxes();
    gServiceCalls.clear();
    gBattleWon = false;
    gVisitServices.battleFromMap = [](type_hero&, type_army&, int owner) {
      gServiceCalls.push_back("battle " + std::to_string(owner));
      return gBattleWon;
    };
    gVisitServices.runGarrisonWindow = [](type_hero&, type_army&) {
      gServiceCalls.push_back("garrison window");
    };
    gVisitServices.aiVisitOwnGarrison = [](type_hero&, type_army&) {
      gServiceCalls.push_back("garrison ai");
    };
    SetCurrentPlayer(0);
    gpCurrentPlayer->resources[6] = 5000;
    gpCurrentPlayer->resources[5] = 50;
  }
  void TearDown() override {
    ResetObjectVisitsForTests();
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }

  type_map_cell& Object(int x, int y, int type, int32_t data, int16_t subtype = 0) {
    type_map_cell& cell = *game->map.GetCell(x, y, 0);
    cell.objectKind = type;
    cell.objectData = data;
    cell.subtype = subtype;
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  // A visit of the object at (x, y) by the hero, asked (a person) or not (the computer).
  void Visit(type_hero& hero, int x, int y, bool ask) {
    SetCurrentPlayer(hero.owner);
    manager.VisitObject(&hero, game->map.GetCell(x, y, 0), PackPosition(x, y, 0), ask);
  }

  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> events;
};

// Every type from 0 to 200 on one cell: the later families' types reach their handler with the cell and
// the ask flag, every other type never does; a computer hero at a type only a person visits meets
// nothing at all.
TEST_F(ObjectVisits, EveryTypeReachesItsHandlerOrNothing) {
  static int calledType = -1;
  static bool calledAsk = false;
  for (ObjectVisitHandler& handler : gObjectVisitHandlers) {
    handler = [](type_hero*, type_map_cell* cell, uint32_t, bool ask) {
      calledType = cell->objectKind;
      calledAsk = ask;
    };
  }
  const std::vector<int> later = {3,  5,  6,  8,  9,  10, 12, 16, 17,  20,  22,  24,  25,  29,  34,
                                  39, 42, 43, 45, 53, 54, 55, 62, 63,  78,  79,  81,  82,  83,  84,
                                  85, 86, 87, 88, 89, 90, 93, 98, 101, 105, 108, 109, 111, 112, 113};
  const std::vector<int> humanOnly = {2, 13, 27, 44, 59, 80, 83, 91, 95, 97, 99};
  type_hero& hero = PlaceHero(1, 0, 5, 5, 0);
  for (int type = 0; type <= 200; ++type) {
    for (bool ask : {true, false}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (ask ? " asked" : " computer"));
      Object(20, 20, type, 0);
      calledType = -1;
      gRecordedBoxes.clear();
      const bool isLater = std::count(later.begin(), later.end(), type) > 0;
      const bool onlyHuman = std::count(humanOnly.begin(), humanOnly.end(), type) > 0;
      // The one-shot rules would otherwise refuse on the second pass.
      hero.flags = 0;
      for (uint32_t& mask : hero.visitedObjects) mask = 0;
      Visit(hero, 20, 20, ask);
      EXPECT_EQ(calledType, isLater && !(onlyHuman && !ask) ? type : -1);
      if (calledType >= 0) {
        EXPECT_EQ(calledAsk, ask);
      }
      if (!ask) {
        EXPECT_TRUE(gRecordedBoxes.empty()) << "a computer's visit shows nothing";
      }
    }
  }
}

// The arrival samples by type: the same sample for a family of objects, none for the types that play
// their own sound or none at all, and the guarded mine's own.
TEST_F(ObjectVisits, ArrivalSamplesFollowTheObjectType) {
  const std::map<std::string, std::vector<int>> samples = {
      {"Mystery.wav", {2, 6, 7, 22, 57, 63, 97}},
      {"Nomad.wav", {4, 23, 51}},
      {"Treasure.wav", {5, 86}},
      {"Cavehead.wav", {9, 10, 103}},
      {"Morale.wav", {11, 31, 56, 64, 110}},
      {"Expernce.wav", {12, 38, 55}},
      {"Lighthouse.wav", {13, 15, 27, 37, 42, 58, 60}},
      {"Luck.wav", {14, 28, 30, 52}},
      {"Rogue.wav", {16, 24, 62, 85}},
      {"Military.wav", {17, 20, 33, 35, 78, 107}},
      {"Dragon.wav", {25}},
      {"Genie.wav", {29, 39, 105, 109, 112}},
      {"GetProtection.wav", {32, 80}},
      {"Gazebo.wav", {41, 61, 81, 100, 102, 104, 113}},
      {"Faerie.wav", {47, 48, 49}},
      {"flagmine.wav", {53}},
      {"Store.wav", {59, 87, 91, 94, 95, 99, 106}},
      {"Chest.wav", {82, 101}},
      {"Quest.wav", {83}},
      {"Graveyard.wav", {84, 108}},
      {"Temple.wav", {88, 89, 90, 96}},
      {"Danger.wav", {92, 111}},
  };
  std::map<int, std::string> expected;
  for (const auto& [name, types] : samples)
    for (int type : types) expected[type] = name;
  for (int type = -1; type <= 200; ++type) {
    const char* name = ObjectArrivalSoundName(type, false);
    const auto found = expected.find(type);
    EXPECT_EQ(name ? std::string(name) : std::string("none"),
              found == expected.end() ? "none" : found->second)
        << "type " << type;
  }
  EXPECT_STREQ(ObjectArrivalSoundName(OBJECT_KIND_MINE, true), "mystery.wav");
}

// The map purchase: a person who bought a kind sees row 24 on every later visit, while an ally that did
// not buy it may still; the reveal covers the buyer's team; below 1000 gold, row 28.
TEST_F(ObjectVisits, AMapIsBoughtOncePerPlayerAndRevealsItsTerrainForTheTeam) {
  type_game fresh;
  EXPECT_EQ(fresh.cartographerMasks[0], 0x0100);
  EXPECT_EQ(fresh.cartographerMasks[1], 0x00BF);
  EXPECT_EQ(fresh.cartographerMasks[2], 0x0040);

  MakeWater(30, 30, 0);  // terrain 6 is not among kind 1's
  type_hero& buyer = PlaceHero(1, 0, 5, 5, 0);
  type_hero& ally = PlaceHero(2, 2, 6, 5, 0);
  Object(20, 20, 13, 0, 1);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(buyer, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{26});
  EXPECT_EQ(game->players[0].resources[6], 4000);
  EXPECT_EQ(game->cartographerVisits[1], 0x01);
  EXPECT_NE(*VisibilityWordAt(game->map, 39, 0, 0) & 0x05, 0) << "grass far away, seen by the team";
  EXPECT_EQ(*VisibilityWordAt(game->map, 30, 30, 0) & 0x01, 0) << "water is another kind's";

  gRecordedBoxes.clear();
  Visit(buyer, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{24});
  EXPECT_EQ(game->players[0].resources[6], 4000);

  gRecordedBoxes.clear();
  game->players[2].resources[6] = 999;
  Visit(ally, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{28});
  game->players[2].resources[6] = 1000;
  gRecordedBoxes.clear();
  gBoxAnswers = {DIALOG_RESULT_NO};
  Visit(ally, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{26}) << "the ally is still asked";
  EXPECT_EQ(game->players[2].resources[6], 1000);
  EXPECT_EQ(game->cartographerVisits[1], 0x01);

  // A kind outside 0..2 does nothing.
  gRecordedBoxes.clear();
  Object(21, 20, 13, 0, 3);
  Visit(buyer, 21, 20, true);
  EXPECT_TRUE(gRecordedBoxes.empty());
}

// Type 37: every seer's lookout shows its surroundings with a two-second pause each on the tick source,
// and the view comes back to where it was; without lookouts nothing is revealed.
TEST_F(ObjectVisits, TheSeerShowsEveryLookoutAndPutsTheViewBack) {
  VirtualClock clock;
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  manager.viewOrigin = PackPosition(3, 4, 0);
  Object(20, 20, 37, 0);
  const uint16_t before = *VisibilityWordAt(game->map, 35, 35, 0);
  const uint32_t start = clock.Now();
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{61});
  EXPECT_EQ(*VisibilityWordAt(game->map, 35, 35, 0), before);
  EXPECT_EQ(manager.viewOrigin.load(), PackPosition(3, 4, 0));
  EXPECT_LT(clock.Now() - start, 2000u);

  Object(35, 35, 27, 0);
  Object(35, 5, 27, 0);
  Visit(hero, 20, 20, true);
  EXPECT_NE(*VisibilityWordAt(game->map, 35, 35, 0) & 0x01, 0);
  EXPECT_NE(*VisibilityWordAt(game->map, 35, 5, 0) & 0x01, 0);
  EXPECT_GE(clock.Now() - start, 4000u);
  EXPECT_EQ(manager.viewOrigin.load(), PackPosition(3, 4, 0));
}

// In a network game the seer's box defers the map's messages as every modal box does; the tour that
// follows draws the map, so the local player's visit takes the deferring back first. Another player's
// visit on this machine leaves the session's handler as the box left it.
TEST_F(ObjectVisits, TheSeersTourTakesTheMapsNetworkMessagesBackFromItsBox) {
  VirtualClock clock;
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  Object(20, 20, 37, 0);
  Object(35, 35, 27, 0);
  RemoteSession session;
  gpRemoteSession = &session;
  gNetworkGame = 1;
  const int32_t keptLocal = gLocalPlayerIndex;
  // A modal box polls the session's handler with deferring set while it waits.
  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture* pictures, int count) {
    RecordMessageBox(text, mode, pictures, count);
    PollNetworkMessageDeferring();
  };
  for (const int local : {0, 1}) {
    SCOPED_TRACE(local == 0 ? "the visitor's own machine" : "another player's");
    gLocalPlayerIndex = local;
    session.Current().deferring = 0;
    gRecordedBoxes.clear();
    Visit(hero, 20, 20, true);
    EXPECT_EQ(RecordedRows(), std::vector<int>{61});
    EXPECT_EQ(NetMessagesDeferred(), local != 0);
  }
  gLocalPlayerIndex = keptLocal;
  gNetworkGame = 0;
  gpRemoteSession = nullptr;
}

// Signs: a record's own text, else the random text of its column; the sign to take goes away; a data
// word that names no record shows nothing.
TEST_F(ObjectVisits, SignsShowTheirTextOrTheRandomTextOfTheirColumn) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  game->signs.resize(3);
  game->signs[1].hasText = 1;
  game->signs[1].text = "Beware the bridge";
  std::string randomText;
  for (int i = 0; i < RANDOM_SIGN_TEXTS; ++i) randomText += "Saying " + std::to_string(i) + "\r\n";
  // The lines are read through the loader, as at start-up, from the table in the resource cache.
  auto* signs = new TTextResource("randsign.txt", static_cast<int32_t>(randomText.size()), randomText.data());
  ResourceManager::Add(signs);
  ASSERT_TRUE(LoadRandomSignTexts());

  Object(27, 3, 91, 0);
  Object(27, 30, 91, 2);
  Object(12, 8, 59, 1);
  Object(13, 8, 59, 7);
  Visit(hero, 27, 3, true);
  Visit(hero, 27, 30, true);
  Visit(hero, 12, 8, true);
  Visit(hero, 13, 8, true);
  Visit(hero, 12, 8, false);
  ASSERT_EQ(gRecordedBoxes.size(), 3u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Saying 2");
  EXPECT_EQ(gRecordedBoxes[1].text, gRecordedBoxes[0].text) << "two signs in one column";
  EXPECT_EQ(gRecordedBoxes[2].text, "Beware the bridge");
  EXPECT_EQ(gRecorder.Named("eraseObject").size(), 1u) << "only the sign to take goes";
  ClearVisitTextsForTests();
  ResourceManager::Release(signs);
  ResourceManager::Release(signs);
}

// Garrisons: an ally's is never fought, an empty enemy one changes owner at once, a full enemy one is
// fought and taken only when the hero wins.
TEST_F(ObjectVisits, GarrisonsAreFoughtOnlyWhenEnemyAndHeld) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  game->garrisons.resize(3);
  game->garrisons[0].owner = 2;  // an ally
  game->garrisons[0].army.kind[0] = 3;
  game->garrisons[0].army.count[0] = 10;
  game->garrisons[1].owner = 1;  // an enemy, empty
  game->garrisons[2].owner = 1;  // an enemy, held
  game->garrisons[2].army.kind[0] = 3;
  game->garrisons[2].army.count[0] = 10;
  Object(10, 10, 33, 0);
  Object(12, 10, 33, 1);
  Object(14, 10, 33, 2);
  Object(16, 10, 33, 9);

  Visit(hero, 10, 10, true);
  EXPECT_EQ(gServiceCalls, std::vector<std::string>{"garrison window"});
  EXPECT_EQ(game->garrisons[0].owner, 2);

  gServiceCalls.clear();
  Visit(hero, 12, 10, false);
  EXPECT_EQ(gServiceCalls, std::vector<std::string>{"garrison ai"});
  EXPECT_EQ(game->garrisons[1].owner, 0);

  gServiceCalls.clear();
  Visit(hero, 14, 10, true);
  EXPECT_EQ(gServiceCalls, std::vector<std::string>{"battle 1"});
  EXPECT_EQ(game->garrisons[2].owner, 1);
  gServiceCalls.clear();
  gBattleWon = true;
  Visit(hero, 14, 10, true);
  EXPECT_EQ(gServiceCalls, (std::vector<std::string>{"battle 1", "garrison window"}));
  EXPECT_EQ(game->garrisons[2].owner, 0);

  gServiceCalls.clear();
  Visit(hero, 16, 10, true);  // names no garrison
  EXPECT_TRUE(gServiceCalls.empty());
}

// A gate without a partner says so only when asked; other indexed types with a bad data word do nothing.
TEST_F(ObjectVisits, BadIndicesAndAMissingGateExitDoNothing) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  Object(10, 10, 103, 0);
  Visit(hero, 10, 10, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{153});
  gRecordedBoxes.clear();
  Visit(hero, 10, 10, false);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(gRecorder.Named("teleportHero").empty());

  struct Case {
    int type;
    int32_t data;
  } cases[] = {{7, 5}, {57, 48}, {57, -1}, {104, 0x7FFF << 13}, {91, 4}, {33, -2}};
  const std::vector<uint8_t> marks(std::begin(game->teamVisitMarks), std::end(game->teamVisitMarks));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " data " << c.data);
    gRecordedBoxes.clear();
    Object(12, 12, c.type, c.data);
    Visit(hero, 12, 12, true);
    EXPECT_TRUE(gRecordedBoxes.empty());
    EXPECT_EQ(std::vector<uint8_t>(std::begin(game->teamVisitMarks), std::end(game->teamVisitMarks)), marks);
  }
}

// What the meeting at a gate's exit left: the visitor won (the enemy off the exit, the gate shown
// again) or lost (the visitor out of play).
bool gMeetingWon = false;
std::vector<uint32_t> gMeetings;
void MeetAtExit(type_hero* hero, type_map_cell*, uint32_t position, bool) {
  gMeetings.push_back(position);
  if (gMeetingWon) {
    gpGame->heroes[5].LiftFromMap();
  } else {
    hero->owner = -1;
  }
}

// A gate whose exit holds an enemy hero: the exit is revealed, the two meet there first, and the
// teleport follows only a won meeting.
TEST_F(ObjectVisits, AGatesExitHeldByAnEnemyIsFoughtForBeforeTheTeleport) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "won" : "lost");
    gRecorder.calls.clear();
    gMeetings.clear();
    gMeetingWon = won;
    game->gatePositions = {PackPosition(10, 10, 0), PackPosition(30, 30, 0)};
    game->gatePartners = {1, 0};
    Object(10, 10, 103, 0);
    Object(30, 30, 103, 1);
    type_hero& enemy = PlaceHero(5, 1, 30, 30, 0);
    ASSERT_EQ(game->map.GetCell(30, 30, 0)->objectKind, OBJECT_KIND_HERO);
    type_hero& hero = PlaceHero(1, 0, 9, 10, 0);
    gObjectVisitHandlers[OBJECT_KIND_HERO] = MeetAtExit;
    for (int y = 28; y <= 32; ++y)
      for (int x = 28; x <= 32; ++x) *VisibilityWordAt(game->map, x, y, 0) &= static_cast<uint16_t>(~0x01);
    Visit(hero, 10, 10, true);
    EXPECT_EQ(gMeetings, std::vector<uint32_t>{PackPosition(30, 30, 0)});
    EXPECT_NE(*VisibilityWordAt(game->map, 31, 31, 0) & 0x01, 0) << "the exit's surroundings revealed";
    const std::vector<RecordedCall> teleports = gRecorder.Named("teleportHero");
    if (won) {
      ASSERT_EQ(teleports.size(), 1u);
      EXPECT_EQ(teleports[0].args[0], hero.id);
      EXPECT_EQ(teleports[0].args[1], PackPosition(30, 30, 0));
    } else {
      EXPECT_TRUE(teleports.empty());
      if (enemy.owner >= 0) enemy.LiftFromMap();
    }
    hero.LiftFromMap();
    ResetObjectVisitsForTests();
  }
}

// Towers reveal 20 cells around them for the visitor's team; the obelisk is marked for the whole team
// once and tells the second visitor so.
TEST_F(ObjectVisits, TowersRevealAndObelisksCountOncePerTeam) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  type_hero& ally = PlaceHero(2, 2, 3, 2, 0);
  Object(20, 20, 58, 0);
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{98});
  EXPECT_NE(*VisibilityWordAt(game->map, 20, 39, 0) & 0x01, 0) << "19 cells away";
  EXPECT_EQ(*VisibilityWordAt(game->map, 39, 39, 0) & 0x01, 0) << "27 cells away";

  gRecordedBoxes.clear();
  Object(10, 10, 57, 5);
  Visit(hero, 10, 10, true);
  Visit(ally, 10, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{96, 97}));
  EXPECT_EQ(game->obeliskVisits[5], 0x05);
}

// --- Bonus objects -----------------------------------------------------------------------------------

// The family through a game's visits: the row shown, what changed and what is remembered.
TEST_F(ObjectVisits, BonusObjectsGiveOnceAndRememberWhoTookWhat) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  type_hero& other = PlaceHero(2, 0, 3, 2, 0);

  // Morale: once until a battle.
  Object(10, 10, 11, 0);
  Visit(hero, 10, 10, true);
  Visit(hero, 10, 10, true);
  EXPECT_EQ(hero.tempMorale, 1);
  hero.ClearBattleBonuses();
  Visit(hero, 10, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{21, 22, 21}));
  EXPECT_EQ(hero.tempMorale, 1);
  EXPECT_TRUE(IsVisitedByPlayer(VISIT_KIND_MORALE_BONUS, 2)) << "the team's kind byte";

  // Once per hero: both heroes from one object; one hero not from another object of the same low bits.
  gRecordedBoxes.clear();
  const int defence = hero.primarySkill[1], otherDefence = other.primarySkill[1];
  Object(11, 10, 23, 3);
  Object(12, 10, 23, 35);
  Visit(hero, 11, 10, true);
  Visit(other, 11, 10, true);
  Visit(hero, 12, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{39, 39, 40}));
  EXPECT_EQ(hero.primarySkill[1], defence + 1);
  EXPECT_EQ(other.primarySkill[1], otherDefence + 1);
  EXPECT_EQ(gRecordedBoxes[0].pictures.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].pictures[0].type, 31);

  // Knowledge: granted with its picture, then refused.
  gRecordedBoxes.clear();
  const int knowledge = hero.primarySkill[3];
  Object(13, 10, 32, 0);
  Visit(hero, 13, 10, true);
  Visit(hero, 13, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{59, 60}));
  EXPECT_EQ(hero.primarySkill[3], knowledge + 1);

  // Skills stay within 0..99.
  hero.primarySkill[0] = 99;
  Object(14, 10, 51, 0);
  Visit(hero, 14, 10, false);
  EXPECT_EQ(hero.primarySkill[0], 99);
}

TEST_F(ObjectVisits, PaidAndConditionalBonusesFollowTheirEdgeCases) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);

  // 999 gold: row 73, nothing paid, the kind byte set all the same.
  game->players[0].resources[6] = 999;
  Object(10, 10, 47, 0);
  Visit(hero, 10, 10, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{73});
  EXPECT_EQ(game->players[0].resources[6], 999);
  EXPECT_TRUE(IsVisitedByPlayer(VISIT_KIND_BUY_POWER_OR_KNOWLEDGE, 0));
  EXPECT_FALSE(HeroHasVisited(hero, HERO_MASK_BUY_POWER_OR_KNOWLEDGE, 0));

  // With the gold: the second picture buys knowledge; Cancel buys nothing.
  game->players[0].resources[6] = 2500;
  gRecordedBoxes.clear();
  const int knowledge = hero.primarySkill[3];
  gBoxAnswers = {30721};
  Visit(hero, 10, 10, true);
  EXPECT_EQ(game->players[0].resources[6], 2500);
  gBoxAnswers = {DIALOG_RESULT_SECOND_PICTURE};
  Visit(hero, 10, 10, true);
  EXPECT_EQ(game->players[0].resources[6], 1500);
  EXPECT_EQ(hero.primarySkill[3], knowledge + 1);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{71, 71}));

  // All skills: level 9 with no diplomacy is refused and the mask stays clear; level 10 takes it.
  gRecordedBoxes.clear();
  hero.heroLevel = 9;
  Object(11, 10, 41, 0);
  Visit(hero, 11, 10, true);
  EXPECT_FALSE(HeroHasVisited(hero, HERO_MASK_ALL_SKILLS, 0));
  hero.heroLevel = 10;
  const int attack = hero.primarySkill[0];
  Visit(hero, 11, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{68, 66}));
  EXPECT_EQ(hero.primarySkill[0], attack + 2);

  // Double spell points above twice the maximum: row 76, the shrine stays full, the player's mask set.
  gRecordedBoxes.clear();
  hero.spellPoints = static_cast<int16_t>(2 * hero.GetMaxSpellPoints() + 5);
  const int16_t points = hero.spellPoints;
  type_map_cell& shrine = Object(12, 10, 48, 0x40 | 4);
  Visit(hero, 12, 10, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{76});
  EXPECT_EQ(hero.spellPoints, points);
  EXPECT_EQ(shrine.objectData & 0x40, 0x40);
  EXPECT_TRUE(PlayerHasVisited(game->players[0], PLAYER_MASK_DOUBLE_SPELL_POINTS, 4));
  hero.spellPoints = 0;
  Visit(hero, 12, 10, true);
  EXPECT_EQ(hero.spellPoints, 2 * hero.GetMaxSpellPoints());
  EXPECT_EQ(shrine.objectData & 0x40, 0);
  Visit(hero, 12, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{76, 74, 75}));

  // Level up for 2000 gold, answered No: the mask stays clear, the object's visitors and kind 18 are set.
  gRecordedBoxes.clear();
  game->players[0].resources[6] = 2500;
  type_map_cell& tree = Object(13, 10, 102, (1 << 13) | 6);
  gBoxAnswers = {DIALOG_RESULT_NO};
  const int32_t experience = hero.experience;
  Visit(hero, 13, 10, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{149});
  EXPECT_FALSE(HeroHasVisited(hero, HERO_MASK_LEVEL_UP, tree.objectData));
  EXPECT_TRUE(WasVisitedByPlayer(tree, 0));
  EXPECT_TRUE(WasVisitedByPlayer(tree, 2));
  EXPECT_TRUE(IsVisitedByPlayer(VISIT_KIND_LEVEL_UP, 0));
  EXPECT_EQ(hero.experience, experience);
  EXPECT_EQ(game->players[0].resources[6], 2500);
}

TEST_F(ObjectVisits, TheComputerTakesTheLowerSkillAndDeclinesPrices) {
  struct Case {
    int attack, defence;
    int raised;  // 0 attack, 1 defence
  } cases[] = {{3, 1, 1}, {1, 3, 0}, {2, 2, 0}};
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attack << "/" << c.defence);
    type_hero& hero = PlaceHero(id, 0, 2 + id, 2, 0);
    ++id;
    hero.primarySkill[0] = static_cast<int8_t>(c.attack);
    hero.primarySkill[1] = static_cast<int8_t>(c.defence);
    Object(10, 10, 4, 0);
    Visit(hero, 10, 10, false);
    EXPECT_EQ(hero.primarySkill[0], c.attack + (c.raised == 0 ? 2 : 0));
    EXPECT_EQ(hero.primarySkill[1], c.defence + (c.raised == 1 ? 2 : 0));
  }
  EXPECT_TRUE(gRecordedBoxes.empty());
  // Until the computer weighs prices it pays for nothing.
  type_hero& buyer = PlaceHero(9, 0, 20, 2, 0);
  Object(11, 10, 107, 0);
  Object(12, 10, 102, 1 << 13);
  const int8_t attack = buyer.primarySkill[0];
  Visit(buyer, 11, 10, false);
  Visit(buyer, 12, 10, false);
  EXPECT_EQ(game->players[0].resources[6], 5000);
  EXPECT_EQ(buyer.primarySkill[0], attack);
}

TEST_F(ObjectVisits, ArmyForExperienceAndStablesKeepTheirOwnRecords) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) hero.army.kind[slot] = -1, hero.army.count[slot] = 0;
  hero.army.kind[0] = 10;
  hero.army.count[0] = 1;
  hero.army.kind[1] = 3;
  hero.army.count[1] = 1;

  // Single creatures: nothing lost, row 134, and the bit blocks a second try until the next battle.
  Object(10, 10, 92, 0);
  Visit(hero, 10, 10, true);
  Visit(hero, 10, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{134, 133}));
  EXPECT_EQ(hero.army.count[0], 1);

  // Stables twice: the second visit adds no movement but upgrades again.
  gRecordedBoxes.clear();
  const int32_t keptBonus = gMovementConstants.stablesLand;
  gMovementConstants.stablesLand = 400;
  const int32_t movement = hero.movementLeft;
  Object(11, 10, 94, 0);
  Visit(hero, 11, 10, true);
  EXPECT_EQ(hero.army.kind[0], 11);
  EXPECT_GT(hero.movementLeft, movement);
  const int32_t after = hero.movementLeft;
  hero.army.kind[2] = 10;
  hero.army.count[2] = 4;
  Visit(hero, 11, 10, true);
  Visit(hero, 11, 10, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{139, 138, 136}));
  EXPECT_EQ(hero.movementLeft, after);
  EXPECT_EQ(hero.army.kind[2], 11);
  gMovementConstants.stablesLand = keptBonus;
}

// The trade keeps 70% of every stack above one and sums what was lost in 64 bits, held within int32.
TEST_F(ObjectVisits, TradingCreaturesForExperienceSumsWideAndClamps) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  type_army army;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) army.kind[slot] = -1, army.count[slot] = 0;
  gCreatureTable[3].hitPoints = 10;
  army.kind[0] = 3;
  army.count[0] = 10;
  army.kind[1] = 3;
  army.count[1] = 1;
  EXPECT_EQ(TradeCreaturesForExperience(hero, army), 30);
  EXPECT_EQ(army.count[0], 7);
  EXPECT_EQ(army.count[1], 1);

  gCreatureTable[4].hitPoints = 2000000000;
  army.kind[2] = 4;
  army.count[2] = 1000;
  EXPECT_EQ(TradeCreaturesForExperience(hero, army), INT32_MAX);
  army.kind[3] = 999;  // no such creature
  army.count[3] = 50;
  TradeCreaturesForExperience(hero, army);
  EXPECT_EQ(army.count[3], 50);
}

// The walk's arrival reaches the dispatcher: asked for a person, silently (a movement point taken) for
// the computer.
TEST_F(ObjectVisits, TheWalksArrivalsReachTheDispatcher) {
  InstallObjectVisitHooks();
  ASSERT_NE(gHeroMoveHooks.arriveAtObject, nullptr);
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  Object(10, 10, 32, 0);
  hero.movementLeft = 100;
  gHeroMoveHooks.arriveAtObject(hero, *game->map.GetCell(10, 10, 0), PackPosition(10, 10, 0), false);
  EXPECT_EQ(hero.movementLeft, 99);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(HeroHasVisited(hero, HERO_MASK_KNOWLEDGE_BONUS, 0));
  ResetHeroMoveForTests();
}

// The arrival of a person's hero plays the object's sample in group 2; the computer's silent visit
// plays nothing, and a guarded mine its own sample.
class ArrivalSounds : public ObjectVisits {
 protected:
  void SetUp() override {
    ObjectVisits::SetUp();
    savedPrefs = gPrefs;
    gPrefs.soundVolume = 9;
    std::vector<SoundFixtureEntry> sounds{{"default", ToneWav(30, 0.0)}};
    int n = 0;
    for (const char* name : {"GetProtection.wav", "flagmine.wav", "mystery.wav"}) {
      const std::string base(name);
      sounds.push_back({base.substr(0, base.find('.')), ToneWav(30, 300.0 + 50 * n++)});
    }
    std::string error;
    ASSERT_TRUE(WriteSampleFile(GetSoundArchivePath("ardent.snd"), BuildSoundArchive(sounds), error))
        << error;
    ASSERT_TRUE(OpenSoundArchives());
    mixer = std::make_unique<FakeMixer>();
    sound = std::make_unique<soundManager>();
    gpSoundManager = sound.get();
    ASSERT_EQ(sound->Open(-1), 0);
  }
  void TearDown() override {
    ReleaseObjectArrivalSound();
    sound->Close();
    sound.reset();
    gpSoundManager = nullptr;
    ResetSoundForTests();
    mixer.reset();
    CloseSoundArchives();
    gPrefs = savedPrefs;
    ObjectVisits::TearDown();
  }
  // The sample names playing in group 2.
  std::vector<std::string> PlayingInGroup2() const {
    std::vector<std::string> names;
    for (const FakeChannel& c : mixer->channels) {
      if (!c.playing || c.tag != 2) continue;
      for (const char* name : {"GetProtection.wav", "flagmine.wav", "mystery.wav"}) {
        sample* s = ResourceManager::GetSample(name);
        if (s && s->channel >= 0 && mixer->channels[s->channel].chunk == c.chunk) names.push_back(name);
        ResourceManager::Release(s);
      }
    }
    return names;
  }

  TempHome home;
  Preferences savedPrefs;
  std::unique_ptr<FakeMixer> mixer;
  std::unique_ptr<soundManager> sound;
};

TEST_F(ArrivalSounds, APersonsArrivalPlaysTheObjectsSample) {
  type_hero& hero = PlaceHero(1, 0, 2, 2, 0);
  game->players[0].selectedHero = 1;
  Object(10, 10, 32, 0);
  hero.movementLeft = 500;
  manager.VisitObjectSilently(game->map.GetCell(10, 10, 0), &hero, PackPosition(10, 10, 0));
  EXPECT_TRUE(PlayingInGroup2().empty());
  EXPECT_EQ(hero.movementLeft, 499);

  Object(11, 10, 32, 1);
  manager.ArriveAtObject(game->map.GetCell(11, 10, 0), PackPosition(11, 10, 0));
  EXPECT_EQ(PlayingInGroup2(), std::vector<std::string>{"GetProtection.wav"});
  EXPECT_EQ(RecordedRows(), std::vector<int>{59}) << "the selected hero visits, asked";
  EXPECT_TRUE(HeroHasVisited(hero, HERO_MASK_KNOWLEDGE_BONUS, 1));
}

TEST_F(ArrivalSounds, AGuardedMinePlaysItsOwnSample) {
  PlaceHero(1, 0, 2, 2, 0);
  game->players[0].selectedHero = 1;
  game->mines.resize(2);
  game->mines[1].guardCreature = 5;
  game->mines[1].guardCount = 20;
  for (ObjectVisitHandler& handler : gObjectVisitHandlers)
    handler = [](type_hero*, type_map_cell*, uint32_t, bool) {};
  Object(10, 10, OBJECT_KIND_MINE, 0);
  manager.ArriveAtObject(game->map.GetCell(10, 10, 0), PackPosition(10, 10, 0));
  EXPECT_EQ(PlayingInGroup2(), std::vector<std::string>{"flagmine.wav"});
  for (FakeChannel& c : mixer->channels) c.playing = false;
  Object(11, 10, OBJECT_KIND_MINE, 1);
  manager.ArriveAtObject(game->map.GetCell(11, 10, 0), PackPosition(11, 10, 0));
  EXPECT_EQ(PlayingInGroup2(), std::vector<std::string>{"mystery.wav"});
}

}  // namespace
