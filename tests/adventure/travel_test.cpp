// Travel beyond walking: boats boarded and left, the boat builder, key gates and givers, the three kinds
// of teleporter, the adventure spells and the teleport's network message, all through the visits and
// casts a game makes, with the rule source scripted where a roll decides.
#include "adventure/travel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/mapbattle.h"
#include "adventure/mapclick.h"
#include "adventure/meetings.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/replay.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "render/sdlgraph.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"

namespace {

// One text shown at a fixed place instead of in a message box, kept with its coordinates so that a
// test can check where it appeared.
struct TextAt {
  std::string text;
  int32_t x;
  int32_t y;
};
std::vector<TextAt> gTextsAt;
std::vector<std::string> gEvents;  // what the windows, meetings and monsters were asked
// The answers below script the stubbed windows. SetUp puts them back to their defaults, so a test
// sets its answer after SetUp has run.
int32_t gShipyardAnswer = DIALOG_RESULT_OK;
// The index of the town picked in the town gate window; -1 means that the window was cancelled.
int32_t gTownGateAnswer = -1;
std::vector<int> gTownsOffered;
// 0 stands for a cancelled target pop-up and 1 for a target clicked.
int32_t gPopupAnswer = 0;
// The cell the stubbed pop-up leaves under the mouse. SetUp does not reset it, so a test that
// opens the pop-up sets its own target first.
uint32_t gPopupTarget = 0;
int32_t gSpellbookAnswer = DIALOG_RESULT_CANCEL;
// When true, the stubbed hero meeting takes the visitor out of play by clearing its owner.
bool gMeetingLost = false;

// The fixture replaces windows, meetings and monster attacks with stubs that log into the globals
// above and answer from them, while the travel rules run for real. Tests that walk through a table
// of cases call TearDown and SetUp themselves before each case, so the two must undo and rebuild
// everything as a pair, several times on one fixture object.
class Travel : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, true);
    // With a team of its own for each player, the next line makes 0 and 2 the only allies, and
    // player 1 is an enemy to both.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->header.team[2] = 0;  // players 0 and 2 are allies
    for (int p : {0, 2}) {
      game->players[p].humanSeat = 1;
      game->players[p].humanControlled = 1;
    }
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    std::string text;
    // Each row of the event table reads as its own number, so a box saying "Row 19" proves which
    // row was looked up.
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + "\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    ResetObjectVisitsForTests();
    // The hooks go in after the reset, which would otherwise clear them, and before the stubs
    // below, so that the stubs have the last word where both set the same entry.
    advManager::InstallTravelHooks();
    // These entries get a %s so that a box also proves the hero's name was filled in, as in "<135>
    // Hero0".
    for (int entry : {135, 334, 337, 338, 339}) gRecorder.texts[entry] = "<" + std::to_string(entry) + "> %s";
    gTravelServices = DefaultTravelServices();
    gTravelServices.showTextAt = [](const char* text, int32_t x, int32_t y) { gTextsAt.push_back({text, x, y}); };
    gTravelServices.runShipyardWindow = [] {
      gEvents.push_back("shipyard");
      return gShipyardAnswer;
    };
    gTravelServices.runTownGateWindow = [](const std::vector<int>& towns) {
      gTownsOffered = towns;
      return gTownGateAnswer;
    };
    gTravelServices.showViewWorld = [](int kind, int level) {
      gEvents.push_back("view " + std::to_string(kind) + " " + std::to_string(level));
    };
    // Besides answering, the stub leaves the target in cellUnderMouse, because the cast takes its
    // cell from there and not from the pop-up's return value.
    gTravelServices.runTargetPopup = [](int spell) {
      gEvents.push_back("popup " + std::to_string(spell));
      gpAdvManager->cellUnderMouse = gPopupTarget;
      return gPopupAnswer;
    };
    gTravelServices.runSpellbook = [](type_hero&, bool) { return gSpellbookAnswer; };
    gHeroMoveHooks.visitMonster = [](type_hero& hero, uint32_t monster) {
      gEvents.push_back("monster " + std::to_string(hero.id) + " at " + std::to_string(PositionX(monster)) + "," +
                        std::to_string(PositionY(monster)));
    };
    // For a cell with a hero on it, objectData is the hero's id, so a meeting with hero 7 is
    // logged as "meet 7". An owner of -1 is how the visitor's defeat is shown to the teleport that
    // started the meeting.
    gObjectVisitHandlers[OBJECT_KIND_HERO] = [](type_hero* hero, type_map_cell* cell, uint32_t, bool) {
      gEvents.push_back("meet " + std::to_string(cell->objectData));
      if (gMeetingLost) hero->owner = -1;
    };
    gTextsAt.clear();
    gEvents.clear();
    gTownsOffered.clear();
    gShipyardAnswer = DIALOG_RESULT_OK;
    gTownGateAnswer = -1;
    gPopupAnswer = 0;
    gSpellbookAnswer = DIALOG_RESULT_CANCEL;
    gMeetingLost = false;
    // The spell table is global, so its rows are kept for TearDown before they are changed. The
    // cost is 10 plus the spell's index at all four levels, which makes the points spent tell
    // which spell was charged: a drop from 100 to 81 is spell 9.
    for (int s = 0; s < ADV_SPELL_COUNT; ++s) {
      kept[s] = gSpellTable[s];
      gSpellTable[s].schools = 1;  // air: the hero's air skill sets the level
      for (int l = 0; l < 4; ++l) gSpellTable[s].cost[l] = 10 + s;
    }
    // The two creature rows whose combat value the sea teleporter test changes.
    keptGuard = gCreatureTable[1];
    keptWeak = gCreatureTable[2];
  }
  // Puts the global tables and pointers back. The pointers must leave this fixture's members
  // before those are destroyed, or before the next SetUp replaces the event table they refer to.
  void TearDown() override {
    for (int s = 0; s < ADV_SPELL_COUNT; ++s) gSpellTable[s] = kept[s];
    gCreatureTable[1] = keptGuard;
    gCreatureTable[2] = keptWeak;
    gTravelServices = DefaultTravelServices();
    // An empty script drops scripted rolls that a test left unused, so they cannot decide a roll
    // in the next case.
    gRandom.ScriptForTests({});
    ResetObjectVisitsForTests();
    gHeroMoveHooks = HeroMoveHooks{};
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }

  // Makes the cell the entry of an object, overwriting the kind, data and subtype it held. The
  // entry flag is only ever added here; a test that removes an object has to clear the flag
  // itself.
  type_map_cell& Object(int x, int y, int level, int type, int32_t data, int16_t subtype = 0) {
    type_map_cell& cell = *game->map.GetCell(x, y, level);
    cell.objectKind = type;
    cell.objectData = data;
    cell.subtype = subtype;
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  // The hero of the player, selected, with a day's movement and spell points.
  type_hero& Hero(int id, int player, int x, int y, int level = 0) {
    type_hero& hero = PlaceHero(id, player, x, y, level);
    hero.movementLeft = 1500;
    hero.spellPoints = 100;
    // Air skill 0 means that a spell is cast at level 0 until a test raises the skill, since SetUp
    // put the spells in the air school.
    hero.skillLevel[SKILL_AIR_MAGIC] = 0;
    snprintf(hero.name, sizeof hero.name, "Hero%d", id);
    SetCurrentPlayer(player);
    game->players[player].selectedHero = static_cast<int8_t>(id);
    return hero;
  }
  // Triggers the object's visit directly, without a step, so the hero need not stand beside the
  // cell. The owner becomes the current player first, and ask is true where a person makes the
  // visit and may be shown questions.
  void Visit(type_hero& hero, int x, int y, int level, bool ask) {
    SetCurrentPlayer(hero.owner);
    manager.VisitObject(&hero, game->map.GetCell(x, y, level), PackPosition(x, y, level), ask);
  }
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const RecordedCall& call : gRecorder.Named("showNormalDialog")) texts.push_back(call.text);
    return texts;
  }
  int TeleportRecords() const {
    int count = 0;
    // The replay list holds records of several types through a base pointer, and the cast gives
    // null for those that are not teleports.
    for (const auto& record : game->replayRecords)
      if (dynamic_cast<const type_record_teleport*>(record.get())) ++count;
    return count;
  }
  std::string LastBox() const {
    // An empty string stands for no box at all, which lets the case tables use "" for a silent
    // outcome.
    std::vector<std::string> texts = Boxes();
    return texts.empty() ? "" : texts.back();
  }
  // A boat of the player on a water cell, placed as the game places one.
  int Boat(int x, int y, int level, int owner) {
    MakeWater(x, y, level);
    return CreateBoat(x, y, level, owner, true, 0);
  }

  type_spell kept[ADV_SPELL_COUNT];
  type_creature keptGuard;
  type_creature keptWeak;
  // This pointer and keptManager are read once, when the fixture is constructed and before SetUp
  // replaces the globals. Saving them in SetUp would also work only as long as each SetUp is
  // preceded by a full TearDown.
  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> events;
};

// --- Boats -----------------------------------------------------------------------------------------------

TEST_F(Travel, BoardingEndsTheMoveUnlessMovementIsUnlimited) {
  // The fixture is rebuilt for each round, because the first boarding takes the boat off the map
  // and changes the hero.
  for (bool unlimited : {false, true}) {
    SCOPED_TRACE(unlimited ? "unlimited movement" : "plain movement");
    TearDown();
    SetUp();
    type_hero& hero = Hero(0, 0, 5, 5);
    hero.flags = unlimited ? static_cast<uint32_t>(HERO_UNLIMITED_MOVEMENT) : 0u;
    // Both walking effects start active, so that the -1 expected after boarding shows they were
    // ended and not merely absent.
    hero.flightEffect = 1;
    hero.waterWalkEffect = 2;
    const int boat = Boat(6, 5, 0, -1);
    ASSERT_GE(boat, 0);
    Visit(hero, 6, 5, 0, true);
    EXPECT_TRUE(hero.flags & HERO_IN_BOAT);
    // Boarding uses up the whole day's movement, 1500 to 0, unless the unlimited flag is set, in
    // which case nothing is deducted.
    EXPECT_EQ(hero.movementLeft, unlimited ? 1500 : 0);
    EXPECT_EQ(hero.flightEffect, -1);
    EXPECT_EQ(hero.waterWalkEffect, -1);
    const type_boat& record = game->boats[static_cast<size_t>(boat)];
    EXPECT_EQ(record.heroAboard, 0);
    EXPECT_EQ(record.heroAboardFlag, 1);
    EXPECT_EQ(record.owner, 0);
    EXPECT_EQ(record.onMap, 0) << "the boat left the map with its hero";
    EXPECT_EQ(manager.heldKind, OBJECT_KIND_BOAT);
  }
}

// The hero starts aboard and lands by visiting the coast object on (5, 5). The monster on (6, 6)
// touches that cell only at a corner, so the attack shows that diagonal neighbours count.
TEST_F(Travel, LeavingABoatBesideAMonsterStartsItsAttack) {
  type_hero& hero = Hero(0, 0, 5, 5);
  hero.flags = HERO_IN_BOAT;
  // The facing lives in the manager while the hero is held off the map; landing has to copy it to
  // the hero, which is checked below.
  manager.heldFacing = 3;
  Object(5, 5, 0, OBJECT_KIND_COAST, 0);
  Object(6, 6, 0, 54, 10);
  Visit(hero, 5, 5, 0, true);
  EXPECT_FALSE(hero.flags & HERO_IN_BOAT);
  EXPECT_EQ(hero.movementLeft, 0);
  EXPECT_EQ(hero.facing, 3);
  EXPECT_EQ(manager.heldKind, OBJECT_KIND_HERO);
  EXPECT_EQ(gEvents, std::vector<std::string>{"monster 0 at 6,6"});

  // Without a monster beside, nobody attacks; a hero on foot at a shore is no sailor to land.
  gEvents.clear();
  // Object sets the entry flag even for kind 0, so the flag is cleared by hand to leave a plain
  // cell where the monster stood.
  Object(6, 6, 0, 0, 0).flags &= static_cast<uint16_t>(~CELL_ENTRY);
  hero.flags = HERO_IN_BOAT;
  manager.heldFacing = 6;
  Visit(hero, 5, 5, 0, true);
  EXPECT_EQ(manager.heldFrame, 2) << "facing 6 shows the frame of facing 2, mirrored";
  // The visit before this one has landed the hero, so this second visit is made on foot. Landing
  // would set the movement to 0; the 700 staying proves that the rule did not run.
  hero.movementLeft = 700;
  Visit(hero, 5, 5, 0, true);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(hero.movementLeft, 700);
}

// The builder at (3, 3) whose water cell is (4, 3): what each situation shows, pays and builds.
TEST_F(Travel, BoatBuilderChangesOwnerFirstThenSellsABoatWhereItCan) {
  struct Case {
    const char* name;
    int waterX;  // 255: no water cell
    int occupant;  // 0 free, 8 a boat, 34 a hero
    int32_t gold;
    int32_t wood;
    int32_t answer;
    std::string box;  // the box shown ("" none)
    bool textAt;      // entry 52 at (208, 40)
    bool built;
  };
  // The price is 1000 of resource 6 and 10 of resource 0. The two short rows miss it by one, at
  // 999 and 9, and the bought row has exactly enough, which pins the comparison at both sides. An
  // occupied water cell is reported as a text at a position and not as a box.
  const Case cases[] = {
      {"no water cell", 255, 0, 5000, 50, DIALOG_RESULT_OK, "<135> Hero0", false, false},
      {"a boat on the water cell", 4, 8, 5000, 50, DIALOG_RESULT_OK, "", true, false},
      {"a hero on the water cell", 4, 34, 5000, 50, DIALOG_RESULT_OK, "", true, false},
      {"short of gold", 4, 0, 999, 50, DIALOG_RESULT_OK, "<330>", false, false},
      {"short of wood", 4, 0, 5000, 9, DIALOG_RESULT_OK, "<330>", false, false},
      {"the window cancelled", 4, 0, 5000, 50, DIALOG_RESULT_CANCEL, "", false, false},
      {"bought", 4, 0, 1000, 10, DIALOG_RESULT_OK, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    type_hero& hero = Hero(0, 0, 3, 4);
    MakeWater(4, 3, 0);
    const int owner = 1;  // an enemy's builder
    // The builder packs three values into objectData: the owner in the low byte, then the water
    // cell's x and y. Owner 1 with water at (4, 3) gives 0x030401, and an x of 255 says that there
    // is no such cell.
    Object(3, 3, 0, 87, owner | (c.waterX << 8) | (3 << 16));
    if (c.occupant == OBJECT_KIND_BOAT) {
      ASSERT_GE(Boat(4, 3, 0, 1), 0);
    }
    if (c.occupant == OBJECT_KIND_HERO) PlaceHero(5, 1, 4, 3, 0);
    gShipyardAnswer = c.answer;
    game->players[0].resources[6] = c.gold;
    game->players[0].resources[0] = c.wood;
    // Counted after the occupant is placed, so a boat already lying on the water cell is not taken
    // for one that was built.
    const size_t boatsBefore = static_cast<size_t>(CountBoats());
    Visit(hero, 3, 3, 0, true);
    // Checked in each case, because the builder changes owner before any refusal, even when
    // nothing is sold.
    EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectData & 0xFF, 0) << "the builder is the visitor's now";
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(gTextsAt.size(), c.textAt ? 1u : 0u);
    // The size check above does not stop the test when it fails, so the list is tested again
    // before its first element is read.
    if (c.textAt && !gTextsAt.empty()) {
      EXPECT_EQ(gTextsAt[0].text, "<52>");
      EXPECT_EQ(gTextsAt[0].x, 208);
      EXPECT_EQ(gTextsAt[0].y, 40);
    }
    EXPECT_EQ(static_cast<size_t>(CountBoats()), boatsBefore + (c.built ? 1 : 0));
    EXPECT_EQ(game->players[0].resources[6], c.gold - (c.built ? 1000 : 0));
    EXPECT_EQ(game->players[0].resources[0], c.wood - (c.built ? 10 : 0));
    // The new boat must lie on the builder's water cell, whose objectData is the boat's index in
    // the game's list, and belong to the buyer.
    if (c.built) {
      const type_map_cell* water = game->map.GetCell(4, 3, 0);
      EXPECT_EQ(water->objectKind, OBJECT_KIND_BOAT);
      EXPECT_EQ(game->boats[static_cast<size_t>(water->objectData)].owner, 0);
    }
  }
}

// The gold, the wood and a free water cell are all there, so a missing boat can come only from the
// visit being a computer's: no window is opened and nothing is bought, while the owner byte still
// goes from 0 to 1.
TEST_F(Travel, BoatBuilderOfAComputerOnlyChangesHands) {
  type_hero& hero = Hero(0, 1, 3, 4);
  MakeWater(4, 3, 0);
  Object(3, 3, 0, 87, 0 | (4 << 8) | (3 << 16));
  game->players[1].resources[6] = 5000;
  game->players[1].resources[0] = 50;
  Visit(hero, 3, 3, 0, false);
  EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectData & 0xFF, 1);
  EXPECT_EQ(CountBoats(), 0);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_TRUE(Boxes().empty());
}

// The two other ways into boats and builders: a peer's step onto a boat boards it once the step is over
// (the boat still on the hero's cell), and a click on a builder in its click mode visits it as a person.
TEST_F(Travel, DeferredBoardingAndTheBuildersClickReachTheSameRules) {
  const int boat = Boat(6, 5, 0, -1);
  // The peer's hero has stepped onto the boat's cell, lifted off the map for the step.
  type_hero& hero = Hero(0, 0, 6, 5);
  // Lifting the hero gives the cell back to the boat beneath it. The hook compares the boat it is
  // given with the one on the hero's cell, so the boat must be visible there before the call.
  hero.LiftFromMap();
  ASSERT_NE(gHeroMoveHooks.boardBoat, nullptr);
  gHeroMoveHooks.boardBoat(hero, boat + 1);  // not the boat on the cell: refused
  EXPECT_FALSE(hero.flags & HERO_IN_BOAT);
  gHeroMoveHooks.boardBoat(hero, boat);
  EXPECT_TRUE(hero.flags & HERO_IN_BOAT);
  EXPECT_EQ(game->boats[static_cast<size_t>(boat)].heroAboard, 0);

  MakeWater(4, 3, 0);
  Object(3, 3, 0, 87, 1 | (4 << 8) | (3 << 16));
  game->players[0].resources[6] = 1500;
  game->players[0].resources[0] = 10;
  ASSERT_NE(gMapClickServices.visitBoatBuilder, nullptr);
  // The hero is nowhere near the builder, so the purchase comes from the click alone. It follows
  // the same rules as a visit: the owner changes, the window is asked once, and 1000 of the 1500
  // gold is paid.
  gMapClickServices.visitBoatBuilder(PackPosition(3, 3, 0), 0);
  EXPECT_EQ(game->map.GetCell(3, 3, 0)->objectData & 0xFF, 0);
  EXPECT_EQ(gEvents, std::vector<std::string>{"shipyard"});
  EXPECT_EQ(game->map.GetCell(4, 3, 0)->objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(game->players[0].resources[6], 500);
}

// --- Keys ------------------------------------------------------------------------------------------------

TEST_F(Travel, AKeyOpensTheGateOfItsColourForItsTakerOnly) {
  type_hero& taker = Hero(0, 0, 2, 2);
  type_hero& ally = Hero(1, 2, 8, 8);
  Object(2, 3, 0, 10, 0, 5);  // the giver of colour 5
  Object(8, 9, 0, 9, 0, 5);   // the gate of colour 5
  Visit(taker, 2, 3, 0, true);
  EXPECT_EQ(LastBox(), "Row 19");
  Visit(taker, 2, 3, 0, true);
  EXPECT_EQ(LastBox(), "Row 20") << "a second visit finds the key held";

  gRecorder.calls.clear();
  Visit(ally, 8, 9, 0, true);
  EXPECT_EQ(LastBox(), "Row 18") << "the ally holds no key";
  EXPECT_EQ(game->map.GetCell(8, 9, 0)->objectKind, 9);

  // The taker answers No and the gate stays; Yes opens it.
  taker.LiftFromMap();
  gRecorder.calls.clear();
  windows.result = DIALOG_RESULT_NO;
  // The hook takes a lambda without captures, so the answer is switched through the global
  // gEvents: No while it is empty, Yes once it holds anything. The call is still recorded by hand,
  // because Boxes and LastBox read the recorder.
  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
    gRecorder.calls.push_back({"showNormalDialog", {mode}, text, {}});
    gpWindowManager->result = gEvents.empty() ? DIALOG_RESULT_NO : DIALOG_RESULT_YES;
  };
  Visit(taker, 8, 9, 0, true);
  EXPECT_EQ(LastBox(), "Row 17");
  EXPECT_EQ(game->map.GetCell(8, 9, 0)->objectKind, 9);
  EXPECT_TRUE(gRecorder.Named("eraseObject").empty());
  // The text does not matter; any entry in gEvents turns the hook's answer to Yes.
  gEvents.push_back("yes from now on");
  Visit(taker, 8, 9, 0, true);
  EXPECT_EQ(gRecorder.Named("eraseObject").size(), 1u);
}

TEST_F(Travel, AComputerWithTheKeyPassesWithoutAQuestionAndBadColoursDoNothing) {
  type_hero& hero = Hero(0, 1, 2, 2);
  // keyMarks has one byte for each colour with one bit for each player, so this gives player 1 the
  // key of colour 3 without a visit to a giver.
  game->keyMarks[3] = 1 << 1;
  Object(2, 3, 0, 9, 0, 3);
  Visit(hero, 2, 3, 0, false);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(gRecorder.Named("eraseObject").size(), 1u);

  // Both a giver and a gate are tried with each colour outside the range, since either one would
  // otherwise use it as an index into keyMarks.
  for (int16_t colour : {-1, 8, 200}) {
    Object(4, 4, 0, 10, 0, colour);
    Visit(hero, 4, 4, 0, true);
    Object(4, 4, 0, 9, 0, colour);
    Visit(hero, 4, 4, 0, true);
  }
  EXPECT_TRUE(Boxes().empty());
  // The mask leaves out bit 1, which was set above for player 1, and expects the bits of the other
  // players to be clear for each colour.
  for (uint8_t marks : game->keyMarks) EXPECT_EQ(marks & ~(1 << 1) & 0xFF, 0);
}

// --- Teleporters -----------------------------------------------------------------------------------------

// The meeting on a teleporter's exit is the map's own: an enemy standing there is fought through the
// battle from the map (both seats are people here: the combat manager runs), and the loser leaves play.
TEST_F(Travel, AnEnemyOnATeleportersExitIsFoughtFromTheMap) {
  // The combat stub is a lambda without captures, so what it reads and counts must have static
  // storage. Both values are set again for each round, because statics outlive it.
  static bool visitorWins;
  static int fights;
  combatManager combat;
  combatManager* const keptCombat = gpCombatManager;
  for (const bool wins : {true, false}) {
    SCOPED_TRACE(wins);
    TearDown();
    SetUp();
    // SetUp has just put the logging stub in place of the hero meeting. Installing the real
    // handlers after it is what brings the battle into play here.
    InstallMeetingHandlers();
    ResetMapBattleForTests();
    gpCombatManager = &combat;
    visitorWins = wins;
    fights = 0;
    gMapBattleServices.runCombat = [](combatManager& m) {
      ++fights;
      // Side 0 is the visitor who came through the teleporter and side 1 the hero who stood on the
      // exit.
      m.winner = visitorWins ? 0 : 1;
    };
    type_hero& hero = Hero(0, 0, 2, 2);
    Object(2, 3, 0, 43, 0, 1);
    Object(10, 10, 1, 44, 1, 1);
    game->oneWayExits[1] = {PackPosition(10, 10, 1)};
    PlaceHero(7, 1, 10, 10, 1);
    SetCurrentPlayer(0);
    Visit(hero, 2, 3, 0, true);
    EXPECT_EQ(fights, 1);
    // FindHero gives -1 for a hero the player no longer has, so exactly one of these two checks
    // finds its hero gone in each round.
    EXPECT_EQ(game->players[1].FindHero(7) == -1, wins) << "the beaten enemy leaves play";
    EXPECT_EQ(game->players[0].FindHero(0) == -1, !wins) << "the beaten visitor leaves play";
    if (wins) {
      EXPECT_EQ(hero.Position(), PackPosition(10, 10, 1)) << "the winner goes through";
    }
    gpCombatManager = keptCombat;
    ResetMapBattleForTests();
  }
}

// An enemy on the exit is met before the hero arrives, and the move goes on only if the visitor is
// still in play afterwards. An ally on the only exit is not met at all: no exit is left to choose,
// so the hero stays.
TEST_F(Travel, OneWayTeleporterMeetsTheHeroOnItsExitFirst) {
  struct Case {
    const char* name;
    int standing;  // the owner of a hero on the exit, -1 none
    bool lost;
    bool moved;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"a free exit", -1, false, true, {}},
      {"an ally on the only exit", 2, false, false, {}},
      {"an enemy on the exit, the visitor wins", 1, false, true, {"meet 7"}},
      {"an enemy on the exit, the visitor loses", 1, true, false, {"meet 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    type_hero& hero = Hero(0, 0, 2, 2);
    Object(2, 3, 0, 43, 0, 1);   // the entrance on channel 1
    Object(10, 10, 1, 44, 1, 1);  // its only exit
    // The pick reads this list and not the map, so an exit has to be entered here as well as
    // placed as an object.
    game->oneWayExits[1] = {PackPosition(10, 10, 1)};
    if (c.standing >= 0) {
      PlaceHero(7, c.standing, 10, 10, 1);
      SetCurrentPlayer(0);
    }
    gMeetingLost = c.lost;
    Visit(hero, 2, 3, 0, true);
    EXPECT_EQ(gEvents, c.events);
    const uint32_t there = PackPosition(10, 10, 1);
    EXPECT_EQ(hero.Position() == there, c.moved);
  }
}

TEST_F(Travel, TheExitChosenIsTheDrawOfThePickAmongTheOthers) {
  type_hero& hero = Hero(0, 0, 2, 2);
  // Four two-way teleporters of channel 2 (the visited one among them), one on another channel.
  const std::vector<uint32_t> list = {PackPosition(2, 3, 0), PackPosition(6, 6, 0), PackPosition(9, 2, 1),
                                      PackPosition(14, 14, 0)};
  for (size_t i = 0; i < list.size(); ++i)
    Object(PositionX(list[i]), PositionY(list[i]), PositionLevel(list[i]), 45, static_cast<int32_t>(i), 2);
  Object(15, 15, 0, 45, 9, 1);
  game->twoWayTeleporters[2] = list;
  game->twoWayTeleporters[1] = {PackPosition(15, 15, 0)};
  for (uint32_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    // The previous seed has moved the hero to an exit, so it is put back on (2, 2) by hand.
    // Otherwise it would still occupy one of the exits the next draw chooses among.
    hero.LiftFromMap();
    hero.x = 2;
    hero.y = 2;
    hero.level = 0;
    hero.PutOnMap(OBJECT_KIND_HERO, 0);
    manager.selectedHeroHeld = 0;
    // The pick draws once among the three others: r = rand() % 3 + 1, the r-th in list order.
    RandomSource independent(seed);
    const uint32_t expected = list[static_cast<size_t>(independent.Next() % 3 + 1)];
    // Seeded directly before the visit, so that the pick is the first draw taken from the
    // sequence.
    SRand(seed);
    Visit(hero, 2, 3, 0, true);
    EXPECT_EQ(hero.Position(), expected);
  }
  // A channel outside 0..2 does nothing.
  Object(1, 1, 0, 45, 0, 3);
  const uint32_t before = hero.Position();
  Visit(hero, 1, 1, 0, true);
  EXPECT_EQ(hero.Position(), before);
}

// The toll falls on the stack with the lowest count times combat value and halves it, rounding
// down, so 7 becomes 3. Only a person's hero pays, and the toll is taken before an exit is looked
// for, so even a lone whirlpool costs troops.
TEST_F(Travel, SeaTeleporterCostsAPersonHalfItsWeakestStack) {
  gCreatureTable[1].combatValue = 10;
  gCreatureTable[2].combatValue = 3;
  struct Case {
    const char* name;
    int owner;
    std::vector<std::pair<int, int32_t>> army;  // kind, count per slot
    std::vector<std::pair<int, int32_t>> after;
    bool safeVoyage;
    // The default lets the other rows leave this field out.
    bool alone = false;  // no other whirlpool to lead on to
  };
  // With values 10 and 3, stacks of 4 and 15 weigh 40 and 45, so the first is halved; 4 and 12
  // weigh 40 and 36, so the second is. In the tie all three weigh 30 and the first slot loses. A
  // stack of 1 becomes 0 and its slot is emptied to kind -1, but an army's only stack of 1 is
  // spared, since the hero would be left without troops.
  const std::vector<Case> cases = {
      {"a single stack of 1", 0, {{1, 1}}, {{1, 1}}, false},
      {"a single stack of 7", 0, {{1, 7}}, {{1, 3}}, false},
      {"the weakest by count times strength", 0, {{1, 4}, {2, 15}}, {{1, 2}, {2, 15}}, false},
      {"a larger count may be the weaker", 0, {{1, 4}, {2, 12}}, {{1, 4}, {2, 6}}, false},
      {"ties keep the first slot", 0, {{2, 10}, {1, 3}, {2, 10}}, {{2, 5}, {1, 3}, {2, 10}}, false},
      {"a stack of 1 among others empties", 0, {{1, 1}, {2, 50}}, {{-1, 0}, {2, 50}}, false},
      {"a computer's hero", 1, {{1, 7}}, {{1, 7}}, false},
      {"the artifact that saves the army", 0, {{1, 7}}, {{1, 7}}, true},
      {"a whirlpool alone on the sea takes its toll and leads nowhere", 0, {{1, 7}}, {{1, 3}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Set again in each round, because TearDown has put the kept creature rows back.
    gCreatureTable[1].combatValue = 10;
    gCreatureTable[2].combatValue = 3;
    type_hero& hero = Hero(0, c.owner, 5, 5);
    hero.flags = HERO_IN_BOAT;
    hero.army.Clear();
    for (size_t i = 0; i < c.army.size(); ++i) {
      hero.army.kind[i] = c.army[i].first;
      hero.army.count[i] = c.army[i].second;
    }
    if (c.safeVoyage) hero.worn[4].id = 123;
    MakeWater(5, 6, 0);
    MakeWater(12, 12, 0);
    Object(5, 6, 0, 111, 0);
    game->seaTeleporters = {PackPosition(5, 6, 0)};
    if (!c.alone) {
      Object(12, 12, 0, 111, 1);
      game->seaTeleporters.push_back(PackPosition(12, 12, 0));
    }
    Visit(hero, 5, 6, 0, c.owner == 0);
    for (size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(hero.army.kind[i], c.after[i].first) << "slot " << i;
      EXPECT_EQ(hero.army.count[i], c.after[i].second) << "slot " << i;
    }
    // The box appears only where the toll applies: not for a computer's hero, nor for one wearing
    // the artifact.
    const bool told = c.owner == 0 && !c.safeVoyage;
    EXPECT_EQ(LastBox(), told ? "Row 168" : "");
    EXPECT_EQ(hero.Position(), c.alone ? PackPosition(5, 5, 0) : PackPosition(12, 12, 0));
  }
}

// --- Teleporting and message 1051 -------------------------------------------------------------------------

TEST_F(Travel, TeleportSendsMessage1051AndRecordsTheMove) {
  type_hero& hero = Hero(20, 0, 2, 2);
  std::vector<uint8_t> message;
  ASSERT_TRUE(BuildHeroTeleportMsg(20, PackPosition(13, 9, 1), message));
  // The bytes in order, low byte first: eight for the sender fields, then 0x041B, which is 1051,
  // at offset 8, and the full length 28 at offset 12. The hero's id is at offset 20 and the packed
  // position follows unaligned at 21: x 13, y 9, and 0x04 in its top byte for level 1. Three zero
  // bytes fill up the length.
  const std::vector<uint8_t> golden = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x1B, 0x04, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0,
                                       20,   13,   0,    9,    0x04, 0, 0, 0};
  EXPECT_EQ(message, golden);
  int id = -1;
  uint32_t destination = 0;
  ASSERT_TRUE(ReadHeroTeleportMsg(golden, id, destination));
  EXPECT_EQ(id, 20);
  EXPECT_EQ(destination, PackPosition(13, 9, 1));

  // Refused: an id above one byte's 0..127, a destination off the map, a short or foreign message.
  std::vector<uint8_t> untouched = {1, 2, 3};
  EXPECT_FALSE(BuildHeroTeleportMsg(128, PackPosition(1, 1, 0), untouched));
  EXPECT_FALSE(BuildHeroTeleportMsg(-1, PackPosition(1, 1, 0), untouched));
  // The map is 20 cells wide, so 20 is the first x outside it; the next line does the same for the
  // level, where 0 and 1 exist.
  EXPECT_FALSE(BuildHeroTeleportMsg(5, PackPosition(20, 1, 0), untouched));
  EXPECT_FALSE(BuildHeroTeleportMsg(5, PackPosition(1, 1, 2), untouched));
  EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
  std::vector<uint8_t> bad = golden;
  bad[20] = 128;
  EXPECT_FALSE(ReadHeroTeleportMsg(bad, id, destination));
  bad = golden;
  // Offset 21 is the low byte of the packed position, so this makes x 40, beyond the map.
  bad[21] = 40;
  EXPECT_FALSE(ReadHeroTeleportMsg(bad, id, destination));
  bad = golden;
  // Turns the message number into 1050. The same bytes are used below to show that applying a
  // message also refuses a foreign one.
  bad[8] = 0x1A;
  EXPECT_FALSE(ReadHeroTeleportMsg(bad, id, destination));
  EXPECT_FALSE(ReadHeroTeleportMsg(std::vector<uint8_t>(golden.begin(), golden.end() - 1), id, destination));
  EXPECT_FALSE(ApplyHeroTeleportMsg(bad));

  // A teleport in a network game sends it; a received one moves the hero and sends nothing back.
  gNetworkGame = 1;
  gRecorder.sessionReady = true;
  gLocalTurn = 1;  // this machine plays the turn
  manager.TeleportHero(hero, PackPosition(13, 9, 1), nullptr, false, true, false);
  EXPECT_EQ(hero.Position(), PackPosition(13, 9, 1));
  ASSERT_EQ(gRecorder.Named("sendMsg").size(), 1u);
  // Sending fills in the sender fields, so the comparison starts at offset 8, after them.
  const std::vector<uint8_t> sent = gRecorder.Named("sendMsg")[0].bytes;
  ASSERT_EQ(sent.size(), golden.size());
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 8, sent.end()), std::vector<uint8_t>(golden.begin() + 8, golden.end()))
      << "the sender fields aside, the message sent is the one built";
  EXPECT_EQ(TeleportRecords(), 1);
  ASSERT_TRUE(BuildHeroTeleportMsg(20, PackPosition(4, 4, 0), message));
  // Applying must neither send nor record: both counts stay at 1 from the first teleport. If a
  // received move were sent on, two machines would keep returning it to each other.
  EXPECT_TRUE(ApplyHeroTeleportMsg(message));
  EXPECT_EQ(hero.Position(), PackPosition(4, 4, 0));
  EXPECT_EQ(gRecorder.Named("sendMsg").size(), 1u);
  EXPECT_EQ(TeleportRecords(), 1);
  EXPECT_EQ(game->map.GetCell(4, 4, 0)->objectKind, OBJECT_KIND_HERO);
  EXPECT_NE(game->map.GetCell(13, 9, 1)->objectKind, OBJECT_KIND_HERO);
  gNetworkGame = 0;
}

// --- Spells ----------------------------------------------------------------------------------------------

// The rolls of the boat spells: script value v gives the roll v % 100 + 1.
constexpr int kRollPasses = 0;   // roll 1
// Roll 100 lies above the chance of 50 that the boat tests set, so it fails there.
constexpr int kRollFails = 99;   // roll 100

// Being in a boat or having no free water beside the hero ends the spell before its roll. After a
// roll that passes, finding no free boat costs nothing at levels 0 and 1, while a roll that fails
// is paid for. From level 2 a boat is built when none is free.
TEST_F(Travel, SummonBoatRefusesBeforeItsRollAndPaysForAFailedOne) {
  struct Case {
    const char* name;
    int level;
    bool inBoat;
    bool water;      // free water beside the hero
    int ownBoat;     // a free boat of the player somewhere: -1 none
    int roll;        // -1: no draw expected
    std::string box;
    bool spent;
    bool boatBeside;
  };
  const std::vector<Case> cases = {
      {"level 0, no free boat", 0, false, true, -1, kRollPasses, "<336>", false, false},
      {"level 1, no free boat", 1, false, true, -1, kRollPasses, "<336>", false, false},
      {"a failed roll", 1, false, true, 1, kRollFails, "<337> Hero0", true, false},
      {"in a boat", 3, true, true, 1, -1, "<334> Hero0", false, false},
      {"no free water beside", 3, false, false, 1, -1, "<335>", false, false},
      {"level 2 builds a boat", 2, false, true, -1, kRollPasses, "", true, true},
      {"the free boat comes", 0, false, true, 1, kRollPasses, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Values holds the chance for each skill level: 50 at levels 0 and 1, 100 at levels 2 and 3.
    gSpellTable[ADV_SPELL_SUMMON_BOAT].values[0] = gSpellTable[ADV_SPELL_SUMMON_BOAT].values[1] = 50;
    gSpellTable[ADV_SPELL_SUMMON_BOAT].values[2] = gSpellTable[ADV_SPELL_SUMMON_BOAT].values[3] = 100;
    type_hero& hero = Hero(0, 0, 5, 5);
    hero.skillLevel[SKILL_AIR_MAGIC] = static_cast<int8_t>(c.level);
    if (c.inBoat) hero.flags |= HERO_IN_BOAT;
    // (5, 4) is the one water cell beside the hero, so a boat that comes or is built has to appear
    // there.
    if (c.water) MakeWater(5, 4, 0);
    if (c.ownBoat >= 0) {
      ASSERT_GE(Boat(15, 15, 0, 0), 0);
    }
    gRandom.ScriptForTests(c.roll >= 0 ? std::vector<int>{c.roll} : std::vector<int>{});
    manager.CastAdventureSpell(ADV_SPELL_SUMMON_BOAT);
    // A scripted value still left over would show that the spell ended before it reached its roll.
    EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u) << "the roll was drawn when expected";
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(hero.spellPoints, c.spent ? 90 : 100);
    const type_map_cell* beside = game->map.GetCell(5, 4, 0);
    EXPECT_EQ(beside->objectKind == OBJECT_KIND_BOAT, c.boatBeside);
    if (c.roll < 0) {
      EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u);
    }
  }
}

// The spell costs 11 here, so the points go from 100 to 89 on the failed roll and to 78 on the one
// that passes. Cancelling the pop-up comes before both the roll and the payment. The boat belongs
// to an enemy, which does not protect it.
TEST_F(Travel, ScuttleBoatSinksTheClickedBoatOrPaysForNothing) {
  gSpellTable[ADV_SPELL_SCUTTLE_BOAT].values[0] = 50;
  type_hero& hero = Hero(0, 0, 5, 5);
  const int boat = Boat(8, 8, 0, 1);
  gPopupTarget = PackPosition(8, 8, 0);

  gPopupAnswer = 0;  // cancelled: free
  manager.CastAdventureSpell(ADV_SPELL_SCUTTLE_BOAT);
  EXPECT_EQ(hero.spellPoints, 100);

  gPopupAnswer = 1;
  gRandom.ScriptForTests({kRollFails});
  manager.CastAdventureSpell(ADV_SPELL_SCUTTLE_BOAT);
  EXPECT_EQ(LastBox(), "<338> Hero0");
  EXPECT_EQ(hero.spellPoints, 89);
  EXPECT_TRUE(game->boats[static_cast<size_t>(boat)].inUse);

  gRandom.ScriptForTests({kRollPasses});
  manager.CastAdventureSpell(ADV_SPELL_SCUTTLE_BOAT);
  EXPECT_EQ(hero.spellPoints, 78);
  EXPECT_FALSE(game->boats[static_cast<size_t>(boat)].inUse);
  EXPECT_NE(game->map.GetCell(8, 8, 0)->objectKind, OBJECT_KIND_BOAT);
}

// Once a target is chosen, the spell takes points, movement and one of the day's casts even if the
// ground turns out to be unsuitable. Refusals made before that, for no movement or no casts left,
// and a cancelled pop-up cost nothing.
TEST_F(Travel, DimensionDoorJumpsOnlyToSuitableGroundYetAlwaysCosts) {
  struct Case {
    const char* name;
    int level;
    int32_t movement;
    int casts;
    bool water;  // the target is water
    int32_t popup;
    std::string box;
    bool jumped;
    int32_t movementAfter;
    int spent;
    int castsAfter;
  };
  // A door costs 300 movement at level 0 and 200 at level 3, so 1000 becomes 700 or 800, and 100
  // stops at 0 instead of going negative. Any movement above 0 is enough to cast. In the last row
  // 254 casts are still below the allowance of 255, and the count ends at the highest value its
  // byte can hold.
  const std::vector<Case> cases = {
      {"onto land", 0, 1000, 0, false, 1, "", true, 700, 18, 1},
      {"onto water on foot", 0, 1000, 0, true, 1, "<71>", false, 700, 18, 1},
      {"expert onto water on foot", 3, 1000, 0, true, 1, "<71>", false, 800, 18, 1},
      {"a little movement left", 0, 100, 1, false, 1, "", true, 0, 18, 2},
      {"the third door of an allowance of 2", 0, 1000, 2, false, 1, "<339> Hero0", false, 1000, 0, 2},
      {"no movement left", 0, 0, 0, false, 1, "<126>", false, 0, 0, 0},
      {"cancelled", 0, 1000, 0, false, 0, "", false, 1000, 0, 0},
      {"the count saturates", 3, 1000, 254, false, 1, "", true, 800, 18, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Values holds the number of casts allowed in a day at each level: with 2 at level 0, a hero
    // who has already cast twice is refused.
    gSpellTable[ADV_SPELL_DIMENSION_DOOR].values[0] = 2;
    gSpellTable[ADV_SPELL_DIMENSION_DOOR].values[3] = 255;
    type_hero& hero = Hero(0, 0, 5, 5);
    hero.skillLevel[SKILL_AIR_MAGIC] = static_cast<int8_t>(c.level);
    hero.movementLeft = c.movement;
    hero.dimensionDoorCasts = static_cast<uint8_t>(c.casts);
    if (c.water) MakeWater(12, 3, 1);
    // The target is on the other level of the map, so a jump also has to change the hero's level.
    gPopupTarget = PackPosition(12, 3, 1);
    gPopupAnswer = c.popup;
    manager.CastAdventureSpell(ADV_SPELL_DIMENSION_DOOR);
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(hero.Position() == PackPosition(12, 3, 1), c.jumped);
    EXPECT_EQ(hero.movementLeft, c.movementAfter);
    EXPECT_EQ(hero.spellPoints, 100 - c.spent);
    EXPECT_EQ(hero.dimensionDoorCasts, c.castsAfter);
  }
}

// Below level 2 the spell goes to the nearest allied town and fails if that town holds a visitor,
// without trying the next one. From level 2 the player picks from a list. Points and movement are
// taken only when the hero arrives.
TEST_F(Travel, TownPortalTakesTheNearestAlliedTownOrTheOneChosen) {
  struct Case {
    const char* name;
    int level;
    bool inBoat;
    bool towns;
    bool nearestVisited;
    int32_t choice;  // the town gate window's answer
    std::string box;
    int target;  // the town reached, -1 none
  };
  // Town 0: allied, far on level 0; town 1: an ally's, on the other level but nearest; town 2: an enemy's,
  // nearer still.
  const std::vector<Case> cases = {
      {"the nearest on any level", 0, false, true, false, -1, "", 1},
      {"the nearest holds a visitor", 1, false, true, true, -1, "<124>", -1},
      {"no allied town", 0, false, false, false, -1, "<125>", -1},
      {"in a boat", 0, true, true, false, -1, "<136>", -1},
      {"chosen at level 2", 2, false, true, false, 0, "", 0},
      {"cancelled at level 2", 2, false, true, false, -1, "", -1},
      {"a town not offered ends the spell", 2, false, true, true, 1, "", -1},
      {"an enemy town is never offered", 2, false, true, false, 2, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    type_hero& hero = Hero(0, 0, 5, 5);
    hero.skillLevel[SKILL_AIR_MAGIC] = static_cast<int8_t>(c.level);
    if (c.inBoat) hero.flags |= HERO_IN_BOAT;
    SetCurrentPlayer(0);
    if (c.towns) {
      // The last argument is the owner. From the hero at (5, 5), town 1 is two cells away once the
      // level is ignored and the enemy's town 2 only one, so reaching town 1 shows both that
      // levels do not count in the distance and that enemy towns are passed over.
      AddTown(18, 18, 0, 0, 0);
      AddTown(5, 7, 1, 0, 2);
      AddTown(5, 6, 0, 0, 1);
    } else {
      // Here the enemy's town is the only one, so the spell finds a town on the map but none it
      // may use.
      AddTown(5, 6, 0, 0, 1);
    }
    if (c.nearestVisited) game->towns[1].visitingHero = 9;
    SetCurrentPlayer(0);
    gTownGateAnswer = c.choice;
    manager.CastAdventureSpell(ADV_SPELL_TOWN_PORTAL);
    EXPECT_EQ(LastBox(), c.box);
    if (c.target >= 0) {
      const type_town& town = game->towns[static_cast<size_t>(c.target)];
      EXPECT_EQ(hero.Position(), PackPosition(town.x, town.y, town.level));
      // The portal costs 300 of the 1500 movement, and its spell cost is 19, which leaves 81
      // points.
      EXPECT_EQ(hero.movementLeft, 1200);
      EXPECT_EQ(hero.spellPoints, 81);
    } else {
      EXPECT_EQ(hero.Position(), PackPosition(5, 5, 0));
      EXPECT_EQ(hero.spellPoints, 100);
    }
    // The window opens only from level 2. An occupied town is left out of the list, which is why
    // answering 1 in that case ends the spell.
    if (c.level >= 2 && c.towns) {
      EXPECT_EQ(gTownsOffered, c.nearestVisited ? std::vector<int>{0} : (std::vector<int>{0, 1}));
    }
  }
}

// An effect field stores the level of the cast, here 2, and -1 means that it is not active. The
// points follow the costs from SetUp: 100 less 16 for flying is 84, less 17 for walking on water
// is 67.
TEST_F(Travel, LastingEffectsAndViewSpells) {
  type_hero& hero = Hero(0, 0, 5, 5);
  hero.skillLevel[SKILL_AIR_MAGIC] = 2;
  manager.CastAdventureSpell(ADV_SPELL_FLY);
  EXPECT_EQ(hero.flightEffect, 2);
  EXPECT_EQ(hero.spellPoints, 84);
  manager.CastAdventureSpell(ADV_SPELL_FLY);
  EXPECT_EQ(hero.spellPoints, 84) << "flying while flying costs nothing";

  manager.CastAdventureSpell(ADV_SPELL_WATER_WALK);
  EXPECT_EQ(hero.waterWalkEffect, 2);
  EXPECT_EQ(hero.spellPoints, 67);
  manager.CastAdventureSpell(ADV_SPELL_WATER_WALK);
  EXPECT_EQ(hero.spellPoints, 67);

  manager.CastAdventureSpell(ADV_SPELL_VISIONS);
  EXPECT_EQ(hero.spell2Effect, 2);
  EXPECT_EQ(LastBox(), "<66>");
  manager.CastAdventureSpell(ADV_SPELL_DISGUISE);
  EXPECT_EQ(hero.spell4Effect, 2);
  EXPECT_EQ(hero.spellPoints, 67 - 12 - 14);

  manager.CastAdventureSpell(ADV_SPELL_VIEW_5);
  EXPECT_EQ(gEvents, std::vector<std::string>{"view 5 2"});
  EXPECT_EQ(hero.spellPoints, 67 - 12 - 14 - 15);

  // A hero in a boat cannot fly, and may walk on water again.
  hero.flags |= HERO_IN_BOAT;
  // Flight is ended first, so that the refusal comes from the boat and not from an effect that is
  // already active.
  hero.flightEffect = -1;
  manager.CastAdventureSpell(ADV_SPELL_FLY);
  EXPECT_EQ(LastBox(), "<193>");
  EXPECT_EQ(hero.flightEffect, -1);
  const int16_t before = hero.spellPoints;
  // The water walk effect is still active at this point, and on foot the repeat was free. Aboard a
  // boat the cast goes through again and is paid for, 17 points.
  manager.CastAdventureSpell(ADV_SPELL_WATER_WALK);
  EXPECT_EQ(hero.spellPoints, before - 17);
}

// The check belongs to the spell button: it looks for a covering object of the cursed kind on the
// hero's cell and refuses with a box before any spell is cast.
TEST_F(Travel, TheSpellButtonRefusesMagicOnCursedGround) {
  type_hero& hero = Hero(0, 0, 5, 5);
  // A cursed-ground object over the hero's cell.
  type_map_template cursed;
  cursed.width = 1;
  cursed.height = 1;
  cursed.kind = OBJECT_KIND_GROUND_21;
  game->map.templates.push_back(cursed);
  type_map_object object;
  object.x = 5;
  object.y = 5;
  // The links run by index, from the cell's covering entry to the object and from the object to
  // its template. Each index is taken right after the push, as the size less one.
  object.templateIndex = static_cast<uint16_t>(game->map.templates.size() - 1);
  game->map.objects.push_back(object);
  gSpellbookAnswer = ADV_SPELL_FLY;
  game->map.GetCell(5, 5, 0)->covering.push_back({static_cast<uint16_t>(game->map.objects.size() - 1), 0, 1});
  manager.CastSpellCommand();
  EXPECT_EQ(LastBox(), "<538>");
  EXPECT_EQ(hero.flightEffect, -1);
  EXPECT_EQ(hero.spellPoints, 100);

  // Elsewhere the chosen spell is cast; a closed book casts nothing.
  game->map.GetCell(5, 5, 0)->covering.clear();
  manager.CastSpellCommand();
  // 0 is the level of the cast, as the hero has no air skill, and so differs from the -1 of a
  // spell not cast.
  EXPECT_EQ(hero.flightEffect, 0);
  gSpellbookAnswer = DIALOG_RESULT_CANCEL;
  // Set back to inactive, so that a spell cast in spite of the closed book would show.
  hero.flightEffect = -1;
  manager.CastSpellCommand();
  EXPECT_EQ(hero.flightEffect, -1);
}

}  // namespace
