// The computer kingdom's turn: which hero plans next, how far its searches reach, the boat spots it may
// use, how destinations are found and scored, the danger of enemy heroes, and the walk's budgets. The
// map's own turn runs the computer's turn through the program's hooks.
#include "ai/aiturn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aidestinations.h"
#include "ai/aimoves.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "base/random.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "game/town.h"
#include "shell/preferences.h"
#include "support/game_fixture.h"

// Checks the computer player's turn on a small 40 by 40 map, mostly by calling its planning
// functions directly with heroes and towns set by hand. The fixture points the global search
// array, adventure manager, visibility map and hooks at its own objects, and puts back the kept
// pointers and preference afterwards. Tests steer the code through the hooks' globals and read
// results from return values, hero fields, map cells and the lines the report hook collects. The
// last test installs the program's hooks and plays a whole turn through the adventure manager's
// service pointer, twice from one seed.
void InstallProgramHooks();

namespace {

// The side of the square map. Tests index the visibility, value and danger arrays as y * kSize +
// x, so all of them depend on MakeMap getting the same number.
constexpr int kSize = 40;

// These stand at namespace scope because the hook lambdas capture nothing and can reach only such
// variables. SetUp resets them, so no test sees another's values.
std::vector<std::string> gReport;
int gThreats = 0;
int32_t gEstimate = 0;
int gTownVisits = 0;

// A test sets the map up through Hero, Explore and AddTown, then calls the planning code. Since
// the hooks read their globals at the moment of the call, a test can change an answer between two
// calls without installing a hook again.
class ComputerTurn : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(kSize, false);
    SetMapSize(kSize);
    // Headless: the computer's moves are not shown (no view to centre on the moving hero).
    keptHide = gPrefs.hideOtherMoves;
    gPrefs.hideOtherMoves = 1;
    // Each player gets a team of its own, so every other player is an enemy until a test changes a
    // team.
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    // The globals will point at members of this fixture, which die with it, so the old pointers
    // are kept here and put back in TearDown.
    keptSearch = gpSearchArray;
    keptManager = gpAdvManager;
    gpSearchArray = &search;
    manager.map = &game->map;
    gpAdvManager = &manager;
    // One word per cell with one bit per player. Zero leaves the whole map in fog for everyone, so
    // a test that needs explored ground must call Explore.
    gVisibilityMap.assign(game->map.cells.size(), 0);
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gReport.clear();
    gThreats = 0;
    gEstimate = 0;
    gTownVisits = 0;
    gAITurnReport = [](const char* line) { gReport.push_back(line); };
    // Both hook tables start from their defaults before single hooks are set, so that nothing
    // installed by an earlier test carries over.
    gAITurnHooks = AITurnHooks{};
    gAITurnHooks.townThreatCount = [](const type_town&) { return gThreats; };
    gAITurnHooks.visitTown = [](type_hero&, type_town&) { ++gTownVisits; };
    gAIDestinationHooks = AIDestinationHooks{};
    gAIDestinationHooks.enemyHeroEstimate = [](const type_hero&, const type_hero&) { return gEstimate; };
  }
  void TearDown() override {
    // The search hooks are cleared here too, although SetUp never sets them, because several tests
    // install their own object value.
    gAITurnReport = nullptr;
    gAITurnHooks = AITurnHooks{};
    gAIDestinationHooks = AIDestinationHooks{};
    gAISearchHooks = AISearchHooks{};
    gpSearchArray = keptSearch;
    gpAdvManager = keptManager;
    gPrefs.hideOtherMoves = keptHide;
    GameTest::TearDown();
  }
  // Gives a placed hero a full day of 1500 points and no destination, which -1 stands for. The
  // skills are written in the order given; a shorter list leaves the remaining ones as PlaceHero
  // left them.
  type_hero& Hero(int id, int player, int x, int y, std::initializer_list<int> skills = {1, 1, 1, 1}) {
    type_hero& hero = PlaceHero(id, player, x, y, 0);
    int i = 0;
    for (int s : skills) hero.primarySkill[i++] = static_cast<int8_t>(s);
    hero.movementOfDay = hero.movementLeft = 1500;
    hero.destinationX = hero.destinationY = -1;
    return hero;
  }
  // Everything within the square of the radius around (x, y) explored by the player.
  void Explore(int player, int x, int y, int radius) {
    // Cells off the map are skipped, so Explore(0, 0, 0, kSize) runs from -40 to 40 and uncovers
    // the whole map. Bits are only added, so calls for several places or players build on each
    // other; player 1 sets 0x02.
    for (int yy = y - radius; yy <= y + radius; ++yy)
      for (int xx = x - radius; xx <= x + radius; ++xx)
        if (game->map.Contains(xx, yy, 0))
          gVisibilityMap[static_cast<size_t>(yy * kSize + xx)] |= 1u << player;
  }
  // Starts from an empty list on each call, so two results can be compared directly. The reach of
  // 1500 equals the full day that Hero gives.
  std::vector<type_AI_target> Collect(type_hero& hero, bool urgent = false) {
    std::vector<type_AI_target> candidates;
    AICollectDestinations(search, hero, candidates, 1500, false, true, urgent);
    return candidates;
  }

  searchArray search;
  searchArray* keptSearch = nullptr;
  advManager* keptManager = nullptr;
  int32_t keptHide = 0;
  advManager manager;
};

// The sums count each skill within limits: 120 counts as 99 and -3 as 0, while a zero in the third
// or fourth place counts as 1.
TEST_F(ComputerTurn, TheWeakestFreeHeroPlansFirst) {
  type_hero& strong = Hero(1, 0, 5, 5, {120, 0, 0, 0});  // 99 + 0 + 1 + 1 = 101
  type_hero& weak = Hero(2, 0, 7, 5, {2, -3, 0, 5});     // 2 + 0 + 1 + 5 = 8
  // Starts as true so that the false expected below must have been written by the call.
  bool onlyOne = true;
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), &weak);
  EXPECT_FALSE(onlyOne);
  weak.primarySkill[3] = 98;  // 2 + 0 + 1 + 98 = 101: the earlier one stays
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), &strong);
  strong.patrolX = 5, strong.patrolY = 5, strong.patrolRadius = 3;
  // The weak hero's sum is now 99 + 0 + 1 + 98 = 198 against 101, so only the other hero's patrol
  // can put it first.
  weak.primarySkill[0] = 99;
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), &weak) << "a patrolling hero comes after every free one";
  // A sleeping hero is neither chosen nor counted, which leaves the patrolling one as the only
  // hero and turns the flag true.
  weak.asleep = 1;
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), &strong);
  EXPECT_TRUE(onlyOne) << "one hero left with movement";
  // With no movement anywhere there is no hero to return, and the flag goes back to false: it
  // means exactly one, not at most one.
  strong.movementLeft = 0;
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), nullptr);
  EXPECT_FALSE(onlyOne);
}

TEST_F(ComputerTurn, AGarrisonHeroComesOutOnlyWhileTheKingdomHasRoom) {
  const int t = AddTown(10, 10, 0, 0, 0);
  type_hero& guard = Hero(3, 0, 10, 10);
  guard.army.Clear();
  guard.army.Add(118, 5, 0);
  ASSERT_TRUE(game->players[0].MoveHeroIntoGarrison(game->towns[static_cast<size_t>(t)]));
  ASSERT_EQ(game->towns[static_cast<size_t>(t)].garrisonHero, 3);
  // Fills the kingdom's places with heroes at x = 2 and onward in row 20. They have no movement,
  // so none of them can be the answer, and a null result must come from the garrison hero being
  // held back.
  for (int h = 10; h < 10 + PLAYER_MAX_HEROES; ++h) Hero(h, 0, h - 8, 20).movementLeft = 0;
  bool onlyOne = true;
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), nullptr) << "eight heroes already";
  // One free place is enough. The next call not only returns the guard but has already taken it
  // out of the garrison, so choosing a hero can change the town.
  game->heroes[10].RemoveFromGame(true);
  EXPECT_EQ(AINextHeroToMove(0, onlyOne), &guard);
  EXPECT_EQ(game->towns[static_cast<size_t>(t)].garrisonHero, -1);
}

TEST_F(ComputerTurn, SearchLimitsGrowFromTheLastTargetAndStopAtThePatrol) {
  struct Row {
    int destinationX, movementLeft, routeCost;
    bool onlyOne;
    int patrolOut, radius;
    int32_t first, widest;
  };
  // Both patrol rows equal 200 times the distance to the post plus the radius: (3 + 2) * 200 =
  // 1000 and (1 + 1) * 200 = 400. The last row shows that this cap also holds for the only hero
  // left, whose first limit would otherwise be 32000.
  const Row rows[] = {
      {-1, 1500, 0, false, -1, 0, 1000, 32000},  {4, 300, 100, false, -1, 0, 1000, 32000},
      {4, 1500, 700, false, -1, 0, 2400, 32000}, {-1, 1500, 0, true, -1, 0, 32000, 32000},
      {-1, 1500, 0, false, 3, 2, 1000, 1000},    {-1, 1500, 0, true, 1, 1, 400, 400},
  };
  for (const Row& row : rows) {
    type_hero& hero = Hero(1, 0, 10, 10);
    hero.destinationX = row.destinationX;
    hero.movementLeft = row.movementLeft;
    hero.aiRouteCost = static_cast<uint16_t>(row.routeCost);
    // A patrolX of 255 means no patrol. Otherwise the post lies patrolOut cells west of the hero
    // in the same row, so 3 puts it at x = 7.
    hero.patrolX = row.patrolOut < 0 ? 255 : static_cast<uint8_t>(10 - row.patrolOut);
    hero.patrolY = 10;
    hero.patrolRadius = static_cast<int8_t>(row.radius);
    const AISearchLimits limits = AIPlanningLimits(hero, row.onlyOne);
    EXPECT_EQ(limits.first, row.first) << row.destinationX << " " << row.movementLeft << " " << row.onlyOne;
    EXPECT_EQ(limits.widest, row.widest);
    // Takes the hero off the map so that the next row can place the same id on the same cell.
    hero.RemoveFromGame(true);
  }
}

TEST_F(ComputerTurn, BoatSpotsAreMarkedOnlyForAKingdomThatCanPay) {
  const int t = AddTown(10, 10, 0, 0, 0);
  type_town& town = game->towns[static_cast<size_t>(t)];
  town.boatX = 12, town.boatY = 12;
  town.usable |= 1ull << 6;
  type_map_cell* spot = game->map.GetCell(12, 12, 0);
  struct Row {
    int32_t wood, gold;
    bool flagged;
  };
  // The first two rows are short by a single unit, 9 wood or 999 gold, and the third holds exactly
  // the price, so the test for payment must be "at least" for both resources.
  for (const Row& row : {Row{9, 5000, false}, Row{50, 999, false}, Row{10, 1000, true}}) {
    game->players[0].resources[0] = row.wood;
    game->players[0].resources[6] = row.gold;
    AIMarkBoatCells(0);
    EXPECT_EQ((spot->flags & CELL_BOAT_SPOT) != 0, row.flagged)
        << row.wood << " wood " << row.gold << " gold";
    // Clearing must leave the cell unmarked whether or not the marking before it set the flag.
    AIClearBoatCells(0);
    EXPECT_EQ(spot->flags & CELL_BOAT_SPOT, 0);
  }
  type_hero& hero = Hero(1, 0, 11, 11);
  EXPECT_EQ(AIComputeBoatCost(hero, PackPosition(12, 12, 0)), 0) << "no resource weights yet: nothing to pay";
  game->players[0].aiResourceWeights[6] = 1.0;
  // The price is weighed per resource and returned as a loss: 1000 gold * 1.0 + 10 wood * 50.5 =
  // 1505, hence -1505.
  game->players[0].aiResourceWeights[0] = 50.5;
  EXPECT_EQ(AIComputeBoatCost(hero, PackPosition(12, 12, 0)), -1505);
  EXPECT_EQ(AIComputeBoatCost(hero, PackPosition(13, 12, 0)), AI_BOAT_UNSERVED)
      << "no town or builder serves it";
}

TEST_F(ComputerTurn, UnexploredCellsAroundABlankAreaCountByTheCircle) {
  // Radius 2 gives 21, which is the 5 by 5 square of 25 without its four corners, while radius 1
  // still counts its corners and gives 9.
  for (const auto& [radius, count] : std::vector<std::pair<int, int>>{{0, 1}, {1, 9}, {2, 21}, {10, 349}})
    EXPECT_EQ(AICountUnexplored(PackPosition(20, 20, 0), radius, 0), count) << "radius " << radius;
  Explore(0, 20, 20, 1);
  // The explored 3 by 3 square takes 9 of the 21 cells away and leaves 12.
  EXPECT_EQ(AICountUnexplored(PackPosition(20, 20, 0), 2, 0), 12);
  // An object's entry cell in the fog adds its kind's bonus.
  type_map_cell* cell = game->map.GetCell(22, 20, 0);
  cell->objectKind = 13;
  cell->flags |= CELL_ENTRY;
  EXPECT_EQ(AICountUnexplored(PackPosition(20, 20, 0), 2, 0), 12 + 1000);
  // Player 1 has explored nothing, so all 21 cells count again; the object's bonus is added for it
  // as well.
  EXPECT_EQ(AICountUnexplored(PackPosition(20, 20, 0), 2, 1), 21 + 1000) << "another player's fog";
}

TEST_F(ComputerTurn, TheCurrentDestinationScoresAboveTheRandomFactor) {
  type_hero& hero = Hero(1, 0, 10, 10);
  std::vector<int32_t> valueMap(game->map.cells.size(), 0);
  type_search_cell cell;
  cell.position = PackPosition(14, 10, 0);
  cell.score = 100;
  type_AI_target candidate;
  candidate.position = cell.position;
  hero.destinationX = 14, hero.destinationY = 10, hero.destinationLevel = 0;
  hero.aiRouteMark = 1;
  // A standing destination scores 20 + 1.5 times the sum, with no random part: 20 + 150 = 170.
  EXPECT_EQ(AIScoreCandidate(candidate, hero, valueMap, cell), 170);
  EXPECT_EQ(candidate.final, 1) << "the hero's final mark travels with it";
  // Moving the hero's destination one cell away makes the candidate an ordinary one, whose score
  // of 100 is scaled by a random factor. The draws can be checked only against bounds, so fifty
  // are taken.
  hero.destinationX = 15;
  for (int draw = 0; draw < 50; ++draw) {
    const int32_t score = AIScoreCandidate(candidate, hero, valueMap, cell);
    EXPECT_GE(score, 76);
    EXPECT_LE(score, 100);
  }
  // The destination is still elsewhere, so this is the random branch: a score that is not positive
  // passes through unscaled and gives the same result on every draw.
  cell.score = -5;
  EXPECT_EQ(AIScoreCandidate(candidate, hero, valueMap, cell), -5) << "no factor below 1";
  cell.score = 100;
  valueMap[static_cast<size_t>(10 * kSize + 14)] = 60;
  cell.danger = -40;
  hero.destinationX = 14;
  // The map's value, the cell's score and its danger are added before the factor: 60 + 100 - 40 =
  // 120, and 1.5 * 120 = 180.
  EXPECT_EQ(AIScoreCandidate(candidate, hero, valueMap, cell), 20 + 180) << "value around, less danger";
  // A place that wins the game is not given up for a certain death on the way: its danger counts less.
  valueMap[static_cast<size_t>(10 * kSize + 14)] = AI_VALUE_VICTORY;
  cell.danger = AI_DANGER_DEATH;
  EXPECT_EQ(AIScoreCandidate(candidate, hero, valueMap, cell),
            20 + (AI_VALUE_VICTORY + 100 - 2500000) * 3 / 2);
}

TEST_F(ComputerTurn, ScoresPerCostAndTheShortStep) {
  struct Row {
    int32_t score, cost, scaled;
  };
  // A positive score becomes points per 100 of cost: 170 * 100 / 340 = 50. Costs below 100 count
  // as 100, so a near target gains nothing extra. The fourth row would round down to 0 and is held
  // at 1, and a negative score is left as it is.
  for (const Row& row :
       {Row{170, 340, 50}, Row{100, 100, 100}, Row{100, 50, 100}, Row{1, 1000, 1}, Row{-30, 500, -30}})
    EXPECT_EQ(AIScoreForCost(row.score, row.cost), row.scaled) << row.score << " at " << row.cost;
  EXPECT_EQ(AIShortStepThreshold(1500), 315);
}

TEST_F(ComputerTurn, CandidatesFromTheFogNeedATownAndAQuietTown) {
  type_hero& hero = Hero(1, 0, 10, 10);
  Explore(0, 10, 10, 3);
  EXPECT_TRUE(Collect(hero).empty()) << "without a town the fog is no destination";
  // The town stands far from the hero, because owning one anywhere is what makes the fog a
  // destination.
  const int t = AddTown(30, 30, 0, 0, 0);
  const std::vector<type_AI_target> fog = Collect(hero);
  ASSERT_FALSE(fog.empty());
  for (const type_AI_target& c : fog) {
    EXPECT_EQ(c.value, 100);
    EXPECT_FALSE(AIExplored(c.position, 0));
  }
  EXPECT_EQ(Collect(hero, true).front().value, 100000) << "urgent exploration";
  // In a town two enemies threaten, the hero stays to defend it.
  (void)t;
  AddTown(20, 10, 0, 0, 0);
  type_hero& defender = Hero(2, 0, 20, 10);
  Explore(0, 20, 10, 1);
  // The threat count matters for a hero that stands in its town, so the setup is confirmed before
  // the two cases below are compared.
  ASSERT_NE(defender.GetTownUnderHero(), nullptr);
  gThreats = 2;
  EXPECT_TRUE(Collect(defender).empty());
  gThreats = 0;
  EXPECT_FALSE(Collect(defender).empty());
}

TEST_F(ComputerTurn, AnotherHerosCheaperClaimKeepsAnObjectOffTheList) {
  type_hero& hero = Hero(1, 0, 10, 10);
  Explore(0, 0, 0, kSize);
  type_map_cell* chest = game->map.GetCell(14, 10, 0);
  chest->objectKind = 12;  // claimable, valued through the hook
  chest->flags |= CELL_ENTRY;
  gAISearchHooks.mapObjectValue = [](const type_hero&, int32_t&, uint32_t) { return 500; };
  // Runs the whole collection again on each call, so it sees the claims of whichever other hero is
  // on the map at that moment.
  auto listed = [&] {
    for (const type_AI_target& c : Collect(hero))
      if (c.position == PackPosition(14, 10, 0)) return true;
    return false;
  };
  EXPECT_TRUE(listed());
  // The other hero claims from its cell at its cost from there, shifted by its route beyond today less its
  // movement left when that is not larger, the sum taken in 16 bits. A step costs 150 on this ground: this
  // hero's cost to the chest is 600.
  const struct {
    int x, movementLeft, routeCost;
    bool listed;
    const char* why;
  } kCases[] = {
      {15, 0, 0, false, "the other hero stands beside it"},
      {15, 300, 301, false, "its route goes on past today: its claims stay where they are"},
      {15, 150, 0, false, "a spare equal to its cost claims the chest at 0"},
      {15, 151, 0, true, "a spare above its cost wraps the claim past every real cost"},
      {15, 1500, 0, true, "a whole day to spare wraps it too"},
      {19, 0, 0, true, "the other hero is farther from it"},
      {19, 300, 0, false, "a spare smaller than its cost pulls a farther hero's claim below this hero's"},
  };
  // From x = 15 the other hero's cost is 150. A spare of 150 makes the claim 0, but 151 makes it
  // -1, which is 65535 in 16 bits and loses to 600. From x = 19 the cost is 5 * 150 = 750, too
  // dear, until a spare of 300 lowers it to 450.
  for (const auto& c : kCases) {
    type_hero& other = Hero(2, 0, c.x, 10);
    other.movementLeft = c.movementLeft;
    other.aiRouteCost = static_cast<uint16_t>(c.routeCost);
    EXPECT_EQ(listed(), c.listed) << c.why;
    other.RemoveFromGame(true);
  }
}

TEST_F(ComputerTurn, AnEnemyThatWouldWinMarksItsReachAsDeath) {
  type_hero& hero = Hero(1, 0, 5, 5);
  type_hero& enemy = Hero(2, 1, 30, 30);
  // Starting from -5 rather than 0 shows the difference between replacing and adding: a crushing
  // estimate must leave exactly AI_DANGER_DEATH, and cells out of reach must keep their -5.
  AIDangerMap danger(game->map.cells.size(), -5);
  gEstimate = -600000000;
  AIAddEnemyHeroDanger(hero, enemy, danger);
  const auto at = [&](int x, int y) { return danger[static_cast<size_t>(y * kSize + x)]; };
  EXPECT_EQ(at(30, 30), AI_DANGER_DEATH);
  // The reach: the enemy's day (none in these rules) and 300 more.
  EXPECT_EQ(at(32, 30), AI_DANGER_DEATH);
  EXPECT_EQ(at(34, 30), -5) << "beyond its reach";
  // A milder estimate is added to what the cell already holds, so the dangers of several enemies
  // pile up.
  gEstimate = -100;
  AIAddEnemyHeroDanger(hero, enemy, danger);
  EXPECT_EQ(at(34, 30), -5);
  EXPECT_EQ(at(32, 30), AI_DANGER_DEATH - 100);
  gEstimate = 10;
  std::vector<int32_t> before = danger;
  AIAddEnemyHeroDanger(hero, enemy, danger);
  EXPECT_EQ(danger, before) << "a fight the hero wins is no danger";
  // The whole map: allies cast no danger.
  std::fill(danger.begin(), danger.end(), 0);
  gEstimate = -7;
  // Puts the enemy's owner in the hero's own team, which must leave its cell at 0. Only the team
  // changes before the second build, so the -7 that follows comes from that alone.
  game->header.team[1] = 0;
  AIBuildDangerMap(hero, danger);
  EXPECT_EQ(at(30, 30), 0);
  game->header.team[1] = 1;
  AIBuildDangerMap(hero, danger);
  EXPECT_EQ(at(30, 30), -7);
}

TEST_F(ComputerTurn, TheWalksBudgets) {
  struct Row {
    std::vector<int> costs;
    int32_t left, budget;
  };
  // The lesser of the movement left and the eighth step's cost, or the last step's on a shorter
  // route, but at least 350, fits every row. Nine steps with 1500 left give 800, 600 left against
  // 900 gives 600, and the empty route falls to 350.
  for (const Row& row :
       {Row{{100, 200}, 120, 350}, Row{{100, 200, 300, 400, 500, 600, 700, 800, 900}, 1500, 800},
        Row{{100, 200, 300}, 250, 350}, Row{{400, 900}, 600, 600}, Row{{}, 0, 350}}) {
    AIRoute route;
    for (int c : row.costs) {
      type_search_cell cell;
      cell.cost = static_cast<uint16_t>(c);
      route.push_back(cell);
    }
    EXPECT_EQ(AIReplanBudget(route, row.left), row.budget)
        << row.costs.size() << " steps, " << row.left << " left";
  }
  // Indexed by casts left, less one. With 1500 points, two casts ask for one and a half days'
  // worth, 2250, and six for a quarter, 375. For a target on the object the threshold drops to
  // 200, except for the last cast, which stays at 15000.
  const int32_t thresholds[] = {15000, 2250, 1500, 1125, 750, 375};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(AIDimensionDoorThreshold(n, 1500, false), thresholds[n - 1]) << n << " casts";
    EXPECT_EQ(AIDimensionDoorThreshold(n, 1500, true), n == 1 ? 15000 : 200) << n << " casts on the object";
  }
}

TEST_F(ComputerTurn, AHeroOnItsGrailSpotDigsOnlyWithTheWholeDay) {
  type_hero& hero = Hero(1, 0, 10, 10);
  game->players[0].selectedHero = 1;
  game->players[0].puzzleCentre = PackPosition(10, 10, 0);
  hero.destinationX = 10, hero.destinationY = 10, hero.destinationLevel = 0;
  // 100 points short of the 1500 that movementOfDay holds, so the hero has already used part of
  // its day.
  hero.movementLeft = 1400;
  type_AI_target target;
  target.position = PackPosition(10, 10, 0);
  int32_t value = 0;
  AIMoveHeroAlongRoute(target, hero, value, false);
  // The rest of the day is given up instead of being spent on a walk, so the hero is still on the
  // spot with full movement next turn. The empty report confirms that no planning pass or step
  // took place.
  EXPECT_EQ(hero.movementLeft, 0) << "it digs tomorrow";
  EXPECT_TRUE(gReport.empty());
  EXPECT_EQ(hero.Position(), PackPosition(10, 10, 0));
}

TEST_F(ComputerTurn, DifficultySetsTheWeightsOfEnemyHeroes) {
  // The first column weighs heroes of human players, the second those of computer players. As
  // difficulty rises the weight shifts toward the humans, and at the lowest level the human factor
  // is negative.
  const float table[5][2] = {{-0.4f, 1.0f}, {0.5f, 0.5f}, {0.75f, 0.25f}, {1.0f, 0.0f}, {1.25f, -0.25f}};
  for (int d = 0; d < 5; ++d) {
    game->setup.difficulty = static_cast<uint8_t>(d);
    AIStartTurn(0);
    EXPECT_FLOAT_EQ(gAIHumanHeroFactor, table[d][0]) << "difficulty " << d;
    EXPECT_FLOAT_EQ(gAIComputerHeroFactor, table[d][1]) << "difficulty " << d;
  }
}

TEST_F(ComputerTurn, APatrolOfRadiusZeroStaysButVisitsItsTown) {
  const int t = AddTown(10, 10, 0, 0, 0);
  type_hero& hero = Hero(1, 0, 10, 10);
  hero.patrolX = 10, hero.patrolY = 10, hero.patrolRadius = 0;
  ASSERT_EQ(hero.GetTownUnderHero(), &game->towns[static_cast<size_t>(t)]);
  AIDangerMap danger(game->map.cells.size(), 0);
  bool exploration = false;
  AIHeroTurn(hero, danger, true, exploration);
  // The hook counts the visit, which is the only trace of it here: the hero neither moves nor
  // keeps any points.
  EXPECT_EQ(gTownVisits, 1);
  EXPECT_EQ(hero.movementLeft, 0);
  EXPECT_EQ(hero.Position(), PackPosition(10, 10, 0));
}

TEST_F(ComputerTurn, OnTheSeventhDayATownKeepsAHeroWithoutAWorthyTarget) {
  AddTown(10, 10, 0, 0, 0);
  game->day = 7;
  type_hero& hero = Hero(1, 0, 10, 10);
  game->players[0].selectedHero = 1;
  Explore(0, 0, 0, kSize);
  type_map_cell* chest = game->map.GetCell(12, 10, 0);
  chest->objectKind = 12;
  chest->flags |= CELL_ENTRY;
  // The chest is the hero's standing destination: its score is 20 + 1.5 r, free of the random factor.
  hero.destinationX = 12, hero.destinationY = 10, hero.destinationLevel = 0;
  // Static because the hook lambda captures nothing and could not use an ordinary local variable.
  static int32_t worth;
  gAISearchHooks.mapObjectValue = [](const type_hero&, int32_t&, uint32_t) { return worth; };
  struct Row {
    int32_t worth;
    bool sleeps;
  };
  // Its step costs 150 with the entry's surcharge: 20 + 1.5 x 61 = 111, per 100 points 74, waits;
  // 20 + 1.5 x 62 = 113, 75, goes.
  for (const Row& row : {Row{61, true}, Row{62, false}}) {
    worth = row.worth;
    // The first row leaves the hero asleep, so its state is renewed before the second.
    hero.asleep = 0;
    hero.movementLeft = 1500;
    gReport.clear();
    bool exploration = false;
    AIExecuteHeroMove(hero, false, exploration);
    ASSERT_FALSE(gReport.empty());
    EXPECT_EQ(gReport.front(), "pass hero=1 target=12,10,0 value=" + std::to_string(row.sleeps ? 74 : 75));
    EXPECT_EQ(hero.asleep != 0, row.sleeps) << gReport.front();
    EXPECT_EQ(hero.x, row.sleeps ? 10 : 11) << "the chest is taken from beside it";
    // The pass changes the hero's destination. Without setting it again the next row would be
    // scored with the random factor and its value could not be predicted.
    hero.destinationX = 12, hero.destinationY = 10, hero.destinationLevel = 0;
  }
}

TEST_F(ComputerTurn, AHeroWithNothingToDoSleeps) {
  type_hero& hero = Hero(1, 0, 10, 10);
  game->players[0].selectedHero = 1;
  Explore(0, 0, 0, kSize);
  bool exploration = false;
  AIExecuteHeroMove(hero, true, exploration);
  EXPECT_TRUE(hero.asleep);
  EXPECT_EQ(hero.destinationX, -1);
  EXPECT_EQ(gReport, std::vector<std::string>{"asleep hero=1"});
}

// A hero with nothing to do in its own town ends its pass in the garrison, though the map held it while it
// planned; with a rested hero already there, the two change places.
TEST_F(ComputerTurn, AHeroThatSleepsInItsTownGoesIntoTheGarrison) {
  const int t = AddTown(10, 10, 0, 0, 0);
  type_town& town = game->towns[static_cast<size_t>(t)];
  Explore(0, 0, 0, kSize);
  type_hero& hero = Hero(1, 0, 10, 10);
  ASSERT_EQ(town.visitingHero, 1);
  game->players[0].selectedHero = -1;
  AIDangerMap danger(game->map.cells.size(), 0);
  bool exploration = false;
  AIHeroTurn(hero, danger, true, exploration);
  EXPECT_TRUE(hero.asleep);
  EXPECT_EQ(town.garrisonHero, 1);
  EXPECT_EQ(town.visitingHero, -1);

  type_hero& second = Hero(2, 0, 10, 10);
  game->players[0].selectedHero = -1;
  // The first hero sits in the garrison, and waking it with a full day is what makes it worth
  // exchanging. When the second falls asleep in the same town, it takes the garrison and the first
  // becomes the visitor.
  hero.asleep = 0;
  hero.movementLeft = 1500;
  AIHeroTurn(second, danger, true, exploration);
  EXPECT_TRUE(second.asleep);
  EXPECT_EQ(town.garrisonHero, 2);
  EXPECT_EQ(town.visitingHero, 1) << "the rested hero comes out to move";
}

// A winding corridor through rock: a chest far along it is found only by the searches that reach it. The
// limit doubles from 1000 through 2000, 4000 and 8000 to 16000 and stops there; only the last hero with
// movement searches 32000 at once.
TEST_F(ComputerTurn, SearchesWidenFiveTimesAndTheLastHeroLooksFurthest) {
  for (type_map_cell& cell : game->map.cells) cell.terrainType = TERRAIN_ROCK;
  std::vector<uint32_t> corridor;
  // Eight rows of 38 cells, run in alternate directions and joined at the ends by single cells,
  // make 39 entries per row, so an index is also the number of steps along the path. Index 100 is
  // the 23rd cell of the third row, (23, 5), and index 200 lies at (33, 11).
  for (int row = 0; row < 8; ++row) {
    const int y = 1 + row * 2;
    for (int i = 0; i < 38; ++i) corridor.push_back(PackPosition(row % 2 ? 38 - i : 1 + i, y, 0));
    corridor.push_back(PackPosition(row % 2 ? 1 : 38, y + 1, 0));
  }
  for (uint32_t p : corridor) game->map.GetCell(p)->terrainType = 3;
  Explore(0, 0, 0, kSize);
  gAISearchHooks.mapObjectValue = [](const type_hero&, int32_t&, uint32_t) { return 500; };
  // Every later day of the search gives the hero its 1500 points again.
  int32_t keptMovement[MOVEMENT_SPEED_COUNT];
  std::copy(std::begin(gMovementBySpeed), std::end(gMovementBySpeed), keptMovement);
  // The same points for each speed keep the search's later days independent of the hero's army.
  std::fill(std::begin(gMovementBySpeed), std::end(gMovementBySpeed), 1500);
  struct Row {
    size_t at;
    bool onlyOne, found;
  };
  // A step costs 100 to 150 on this ground: 100 steps lie between 8000 and 16000, 200 beyond 16000.
  for (const Row& row : {Row{100, false, true}, Row{200, false, false}, Row{200, true, true}}) {
    // The second and third rows use the same distant cell and differ only in onlyOne, so the wider
    // first search alone decides whether the chest is found.
    type_map_cell* chest = game->map.GetCell(corridor[row.at]);
    chest->objectKind = 12;
    chest->flags |= CELL_ENTRY;
    type_hero& hero = Hero(1, 0, 1, 1);
    game->players[0].selectedHero = 1;
    gReport.clear();
    bool exploration = false;
    AIExecuteHeroMove(hero, row.onlyOne, exploration);
    ASSERT_FALSE(gReport.empty());
    const uint32_t p = corridor[row.at];
    const std::string pass =
        "pass hero=1 target=" + std::to_string(PositionX(p)) + "," + std::to_string(PositionY(p)) + ",0";
    EXPECT_EQ(gReport.front().rfind(pass, 0) == 0, row.found)
        << row.at << " " << row.onlyOne << ": " << gReport.front();
    if (!row.found) {
      EXPECT_EQ(gReport, std::vector<std::string>{"asleep hero=1"}) << "nothing within 16000";
    }
    // Removes the chest and its entry flag so that the next row has a single target in the
    // corridor.
    chest->objectKind = OBJECT_KIND_NONE;
    chest->flags &= static_cast<uint16_t>(~CELL_ENTRY);
    manager.PutSelectedHeroOnMap(0);
    hero.RemoveFromGame(true);
  }
  std::copy(std::begin(keptMovement), std::end(keptMovement), gMovementBySpeed);
}

// The program's hooks, a computer player's turn in the map's own turn sequence: its hero explores
// toward the fog, and the same seed plays the same turn twice.
class ComputerTurnInTheProgram : public ComputerTurn {
 protected:
  // Rebuilds all that the turn depends on before playing it: a fresh hero, the same explored
  // square and the same seed. Anything left from the first run could make the second differ. The
  // service pointer must be installed before this is called.
  std::vector<std::string> PlayTurn(uint32_t seed) {
    game->heroes[1] = type_hero();
    type_hero& hero = Hero(1, 1, 8, 8);
    hero.army.Clear();
    hero.army.Add(118, 5, 0);
    game->players[1].selectedHero = -1;
    std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), 0);
    Explore(1, 8, 8, 4);
    SetCurrentPlayer(1);
    SRand(seed);
    gReport.clear();
    gAdvManagerServices.aiPlayerTurn();
    std::vector<std::string> report = gReport;
    // Adds the hero's end position and movement to the report, so comparing two reports also
    // compares where the turns ended.
    report.push_back("at " + std::to_string(hero.x) + "," + std::to_string(hero.y) +
                     " movement=" + std::to_string(hero.movementLeft));
    hero.RemoveFromGame(true);
    return report;
  }
};

TEST_F(ComputerTurnInTheProgram, AComputerHeroExploresAndOneSeedRepeatsTheTurn) {
  InstallProgramHooks();
  // Set after the program's hooks are installed, so that this answer holds over whatever they put
  // there and no threat keeps the hero at home.
  gAITurnHooks.townThreatCount = [](const type_town&) { return 0; };
  game->setup.difficulty = 1;
  // The computer player needs a town of its own, or its hero would not take the fog as a
  // destination.
  AddTown(30, 30, 0, 0, 1);
  ASSERT_NE(gAdvManagerServices.aiPlayerTurn, nullptr);
  const std::vector<std::string> first = PlayTurn(5);
  // At least one reported line must come before the position that PlayTurn appends.
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first.front().rfind("pass hero=1 target=", 0), 0u) << first.front();
  bool stepped = false;
  for (const std::string& line : first) stepped = stepped || line.rfind("step ", 0) == 0;
  EXPECT_TRUE(stepped) << "the hero walked";
  EXPECT_NE(first.back(), "at 8,8 movement=1500");
  EXPECT_EQ(PlayTurn(5), first) << "a second turn from the same start plays as the first";
}

}  // namespace
