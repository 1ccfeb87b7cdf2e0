// Mines, dwellings, camps, wandering monsters and creature banks, visited through the dispatcher as a
// game visits them: the guards' fights, the owners, the free and paid joins, the treasure and the banks'
// seeded battles and rewards. The battle is a recording stand-in that leaves the survivors it is told to.
#include "adventure/creaturevisits.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "render/textresource.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"
#include "support/message_boxes.h"

namespace {

// The battle stand-in: what it met and what it leaves.
struct BattleSeen {
  int64_t defenders = 0;
  int32_t firstKind = -1;
  // The random generator's state as the battle began; a bank test compares it with the seed made
  // from the bank's position.
  uint32_t randomState = 0;
  type_army army;
};
std::vector<BattleSeen> gBattles;
std::vector<int> gBankBattleFlags;  // the combat manager's bank flag of each fought battle
// SetUp puts this back to false and the survivors to 0, so a battle in a test that sets neither is
// lost by the hero and leaves no defenders.
bool gBattleWon = false;
int32_t gSurvivors = 0;  // left in the defending army when the hero loses

// What the stand-in leaves of the defending army: nobody after a win, the survivors of its first kind
// after a loss.
bool FightRecorded(type_army& defender) {
  // The record is taken before Clear, because the total, the first kind and the copy of the army
  // are gone once defender is emptied.
  gBattles.push_back({defender.GetTotalCount(), defender.kind[0], gRandom.State(), defender});
  defender.Clear();
  // Survivors come back as one stack of the first kind, however many stacks fought: with
  // gSurvivors at 7, forty guards become one stack of 7. The kind is read from the record, as
  // defender is already empty.
  if (!gBattleWon && gSurvivors > 0) defender.Add(gBattles.back().firstKind, gSurvivors);
  return gBattleWon;
}

// The window and computer services log their calls here as text, for example "recruit 2 own", so
// one comparison checks which service ran, with what, and that no other logged one did.
std::vector<std::string> gServices;
std::vector<int32_t> gRecruitCounts;  // the counts the recruitment window was given

constexpr int kImp = 0;         // level 0, faction 0
constexpr int kImpUpgrade = 1;  // its pair
constexpr int kGuard = 2;       // level 1, faction 0
constexpr int kGuardPair = 3;
constexpr int kNeutral = 115;  // no faction

// Runs visits through advManager with their surroundings replaced: battles go to FightRecorded,
// boxes are recorded and answered from gBoxAnswers, and the recruitment and join windows only log.
// Globals point at the fixture's own members, so TearDown has to put them back before the members
// are destroyed.
class CreatureVisits : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(40, false);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->header.team[2] = 0;  // players 0 and 2 are allies
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    std::string text;
    for (int row = 0; row < ADVENTURE_EVENT_ROWS; ++row) text += "Row " + std::to_string(row) + "\r\n";
    events = std::make_unique<TTextResource>("advevent.txt", static_cast<int32_t>(text.size()), text.data());
    gAdventureEventTable = events.get();
    // Short forms of the texts that the visits fill in. The tests compare finished strings, such
    // as "[9 many0 joined]" for nine imps, so a change here has to be carried over to them.
    gRecorder.texts[136] = "Beaten %s: %s";
    gRecorder.texts[142] = " and ";
    gRecorder.texts[45] = "the %s";
    gRecorder.texts[424] = "[%d %s joined]";
    gRecorder.texts[426] = "[no room for %s]";
    gRecorder.texts[423] = "[no %s left]";
    ResetObjectVisitsForTests();
    ResetCreatureVisitsForTests();
    InstallCreatureVisitHandlers();
    gDialogHooks.showNormalDialog = RecordMessageBox;
    ClearRecordedBoxes();
    gBattles.clear();
    gBankBattleFlags.clear();
    gServices.clear();
    gRecruitCounts.clear();
    gBattleWon = false;
    gSurvivors = 0;
    gVisitServices.battleFromMap = [](type_hero&, type_army& defender, int) { return FightRecorded(defender); };
    // Guards, monsters and banks fight through the battle from the map: without a person the simulator
    // decides, with one the combat manager.
    ResetMapBattleForTests();
    gMapBattleServices.simulateBattle = [](type_hero*, type_army*, type_hero*, type_army* defender, type_town*,
                                           uint32_t) { return FightRecorded(*defender); };
    gMapBattleServices.runCombat = [](combatManager& m) {
      gBankBattleFlags.push_back(m.bankBattle);
      m.winner = FightRecorded(*m.armies[1]) ? 0 : 1;
    };
    keptCombat = gpCombatManager;
    gpCombatManager = &combat;
    gVisitServices.aiMapObjectValue = [](const type_hero&, uint32_t) { return int32_t{100}; };
    gCreatureVisitServices.recruitUnit = [](type_hero&, const int32_t kinds[4], int32_t counts[4],
                                            bool foreign) {
      gServices.push_back("recruit " + std::to_string(kinds[0]) + (foreign ? " foreign" : " own"));
      // The counts are copied before the first one is set to 0, which plays a visitor who hires
      // all of the first kind; the camp test then finds that 0 written back to the map cell.
      gRecruitCounts.assign(counts, counts + 4);
      counts[0] = 0;
    };
    gCreatureVisitServices.runMonsterJoinWindow = [](type_hero&, int kind, int32_t count) {
      gServices.push_back("join window " + std::to_string(kind) + " " + std::to_string(count));
    };
    gCreatureVisitServices.aiRedistributeArmy = [](type_hero&, int kind, int32_t count) {
      gServices.push_back("redistribute " + std::to_string(kind) + " " + std::to_string(count));
    };
    for (int kind : {kImp, kImpUpgrade, kGuard, kGuardPair, kNeutral}) {
      // The whole record is saved, so TearDown also undoes values that single tests change, such
      // as combatValue.
      kept.push_back(gCreatureTable[kind]);
      type_creature& c = gCreatureTable[kind];
      // An army of these kinds is worth its count times 10, and a joining creature costs 50 gold.
      // The tests' numbers rest on this: 100 imps are worth 1000 and four guards 40, a ratio of
      // 25.
      c.armyValue = 10;
      c.cost[RESOURCE_GOLD] = 50;
      c.singularName.Set(("one" + std::to_string(kind)).c_str());
      c.pluralName.Set(("many" + std::to_string(kind)).c_str());
    }
    gCreatureTable[kGuardPair].armyValue = 30;
    SetCurrentPlayer(0);
    gpCurrentPlayer->resources[RESOURCE_GOLD] = 5000;
    // Above the easiest level, where a person's skill counts one more.
    game->setup.difficulty = 1;
  }
  void TearDown() override {
    int i = 0;
    for (int kind : {kImp, kImpUpgrade, kGuard, kGuardPair, kNeutral}) gCreatureTable[kind] = kept[i++];
    gpCombatManager = keptCombat;
    ResetMapBattleForTests();
    ResetObjectVisitsForTests();
    ResetCreatureVisitsForTests();
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    gAdventureEventTable = keptEventTable;
    GameTest::TearDown();
  }

  // Returns the cell by reference so that a test can read what the visit wrote into objectData. A
  // second call on the same cell replaces kind, data and subtype but keeps the flags already set.
  type_map_cell& Object(int x, int y, int type, int32_t data, int16_t subtype = 0) {
    type_map_cell& cell = *game->map.GetCell(x, y, 0);
    cell.objectKind = type;
    cell.objectData = data;
    cell.subtype = subtype;
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  void Visit(type_hero& hero, int x, int y, bool ask) {
    // The visit works for the current player, so the hero's owner is made current first. The tests
    // pass ask as true for a person's visit and false for the computer's.
    SetCurrentPlayer(hero.owner);
    manager.VisitObject(&hero, game->map.GetCell(x, y, 0), PackPosition(x, y, 0), ask);
  }
  // A hero of the player with an army of count creatures of kind (strength count x 10).
  type_hero& Hero(int id, int player, int kind, int32_t count) {
    type_hero& hero = PlaceHero(id, player, 5, 5 + id % 20, 0);
    hero.army.Clear();
    hero.army.Add(kind, count);
    for (int s = 0; s < 4; ++s) hero.primarySkill[s] = 0;
    return hero;
  }
  static int32_t MonsterData(int count, int disposition, bool neverFlees = false) {
    // The fields are joined as unsigned values, so no shift goes through a sign bit. The
    // disposition is cut to five bits, 0 to 31, but the count is not masked, so callers have to
    // keep it within MONSTER_COUNT_MASK.
    return static_cast<int32_t>(static_cast<uint32_t>(count) |
                                (static_cast<uint32_t>(disposition & 0x1F) << MONSTER_DISPOSITION_SHIFT) |
                                (neverFlees ? MONSTER_NEVER_FLEES : 0u));
  }
  size_t Erased() const { return gRecorder.Named("eraseObject").size(); }

  // These initialisers run when the fixture is constructed, before SetUp puts the test's own table
  // and manager into the globals.
  TTextResource* keptEventTable = gAdventureEventTable;
  advManager* keptManager = gpAdvManager;
  combatManager combat;
  combatManager* keptCombat = nullptr;
  advManager manager;
  heroWindowManager windows;
  std::unique_ptr<TTextResource> events;
  std::vector<type_creature> kept;
};

// --- The monsters' decision as a plain rule --------------------------------------------------------------

TEST(MonsterDecisionRule, RatioScoreBands) {
  // The rows stand close to both sides of the band edges. From 1 up they fit one point for each
  // full half above 1: 3.2 is 2.2 above, four full halves, score 4. By that count 7.0 would be 12,
  // but the score stops at 11, as it does for 500.
  const struct {
    float ratio;
    int score;
  } cases[] = {{0.2f, -3}, {0.333f, -3}, {0.34f, -2}, {0.5f, -2},  {0.51f, -1}, {0.99f, -1}, {1.0f, 0},
               {1.49f, 0}, {1.5f, 1},    {3.2f, 4},   {6.99f, 11}, {7.0f, 11},  {500.0f, 11}};
  for (const auto& c : cases) EXPECT_EQ(MonsterRatioScore(c.ratio), c.score) << "r = " << c.ratio;
}

// A is the share of the monsters' kind in the hero's army, K the skill, and S the sum the
// disposition D is compared with. But for the last row, 80 against 1 x 10 gives r = 8 and so R =
// 11. Up to A + K + 1 the join is free, up to A + 2K + 1 it costs gold: with K = 1 a D of 3 is
// past 2 and still within 3.
TEST(MonsterDecisionRule, DispositionAgainstTheHerosStanding) {
  enum Outcome { AtOnce, Free, Gold, FightNoQuestion, AskPursuit };
  const struct {
    const char* what;
    int64_t strength;
    int32_t count, value;
    int disposition, share, skill;
    bool easy, neverFlees;
    Outcome outcome;
  } cases[] = {
      // r = 8: R = 11; no creatures of the kind, skill 0: S = 11.
      {"D = S fights without asking", 80, 1, 10, 11, 0, 0, false, false, FightNoQuestion},
      {"D = S - 1 asks about pursuit", 80, 1, 10, 10, 0, 0, false, false, AskPursuit},
      {"D above S attacks at once", 80, 1, 10, 12, 0, 0, false, false, AtOnce},
      {"D = 1 offers a free join", 80, 1, 10, 1, 0, 0, false, false, Free},
      {"D = 2 offers nothing without skill", 80, 1, 10, 2, 0, 0, false, false, AskPursuit},
      {"a mostly-own kind joins free up to 3", 80, 1, 10, 3, 2, 0, false, false, Free},
      {"and not at 4", 80, 1, 10, 4, 2, 0, false, false, AskPursuit},
      {"skill 1 asks gold at A + 2K + 1", 80, 1, 10, 3, 0, 1, false, false, Gold},
      {"an easy game's person counts one more skill", 80, 1, 10, 2, 0, 0, true, false, Free},
      {"never flees fights without the question", 80, 1, 10, 10, 0, 0, false, true, FightNoQuestion},
      {"a kind worth 0 counts as 1", 8, 1, 0, 11, 0, 0, false, false, FightNoQuestion},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MonsterDecision d = DecideMonsterEncounter(c.strength, c.count, c.value, c.disposition, c.share,
                                                     c.skill, c.easy, c.neverFlees);
    // The order matters: an immediate attack comes before everything else, and an offer before the
    // fight without a question, so a decision with several members set still maps to one outcome.
    Outcome got = d.fightAtOnce                      ? AtOnce
                  : d.offer == MonsterOffer::Free    ? Free
                  : d.offer == MonsterOffer::ForGold ? Gold
                  : d.fightWithoutQuestion           ? FightNoQuestion
                                                     : AskPursuit;
    EXPECT_EQ(got, c.outcome);
  }
  // With D equal to S the decision is also marked even, which on the map turns a refused offer
  // into a warning and a fight.
  EXPECT_EQ(DecideMonsterEncounter(80, 1, 10, 11, 0, 0, false, false).sum, 11);
  EXPECT_TRUE(DecideMonsterEncounter(80, 1, 10, 11, 0, 0, false, false).even);
}

// The share is 0 for none, 1 for some and 2 for more than half, counted in creatures and not in
// stacks: 10 of 15 in one of two stacks gives 2.
TEST_F(CreatureVisits, ArmyShareCountsThePairedKind) {
  // The neutral row rests on this: kNeutral - 1 is 114, the even number that would be the pair of
  // 115 if the kind had a faction.
  ASSERT_EQ(gCreatureTable[kNeutral].faction, FACTION_NEUTRAL);
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> army;
    int kind;
    int share;
  } cases[] = {
      {"none of the kind", {{kImp, 10}}, kGuard, 0},
      {"the pair of an even kind, more than half", {{kGuardPair, 10}, {kImp, 5}}, kGuard, 2},
      {"the pair of an odd kind", {{kGuard, 10}, {kImp, 5}}, kGuardPair, 2},
      {"exactly half is not more than half", {{kGuard, 5}, {kImp, 5}}, kGuard, 1},
      {"a neutral kind has no pair", {{kNeutral - 1, 10}}, kNeutral, 0},
      {"empty slots do not count", {{kGuard, 1}, {kImp, 0}}, kGuard, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type_army army;
    for (size_t i = 0; i < c.army.size(); ++i) {
      army.kind[i] = c.army[i].first;
      army.count[i] = c.army[i].second;
    }
    EXPECT_EQ(RateArmyShareOfKind(army, c.kind), c.share);
  }
}

TEST(CreatureBankRules, SeedAndJoinPriceStayInTheirWidths) {
  // The same position is visited in OneBankFightsWithTheSameNumbersEveryTime, where this number
  // has to turn up as the random state of the fight.
  EXPECT_EQ(CreatureBankSeed(10, 12, 0), 4462071u);
  EXPECT_EQ(CreatureBankSeed(1, 0, 1), 170101u + 250037u + 82037u);
  EXPECT_EQ(MonsterJoinPrice(-1, 5), -1);
}

// --- Wandering monsters on the map -----------------------------------------------------------------------

TEST_F(CreatureVisits, FreeJoinTakesTheMonstersAndTheirTreasureOffTheMap) {
  type_hero& hero = Hero(1, 0, kImp, 100);  // strength 1000 against 40: r >= 7
  // The record holds the text, seven resource amounts with gold last, and an artifact, -1 for
  // none; here it is 300 gold and no artifact.
  game->map.monsterMessages.push_back({"Hail!", {0, 0, 0, 0, 0, 0, 300}, -1});
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 1) | static_cast<int32_t>(MONSTER_HAS_RECORD), kGuard);
  gBoxAnswers = {30722, DIALOG_RESULT_YES};  // the message's OK, then Yes to the offer
  Visit(hero, 20, 20, true);
  // Three boxes: the monsters' text, the offer and the treasure. The join itself costs nothing, so
  // 5000 gold plus the 300 makes 5300.
  ASSERT_EQ(gRecordedBoxes.size(), 3u);
  EXPECT_EQ(gRecordedBoxes[0].text, "Hail!");
  EXPECT_EQ(gRecordedBoxes[1].row, 86);
  EXPECT_EQ(gRecordedBoxes[2].pictures.at(0).type, RESOURCE_GOLD);
  EXPECT_EQ(gRecordedBoxes[2].pictures.at(0).subtype, 300);
  EXPECT_TRUE(gBattles.empty());
  EXPECT_EQ(hero.army.kind[1], kGuard);
  EXPECT_EQ(hero.army.count[1], 4);
  EXPECT_EQ(gpCurrentPlayer->resources[RESOURCE_GOLD], 5300);
  EXPECT_EQ(Erased(), 1u);
}

TEST_F(CreatureVisits, RefusedOfferWhenEvenShowsTheWarningAndFights) {
  // 150 against 100: r = 1.5, R = 1 = S; D = 1 offers a free join and is even.
  type_hero& hero = Hero(1, 0, kImp, 15);
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(10, 1), kGuard);
  gBoxAnswers = {DIALOG_RESULT_NO};
  gBattleWon = true;
  Visit(hero, 20, 20, true);
  // Row 86 is the offer and 87 the warning. The pursuit question, row 91, does not follow, because
  // with D equal to S the monsters do not flee from this hero.
  EXPECT_EQ(RecordedRows(), (std::vector<int>{86, 87}));
  ASSERT_EQ(gBattles.size(), 1u);
  EXPECT_EQ(gBattles[0].defenders, 10);
  EXPECT_EQ(Erased(), 1u);
}

// One gold decides: at 199 the offer is not even mentioned and the visit goes on to row 91, where
// No lets the monsters go; at 200 the offer of row 89 appears and the whole purse is paid.
TEST_F(CreatureVisits, UnaffordablePaidJoinFallsSilentlyToThePursuitQuestion) {
  type_hero& hero = Hero(1, 0, kImp, 100);
  hero.skillLevel[4] = 1;  // D = 3 lies between A + K + 1 = 2 and A + 2K + 1 = 3
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 3), kGuard);
  gpGame->players[0].resources[RESOURCE_GOLD] = 199;  // 4 x 50 is one too many
  gBoxAnswers = {DIALOG_RESULT_NO};
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{91}));
  EXPECT_TRUE(gBattles.empty());
  EXPECT_EQ(Erased(), 1u) << "the monsters fled";
  EXPECT_EQ(gpGame->players[0].resources[RESOURCE_GOLD], 199);

  // With the gold the offer comes, shows the price and takes it.
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 3), kGuard);
  gpGame->players[0].resources[RESOURCE_GOLD] = 200;
  gRecordedBoxes.clear();
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  ASSERT_EQ(RecordedRows(), (std::vector<int>{89}));
  EXPECT_EQ(gRecordedBoxes[0].pictures.at(0).subtype, 200);
  EXPECT_EQ(gpGame->players[0].resources[RESOURCE_GOLD], 0);
  EXPECT_EQ(hero.army.count[1], 4);
}

// The computer pays monsters only while half its gold stays; refused, it weighs the fight instead.
TEST_F(CreatureVisits, ComputerPaysForAJoinWhileHalfItsGoldStays) {
  // The price is 4 x 50 = 200. From 400 gold 200 stay, which is exactly half and enough; from 399
  // only 199 stay, less than half, so the join is not paid and a battle follows.
  const struct {
    int32_t gold;
    bool joins;
  } cases[] = {{400, true}, {399, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    gBattles.clear();
    type_hero& hero = Hero(9, 1, kImp, 100);
    hero.skillLevel[4] = 1;
    Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 3), kGuard);
    gpGame->players[1].resources[RESOURCE_GOLD] = c.gold;
    Visit(hero, 20, 20, false);
    EXPECT_TRUE(gRecordedBoxes.empty());
    EXPECT_EQ(hero.army.HasKind(kGuard), c.joins);
    EXPECT_EQ(gpGame->players[1].resources[RESOURCE_GOLD], c.joins ? c.gold - 200 : c.gold);
    EXPECT_EQ(gBattles.size(), c.joins ? 0u : 1u);
  }
}

TEST_F(CreatureVisits, NeverFleeingMonstersFightWithoutTheQuestion) {
  type_hero& hero = Hero(1, 0, kImp, 100);
  // Strength 1000 against 40 gives S = 11, so a disposition of 10 would normally bring the pursuit
  // question. The never-flees flag alone takes it away.
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 10, true), kGuard);
  gBattleWon = true;
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_EQ(gBattles.size(), 1u);
}

TEST_F(CreatureVisits, FledBattleKeepsTheSurvivorsForTheNextVisitor) {
  type_hero& hero = Hero(1, 0, kImp, 100);
  // Strength 1000 against 400 gives r = 2.5 and S = 3, so D = 12 attacks at once. The flags are
  // set so that their loss would show: only the count bits may change when the seven survivors are
  // written back.
  const int32_t data = MonsterData(40, 12, true) | static_cast<int32_t>(MONSTER_DOES_NOT_GROW);
  type_map_cell& cell = Object(20, 20, OBJECT_KIND_MONSTER, data, kGuard);
  gSurvivors = 7;
  Visit(hero, 20, 20, true);
  EXPECT_EQ(MonsterCount(cell.objectData), 7);
  EXPECT_EQ(static_cast<uint32_t>(cell.objectData) & ~MONSTER_COUNT_MASK,
            static_cast<uint32_t>(data) & ~MONSTER_COUNT_MASK);
  EXPECT_EQ(Erased(), 0u);
  type_hero& next = Hero(2, 1, kImp, 100);
  Visit(next, 20, 20, false);
  ASSERT_EQ(gBattles.size(), 2u);
  EXPECT_EQ(gBattles[1].defenders, 7);
}

// Monsters fight in the stacks the guard split gives for the visitor at the monster's own position, and
// the survivors of their kind stay.
TEST_F(CreatureVisits, MonstersFightSplitAtTheirPosition) {
  type_hero& hero = Hero(1, 0, kImp, 5);
  // A copy, because the loss takes the hero out of play during the visit and the check at the end
  // still needs its id.
  const type_hero before = hero;
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(40, 12, true), kNeutral);
  Visit(hero, 20, 20, true);
  ASSERT_EQ(gBattles.size(), 1u);
  // The expected split is worked out from the same inputs as the visit's: the fight value of five
  // imps, the kind, the count of 40 and the object's position. A visit that passed another
  // position could end up with other stacks.
  const type_army expected = SplitGuards(GuardFightValue(kImp) * 5, kNeutral, 40, PackPosition(20, 20, 0), -1, 0, 0).army;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    EXPECT_EQ(gBattles[0].army.kind[i], expected.kind[i]) << "slot " << i;
    EXPECT_EQ(gBattles[0].army.count[i], expected.count[i]) << "slot " << i;
  }
  EXPECT_EQ(gBattles[0].defenders, 40);
  EXPECT_GT(gBattles[0].army.count[1], 0) << "a weak visitor meets several stacks";
  EXPECT_EQ(game->players[0].FindHero(before.id), -1) << "the beaten visitor leaves play";
}

// The guards' split weighs the hero's army and the monsters by the creatures' fight value (their first
// value word), not by the army value that the monsters' decision and the computer player weigh: here the
// two values say the opposite of each other.
TEST_F(CreatureVisits, GuardsSplitByTheCreaturesFightValue) {
  // By fight value the first row is 5 x 100 = 500 against 40 x 1, the second 400 x 1 against 40 x
  // 100 = 4000. By army value the sides turn round, 50 against 400 and 4000 against 400, so
  // weighing the wrong value lands outside the allowed number of stacks.
  const struct {
    const char* what;
    int32_t heroCount;
    int16_t heroFightValue, monsterFightValue;
    int fewestStacks, mostStacks;
  } cases[] = {
      // By army value 5 x 10 against 40 x 10: seven stacks.
      {"ten times stronger by fight value: two stacks, one more or less", 5, 100, 1, 1, 3},
      // By army value 400 x 10 against 40 x 10: two stacks.
      {"ten times weaker by fight value: seven stacks, one less at most", 400, 1, 100, 6, 7},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gCreatureTable[kImp].combatValue = c.heroFightValue;
    gCreatureTable[kNeutral].combatValue = c.monsterFightValue;
    gBattles.clear();
    type_hero& hero = Hero(id++, 0, kImp, c.heroCount);
    Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(40, 12, true), kNeutral);
    Visit(hero, 20, 20, true);
    ASSERT_EQ(gBattles.size(), 1u);
    EXPECT_GE(gBattles[0].army.CountStacks(), c.fewestStacks);
    EXPECT_LE(gBattles[0].army.CountStacks(), c.mostStacks);
    EXPECT_EQ(gBattles[0].defenders, 40);
  }
}

// After a won mine fight the selected hero is held off the map as the walk holds it, and put back when
// the selection moves on; a computer hero that is not the selection stays on its cell.
TEST_F(CreatureVisits, TheMinesVisitorIsNotLeftOffTheMap) {
  gBattleWon = true;
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected);
    type_mine mine;
    mine.kind = 3;
    mine.guardCreature = kGuard;
    mine.guardCount = 5;
    game->mines.push_back(mine);
    // The list keeps the first round's mine, so the object has to point at the entry just added.
    const int32_t index = static_cast<int32_t>(game->mines.size() - 1);
    type_hero& hero = Hero(selected ? 1 : 2, 1, kImp, 50);
    type_hero& other = Hero(3, 1, kImp, 1);
    Object(20, 20, OBJECT_KIND_MINE, index);
    SetCurrentPlayer(1);
    gpCurrentPlayer->selectedHero = static_cast<int8_t>(selected ? hero.id : other.id);
    manager.VisitObjectSilently(game->map.GetCell(20, 20, 0), &hero, PackPosition(20, 20, 0));
    ASSERT_EQ(game->mines[static_cast<size_t>(index)].owner, 1);
    if (selected) {
      EXPECT_EQ(manager.selectedHeroHeld, 1);
      EXPECT_EQ(hero.onMap, 0);
      manager.PutSelectedHeroOnMap(0);
    } else {
      EXPECT_EQ(manager.selectedHeroHeld, 0);
    }
    EXPECT_EQ(hero.onMap, 1);
    // Both leave so that the next round can place hero 3 again and starts without the first
    // round's visitor.
    hero.RemoveFromGame(true);
    other.RemoveFromGame(true);
  }
}

TEST_F(CreatureVisits, MonsterOfNoneIsGone) {
  type_hero& hero = Hero(1, 0, kImp, 1);
  // The disposition of 15 never comes into play: a count of 0 ends the visit before any box or
  // battle.
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(0, 15), kGuard);
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(gBattles.empty());
}

TEST_F(CreatureVisits, TreasureArtifactMeetingAFullBackpackIsLost) {
  type_hero& hero = Hero(1, 0, kImp, 100);
  // Every backpack place is taken, so artifact 20 of the record cannot be put there; the five
  // units of resource 5 in the same record still have to arrive.
  for (type_artifact_slot& place : hero.backpack) place.id = 10;
  hero.backpackCount = HERO_BACKPACK_SIZE;
  game->map.monsterMessages.push_back({"", {0, 0, 0, 0, 0, 5, 0}, 20});
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 15) | static_cast<int32_t>(MONSTER_HAS_RECORD), kGuard);
  gBattleWon = true;
  const int32_t gems = gpCurrentPlayer->resources[5];
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{2, -1}));
  EXPECT_FALSE(hero.HasArtifact(20));
  EXPECT_EQ(gpCurrentPlayer->resources[5], gems + 5);
}

// A monster's treasure artifact is handed over as every picked-up artifact is: a computer player's hero
// then wears it where it is worth more than what it wore.
TEST_F(CreatureVisits, AComputersHeroWearsTheBetterTreasureArtifact) {
  // The artifact table is global, and the destructor restores it even when an ASSERT leaves the
  // test early.
  struct KeptArtifacts {
    uint32_t slots[2] = {gArtifactTable[30].slots, gArtifactTable[31].slots};
    int32_t cost[2] = {gArtifactTable[30].cost, gArtifactTable[31].cost};
    ~KeptArtifacts() {
      for (int i = 0; i < 2; ++i) {
        gArtifactTable[30 + i].slots = slots[i];
        gArtifactTable[30 + i].cost = cost[i];
      }
    }
  } kept;
  // Bit 3 stands for worn place 3, so both artifacts compete for the same one. At 500 against 100
  // the new artifact wins it and the old one moves to the backpack.
  gArtifactTable[30].slots = gArtifactTable[31].slots = 1u << 3;
  gArtifactTable[30].cost = 100;
  gArtifactTable[31].cost = 500;
  type_hero& hero = Hero(9, 1, kImp, 100);
  ASSERT_TRUE(hero.EquipArtifact({30, -1}, 3));
  game->map.monsterMessages.push_back({"", {0, 0, 0, 0, 0, 0, 0}, 31});
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 15) | static_cast<int32_t>(MONSTER_HAS_RECORD), kGuard);
  gBattleWon = true;
  Visit(hero, 20, 20, false);
  ASSERT_EQ(gBattles.size(), 1u);
  EXPECT_EQ(hero.worn[3].id, 31);
  EXPECT_EQ(hero.backpack[0].id, 30);
  EXPECT_EQ(hero.backpackCount, 1);
}

TEST_F(CreatureVisits, TheWalksGuardAttackReachesTheMonster) {
  type_hero& hero = Hero(1, 0, kImp, 100);
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 12), kGuard);
  ASSERT_NE(gHeroMoveHooks.visitMonster, nullptr);
  SetCurrentPlayer(0);
  gpGame->players[0].humanControlled = 1;
  gpGame->players[0].humanSeat = 1;
  // Called through the walk's hook instead of Visit, so the current player is set by hand above.
  gHeroMoveHooks.visitMonster(hero, PackPosition(20, 20, 0));
  EXPECT_EQ(gBattles.size(), 1u);
  EXPECT_EQ(manager.attackingObject, -1) << "the attack frames end with the encounter";
}

// --- Mines and dwellings ---------------------------------------------------------------------------------

TEST_F(CreatureVisits, GuardedMineKeepsTheSurvivorsWhenTheHeroFlees) {
  type_mine mine;
  mine.kind = 3;
  mine.guardCreature = kGuard;
  mine.guardCount = 30;
  game->mines.push_back(mine);
  type_hero& hero = Hero(1, 0, kImp, 10);
  Object(20, 20, OBJECT_KIND_MINE, 0);
  // The first fight leaves 12 of 30 guards, and the mine has to store that number and stay without
  // an owner; the second visitor then meets 12, not 30.
  gSurvivors = 12;
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{84}));
  EXPECT_EQ(game->mines[0].guardCount, 12);
  EXPECT_EQ(game->mines[0].owner, -1);
  EXPECT_EQ(game->players[0].FindHero(1), -1) << "the beaten hero leaves play";

  type_hero& second = Hero(2, 0, kImp, 10);
  gBattleWon = true;
  gRecordedBoxes.clear();
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(second, 20, 20, true);
  ASSERT_EQ(gBattles.size(), 2u);
  EXPECT_EQ(gBattles[1].defenders, 12);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{84, 85, -1}));
  EXPECT_EQ(game->mines[0].owner, 0);
  EXPECT_EQ(game->mines[0].guardCreature, -1);
}

TEST_F(CreatureVisits, MineShowsMinusItsDailyProduction) {
  // Indexed by the mine's kind, which is also the resource type of the picture. The amount is
  // passed negated: a mine of kind 6 shows -1000.
  const int32_t production[7] = {2, 1, 2, 1, 1, 1, 1000};
  type_hero& hero = Hero(1, 0, kImp, 10);
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    type_mine mine;
    mine.kind = static_cast<int8_t>(kind);
    game->mines.push_back(mine);
    Object(20, 20, OBJECT_KIND_MINE, static_cast<int32_t>(game->mines.size() - 1));
    gRecordedBoxes.clear();
    Visit(hero, 20, 20, true);
    ASSERT_EQ(gRecordedBoxes.size(), 1u);
    ASSERT_EQ(gRecordedBoxes[0].pictures.size(), 1u);
    EXPECT_EQ(gRecordedBoxes[0].pictures[0].type, kind);
    EXPECT_EQ(gRecordedBoxes[0].pictures[0].subtype, -production[kind]);
    EXPECT_EQ(game->mines.back().owner, 0);
  }
}

TEST_F(CreatureVisits, AlliedMineAndBadIndexDoNothing) {
  type_mine mine;
  mine.kind = 1;
  // Player 2 is in player 0's team, so the mine is left alone although it is guarded: there is
  // neither a fight nor a change of owner.
  mine.owner = 2;
  mine.guardCreature = kGuard;
  mine.guardCount = 5;
  game->mines.push_back(mine);
  type_hero& hero = Hero(1, 0, kImp, 10);
  Object(20, 20, OBJECT_KIND_MINE, 0);
  Visit(hero, 20, 20, true);
  // The list has one mine, so index 7 is past its end and the visit has to stop without using it.
  Object(20, 20, OBJECT_KIND_MINE, 7);
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(gBattles.empty());
  EXPECT_EQ(game->mines[0].owner, 2);
}

class DwellingVisits : public CreatureVisits {
 protected:
  // The map object gets index 0, so this helper serves for the first dwelling of a test only. The
  // returned reference points into game->dwellings and may end with the next entry added there.
  type_dwelling& Dwelling(int x, int y, int owner, std::vector<std::pair<int, int16_t>> creatures) {
    type_dwelling d;
    d.objectType = DWELLING_FOUR_CREATURES;
    d.subtype = 0;
    d.x = static_cast<uint8_t>(x);
    d.y = static_cast<uint8_t>(y);
    d.level = 0;
    d.owner = static_cast<int8_t>(owner);
    for (size_t i = 0; i < creatures.size(); ++i) {
      d.creatures[i] = creatures[i].first;
      d.available[i] = creatures[i].second;
    }
    game->dwellings.push_back(d);
    Object(x, y, DWELLING_FOUR_CREATURES, 0);
    return game->dwellings.back();
  }
};

TEST_F(DwellingVisits, AllysDwellingInvitesToTheForeignRecruitment) {
  type_dwelling& dwelling = Dwelling(20, 20, 2, {{kGuard, 6}});
  dwelling.guards.Add(kGuard, 20);
  type_hero& hero = Hero(1, 0, kImp, 10);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gBattles.empty());
  EXPECT_EQ(game->dwellings[0].owner, 2);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{36}));
  EXPECT_EQ(gServices, (std::vector<std::string>{"recruit 2 foreign"}));
}

TEST_F(DwellingVisits, GuardedDwellingChangesOwnerOnlyAfterAWin) {
  type_dwelling& dwelling = Dwelling(20, 20, -1, {{kGuard, 6}});
  dwelling.guards.Add(kGuard, 20);
  type_hero& hero = Hero(1, 0, kImp, 10);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_EQ(game->dwellings[0].owner, -1);
  EXPECT_TRUE(gServices.empty());
  gBattleWon = true;
  gBoxAnswers = {DIALOG_RESULT_YES, DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_EQ(game->dwellings[0].owner, 0);
  EXPECT_EQ(gServices, (std::vector<std::string>{"recruit 2 own"}));
}

TEST_F(DwellingVisits, OwnLevelZeroCreaturesJoinFreeWithoutTheWindow) {
  Dwelling(20, 20, 0, {{kImp, 9}});
  type_hero& hero = Hero(1, 0, kGuard, 10);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gServices.empty());
  EXPECT_EQ(hero.army.kind[1], kImp);
  EXPECT_EQ(hero.army.count[1], 9);
  EXPECT_EQ(game->dwellings[0].available[0], 0);
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[1].text, "[9 many0 joined]");
}

TEST_F(DwellingVisits, OwnLevelZeroCreaturesMeetingAFullArmyAreLost) {
  Dwelling(20, 20, 0, {{kImp, 9}, {kGuard, -3}});
  type_hero& hero = Hero(1, 0, 20, 1);
  // Fills every slot with kinds from 20 up, none of them an imp or its pair, so the nine imps can
  // neither join a stack nor open a new one.
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) hero.army.Add(20 + slot, 1, slot);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  ASSERT_GE(gRecordedBoxes.size(), 2u);
  // Both texts appear: the message still counts the imps as joined after telling that there was no
  // room, and the dwelling loses them all the same.
  EXPECT_EQ(gRecordedBoxes[1].text, "[no room for many0][9 many0 joined]");
  EXPECT_EQ(game->dwellings[0].available[0], 0);
  EXPECT_FALSE(hero.army.HasKind(kImp));
  // The level-1 kind still opens the window; its negative count reaches it as none.
  ASSERT_EQ(gServices.size(), 1u);
  EXPECT_EQ(gRecruitCounts, (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(DwellingVisits, EmptyCampDoesNothingForTheComputer) {
  type_hero& hero = Hero(1, 1, kImp, 10);
  gCreatureVisitServices.aiRecruitFromDwelling = [](type_hero&, int, int32_t count) {
    gServices.push_back("hire");
    return count;
  };
  // Kind 78 is a camp with its creature in the subtype and the number for hire in objectData, so
  // this one is empty.
  Object(20, 20, 78, 0, kGuard);
  Visit(hero, 20, 20, false);
  EXPECT_TRUE(gServices.empty());
  EXPECT_TRUE(gRecordedBoxes.empty());
  Object(20, 20, 78, 12, kGuard);
  gCreatureVisitServices = BaselineCreatureVisitServices();
  gpGame->players[1].resources[RESOURCE_GOLD] = 250;  // five at 50
  Visit(hero, 20, 20, false);
  EXPECT_EQ(game->map.GetCell(20, 20, 0)->objectData, 7);
  EXPECT_EQ(hero.army.count[1], 5);
}

TEST_F(DwellingVisits, PersonHiresAtACampAndFlagsAStructure) {
  type_hero& hero = Hero(1, 0, kImp, 10);
  gpGame->players[0].humanControlled = 1;
  gpGame->players[0].humanSeat = 1;
  type_map_cell& camp = Object(20, 20, 78, 12, kGuard);
  gBoxAnswers = {DIALOG_RESULT_NO};
  Visit(hero, 20, 20, true);
  EXPECT_TRUE(gServices.empty());
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{112, 112}));
  EXPECT_EQ(gServices, (std::vector<std::string>{"recruit 2 own"}));
  EXPECT_EQ(gRecruitCounts.at(0), 12);
  EXPECT_EQ(camp.objectData, 0) << "what the window left for hire";
  gRecordedBoxes.clear();
  Visit(hero, 20, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{44}));

  // A flaggable structure: row 69 and the owner; an ally's is left alone.
  type_mine structure;
  structure.kind = MINE_KIND_LIGHTHOUSE;
  game->mines.push_back(structure);
  // The list holds copies, so this gives only the second structure to player 2, the ally.
  structure.owner = 2;
  game->mines.push_back(structure);
  Object(21, 20, 42, 0);
  Object(22, 20, 42, 1);
  gRecordedBoxes.clear();
  Visit(hero, 21, 20, true);
  Visit(hero, 22, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{69}));
  EXPECT_EQ(game->mines[0].owner, 0);
  EXPECT_EQ(game->mines[1].owner, 2);
}

// --- Creature banks --------------------------------------------------------------------------------------

class BankVisits : public CreatureVisits {
 protected:
  // The site's index is shifted into its place in objectData and the other bits stay 0, so the
  // bank starts neither looted nor visited. Each site gives 1000 gold unless a test changes it.
  type_map_cell& Bank(int x, int y, int type, std::vector<std::pair<int, int>> guards) {
    type_creature_bank_site site;
    for (auto [kind, count] : guards) site.guards.Add(kind, count);
    site.rewardResources[RESOURCE_GOLD] = 1000;
    game->bankSites.push_back(site);
    const int32_t index = static_cast<int32_t>(game->bankSites.size() - 1);
    return Object(x, y, type, index << BANK_SITE_SHIFT, 0);
  }
};

TEST_F(BankVisits, OneBankFightsWithTheSameNumbersEveryTime) {
  Bank(10, 12, 16, {{kGuard, 10}});
  Bank(11, 12, 16, {{kGuard, 10}});
  int id = 1;
  // Each visitor is beaten and leaves play: the next bank visit is a new hero's.
  for (int x : {10, 11, 10}) {
    type_hero& hero = Hero(id++, 0, kImp, 10);
    // The generator starts differently before each visit, so equal states at the fight can only
    // come from the bank's own seed. The first and third visit go to (10, 12) and match; the
    // neighbour at (11, 12) differs.
    gRandom.Seed(12345u + static_cast<uint32_t>(gBattles.size()));
    gBoxAnswers = {DIALOG_RESULT_YES};
    Visit(hero, x, 12, true);
  }
  ASSERT_EQ(gBattles.size(), 3u);
  EXPECT_EQ(gBattles[0].randomState, 4462071u);
  EXPECT_EQ(gBattles[2].randomState, gBattles[0].randomState);
  EXPECT_NE(gBattles[1].randomState, gBattles[0].randomState);
}

// A person's bank fight reaches the combat manager as a bank battle (the guards' fixed placement); a
// monster's does not.
TEST_F(BankVisits, APersonsBankFightIsABankBattle) {
  gpGame->players[0].humanSeat = gpGame->players[0].humanControlled = 1;
  gBattleWon = true;
  Bank(10, 12, 16, {{kGuard, 10}});
  Object(20, 20, OBJECT_KIND_MONSTER, MonsterData(4, 12, true), kGuard);
  type_hero& hero = Hero(1, 0, kImp, 100);
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 10, 12, true);
  Visit(hero, 20, 20, true);
  EXPECT_EQ(gBankBattleFlags, (std::vector<int>{1, 0}));
}

// The guards are named by the kind of the higher fight value (the first value word); the pair's higher army
// value does not count.
TEST_F(BankVisits, VictoryNamesTheStrongerGuardsAndShowsGoldAsArtifactsGold) {
  // Here fight value puts kGuard first, 40 against 20, while army value says the reverse, 10
  // against 30. The name many2 shows which was used, in the plural because ten of them stood
  // guard.
  gCreatureTable[kGuard].combatValue = 40;
  gCreatureTable[kGuardPair].combatValue = 20;
  type_hero& hero = Hero(1, 0, kImp, 10);
  type_map_cell& cell = Bank(20, 20, 16, {{kGuardPair, 1}, {kGuard, 10}});
  game->bankSites[0].rewardArtifacts = {7};
  gBattleWon = true;
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 20, 20, true);
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[1].text.rfind("Beaten many2: ", 0), 0u) << gRecordedBoxes[1].text;
  ASSERT_EQ(gRecordedBoxes[1].pictures.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[1].pictures[0].type, 8);
  // Gold shown next to an artifact comes as picture type 35 with the amount; the second bank,
  // without artifacts, shows it as type RESOURCE_GOLD.
  EXPECT_EQ(gRecordedBoxes[1].pictures[1].type, 35);
  EXPECT_EQ(gRecordedBoxes[1].pictures[1].subtype, 1000);
  EXPECT_TRUE(hero.HasArtifact(7));
  EXPECT_NE(static_cast<uint32_t>(cell.objectData) & BANK_LOOTED, 0u);

  // Without artifacts the gold is plain gold.
  Bank(21, 20, 16, {{kGuard, 1}});
  gRecordedBoxes.clear();
  gBoxAnswers = {DIALOG_RESULT_YES};
  Visit(hero, 21, 20, true);
  ASSERT_EQ(gRecordedBoxes.size(), 2u);
  EXPECT_EQ(gRecordedBoxes[1].text.rfind("Beaten one2: ", 0), 0u) << gRecordedBoxes[1].text;
  EXPECT_EQ(gRecordedBoxes[1].pictures.at(0).type, RESOURCE_GOLD);
}

TEST_F(BankVisits, LootedGuardedBanksCostMoraleOnceUntilTheNextBattle) {
  const struct {
    int type, question, looted;
    uint32_t bit;
  } banks[] = {
      {24, 41, 42, HERO_BIT_BANK_24}, {84, 119, 120, HERO_BIT_BANK_84}, {85, 122, 123, HERO_BIT_BANK_85}};
  gpGame->players[0].humanControlled = 1;
  gpGame->players[0].humanSeat = 1;
  int id = 1;
  for (const auto& b : banks) {
    SCOPED_TRACE(b.type);
    type_hero& hero = Hero(id++, 0, kImp, 10);
    hero.tempMorale = 0;
    type_map_cell& cell = Bank(20, 20, b.type, {{kGuard, 5}});
    // Marks the bank as emptied without a battle, so the visit goes straight from the question to
    // the looted text.
    cell.objectData |= static_cast<int32_t>(BANK_LOOTED);
    // The text with the morale picture comes on both visits, but the hero's bit for this bank
    // type, set the first time, keeps the morale at -1 instead of -2.
    for (int visit = 0; visit < 2; ++visit) {
      gRecordedBoxes.clear();
      gBoxAnswers = {DIALOG_RESULT_YES};
      Visit(hero, 20, 20, true);
      ASSERT_EQ(RecordedRows(), (std::vector<int>{b.question, b.looted}));
      ASSERT_EQ(gRecordedBoxes[1].pictures.size(), 1u) << "the looted text shows lowered morale";
      EXPECT_EQ(gRecordedBoxes[1].pictures[0].type, 16);
      EXPECT_EQ(gRecordedBoxes[1].mode, DIALOG_MODE_OK);
    }
    EXPECT_EQ(hero.tempMorale, -1);
    EXPECT_NE(hero.flags & b.bit, 0u);
    EXPECT_TRUE(gBattles.empty());
  }
}

TEST_F(BankVisits, FullArmyGetsTheJoinWindowOrTheRedistribution) {
  for (bool computer : {false, true}) {
    SCOPED_TRACE(computer ? "computer" : "person");
    gServices.clear();
    type_hero& hero = Hero(computer ? 9 : 1, computer ? 1 : 0, 20, 1);
    // Kinds from 20 up fill all slots and none of them is 115, so the bank's three reward
    // creatures find no place: a person gets the join window, the computer the redistribution.
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) hero.army.Add(20 + slot, 1, slot);
    Bank(20, 20, 16, {{kGuard, 5}});
    game->bankSites.back().rewardCreature = kNeutral;
    game->bankSites.back().rewardCreatureCount = 3;
    gBattleWon = true;
    gBoxAnswers = {DIALOG_RESULT_YES};
    Visit(hero, 20, 20, !computer);
    EXPECT_EQ(gServices, (std::vector<std::string>{(computer ? "redistribute " : "join window ") +
                                                   std::to_string(kNeutral) + " 3"}));
  }
}

TEST_F(BankVisits, ComputerAtALootedBankAndPersonsNo) {
  type_hero& computer = Hero(9, 1, kImp, 10);
  type_map_cell& looted = Bank(20, 20, 16, {{kGuard, 5}});
  looted.objectData |= static_cast<int32_t>(BANK_LOOTED);
  Visit(computer, 20, 20, false);
  EXPECT_TRUE(gRecordedBoxes.empty());
  EXPECT_TRUE(gBattles.empty());

  type_hero& person = Hero(1, 0, kImp, 10);
  type_map_cell& bank = Bank(21, 20, 16, {{kGuard, 5}});
  gBoxAnswers = {DIALOG_RESULT_NO};
  Visit(person, 21, 20, true);
  EXPECT_EQ(RecordedRows(), (std::vector<int>{32}));
  EXPECT_TRUE(gBattles.empty());
  // Visitor bits start at bit 5 for player 0, so player 2, the ally, has bit 5 + 2 = 7. Even a
  // refused fight counts as a visit.
  EXPECT_NE(static_cast<uint32_t>(bank.objectData) & (1u << 5), 0u) << "player 0's visitor bit";
  EXPECT_NE(static_cast<uint32_t>(bank.objectData) & (1u << 7), 0u) << "and its ally's";
}

// The dragons wake on every answer but a plain No, a closed or timed-out box included.
TEST_F(BankVisits, DragonBankFightsOnAnyAnswerButNo) {
  // 30721 and -1 are neither Yes nor No. The visit has to test for No; a test for Yes would spare
  // the hero the fight in both rows.
  const struct {
    int32_t answer;
    bool fights;
  } cases[] = {{DIALOG_RESULT_NO, false}, {DIALOG_RESULT_YES, true}, {30721, true}, {-1, true}};
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    type_hero& hero = Hero(id++, 0, kImp, 10);  // a beaten visitor leaves play
    gBattles.clear();
    Bank(20, 20, 25, {{kGuard, 5}});
    gBoxAnswers = {c.answer};
    Visit(hero, 20, 20, true);
    EXPECT_EQ(gBattles.size(), c.fights ? 1u : 0u);
  }
}

}  // namespace
