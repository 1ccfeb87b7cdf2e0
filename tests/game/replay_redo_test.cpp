#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "game/gamehooks.h"
#include "game/replay.h"
#include "support/game_fixture.h"

namespace {

constexpr uint32_t kMineCell = PackPosition(10, 10, 0);
constexpr uint32_t kErasedCell = PackPosition(12, 12, 0);

// A 16 x 16 map on two levels with two heroes of player 1 on it and a free hero, a boat on the map and
// one carried off it, two mines, a town of player 2 and a dwelling's entry cell.
class ReplayRedoTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, true);
    PlaceHero(3, 1, 5, 5, 0);
    PlaceHero(4, 1, 2, 3, 0);
    type_hero& free = game->heroes[6];
    free.id = 6;
    free.level = -1;

    game->boats.resize(2);
    type_boat& standing = game->boats[0];
    standing.inUse = 1;
    standing.x = standing.y = 8;
    standing.level = 0;
    standing.PutOnMap(OBJECT_KIND_BOAT, 0);
    type_boat& carried = game->boats[1];
    carried.index = 1;
    carried.inUse = 1;
    carried.x = carried.y = 1;
    carried.level = 0;
    carried.heroAboardFlag = 1;
    carried.heroAboard = 3;

    game->mines.resize(2);
    game->mines[1].x = game->mines[1].y = 10;
    AddTown(12, 4, 0, 0, 2);

    // The dwelling at the erased cell is placed object 5, of a one-cell template visited from its cell;
    // an erase's undo stamps it again (the data word and subtype then come from the record).
    type_map_template dwellingTemplate;
    dwellingTemplate.width = dwellingTemplate.height = 1;
    dwellingTemplate.kind = 17;
    dwellingTemplate.subtype = 2;
    dwellingTemplate.passability.set();
    dwellingTemplate.action.set(TemplateBit(0, 0));
    game->map.templates.push_back(dwellingTemplate);
    game->map.objects.resize(6);
    game->map.objects[5].x = game->map.objects[5].y = 12;
    game->map.StampObject(5, false);
    type_map_cell* dwelling = game->GetMapCell(kErasedCell);
    dwelling->objectData = 0x1234;
    Visibility(PackPosition(3, 3, 0)) = 0x101;
    SetCurrentPlayer(1);
    gRecorder.calls.clear();
  }

  uint16_t& Visibility(uint32_t position) {
    size_t index = (static_cast<size_t>(PositionLevel(position)) * 16 + static_cast<size_t>(PositionY(position))) * 16 +
                   static_cast<size_t>(PositionX(position));
    return gVisibilityMap[index];
  }

  // What a record off the map remembers of the cell it last stood on means nothing: left out.
  template <typename Record>
  static Record Placed(Record record) {
    if (!record.onMap) {
      record.placedPosition = 0;
      record.coveredKind = record.coveredData = 0;
      record.coveredEntry = 0;
    }
    return record;
  }

  // Everything a record may change on the map and in the game's records, as bytes.
  std::string State() const {
    std::string state;
    for (const type_hero& hero : game->heroes) Placed(hero).Serialize(state);
    for (const type_boat& boat : game->boats) {
      Placed(boat).WritePlacement(state);
      PutU8(state, boat.heroAboardFlag);
      PutU32(state, static_cast<uint32_t>(boat.heroAboard));
    }
    for (const type_mine& mine : game->mines) PutU8(state, static_cast<uint8_t>(mine.owner));
    for (const type_town& town : game->towns) {
      PutU8(state, static_cast<uint8_t>(town.owner));
      PutU8(state, static_cast<uint8_t>(town.visitingHero));
    }
    for (const type_map_cell& cell : game->map.cells) {
      PutU32(state, static_cast<uint32_t>(cell.objectKind));
      PutU32(state, static_cast<uint32_t>(cell.objectData));
      PutU16(state, cell.flags);
      PutU16(state, static_cast<uint16_t>(cell.subtype));
      PutU16(state, static_cast<uint16_t>(cell.objectIndex));
    }
    for (uint16_t word : gVisibilityMap) PutU16(state, word);
    return state;
  }

  const type_map_cell& Cell(int x, int y, int level) { return *game->map.GetCell(x, y, level); }
};

struct RedoCase {
  const char* name;
  std::function<std::unique_ptr<type_event_record>()> make;
  std::function<void()> afterRedo;
};

// Each kind redone changes what it records; undone, it gives back the state it started from.
TEST_F(ReplayRedoTest, RedoThenUndoRestoresTheState) {
  type_hero& walker = game->heroes[3];
  type_hero& leaver = game->heroes[4];
  type_hero& comer = game->heroes[6];
  // A claimed mine's new owner sees around it: here it has seen that much already, so that the state
  // undone compares whole (UndoOfAClaimRestoresOnlyTheOwnerByte shows the rest).
  for (int y = 7; y <= 13; ++y) {
    for (int x = 7; x <= 13; ++x) Visibility(PackPosition(x, y, 0)) = 0xFF;
  }
  const RedoCase cases[] = {
      {"move_hero",
       [&] { return std::make_unique<type_record_move_hero>(walker, 3, PackPosition(6, 6, 0)); },
       [&] {
         EXPECT_EQ(walker.Position(), PackPosition(6, 6, 0));
         EXPECT_EQ(walker.facing, 3);
         EXPECT_EQ(Cell(6, 6, 0).objectKind, OBJECT_KIND_HERO);
         EXPECT_EQ(Cell(5, 5, 0).objectKind, OBJECT_KIND_NONE);
       }},
      {"teleport",
       [&] { return std::make_unique<type_record_teleport>(walker, walker.facing, PackPosition(10, 2, 1)); },
       [&] {
         EXPECT_EQ(walker.Position(), PackPosition(10, 2, 1));
         EXPECT_EQ(Cell(10, 2, 1).objectData, 3);
       }},
      {"claim_mine", [&] { return std::make_unique<type_record_claim_mine>(1, 4, -1); },
       [&] { EXPECT_EQ(game->mines[1].owner, 4); }},
      {"claim_town", [&] { return std::make_unique<type_record_claim_town>(0, 5, 2); },
       [&] { EXPECT_EQ(game->towns[0].owner, 5); }},
      {"hide_boat", [&] { return std::make_unique<type_record_hide_boat>(0, 1, 3); },
       [&] {
         EXPECT_EQ(game->boats[0].onMap, 0);
         EXPECT_EQ(game->boats[0].heroAboardFlag, 1);
         EXPECT_EQ(game->boats[0].heroAboard, 3);
         EXPECT_EQ(Cell(8, 8, 0).objectKind, OBJECT_KIND_NONE);
       }},
      {"show_boat", [&] { return std::make_unique<type_record_show_boat>(1, PackPosition(9, 9, 0)); },
       [&] {
         const type_boat& boat = game->boats[1];
         EXPECT_EQ(boat.onMap, 1);
         EXPECT_EQ(boat.heroAboardFlag, 0);
         EXPECT_EQ(boat.heroAboard, 3) << "the carried hero is left as it is";
         EXPECT_EQ(Cell(9, 9, 0).objectKind, OBJECT_KIND_BOAT);
         EXPECT_EQ(Cell(9, 9, 0).objectData, 1);
       }},
      {"erase", [&] { return std::make_unique<type_record_erase>(kErasedCell, 5, 0x1234u, 2); },
       [&] { EXPECT_EQ(Cell(12, 12, 0).objectKind, OBJECT_KIND_NONE); }},
      {"hide_hero", [&] { return std::make_unique<type_record_hide_hero>(leaver, -1, false); },
       [&] {
         EXPECT_EQ(leaver.owner, -1);
         EXPECT_EQ(leaver.onMap, 0);
         EXPECT_EQ(Cell(2, 3, 0).objectKind, OBJECT_KIND_NONE);
       }},
      {"show_hero", [&] { return std::make_unique<type_record_show_hero>(comer, 2, PackPosition(4, 4, 1), true); },
       [&] {
         EXPECT_EQ(comer.owner, 2);
         EXPECT_EQ(comer.Position(), PackPosition(4, 4, 1));
         EXPECT_TRUE(comer.flags & HERO_IN_BOAT);
         EXPECT_EQ(Cell(4, 4, 1).objectData, 6);
       }},
      {"player_death", [&] { return std::make_unique<type_record_player_death>(3); }, [] {}},
      {"shroud",
       [&] {
         auto shroud = std::make_unique<type_record_shroud>();
         // The same cell twice: redone from the last entry to the first, undone likewise.
         shroud->entries = {{PackPosition(3, 3, 0), 0x101, 0x103},
                            {PackPosition(3, 3, 0), 0x103, 0x107},
                            {PackPosition(15, 15, 1), 0x0, 0x80}};
         return shroud;
       },
       [&] {
         EXPECT_EQ(Visibility(PackPosition(3, 3, 0)), 0x103) << "the first entry is written last";
         EXPECT_EQ(Visibility(PackPosition(15, 15, 1)), 0x80);
       }},
  };
  for (const RedoCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = State();
    std::unique_ptr<type_event_record> record = c.make();
    record->Redo(false);
    c.afterRedo();
    record->Undo();
    EXPECT_EQ(State(), before);
  }
}

// Redone, a claim gives the mine its owner the replay's way: the new owner's team sees around it and
// nothing is recorded while the replay runs. Undone, only the owner byte goes back.
TEST_F(ReplayRedoTest, UndoOfAClaimRestoresOnlyTheOwnerByte) {
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  gReplayRunning = true;
  const size_t records = game->replayRecords.size();
  type_record_claim_mine claim(1, 4, -1);
  claim.Undo();
  EXPECT_EQ(game->mines[1].owner, -1);
  EXPECT_EQ(Visibility(kMineCell), 0);
  claim.Redo(false);
  EXPECT_EQ(game->mines[1].owner, 4);
  EXPECT_EQ(Visibility(kMineCell), 0x10);
  EXPECT_EQ(Visibility(PackPosition(13, 10, 0)), 0x10) << "radius 3";
  EXPECT_EQ(Visibility(PackPosition(14, 10, 0)), 0);
  EXPECT_EQ(game->replayRecords.size(), records);
  claim.Undo();
  EXPECT_EQ(game->mines[1].owner, -1);
  EXPECT_EQ(Visibility(kMineCell), 0x10);
  claim.Redo(false);
  EXPECT_EQ(game->mines[1].owner, 4);
}

// Without animation nothing is redrawn and no message shows; selections, the step and the erase still
// happen.
TEST_F(ReplayRedoTest, RedoWithoutAnimation) {
  type_record_move_hero move(game->heroes[3], 3, PackPosition(6, 6, 0));
  move.Redo(false);
  EXPECT_EQ(gRecorder.Named("setSelectedHero"), (std::vector<RecordedCall>{{"setSelectedHero", {3, 1, 0, 0}, {}, {}}}));
  EXPECT_EQ(gRecorder.Named("animateHeroStep"),
            (std::vector<RecordedCall>{{"animateHeroStep", {3, 3, 1, 1, 0}, {}, {}}}));
  EXPECT_TRUE(gRecorder.Named("isHeroMoveVisible").empty());
  EXPECT_EQ(gRecorder.Named("setHeldHeroFacing"), (std::vector<RecordedCall>{{"setHeldHeroFacing", {3}, {}, {}}}));
  EXPECT_EQ(gShowThisStep, 0);

  gRecorder.calls.clear();
  type_record_erase erase(kErasedCell, 5, 0x1234u, 2);
  erase.Redo(false);
  std::vector<RecordedCall> expected = {{"selectDefaultHeroOrTown", {1, 0, 0}, {}, {}},
                                        {"eraseObject", {kErasedCell, 0}, {}, {}},
                                        {"putSelectedHeroOnMap", {0}, {}, {}}};
  EXPECT_EQ(gRecorder.calls, expected);

  gRecorder.calls.clear();
  type_record_hide_hero hide(game->heroes[4], -1, false);
  hide.Redo(false);
  expected = {{"setSelectedHero", {4, 1, 0, 0}, {}, {}}, {"forgetHeldHero", {}, {}, {}}};
  EXPECT_EQ(gRecorder.calls, expected);

  gRecorder.calls.clear();
  game->heroes[6].id = 6;
  std::unique_ptr<type_event_record> records[] = {
      std::make_unique<type_record_claim_mine>(1, 1, -1),
      std::make_unique<type_record_claim_town>(0, 1, 2),
      std::make_unique<type_record_hide_boat>(0, 1, 3),
      std::make_unique<type_record_show_boat>(1, PackPosition(9, 9, 0)),
      std::make_unique<type_record_show_hero>(game->heroes[6], 1, PackPosition(3, 3, 0), false),
      std::make_unique<type_record_player_death>(2),
  };
  // Every cell seen: without animation that still redraws nothing.
  std::fill(gVisibilityMap.begin(), gVisibilityMap.end(), uint16_t{0xFF});
  for (auto& record : records) record->Redo(false);
  EXPECT_TRUE(gRecorder.Named("refreshMapView").empty());
  EXPECT_TRUE(gRecorder.Named("showTimedDialog").empty());
  EXPECT_TRUE(gRecorder.Named("showNormalDialog").empty());
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty()) << "show_hero selects only when it animates";
}

// With animation, a change is redrawn when the viewing player sees its cell (a boat leaving the map and a
// hero leaving it always are).
TEST_F(ReplayRedoTest, AnimatedRedoRedrawsWhatTheViewerSees) {
  SetViewingPlayer(1);
  // Every player a team of its own: what the claimed mine's owner (4) comes to see is not the viewer's.
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<type_event_record>()> make;
    uint32_t cell;  // whose visibility decides; NO_POSITION: none does
  } cases[] = {
      {"claim_mine", [] { return std::make_unique<type_record_claim_mine>(1, 4, -1); }, kMineCell},
      {"claim_town", [] { return std::make_unique<type_record_claim_town>(0, 4, 2); }, PackPosition(12, 4, 0)},
      {"show_boat", [] { return std::make_unique<type_record_show_boat>(1, PackPosition(9, 9, 0)); },
       PackPosition(9, 9, 0)},
      {"erase", [] { return std::make_unique<type_record_erase>(kErasedCell, 5, 0x1234u, 2); }, kErasedCell},
      {"hide_boat", [] { return std::make_unique<type_record_hide_boat>(0, 1, 3); }, NO_POSITION},
      {"hide_hero", [this] { return std::make_unique<type_record_hide_hero>(game->heroes[4], -1, true); },
       NO_POSITION},
  };
  for (const Case& c : cases) {
    for (uint16_t seen : {uint16_t{0x00FD}, uint16_t{0x0002}}) {
      SCOPED_TRACE(testing::Message() << c.name << " visibility " << seen);
      if (c.cell != NO_POSITION) Visibility(c.cell) = seen;
      gRecorder.calls.clear();
      std::unique_ptr<type_event_record> record = c.make();
      record->Redo(true);
      bool expected = c.cell == NO_POSITION || (seen & 2);
      EXPECT_EQ(gRecorder.Named("refreshMapView").size(), expected ? 1u : 0u);
      record->Undo();
    }
  }
}

TEST_F(ReplayRedoTest, AnimatedStepIsShownWhenTheMoveIsVisible) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    gRecorder.heroMoveVisible = visible;
    gRecorder.calls.clear();
    type_record_move_hero move(game->heroes[3], 4, PackPosition(5, 6, 0));
    move.Redo(true);
    EXPECT_EQ(gRecorder.Named("setSelectedHero")[0].args, (std::vector<int64_t>{3, 1, 0, 1}));
    EXPECT_EQ(gRecorder.Named("isHeroMoveVisible").size(), 1u);
    EXPECT_EQ(gRecorder.Named("setHeldHeroRedraw").size(), visible ? 1u : 0u);
    EXPECT_EQ(gRecorder.Named("animateHeroStep")[0].args, (std::vector<int64_t>{3, 4, 0, 1, visible}));
    move.Undo();
  }

  // A hero that the manager already holds as the selected one is not selected again.
  game->players[1].selectedHero = 3;
  gRecorder.selectedHeroHeld = true;
  gRecorder.calls.clear();
  type_record_move_hero move(game->heroes[3], 4, PackPosition(5, 6, 0));
  move.Redo(true);
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty());
}

TEST_F(ReplayRedoTest, ShroudRedrawsOnlyWhenTheViewersBitChanges) {
  SetViewingPlayer(2);
  type_record_shroud other;
  other.entries = {{PackPosition(3, 3, 0), 0x101, 0x103}};
  other.Redo(true);
  EXPECT_TRUE(gRecorder.Named("refreshMapView").empty());
  type_record_shroud mine;
  mine.entries = {{PackPosition(3, 3, 0), 0x103, 0x107}, {PackPosition(4, 4, 0), 0x0, 0x4}};
  mine.Redo(false);
  EXPECT_TRUE(gRecorder.Named("refreshMapView").empty());
  mine.Redo(true);
  EXPECT_EQ(gRecorder.Named("refreshMapView").size(), 1u);
}

// A record of another player makes it the current player; the one leaving drops its selections.
TEST_F(ReplayRedoTest, RedoSwitchesToTheRecordsPlayer) {
  SetCurrentPlayer(0);
  game->players[0].selectedHero = 7;
  game->players[0].selectedTown = 0;
  type_record_teleport jump(game->heroes[4], 0, PackPosition(1, 1, 1));
  jump.player = 1;
  jump.Redo(false);
  EXPECT_EQ(gCurrentPlayerIndex, 1);
  EXPECT_EQ(gpCurrentPlayer, &game->players[1]);
  EXPECT_EQ(gCurrentPlayerBit, 2u);
  EXPECT_EQ(game->players[0].selectedHero, -1);
  EXPECT_EQ(game->players[0].selectedTown, -1);
  EXPECT_EQ(gRecorder.Named("putSelectedHeroOnMap"), (std::vector<RecordedCall>{{"putSelectedHeroOnMap", {0}, {}, {}}}));
  EXPECT_EQ(gRecorder.Named("teleportHero")[0].args,
            (std::vector<int64_t>{4, PackPosition(1, 1, 1), 0, 0, 0, 1}));
  EXPECT_TRUE(gRecorder.Named("setSelectedHero").empty()) << "a jump selects no hero";

  // The current player's own record changes nothing of the selection.
  game->players[1].selectedHero = 4;
  gRecorder.calls.clear();
  jump.Redo(false);
  EXPECT_EQ(game->players[1].selectedHero, 4);
  EXPECT_TRUE(gRecorder.Named("putSelectedHeroOnMap").empty());
}

TEST_F(ReplayRedoTest, PlayerDeathMessage) {
  gRecorder.texts[6] = "%s has been vanquished!";
  strcpy(game->players[4].name, "Ysolde");
  strcpy(game->players[0].name, "Aron");
  struct Case {
    uint8_t dead;
    const char* text;
    int subtype;
  } cases[] = {{4, "Ysolde has been vanquished!", 4}, {9, "Aron has been vanquished!", 0}};
  for (const Case& c : cases) {
    gRecorder.calls.clear();
    type_record_player_death death(c.dead);
    death.Redo(false);
    EXPECT_TRUE(gRecorder.calls.empty());
    death.Redo(true);
    std::vector<RecordedCall> shown = gRecorder.Named("showTimedDialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].args, (std::vector<int64_t>{1, 5000, 10, c.subtype}));
  }
  // A text that does not fit its argument shows nothing.
  gRecorder.texts[6] = "%d fell";
  gRecorder.calls.clear();
  type_record_player_death(4).Redo(true);
  EXPECT_TRUE(gRecorder.Named("showTimedDialog").empty());
}

// A hero of the current player leaving the map, or taken back off it, is no longer held by the manager.
TEST_F(ReplayRedoTest, HeroesLeavingTheCurrentPlayerAreNoLongerHeld) {
  struct Case {
    int newOwner;
    size_t forgotten;
  } cases[] = {{1, 1}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newOwner);
    type_record_show_hero show(game->heroes[6], c.newOwner, PackPosition(3, 3, 0), false);
    show.Redo(false);
    gRecorder.calls.clear();
    show.Undo();
    EXPECT_EQ(gRecorder.Named("forgetHeldHero").size(), c.forgotten);
  }
  // Leaving off the map, or another player's hero, is not held either way.
  type_record_hide_hero offMap(game->heroes[4], -1, true);
  offMap.Redo(false);
  EXPECT_TRUE(gRecorder.Named("forgetHeldHero").empty());
  EXPECT_EQ(game->heroes[4].onMap, 1);
  EXPECT_EQ(game->heroes[4].owner, -1);
}

// Records whose hero, boat, mine or town the game does not have do nothing either way.
TEST_F(ReplayRedoTest, RecordsNamingNothingDoNothing) {
  const std::string before = State();
  type_record_move_hero move;
  move.hero = -1;
  type_record_teleport jump;
  jump.hero = 200;
  type_record_hide_boat boat;
  boat.boat = 9;
  type_record_show_boat shown;
  shown.boat = 2;
  type_record_claim_mine mine(7, 1, -1);
  type_record_claim_town town(-1, 1, -1);
  type_record_hide_hero hide;
  type_record_show_hero show;
  type_record_erase erase(PackPosition(20, 1, 0), 5, 0, 0);
  type_event_record* records[] = {&move, &jump, &boat, &shown, &mine, &town, &hide, &show, &erase};
  for (type_event_record* record : records) {
    record->Redo(true);
    record->Undo();
  }
  EXPECT_TRUE(gRecorder.calls.empty());
  EXPECT_EQ(State(), before);
}

// A step read back from a saved game has no previous facing: undone, the hero faces the way it stepped.
TEST_F(ReplayRedoTest, StepReadBackUndoesToItsDirection) {
  type_hero& walker = game->heroes[3];
  std::string bytes;
  type_record_move_hero(walker, 5, PackPosition(4, 6, 0)).Serialize(bytes);
  type_record_move_hero read;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Deserialize(reader, 18, RecordBoundsOf(*game)));
  read.Redo(false);
  EXPECT_EQ(walker.Position(), PackPosition(4, 6, 0));
  read.Undo();
  EXPECT_EQ(walker.Position(), PackPosition(5, 5, 0));
  EXPECT_EQ(walker.facing, 5);
}

}  // namespace
