// The map cursor's choice as a rule over the cell, the search cell and the hero (one row per rule), the
// extra days of a move and the view cell under a screen point.
#include "adventure/mapclick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "search_fixture.h"

namespace {

TEST(MapExtraTurns, CountsDaysBeyondThePointsLeftCappedAtThree) {
  struct Row {
    int32_t cost, left, day;
    int turns;
  };
  const Row rows[] = {
      {500, 500, 1500, 0},                   // exactly today's points
      {501, 500, 1500, 1},                   // one point more: tomorrow
      {2000, 500, 1500, 1},                  // the whole of the next day
      {2001, 500, 1500, 2},                  // one point into the day after
      {5000, 500, 1500, 3},                  // four days away: still the fourth-day frame
      {9000, 0, 1000, 3},   {100, 0, 0, 3},  // a hero with no points a day never gets there: no division
      {0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(MapExtraTurns(r.cost, r.left, r.day), r.turns) << r.cost << " " << r.left << " " << r.day;
  }
}

TEST(MapCellOfPoint, IsTheCellDrawnUnderThePointer) {
  struct Row {
    int32_t x, y, column, row;
  };
  // The view starts at (8, 8): a cell runs from 8 + 32c to 39 + 32c.
  const Row rows[] = {
      {8, 8, 0, 0}, {39, 39, 0, 0}, {40, 40, 1, 1}, {71, 8, 1, 0}, {8 + 32 * 16, 8 + 32 * 16 + 31, 16, 16}};
  for (const Row& r : rows) {
    int32_t column = -1, row = -1;
    MapCellOfPoint(r.x, r.y, column, row);
    EXPECT_EQ(column, r.column) << r.x;
    EXPECT_EQ(row, r.row) << r.y;
  }
}

// The cursor rules over a drawn map; the search cell of a row is given (as the caller's search would
// answer), so each row pins one rule.
class MapCursorRules : public PathSearch {
 protected:
  struct Pick {
    int32_t frame;
    int32_t mode;
    bool dropPath;
  };

  // The hero's choice at a position: cost < 0 makes the cell unreachable.
  Pick Choose(uint32_t position, int32_t cost, bool sailing = false) {
    type_search_cell searched;
    searched.position = position;
    searched.flags = SEARCH_REACHED;
    searched.cost = static_cast<uint16_t>(cost < 0 ? 0 : cost);
    asked_ = false;
    type_map_cell* cell = game->map.GetCell(position);
    EXPECT_NE(cell, nullptr);
    const MapCursorChoice choice = ChooseHeroCursor(*cell, position, Hero(), sailing, 0, [&]() {
      asked_ = true;
      return cost < 0 ? nullptr : &searched;
    });
    return {choice.frame, choice.mode, choice.dropPath};
  }
  bool asked_ = false;
};

TEST_F(MapCursorRules, ChooseByTheCellUnderTheMouse) {
  Draw({
      "H.FE.M..",  //
      "...~~~~~",  //
      "gG..~BW~",  //
      "T.xx~~~~",  //
      "....K~~~",  //
      "........",  //
      "........",  //
      "........",  //
  });
  type_hero& hero = Hero();
  hero.movementLeft = 500;
  hero.movementOfDay = 1500;
  game->garrisons[0].army.Add(5, 10);  // g: player 1's garrison holds creatures
  game->garrisons[1].army.Add(5, 10);  // G: player 0's own
  // x at (2, 3): a blocked cell of player 0's town; x at (3, 3): a blocked boat builder of player 0.
  type_map_cell& townWall = *game->map.GetCell(2, 3, 0);
  townWall.objectKind = OBJECT_KIND_TOWN;
  townWall.objectData = game->map.GetCell(0, 3, 0)->objectData;
  type_map_cell& builder = *game->map.GetCell(3, 3, 0);
  builder.objectKind = OBJECT_KIND_SHIPYARD;
  builder.flags |= CELL_ENTRY;
  builder.objectData = 0;  // owner 0 in the low byte

  struct Row {
    const char* what;
    uint32_t at;
    int32_t cost;
    bool sailing;
    Pick want;
    bool searched;
  };
  const Row rows[] = {
      {"own cell", At(0, 0), 0, false, {2, 2, false}, false},
      {"blocked allied town", At(2, 3), 0, false, {3, 5, false}, false},
      {"allied boat builder", At(3, 3), 0, false, {6, 8, false}, false},
      {"on foot over water", At(4, 1), 100, false, {0, -1, true}, false},
      {"boat for a hero on foot", At(5, 2), 100, false, {6, 1, false}, true},
      {"allied hero", At(2, 0), 200, false, {8, 1, false}, true},
      {"enemy hero", At(3, 0), 300, false, {5, 1, false}, true},
      {"monster", At(5, 0), 500, false, {5, 1, false}, true},
      {"guard zone", At(6, 0), 500, false, {5, 1, false}, true},
      {"foreign garrison with creatures", At(0, 2), 200, false, {5, 1, false}, true},
      {"own garrison: its entry is visited", At(1, 2), 200, false, {9, 1, false}, true},
      {"reachable today", At(1, 5), 500, false, {4, 1, false}, true},
      {"two extra days", At(1, 6), 500 + 1500 + 1, false, {16, 1, false}, true},
      {"four or more days", At(1, 7), 500 + 4 * 1500, false, {22, 1, false}, true},
      {"not reachable", At(2, 5), -1, false, {0, -1, false}, true},
      {"sailing over land", At(1, 5), 100, true, {0, -1, true}, false},
      {"sailing onto the coast", At(4, 4), 100, true, {7, 1, false}, true},
      {"sailing onto the coast tomorrow", At(4, 4), 600, true, {13, 1, false}, true},
      {"a boat for a sailing hero", At(5, 2), 100, true, {0, -1, false}, true},
      {"open water for a sailing hero", At(5, 3), 100, true, {6, 1, false}, true},
      {"water entry for a sailing hero", At(6, 2), 100, true, {28, 1, false}, true},
      {"water entry two days away", At(6, 2), 500 + 1501, true, {30, 1, false}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Pick got = Choose(r.at, r.cost, r.sailing);
    EXPECT_EQ(got.frame, r.want.frame);
    EXPECT_EQ(got.mode, r.want.mode);
    EXPECT_EQ(got.dropPath, r.want.dropPath);
    EXPECT_EQ(asked_, r.searched) << "the search is asked only where the rule needs it";
  }
}

TEST_F(MapCursorRules, TownsAndGuardZonesByWhoHoldsThem) {
  Draw({
      "H.......",  //
      "..T.....",  //
      "........",  //
      ".....M..",  //
      "........",  //
      "........",  //
      "........",  //
      "........",  //
  });
  type_hero& hero = Hero();
  hero.movementLeft = 1000;
  hero.movementOfDay = 1500;
  type_town& town = game->towns[static_cast<size_t>(game->map.GetCell(2, 1, 0)->objectData)];
  // An own town without guards, then a foreign one with a garrison: only the guarded foreign one fights.
  EXPECT_EQ(Choose(At(2, 1), 300).frame, 9);
  town.owner = 1;
  EXPECT_EQ(Choose(At(2, 1), 300).frame, 9) << "a foreign town with nobody in it is entered";
  town.garrison.Add(5, 20);
  EXPECT_EQ(Choose(At(2, 1), 300).frame, 5);

  // Beside the monster: a plain cell fights, an exempt kind's entry (an artifact, kind 5) keeps its
  // own cursor, a kind that is not exempt (a resource, 79) fights.
  type_map_cell& beside = *game->map.GetCell(4, 3, 0);
  EXPECT_EQ(Choose(At(4, 3), 300).frame, 5);
  beside.objectKind = OBJECT_KIND_ARTIFACT;
  beside.flags |= CELL_ENTRY;
  EXPECT_EQ(Choose(At(4, 3), 300).frame, 9);
  beside.objectKind = OBJECT_KIND_RESOURCE;
  EXPECT_EQ(Choose(At(4, 3), 300).frame, 5);
  EXPECT_FALSE(IsGuardExemptKind(79));
  for (int32_t kind : {3,  5,  6,  8,  9,  11, 12, 22, 26, 29, 34, 36, 52, 54,
                       59, 62, 65, 70, 76, 78, 80, 81, 84, 85, 91, 92, 94, 100})
    EXPECT_TRUE(IsGuardExemptKind(kind)) << kind;
  for (int32_t kind : {0, 4, 7, 33, 53, 64, 77, 79, 98, 101, 164})
    EXPECT_FALSE(IsGuardExemptKind(kind)) << kind;
}

TEST_F(MapCursorRules, WithoutASelectedHeroAndOnAnotherPlayersTurn) {
  Draw({
      "H.E.....",  //
      "..T.....",  //
      "........",  //
      "........",  //
      "........",  //
      "........",  //
      "........",  //
      "........",  //
  });
  const type_map_cell& own = *game->map.GetCell(0, 0, 0);
  const type_map_cell& enemy = *game->map.GetCell(2, 0, 0);
  const type_map_cell& town = *game->map.GetCell(2, 1, 0);
  const type_map_cell& grass = *game->map.GetCell(5, 5, 0);
  auto pick = [](MapCursorChoice c) { return std::vector<int32_t>{c.frame, c.mode}; };

  EXPECT_EQ(pick(ChooseNoHeroCursor(town, 0)), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(pick(ChooseNoHeroCursor(own, 0)), (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(pick(ChooseNoHeroCursor(enemy, 0)), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(pick(ChooseNoHeroCursor(town, 1)), (std::vector<int32_t>{0, -1})) << "another player's town";
  EXPECT_EQ(pick(ChooseNoHeroCursor(grass, 0)), (std::vector<int32_t>{0, -1}));

  // Player 1's turn seen at player 0's seat: player 0's town selects while no town is selected; the hero
  // of the player in turn (a human) selects while the local player has no hero selected.
  game->players[1].humanSeat = game->players[1].humanControlled = 1;
  SetCurrentPlayer(1);
  EXPECT_EQ(pick(ChooseOtherTurnCursor(town, false, false)), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(pick(ChooseOtherTurnCursor(town, false, true)), (std::vector<int32_t>{3, -1}));
  EXPECT_EQ(pick(ChooseOtherTurnCursor(enemy, false, false)), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(pick(ChooseOtherTurnCursor(enemy, true, false)), (std::vector<int32_t>{2, -1}));
  EXPECT_EQ(pick(ChooseOtherTurnCursor(own, false, false)), (std::vector<int32_t>{0, -1}))
      << "a hero of a player not in turn";
  game->players[1].humanControlled = 0;
  EXPECT_EQ(pick(ChooseOtherTurnCursor(enemy, false, false)), (std::vector<int32_t>{0, -1}))
      << "a computer's hero";
  EXPECT_EQ(pick(ChooseOtherTurnCursor(grass, false, false)), (std::vector<int32_t>{0, -1}));
}

}  // namespace
