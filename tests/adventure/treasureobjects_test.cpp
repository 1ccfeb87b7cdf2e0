// The objects that give things, visited through the dispatcher as a game visits them: treasure and
// resource objects, artifacts on the map, spell and skill objects; what they give, what they leave on
// the map, the rows they show, and what a bad field of map data gives (nothing).
#include "adventure/treasureobjects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiartifactvalue.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "render/sdlgraph.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"
#include "support/message_boxes.h"

namespace treasureobjects_test {

namespace {

// The tests place an object's data word on a map cell, send a hero through the visit dispatcher,
// and compare the dialogs, resources, artifacts and the word left behind. These globals carry what
// the replaced hooks see and decide: the hooks are lambdas without captures, so they cannot reach
// the fixture and write here instead. SetUp clears the erase list, the battle count, the outcome
// and the object value before each test. A test that visits more than once clears what it wants to
// read afresh, or counts on from the earlier visits.
std::vector<uint32_t> gErased;
int gBattles = 0;
bool gBattleWon = false;
type_army gLastGuards;
// What the replaced computer valuation returns for any object; 0 makes a computer's hero leave a
// guarded object alone.
int32_t gObjectValue = 1;

constexpr int32_t kYes = DIALOG_RESULT_YES;
constexpr int32_t kNo = DIALOG_RESULT_NO;
constexpr int32_t kFirst = DIALOG_RESULT_FIRST_PICTURE;
constexpr int32_t kSecond = DIALOG_RESULT_SECOND_PICTURE;
// Index of gold in a player's resources; indexes 0 to 5 are the other six, which is why the loops
// over stock stop before 6.
constexpr int kGold = 6;
constexpr int32_t kStock = 50;
constexpr int32_t kStartGold = 5000;
constexpr int kSpellBookSlot = WORN_SLOT_SPELL_BOOK;

// Keeps the low 16 bits, so a negative count can be shifted into a data word without its sign
// filling the bits above. -100 becomes 0xFF9C, and the pile object reads that field back as -100.
int32_t Signed16(int32_t v) {
  return v & 0xFFFF;
}

// Builds a small game with one hero of player 0, an event table whose rows name themselves, and
// recorders in place of dialogs, battles and object removal. What SetUp replaces in global tables
// and hooks outlives a test, so anything changed there needs its counterpart in TearDown.
class TreasureObjects : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(30, false);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    // Sharing a team makes one visit of player 0 mark two players. In the data words the visitor
    // bit of player p is bit 5 + p, so this team leaves 0x20 | 0x80 = 0xA0; in the team marks it
    // leaves 0x05.
    game->header.team[2] = 0;  // players 0 and 2 are one team
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    vorlix_setScreenGeometryForTests({800, 600, 800, 0});
    std::string text;
    // Each row's text carries its own number, so a test can recognise in a longer text which row
    // was appended, for example "Row 130".
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + " %s\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    ResetObjectVisitsForTests();
    InstallTreasureVisitHandlers();
    gDialogHooks.showNormalDialog = RecordMessageBox;
    // Taken before the hook is replaced, so that TearDown can put the same function back.
    keptErase = gAdventureHooks.eraseObject;
    // Stands in for the removal of an object: it notes the position and clears the cell's kind.
    // The data word stays, and a later visit to that cell needs a new object.
    gAdventureHooks.eraseObject = [](type_map_cell& cell, uint32_t position, int) {
      gErased.push_back(position);
      cell.objectKind = 0;
    };
    ClearRecordedBoxes();
    gErased.clear();
    gBattles = 0;
    gBattleWon = false;
    gObjectValue = 1;
    // The guards are copied, because the caller's army need not outlive the call. Unlike the
    // simulated battle below, this one leaves the guards' army untouched even when the hero wins.
    gVisitServices.battleFromMap = [](type_hero&, type_army& guards, int) {
      ++gBattles;
      gLastGuards = guards;
      return gBattleWon;
    };
    // Guards split by the fight from the map meet the battle no human takes part in.
    ResetMapBattleForTests();
    // On a win the guards are cleared as well, so the army and the returned result tell the caller
    // the same thing.
    gMapBattleServices.simulateBattle = [](type_hero*, type_army*, type_hero*, type_army* guards, type_town*,
                                           uint32_t) {
      ++gBattles;
      gLastGuards = *guards;
      if (gBattleWon) guards->Clear();
      return gBattleWon;
    };
    gVisitServices.aiMapObjectValue = [](const type_hero&, uint32_t) { return gObjectValue; };
    // Tests raise or lower spell levels in the global table to reach the wisdom limits, so all the
    // levels are kept here and restored in TearDown.
    for (int s = 0; s < SPELL_COUNT; ++s) keptSpellLevels[s] = gSpellTable[s].level;
    // Every player gets the same stock, so a computer of player 1 can be checked against the same
    // starting 5000 gold as the person of player 0.
    for (type_player& player : game->players) {
      for (int r = 0; r < 6; ++r) player.resources[r] = kStock;
      player.resources[kGold] = kStartGold;
    }
    hero = &PlaceHero(1, 0, 5, 5, 0);
    SetCurrentPlayer(0);
  }
  // Undoes SetUp from the hooks down to the base fixture. The manager, the windows and the event
  // table are members of this fixture, so the global pointers must let go of them before it is
  // destroyed.
  void TearDown() override {
    for (int s = 0; s < SPELL_COUNT; ++s) gSpellTable[s].level = keptSpellLevels[s];
    gAdventureHooks.eraseObject = keptErase;
    ResetMapBattleForTests();
    ResetObjectVisitsForTests();
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }

  // Writes an object straight into a map cell and marks the cell as its entry. The default cell is
  // the same for each call, so a new object there replaces the last one; the returned reference
  // stays on the cell, and lets a test read the word after the visit.
  type_map_cell& Object(int type, int32_t data, int16_t subtype = 0, int x = 10, int y = 10) {
    type_map_cell& cell = *game->map.GetCell(x, y, 0);
    cell.objectKind = type;
    cell.objectData = data;
    cell.subtype = subtype;
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  // Makes the hero's owner the current player, then visits the cell without moving the hero. A
  // true ask is a visit by a person, who gets questions; false is a computer's visit.
  void Visit(type_hero& h, bool ask, int x = 10, int y = 10) {
    SetCurrentPlayer(h.owner);
    manager.VisitObject(&h, game->map.GetCell(x, y, 0), PackPosition(x, y, 0), ask);
  }
  // Adds artifact 20 until the backpack refuses one. Afterwards the hero already holds artifact
  // 20, so tests that fill the backpack compare counts, not the presence of that artifact.
  void FillBackpack(type_hero& h) {
    while (h.AddToBackpack({20, -1}, -1)) {
    }
  }
  bool Shown(const std::string& part) const {
    for (const RecordedBox& b : gRecordedBoxes)
      if (b.text.find(part) != std::string::npos) return true;
    return false;
  }
  int32_t Gold() const { return game->players[0].resources[kGold]; }
  int32_t Stock(int r) const { return game->players[0].resources[r]; }
  // Counts worn slots with an id above 0 and everything in the backpack, so an artifact is counted
  // once wherever the visit puts it.
  int Carried(const type_hero& h) const {
    int n = 0;
    for (const type_artifact_slot& s : h.worn) n += s.id > 0 ? 1 : 0;
    return n + h.backpackCount;
  }
  bool Erased() const { return !gErased.empty(); }
  // Appends a record to the map and returns its index, which a data word holds from bit 19 upwards
  // beside the announcing bit 31. Guards take the slots in the order given, so an entry of {-1, 0}
  // leaves a gap: {5, 10}, {-1, 0}, {6, 3} fills slots 0 and 2. The list must fit the record's
  // guard slots.
  int GuardedMessage(const std::string& message, std::initializer_list<std::pair<int32_t, int32_t>> guards) {
    type_map_guarded_message record;
    record.message = message;
    // An empty list gives a record that has a message but nobody to fight.
    record.hasGuards = guards.size() > 0;
    int slot = 0;
    for (const auto& [kind, count] : guards) {
      record.guardKinds[slot] = kind;
      record.guardCounts[slot++] = count;
    }
    game->map.guardedMessages.push_back(record);
    return static_cast<int>(game->map.guardedMessages.size()) - 1;
  }
  // A new hero of player 0 for each case of a table; the last one leaves the map (a player holds a few).
  type_hero& FreshHero() {
    // The previous hero leaves before the next is placed, which also frees its cell when the rows
    // below come round again.
    if (fresh) fresh->RemoveFromGame(true);
    const int id = nextHero++;
    // The row runs from 1 to 20 and wraps, keeping every hero inside the 30-cell map: id 39 stands
    // in row 20, id 40 in row 1 again.
    fresh = &PlaceHero(id, 0, 1, id % 20 + 1, 0);
    return *fresh;
  }
  // The guards as the fight from the map splits them for the hero at the object's position.
  static void ExpectGuardsSplitAt(const type_hero& h, uint32_t position, int kind, int32_t count, int secondKind,
                                  int32_t secondCount, int secondStacks) {
    // The split depends on the hero's strength, so h must be the hero as it was before the fight.
    // Callers pass a copy, since a beaten hero leaves play. Empty stacks add nothing to the sum.
    int64_t strength = 0;
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      if (h.army.kind[i] != ARMY_EMPTY && h.army.count[i] > 0) strength += GuardFightValue(h.army.kind[i]) * h.army.count[i];
    }
    // Repeats the split with the expected inputs, so the comparison checks that the visit handed
    // over the right kinds, counts and position, not how the split itself works.
    const type_army expected =
        SplitGuards(strength, kind, count, position, secondKind, secondCount, secondStacks).army;
    for (int i = 0; i < ARMY_SLOTS; ++i) {
      EXPECT_EQ(gLastGuards.kind[i], expected.kind[i]) << "slot " << i;
      EXPECT_EQ(gLastGuards.count[i], expected.count[i]) << "slot " << i;
    }
  }
  // Puts the book straight into its slot, as the learn rule refuses a spell to a hero without one.
  void GiveSpellBook(type_hero& h) { h.worn[kSpellBookSlot] = {ARTIFACT_SPELL_BOOK, -1}; }

  type_hero* hero = nullptr;
  type_hero* fresh = nullptr;
  int nextHero = 20;
  // Initialised when the fixture is constructed, before SetUp runs, so this still holds the table
  // in place before the test; keptManager works the same way.
  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  void (*keptErase)(type_map_cell&, uint32_t, int) = nullptr;
  std::array<int32_t, SPELL_COUNT> keptSpellLevels{};
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> events;
};

// One visit by a person of player 0, from a stock of 50 of every resource and 5000 gold: what it shows,
// gives and leaves.
struct TreasureCase {
  const char* what;
  int type;
  int32_t data;
  int16_t subtype;
  bool fullBackpack;
  // Answers queued for the questions of the visit, in the order they are asked; empty when no
  // question is expected.
  std::vector<int32_t> answers;
  // Event table rows of the boxes in the order shown. A row of -1 is a box whose text comes from
  // somewhere other than the event table.
  std::vector<int> rows;
  bool removed;
  int32_t gold;            // after the visit
  int resource;            // a resource to look at (-1 none)
  int32_t stock;           // its stock after the visit
  int artifacts;           // artifacts gained
  int32_t dataAfter;       // -1: not checked (a removed object)
  // Only objects with a number of their own in the low bits of the word leave such a mark; -1
  // skips the check.
  int playerMask = -1;     // a player visited mask that must hold the object's number bit
  int32_t experience = 0;  // experience gained
};

// Each case runs on a fresh hero and a reset stock, so the cases do not depend on their order. For
// example, the pile word 1 | 3 << 4 gives 3 of resource 1 (50 to 53) and 100 gold for each unit
// (5000 to 5300). With a count of -100 both the stock and the gold stop at 0 and do not go
// negative.
TEST_F(TreasureObjects, TreasureAndResourceObjectsGiveWhatTheirWordSays) {
  // The store word holds an amount of 3, bit 13 for a filled store, bit 14 for an artifact, the
  // artifact 20 from bit 15 and resource 2 from bit 23. A visit clears bit 13 and adds 0xA0. With
  // room in the backpack the hero gets the artifact and the stock stays 50; with a full one the
  // stock rises to 53 instead.
  const TreasureCase cases[] = {
      {"pile taking more than the stock",
       12,
       2 | Signed16(-100) << 4,
       0,
       false,
       {},
       {23},
       true,
       0,
       2,
       0,
       0,
       -1},
      {"pile giving", 12, 1 | 3 << 4, 0, false, {}, {23}, true, 5300, 1, 53, 0, -1},
      {"cache with its artifact",
       22,
       3 | (20 | 0x80) << 6,
       0,
       false,
       {},
       {37},
       false,
       kStartGold,
       -1,
       0,
       1,
       3,
       2},
      {"cache, backpack full", 22, 3 | (20 | 0x80) << 6, 0, true, {}, {-1}, false, 6000, -1, 0, 0, 3, 2},
      {"empty cache still marks", 22, 4, 0, false, {}, {38}, false, kStartGold, -1, 0, 0, 4, 2},
      {"wood and gold 0", 29, 0, 0, false, {}, {51}, true, kStartGold, 0, 50, 0, -1},
      {"wood and gold 3", 29, 3, 0, false, {}, {54}, true, 5500, 0, 60, 0, -1},
      {"wood and gold outside 0-3", 29, 4, 0, false, {}, {}, true, kStartGold, 0, 50, 0, -1},
      {"resource once", 39, 2 | 4 << 6 | 3 << 10, 0, false, {}, {64}, false, kStartGold, 3, 54, 0, 2, 3},
      {"resource once emptied", 39, 2, 0, false, {}, {65}, false, kStartGold, 3, 50, 0, 2, 3},
      {"renewable gold", 55, 1 | 6 << 6 | 1 << 10, 0, false, {}, {92}, false, 5500, -1, 0, 0, 1 | 6 << 6, 0},
      {"renewable resource 5",
       55,
       1 | 5 << 6 | 1 << 10,
       0,
       false,
       {},
       {92},
       false,
       kStartGold,
       5,
       55,
       0,
       1 | 5 << 6,
       0},
      {"renewable emptied", 55, 1 | 5 << 6, 0, false, {}, {93}, false, kStartGold, 5, 50, 0, 1 | 5 << 6},
      {"gold pile counts hundreds", 79, 7, 6, false, {}, {}, true, 5700, -1, 0, 0, -1},
      {"resource pile", 79, 7, 4, false, {}, {}, true, kStartGold, 4, 57, 0, -1},
      {"chest content 0", 82, 0, 0, false, {}, {116}, true, kStartGold, -1, 0, 0, -1},
      {"chest content 1", 82, 1, 0, false, {}, {118}, true, 6500, -1, 0, 0, -1},
      {"chest content 2", 82, 2 | 20 << 3, 0, false, {}, {117}, true, 6000, -1, 0, 1, -1},
      {"chest content 2, backpack full", 82, 2 | 20 << 3, 0, true, {}, {118}, true, 6500, -1, 0, 0, -1},
      {"chest content outside 0-2", 82, 3, 0, false, {}, {}, true, kStartGold, -1, 0, 0, -1},
      {"gift", 86, 20, 0, false, {}, {125}, true, kStartGold, -1, 0, 1, -1},
      {"gift, backpack full", 86, 20, 0, true, {}, {126}, true, kStartGold, -1, 0, 0, -1},
      {"treasure chest artifact", 101, 20 | 1 << 8, 0, false, {}, {145}, true, kStartGold, -1, 0, 1, -1},
      {"treasure chest artifact, full: gold",
       101,
       20 | 1 << 8,
       0,
       true,
       {kFirst},
       {146},
       true,
       6000,
       -1,
       0,
       0,
       -1},
      {"treasure chest artifact, full: experience",
       101,
       20 | 1 << 8,
       0,
       true,
       {kSecond},
       {146},
       true,
       kStartGold,
       -1,
       0,
       0,
       -1,
       -1,
       500},
      {"treasure chest 4 units: gold", 101, 4 << 9, 0, false, {30725}, {146}, true, 7000, -1, 0, 0, -1},
      {"treasure chest 4 units: experience",
       101,
       4 << 9,
       0,
       false,
       {kSecond},
       {146},
       true,
       kStartGold,
       -1,
       0,
       0,
       -1,
       -1,
       1500},
      {"store artifact",
       105,
       3 | 1 << 13 | 1 << 14 | 20 << 15 | 2 << 23,
       0,
       false,
       {},
       {155},
       false,
       kStartGold,
       2,
       50,
       1,
       3 | 0xA0 | 1 << 14 | 20 << 15 | 2 << 23},
      {"store artifact, backpack full",
       105,
       3 | 1 << 13 | 1 << 14 | 20 << 15 | 2 << 23,
       0,
       true,
       {},
       {154},
       false,
       kStartGold,
       2,
       53,
       0,
       3 | 0xA0 | 1 << 14 | 20 << 15 | 2 << 23},
      {"store emptied",
       105,
       3 | 1 << 14 | 20 << 15 | 2 << 23,
       0,
       false,
       {},
       {156},
       false,
       kStartGold,
       2,
       50,
       0,
       3 | 0xA0 | 1 << 14 | 20 << 15 | 2 << 23},
      {"gold producer", 109, 2, 0, false, {}, {164}, false, 6000, -1, 0, 0, 0xA0},
      {"gold producer emptied", 109, 0, 0, false, {}, {165}, false, kStartGold, -1, 0, 0, 0xA0},
      {"resource producer", 112, 3 | 4 << 13, 0, false, {}, {170}, false, kStartGold, 3, 54, 0, 3 | 0xA0},
      {"resource producer emptied", 112, 3, 0, false, {}, {169}, false, kStartGold, 3, 50, 0, 3 | 0xA0},
  };
  for (const TreasureCase& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& h = FreshHero();
    // Done before the artifacts are counted below, so the filling does not show up as gained.
    if (c.fullBackpack) FillBackpack(h);
    // All players are reset, masks included, because the game lives through the whole table and a
    // mark left by an earlier case would let a later one pass.
    for (type_player& player : game->players) {
      for (int r = 0; r < 6; ++r) player.resources[r] = kStock;
      player.resources[kGold] = kStartGold;
      for (uint32_t& mask : player.visitedSets) mask = 0;
    }
    type_map_cell& cell = Object(c.type, c.data, c.subtype);
    gRecordedBoxes.clear();
    gErased.clear();
    gBoxAnswers.assign(c.answers.begin(), c.answers.end());
    // Both values are taken before the visit, since the checks are on what the visit adds.
    const int carried = Carried(h);
    const int32_t experience = h.experience;
    Visit(h, true);
    EXPECT_EQ(RecordedRows(), c.rows);
    EXPECT_EQ(Erased(), c.removed);
    EXPECT_EQ(Gold(), c.gold);
    if (c.resource >= 0) {
      EXPECT_EQ(Stock(c.resource), c.stock);
    }
    EXPECT_EQ(Carried(h) - carried, c.artifacts);
    if (c.dataAfter != -1) {
      EXPECT_EQ(cell.objectData, c.dataAfter);
    }
    if (c.playerMask >= 0) {
      // Uses the word as it was before the visit, so the object's number comes from the input and
      // not from what the visit left.
      EXPECT_TRUE(PlayerHasVisited(game->players[0], c.playerMask, c.data));
    }
    EXPECT_EQ(h.experience - experience, c.experience);
  }
}

// Gold or experience: e = trunc((a - 500) x (1 + learning)), and the computer compares the two values
// by its weights, taking gold only when its value is strictly greater.
TEST_F(TreasureObjects, GoldOrExperienceOfferAndTheComputersChoice) {
  // 4 units are 4 x 500 = 2000 gold, and the experience offered is (2000 - 500) x 1.15 = 1725. The
  // picture must show the same amount that the hero then receives.
  hero->AddSecondarySkill(SKILL_LEARNING, 3);  // learning 0.15
  Object(101, 4 << 9);
  gBoxAnswers = {kSecond};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{146});
  ASSERT_EQ(gRecordedBoxes[0].pictures.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[0].pictures[0].subtype, 2000);
  EXPECT_EQ(gRecordedBoxes[0].pictures[1].type, PICTURE_EXPERIENCE);
  EXPECT_EQ(gRecordedBoxes[0].pictures[1].subtype, 1725);
  EXPECT_EQ(hero->experience, 1725);

  // The offer is 2000 gold against 1500 experience. The rows weigh 2000 to 1500, 1000 to 900, 1000
  // to 1050 and 1500 to 1500; the last is a tie, which must go to experience.
  struct Weights {
    double gold;
    float experience;
    bool takesGold;
  } weights[] = {{1.0, 1.0f, true}, {0.5, 0.6f, true}, {0.5, 0.7f, false}, {0.75, 1.0f, false}};
  type_hero& computer = PlaceHero(3, 1, 7, 7, 0);  // no learning: e = 1500 for 2000 gold
  for (const Weights& w : weights) {
    SCOPED_TRACE(testing::Message() << w.gold << " against " << w.experience);
    // Both weights belong to the computer's side: the gold weight to its player, the experience
    // weight to the hero.
    game->players[1].aiResourceWeights[kGold] = w.gold;
    computer.aiWeight = w.experience;
    // Experience and gold start from 0 in each round, so the final amounts show at once which of
    // the two was taken.
    computer.experience = 0;
    game->players[1].resources[kGold] = 0;
    Object(101, 4 << 9);
    gRecordedBoxes.clear();
    Visit(computer, false);
    // A computer decides without a dialog, and no box may appear.
    EXPECT_TRUE(gRecordedBoxes.empty());
    EXPECT_EQ(game->players[1].resources[kGold], w.takesGold ? 2000 : 0);
    EXPECT_EQ(computer.experience, w.takesGold ? 0 : 1500);
  }
}

// A guarded pile: the message is the question, an empty one asks nothing; a lost battle leaves it; the
// computer goes only for an object it values.
TEST_F(TreasureObjects, GuardedPileFightsForItsResource) {
  // Three records for the three ways in: guards without words, guards with a message, and a
  // message without guards.
  const int silent = GuardedMessage("", {{5, 10}});
  const int spoken = GuardedMessage("Guards!", {{5, 10}, {-1, 0}, {6, 3}});
  const int unguarded = GuardedMessage("Take it", {});
  // Bit 31 says that the word refers to a record. The constant does not fit a signed 32-bit
  // literal, hence the cast.
  const int32_t guarded = static_cast<int32_t>(0x80000000u);

  // Low bits hold 7, which for gold is 700; the record's index starts at bit 19, and the subtype 6
  // makes the pile gold.
  Object(79, 7 | silent << 19 | guarded, 6);
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 1) << "an empty message: the battle starts at once";
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_FALSE(Erased()) << "a lost battle leaves the pile";
  EXPECT_EQ(Gold(), kStartGold);

  gBoxAnswers = {kNo};
  Object(79, 7 | spoken << 19 | guarded, 6);
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 1) << "No ends the visit";
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Guards!");
  EXPECT_EQ(gRecordedBoxes[0].mode, DIALOG_MODE_YES_NO);

  // The same pile is visited again, which works only because the refusal before left it on the
  // map. The battle count therefore goes from 1 to 2.
  gBattleWon = true;
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 2);
  EXPECT_EQ(gLastGuards.kind[0], 5);
  // The record's second entry was empty, so kind 6 must still stand in slot 2: the guards are not
  // closed up before the battle.
  EXPECT_EQ(gLastGuards.kind[2], 6);
  EXPECT_EQ(gLastGuards.count[2], 3);
  EXPECT_EQ(Gold(), 5700);
  EXPECT_TRUE(Erased());

  gErased.clear();
  gRecordedBoxes.clear();
  // Bit 31 is set here too, but the record has no guards, so the message is only shown and the
  // pile is given: 50 + 2 = 52.
  Object(79, 2 | unguarded << 19 | guarded, 3);
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 2);
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Take it");
  EXPECT_EQ(Stock(3), 52);
  EXPECT_TRUE(Erased());

  type_hero& computer = PlaceHero(3, 1, 7, 7, 0);
  gErased.clear();
  // With a value of 0 the computer does not fight, and the pile stays for the second attempt
  // below, where a value of 5 sends it into battle.
  gObjectValue = 0;
  Object(79, 7 | silent << 19 | guarded, 6);
  Visit(computer, false);
  EXPECT_EQ(gBattles, 2) << "a computer fights only for an object it values";
  gObjectValue = 5;
  Visit(computer, false);
  EXPECT_EQ(gBattles, 3);
  EXPECT_EQ(game->players[1].resources[kGold], 5700);
}

// Every artifact variant stops at a full backpack before its question, battle or payment.
TEST_F(TreasureObjects, AFullBackpackStopsEveryArtifactVariant) {
  // Its message is empty, so no message box can hide whether the backpack is tested first.
  const int record = GuardedMessage("", {{5, 10}});
  FillBackpack(*hero);
  // Meets the wisdom condition of variant 2, which leaves the full backpack as the only reason to
  // stop there. Variant 3 still lacks its skill, and must show the backpack row all the same.
  hero->AddSecondarySkill(7, 1);
  // The low four bits choose the condition, from 0 to 6. Conditions 4 and 5 name their price
  // resource from bit 12, condition 6 its guard kind from bit 4 and their number from bit 16. The
  // last word uses bit 31 and a record instead.
  const int32_t variants[] = {0,
                              1,
                              2,
                              3,
                              4 | 1 << 12,
                              5 | 1 << 12,
                              6 | 5 << 4 | 10 << 16,
                              static_cast<int32_t>(0x80000000u | record << 19)};
  for (int32_t data : variants) {
    SCOPED_TRACE(testing::Message() << "data word " << data);
    Object(OBJECT_KIND_ARTIFACT, data, 20);
    gRecordedBoxes.clear();
    // Two agreements are queued so that a question asked too early would go on to a payment or a
    // battle, which the checks below would catch.
    gBoxAnswers = {kYes, kYes};
    Visit(*hero, true);
    EXPECT_EQ(RecordedRows(), std::vector<int>{2});
    Visit(*hero, false);
    // The boxes are not cleared between the two visits, so a single row proves that the second one
    // showed nothing.
    EXPECT_EQ(RecordedRows(), std::vector<int>{2}) << "nothing for a computer either";
    EXPECT_EQ(gBattles, 0);
    EXPECT_EQ(Gold(), kStartGold);
    EXPECT_EQ(Stock(1), kStock);
    EXPECT_FALSE(Erased());
  }
}

// The price and skill conditions of a free-standing artifact.
TEST_F(TreasureObjects, ArtifactConditionsOfPriceAndSkill) {
  // Prices are met exactly or missed by one: 2000 gold is enough and leaves 0, while 1999 shows
  // row 12 after the agreement and takes nothing. Condition 4 asks 2500 gold and 3 of the
  // resource, condition 5 asks 3000 and 5. Having the gold but only 2 ore must leave both amounts
  // as they were.
  struct Case {
    const char* what;
    int32_t data;
    int32_t gold, ore;
    int wisdom;
    std::vector<int32_t> answers;
    std::vector<int> rows;
    bool taken;
    int32_t goldAfter, oreAfter;
  } cases[] = {
      {"free", 0, 5000, 50, 0, {}, {-1}, true, 5000, 50},
      {"exactly 2000 gold", 1, 2000, 50, 0, {kYes}, {5}, true, 0, 50},
      {"1999 gold", 1, 1999, 50, 0, {kYes}, {5, 12}, false, 1999, 50},
      {"price declined", 1, 5000, 50, 0, {kNo}, {5, 13}, false, 5000, 50},
      {"gold and 3 ore", 4 | 2 << 12, 2500, 3, 0, {kYes}, {6}, true, 0, 0},
      {"gold but 2 ore", 4 | 2 << 12, 5000, 2, 0, {kYes}, {6, 12}, false, 5000, 2},
      {"3000 gold and 5 ore", 5 | 2 << 12, 3000, 5, 0, {kYes}, {7}, true, 0, 0},
      {"wisdom missing", 2, 5000, 50, 0, {}, {3}, false, 5000, 50},
      {"wisdom at any level", 2, 5000, 50, 1, {}, {-1}, true, 5000, 50},
      {"leadership missing", 3, 5000, 50, 0, {}, {4}, false, 5000, 50},
      {"condition outside 0-6", 7, 5000, 50, 0, {kYes}, {}, false, 5000, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& h = FreshHero();
    if (c.wisdom) h.AddSecondarySkill(7, c.wisdom);
    // Set on each round, since the game keeps what the case before spent.
    game->players[0].resources[kGold] = c.gold;
    game->players[0].resources[2] = c.ore;
    // The extra 128 in the subtype must not become part of the artifact's id: the hero is still
    // expected to get artifact 20.
    type_map_cell& cell = Object(OBJECT_KIND_ARTIFACT, c.data, 20 | 128);
    gRecordedBoxes.clear();
    gErased.clear();
    gBoxAnswers.assign(c.answers.begin(), c.answers.end());
    Visit(h, true);
    EXPECT_EQ(RecordedRows(), c.rows);
    EXPECT_EQ(h.HasArtifact(20), c.taken);
    EXPECT_EQ(Erased(), c.taken);
    // A refused condition leaves the word unchanged, so the artifact can be visited again on the
    // same terms.
    if (!c.taken) {
      EXPECT_EQ(cell.objectData, c.data);
    }
    EXPECT_EQ(Gold(), c.goldAfter);
    EXPECT_EQ(Stock(2), c.oreAfter);
  }
}

// Guarded artifacts: a won battle hands the artifact over and removes it; a lost one leaves the object
// and its word as they were; an announced one with an empty message asks with the guards' names.
TEST_F(TreasureObjects, GuardedArtifactsGoToTheWinner) {
  // The question's row takes three texts, as the announced artifact fills it: a plain guarded artifact's
  // one kind fills the last place too, and the row reads whole.
  gRecorder.texts[421] = "%s %s guard it; fight the %s?";
  // Condition 6 with guard kind 5 from bit 4 and 12 of them from bit 16.
  const int32_t guardedWord = 6 | 5 << 4 | 12 << 16;
  type_map_cell& cell = Object(OBJECT_KIND_ARTIFACT, guardedWord, 20);
  gBoxAnswers = {kNo};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{-1, 11}));
  ASSERT_FALSE(gRecordedBoxes.empty());
  // The name is asked for with the count of 12, so the expected text takes the same form of it as
  // the question does.
  const std::string guards = GetCreatureName(5, 12);
  EXPECT_EQ(gRecordedBoxes[0].text,
            std::string(GetQuantityText(12, 2)) + " " + guards + " guard it; fight the " + guards + "?");
  EXPECT_EQ(gBattles, 0);

  gRecordedBoxes.clear();
  gBoxAnswers = {kYes};
  // Copied before the fight because the loser is removed from the game, while the split check
  // needs its army and the player check its id.
  const type_hero beaten = *hero;
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 1);
  ExpectGuardsSplitAt(beaten, PackPosition(10, 10, 0), 5, 12, -1, 0, 0);
  // Counts kinds 5 and 6 together, so guards that the split turns into kind 6 are still part of
  // the 12.
  EXPECT_EQ(CountGuardsLeft(gLastGuards, 5) + CountGuardsLeft(gLastGuards, 6), 12);
  EXPECT_EQ(game->players[0].FindHero(beaten.id), -1) << "the beaten hero leaves play";
  EXPECT_FALSE(Erased());
  // The object must stay exactly as it was, so the next hero meets the same 12 guards.
  EXPECT_EQ(cell.objectData, guardedWord);

  // The first hero has left play, so the pointer moves to a new one standing where the old one
  // stood.
  hero = &PlaceHero(9, 0, 5, 5, 0);
  gRecordedBoxes.clear();
  gBattleWon = true;
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{-1, 8}));
  EXPECT_TRUE(hero->HasArtifact(20));
  EXPECT_TRUE(Erased());

  // Announced: the record's guards fight; the question names them when the message is empty.
  const int record = GuardedMessage("", {{5, 4}, {6, 2}, {5, 3}});
  // Unlike a guarded pile, an announced artifact with an empty message still asks, which gives two
  // boxes: the question and then row 8.
  Object(OBJECT_KIND_ARTIFACT, static_cast<int32_t>(0x80000000u | record << 19), 21);
  gRecordedBoxes.clear();
  gErased.clear();
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[0].mode, DIALOG_MODE_YES_NO);
  EXPECT_EQ(gRecordedBoxes[1].row, 8);
  EXPECT_EQ(gBattles, 3);
  EXPECT_TRUE(hero->HasArtifact(21));
  EXPECT_TRUE(Erased());

  // A computer that does not value the object leaves it alone.
  type_hero& computer = PlaceHero(3, 1, 7, 7, 0);
  gObjectValue = 0;
  Object(OBJECT_KIND_ARTIFACT, guardedWord, 20);
  Visit(computer, false);
  EXPECT_EQ(gBattles, 3);

  // A guard count of 0: nobody to ask about or fight, the artifact is taken as a free one.
  Object(OBJECT_KIND_ARTIFACT, 6 | 5 << 4, 22);
  gRecordedBoxes.clear();
  gErased.clear();
  gBoxAnswers = {};
  Visit(*hero, true);
  EXPECT_EQ(gBattles, 3);
  ASSERT_EQ(gRecordedBoxes.size(), 1u);
  // The one box here reports the find; a yes or no question would mean that an empty guard was
  // still being offered as a fight.
  EXPECT_NE(gRecordedBoxes[0].mode, DIALOG_MODE_YES_NO);
  EXPECT_TRUE(hero->HasArtifact(22));
  EXPECT_TRUE(Erased());
}

// The morale-penalty artifact: the first visitor takes it, every visitor loses morale once per battle,
// a computer whose bit is set meets nothing at all.
TEST_F(TreasureObjects, MoralePenaltyArtifactTakesMoraleOnce) {
  // Bit 0 says that the artifact is still there and its id 20 starts at bit 13. The first visit
  // clears bit 0 but leaves the id in the word.
  type_map_cell& cell = Object(108, 1 | 20 << 13);
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{161, 162}));
  EXPECT_TRUE(hero->HasArtifact(20));
  EXPECT_EQ(hero->tempMorale, -3);
  EXPECT_EQ(cell.objectData, 0xA0 | 20 << 13) << "artifact gone, visitor bits of players 0 and 2";

  gRecordedBoxes.clear();
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{161, 163}));
  EXPECT_EQ(hero->tempMorale, -3) << "no second loss before a battle";
  // The second visit must not hand out another copy; the sum finds the single one whether it is
  // worn or carried.
  EXPECT_EQ(hero->backpackCount + (hero->IsWearing(20) ? 1 : 0), 1);

  type_hero& computer = PlaceHero(3, 1, 7, 7, 0);
  // Bit 6 is the visitor bit of player 1, set in advance. The object stands on a cell of its own,
  // so the one visited before is not replaced.
  type_map_cell& second = Object(108, 1 | 1 << 6 | 21 << 13, 0, 12, 12);
  gRecordedBoxes.clear();
  Visit(computer, false, 12, 12);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_FALSE(computer.HasArtifact(21));
  EXPECT_EQ(computer.tempMorale, 0);
  // No flag may be set either, so a computer that passes by is not counted as having taken the
  // morale loss.
  EXPECT_EQ(computer.flags, 0u);
  EXPECT_EQ(second.objectData, 1 | 1 << 6 | 21 << 13);
}

// A computer player's hero wears what it picks up where that raises its value: the worn artifact of
// lower price goes into the backpack. A person's hero keeps what it wears.
TEST_F(TreasureObjects, AComputersHeroWearsTheBetterArtifact) {
  // The artifact table is global and outlives the test, so slots and costs are kept and written
  // back at the end.
  const uint32_t keptSlots[2] = {gArtifactTable[30].slots, gArtifactTable[31].slots};
  const int32_t keptCosts[2] = {gArtifactTable[30].cost, gArtifactTable[31].cost};
  // Both artifacts fit slot 3 only, so wearing one means taking off the other.
  gArtifactTable[30].slots = gArtifactTable[31].slots = 1u << 3;
  // The better one is the cheaper: the computer weighs what the artifact does for the hero's army (one
  // more point of attack and defence), not its price.
  gArtifactTable[30].cost = 500;
  gArtifactTable[31].cost = 100;
  gCreatureTable[0].armyValue = 100;
  // Built after the slots and costs are changed and before the first visit; it is freed again
  // below, once both visits are done.
  BuildArtifactEffectTable();
  for (bool person : {true, false}) {
    SCOPED_TRACE(person ? "a person" : "the computer");
    // The flags of the player must agree with the ask argument of the visit, since here the same
    // player 0 plays both parts.
    game->players[0].humanSeat = game->players[0].humanControlled = person ? 1 : 0;
    type_hero& h = FreshHero();
    h.army.Clear();
    // The army gives the bonuses of the artifacts something to act on when the computer weighs
    // them.
    h.army.Add(0, 50, 0);
    ASSERT_TRUE(h.EquipArtifact({30, -1}, 3));
    Object(86, 31);
    Visit(h, person);
    EXPECT_EQ(h.worn[3].id, person ? 30 : 31);
    EXPECT_EQ(h.backpack[0].id, person ? 31 : 30);
    // The artifacts change places or the new one is stored; in both cases exactly one is left in
    // the backpack.
    EXPECT_EQ(h.backpackCount, 1);
  }
  FreeArtifactEffectTable();
  for (int i = 0; i < 2; ++i) {
    gArtifactTable[30 + i].slots = keptSlots[i];
    gArtifactTable[30 + i].cost = keptCosts[i];
  }
}

// Shrines teach by the learn rule and always leave both marks.
TEST_F(TreasureObjects, SpellShrinesFollowTheLearnRule) {
  // Level 4 lies between wisdom 1 and wisdom 2, so the cases fall on both sides of the limit.
  gSpellTable[11].level = 4;
  struct Case {
    const char* what;
    bool book;
    int wisdom;
    bool known;
    const char* appended;  // the row added to the text, or null when the spell is learned
  } cases[] = {
      {"known", true, 0, true, "Row 174"},
      {"no spell book", false, 3, false, "Row 131"},
      {"level 4 with wisdom 1", true, 1, false, "Row 130"},
      {"level 4 with wisdom 2", true, 2, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& h = FreshHero();
    if (c.book) GiveSpellBook(h);
    if (c.wisdom) h.AddSecondarySkill(SKILL_WISDOM, c.wisdom);
    if (c.known) h.learnedSpells[11] = 1;
    // Cleared for each case, because the mark of the last case would otherwise satisfy the check
    // below. The second shrine kind belongs to object 89.
    game->teamVisitMarks[VISIT_KIND_SPELL_SHRINE_1 + 1] = 0;
    type_map_cell& cell = Object(89, 11 << 13);
    gRecordedBoxes.clear();
    Visit(h, true);
    ASSERT_EQ(gRecordedBoxes.size(), 1u);
    EXPECT_EQ(gRecordedBoxes[0].row, 128);
    if (c.appended) {
      EXPECT_NE(gRecordedBoxes[0].text.find(c.appended), std::string::npos) << gRecordedBoxes[0].text;
      // A refused visit changes nothing: the spell is known afterwards only if it was known
      // before.
      EXPECT_EQ(h.learnedSpells[11], c.known ? 1 : 0);
    } else {
      EXPECT_EQ(h.learnedSpells[11], 1);
      // Learning sets both lists, so the spell can be used without waiting for a later refill.
      EXPECT_EQ(h.availableSpells[11], 1);
      ASSERT_EQ(gRecordedBoxes[0].pictures.size(), 1u);
      EXPECT_EQ(gRecordedBoxes[0].pictures[0].type, PICTURE_SPELL);
    }
    EXPECT_EQ(game->teamVisitMarks[VISIT_KIND_SPELL_SHRINE_1 + 1], 0x05) << "players 0 and 2";
    // The marks are set for refusals as well as for lessons, and the spell from bit 13 stays for
    // the next visitor.
    EXPECT_EQ(cell.objectData, 11 << 13 | 0xA0);
  }
}

// The guarded spell treasure: fought for even without a spell book (nothing learned), then gone, so the
// next visitor meets no guards and loses 2 luck; player 7's visit does not change the spell.
TEST_F(TreasureObjects, GuardedSpellTreasure) {
  gSpellTable[40].level = 5;
  // Bit 0 says that guards are present. The spell begins at bit 13, directly above the visitor bit
  // of player 7, which is bit 5 + 7 = 12.
  type_map_cell& cell = Object(63, 1 | 40 << treasure::kSpellTreasureSpellShift);
  type_hero& seventh = PlaceHero(7, 7, 3, 3, 0);
  gBoxAnswers = {kYes};
  // Kept for the split check, as the visit ends in a defeat.
  const type_hero beaten = seventh;
  Visit(seventh, true);
  EXPECT_EQ(gBattles, 1) << "lost";
  // Two kinds guard it, 40 of kind 116 and 20 of kind 117, the second kind in two stacks.
  ExpectGuardsSplitAt(beaten, PackPosition(10, 10, 0), 116, 40, 117, 20, 2);
  EXPECT_EQ(CountGuardsLeft(gLastGuards, 116) + CountGuardsLeft(gLastGuards, 117), 60);
  EXPECT_EQ(cell.objectData, 1 | 1 << 12 | 40 << 13) << "player 7's visitor bit beside the spell";

  gBattleWon = true;
  gRecordedBoxes.clear();
  gBoxAnswers = {kYes};
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{105, 106}));
  EXPECT_NE(gRecordedBoxes[1].text.find("Row 109"), std::string::npos) << "no spell book";
  EXPECT_EQ(hero->learnedSpells[40], 0);
  // Winning clears the guard bit even though nothing was learned, and this is what makes the next
  // visit free of a fight.
  EXPECT_EQ(cell.objectData & 1, 0);

  // A second hero of the same player, whose luck no earlier visit has touched.
  type_hero& next = PlaceHero(4, 0, 4, 4, 0);
  gRecordedBoxes.clear();
  gBoxAnswers = {kYes};
  Visit(next, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{105, 107}));
  EXPECT_EQ(gBattles, 2);
  EXPECT_EQ(next.tempLuck, -2);
  gBoxAnswers = {kYes};
  Visit(next, true);
  EXPECT_EQ(next.tempLuck, -2) << "once per battle";

  // With a book and wisdom 3 the spell of level 5 is learned; player 7's bit left it intact.
  type_map_cell& fresh = Object(63, 1 | 40 << 13, 0, 14, 14);
  fresh.objectData |= 1 << 12;
  type_hero& mage = PlaceHero(5, 0, 6, 6, 0);
  GiveSpellBook(mage);
  // Wisdom 3 is needed here because the spell was raised to level 5 above.
  mage.AddSecondarySkill(SKILL_WISDOM, 3);
  gBoxAnswers = {kYes};
  Visit(mage, true, 14, 14);
  EXPECT_EQ(mage.learnedSpells[40], 1);
}

// Teaching stones: a spell, a secondary skill or a primary point; the fallbacks teach the primary skill;
// the stone goes in every case.
TEST_F(TreasureObjects, TeachingObjectsFallBackToThePrimarySkill) {
  gSpellTable[12].level = 1;
  // The low three bits choose the lesson: 0 a primary skill, 1 a secondary skill, 2 a spell. The
  // primary skill from bit 3 is used by all three, as the lesson itself or as the fallback. With a
  // known spell, 2 | 1 << 3 | 12 << 13 raises primary skill 1 by one point instead.
  struct Case {
    const char* what;
    int32_t data;
    bool knowsSpell;
    bool eightSkills;
    int learnedSpell, learnedSkill;
    int primary, raised;
  } cases[] = {
      {"spell", 2 | 1 << 3 | 12 << 13, false, false, 1, 0, 1, 0},
      {"spell known", 2 | 1 << 3 | 12 << 13, true, false, 1, 0, 1, 1},
      {"skill", 1 | 2 << 3 | 9 << 6, false, false, 0, 1, 2, 0},
      {"skill with 8 skills", 1 | 2 << 3 | 9 << 6, false, true, 0, 0, 2, 1},
      {"primary", 0 | 3 << 3, false, false, 0, 0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& h = FreshHero();
    // Every case has a book, so the spell case can fail only because the spell is known.
    GiveSpellBook(h);
    if (c.knowsSpell) h.learnedSpells[12] = 1;
    // Skills 0 to 7 fill all eight places without including skill 9, so the lesson fails for lack
    // of room and not because the skill is known.
    if (c.eightSkills)
      for (int s = 0; s < 8; ++s) h.AddSecondarySkill(s, 1);
    const int before = h.primarySkill[c.primary];
    Object(81, c.data);
    gErased.clear();
    gRecordedBoxes.clear();
    Visit(h, true);
    EXPECT_EQ(RecordedRows(), std::vector<int>{115});
    EXPECT_EQ(h.learnedSpells[12], c.learnedSpell);
    EXPECT_EQ(h.GetSkillLevel(9), c.learnedSkill);
    EXPECT_EQ(h.primarySkill[c.primary] - before, c.raised);
    EXPECT_TRUE(Erased());
  }
}

// Scrolls: a full backpack leaves it; a guarded one with an empty message fights without asking.
TEST_F(TreasureObjects, SpellScrolls) {
  FillBackpack(*hero);
  // For an unguarded scroll the word is just the spell number.
  Object(93, 12);
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{2});
  EXPECT_FALSE(Erased());

  // A second hero of the same player takes the scroll that the first one had to leave.
  type_hero& reader = PlaceHero(3, 0, 6, 6, 0);
  gRecordedBoxes.clear();
  Visit(reader, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{135});
  EXPECT_TRUE(Erased());
  ASSERT_TRUE(reader.HasArtifact(ARTIFACT_SPELL_SCROLL));
  bool found = false;
  // The scroll may land in the backpack or in a worn slot, so both are searched. The id is the
  // same for all scrolls; the spell is held in extra.
  for (const type_artifact_slot& s : reader.backpack)
    found = found || (s.id == ARTIFACT_SPELL_SCROLL && s.extra == 12);
  for (const type_artifact_slot& s : reader.worn)
    found = found || (s.id == ARTIFACT_SPELL_SCROLL && s.extra == 12);
  EXPECT_TRUE(found) << "the scroll carries its spell";

  const int record = GuardedMessage("", {{5, 10}});
  // Spell 13 sits in the low bits, with the record's index above it and bit 31 set. The reader
  // already carries a scroll of spell 12, so the removal is checked here, not the possession.
  Object(93, static_cast<int32_t>(0x80000000u | record << 19 | 13));
  gRecordedBoxes.clear();
  gErased.clear();
  gBattleWon = true;
  Visit(reader, true);
  EXPECT_EQ(gBattles, 1);
  EXPECT_EQ(RecordedRows(), std::vector<int>{8}) << "no question before the battle";
  EXPECT_TRUE(Erased());
}

// Skill teachers: known, eight skills, taught; both marks every time.
TEST_F(TreasureObjects, SkillTeacher) {
  type_map_cell& cell = Object(113, 9 << 13);
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{171});
  EXPECT_EQ(hero->GetSkillLevel(9), 1);
  EXPECT_EQ(cell.objectData, 9 << 13 | 0xA0);
  EXPECT_NE(game->teamVisitMarks[VISIT_KIND_SKILL_TEACHER], 0);
  gRecordedBoxes.clear();
  Visit(*hero, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{172});
  // A repeated visit must not raise the skill above the first level.
  EXPECT_EQ(hero->GetSkillLevel(9), 1);

  type_hero& full = PlaceHero(3, 0, 6, 6, 0);
  // All eight places are taken by other skills, which brings the third answer instead of the
  // lesson.
  for (int s = 0; s < 8; ++s) full.AddSecondarySkill(s, 1);
  gRecordedBoxes.clear();
  Visit(full, true);
  EXPECT_EQ(RecordedRows(), std::vector<int>{173});
  EXPECT_EQ(full.GetSkillLevel(9), 0);
}

// A field of map data outside its range gives nothing (and does not fail the visit).
TEST_F(TreasureObjects, BadFieldsGiveNothing) {
  // The last record of the list, so record + 1 is the first index past its end.
  const int record = GuardedMessage("", {{5, 1}});
  // With a book and wisdom 3 the hero passes the learn rule for any spell, so only the bad field
  // can be the reason that nothing is learned.
  GiveSpellBook(*hero);
  hero->AddSecondarySkill(SKILL_WISDOM, 3);
  hero->heroLevel = 1;  // the level its experience gives: a visit's level-ups raise nothing
  // Fields with all bits set are read as -1: 0xFF in an artifact, 0xF in the store's resource and
  // 7 in the three bits of a primary skill. The others lie above the valid range, such as resource
  // 7 where gold, 6, is the last.
  struct Case {
    const char* what;
    int type;
    int32_t data;
    int16_t subtype;
  } cases[] = {
      {"pile resource 15", 12, 15 | 5 << 4, 0},
      {"cache artifact 127", 22, (127 | 0x80) << 6, 0},
      {"resource once kind 9", 39, 4 << 6 | 9 << 10, 0},
      {"renewable kind 7", 55, 7 << 6 | 1 << 10, 0},
      {"pile subtype 9", 79, 7, 9},
      {"guard record past the list", 79, static_cast<int32_t>(0x80000000u | (record + 1) << 19 | 7), 6},
      {"chest artifact -1", 82, 2 | 0xFF << 3, 0},
      {"gift 127", 86, 127, 0},
      {"treasure artifact -1", 101, 0xFF | 1 << 8, 0},
      {"store kind -1", 105, 3 | 1 << 13 | 0xF << 23, 0},
      {"producer kind 7", 112, 7 | 4 << 13, 0},
      {"artifact 127", OBJECT_KIND_ARTIFACT, 0, 127},
      {"guard creature 122", OBJECT_KIND_ARTIFACT, 6 | 122 << 4 | 5 << 16, 20},
      {"price resource 7", OBJECT_KIND_ARTIFACT, 4 | 7 << 12, 20},
      {"penalty artifact 127", 108, 1 | 127 << 13, 0},
      {"spell treasure spell 70", 63, 1 | 70 << 13, 0},
      {"teaching primary -1", 81, 0 | 7 << 3, 0},
      {"teaching skill 28 then primary -1", 81, 1 | 7 << 3 | 28 << 6, 0},
      {"shrine spell 70", 88, 70 << 13, 0},
      {"scroll spell 70", 93, 70, 0},
      {"skill teacher 28", 113, 28 << 13, 0},
  };
  // Battles are won, so a guarded object with a bad field would get as far as its reward.
  gBattleWon = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int r = 0; r < 6; ++r) game->players[0].resources[r] = kStock;
    game->players[0].resources[kGold] = kStartGold;
    // One hero goes through all the cases, so the comparison is with its state just before each
    // visit, not with its state at the start of the test.
    const type_hero before = *hero;
    Object(c.type, c.data, c.subtype);
    // Agreeing to every question lets each visit run as far as it can before the bad field stops
    // it.
    gBoxAnswers = {kYes, kYes, kYes};
    Visit(*hero, true);
    EXPECT_EQ(Gold(), kStartGold);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Stock(r), kStock);
    EXPECT_EQ(Carried(*hero), Carried(before));
    EXPECT_EQ(hero->skillCount, before.skillCount);
    // Compares the whole arrays, so a bad spell or skill number that changes a neighbouring entry
    // is noticed too.
    EXPECT_EQ(0, memcmp(hero->learnedSpells, before.learnedSpells, sizeof before.learnedSpells));
    EXPECT_EQ(0, memcmp(hero->primarySkill, before.primarySkill, sizeof before.primarySkill));
    EXPECT_EQ(hero->experience, before.experience);
  }
}

}  // namespace

}  // namespace treasureobjects_test
