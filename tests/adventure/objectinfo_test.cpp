// The right-click texts of the map against numbered stand-in lines: object names "Obj<k>", the
// kind-visit lines "Ally<n>", general text n "<n>", terrain names "Ground<n>". One row per kind and state,
// built through the records the visits write. The box's place is a rule of its own; the manager's side
// (unexplored and outside cells, the box on the screen) is in rightclick_screen_test.cpp.
#include "adventure/objectinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/objecttexts.h"
#include "adventure/rollovertext.h"
#include "adventure/visitrecords.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "maptext_fixture.h"
#include "support/table_rows.h"

namespace {

// Adds two heroes of player 0 to the map texts: hero_, the selected one, and other_. Visits by the
// one or the other show whether a line depends on the selected hero or on a record shared by the
// team.
class ObjectInfoTest : public MapTextTest {
 protected:
  void SetUp() override {
    MapTextTest::SetUp();
    ASSERT_TRUE(FillLineTable(LineTable::TerrainNames, terrains_.lines()));
    Draw(FilledPicture(8, '.'));
    hero_ = &PlaceAt(0, 0);
    other_ = &PlaceHero(1, 0, 2, 0, 0);
    game->players[0].selectedHero = 0;
  }

  // The cell is passed by reference together with position (4, 4), the place where Object()
  // writes, so both arguments describe the same cell.
  std::string Text(const type_map_cell& cell) { return BuildObjectInfoString(cell, At(4, 4)); }

  type_hero* other_ = nullptr;
  LinesFixture terrains_ = NumberedLines("Ground", TERRAIN_NAME_COUNT);
};

TEST_F(ObjectInfoTest, KindsWithTheirVisitAndHeroLines) {
  // Each row's set function writes the visit records and the cell only when the loop calls it,
  // after the previous row's records were wiped. Doing that work while the table is built would
  // mix the rows' states.
  struct Row {
    const char* what;
    std::function<const type_map_cell&()> set;
    std::string want;
  };
  const Row rows[] = {
      {"open ground that may be dug", [&]() -> const type_map_cell& { return Object(0, false); },
       "Ground2\n<331>"},
      {"ground under an object of kind 3 that may not be dug",
       [&]() -> const type_map_cell& {
         type_map_cell& cell = Object(3, true);
         // Taking away the passable flag is what drops the <331> line that the row above expects.
         // Object() does not put the flag back, so the loop restores it before each row.
         cell.flags = static_cast<uint16_t>(cell.flags & ~CELL_PASSABLE);
         return cell;
       },
       "Ground2"},
      {"kind 51 visited by another hero of the player: the kind's line, then not had",
       [&]() -> const type_map_cell& {
         // The hero's mark and the team's mark are separate records. The team's mark brings the
         // Ally8 line, while the last line asks about the selected hero, who has not been here,
         // hence <354>. The next row marks hero_ instead and gets <353>.
         MarkHeroVisited(*other_, HERO_MASK_ATTACK_BONUS, 3);
         MarkObjectVisitedByTeam(VISIT_KIND_ATTACK_BONUS);
         return Object(51, true, 3);
       },
       "Obj51\n\nAlly8\n\n<354>"},
      {"kind 51 visited by the selected hero",
       [&]() -> const type_map_cell& {
         MarkHeroVisited(*hero_, HERO_MASK_ATTACK_BONUS, 3);
         MarkObjectVisitedByTeam(VISIT_KIND_ATTACK_BONUS);
         return Object(51, true, 3);
       },
       "Obj51\n\nAlly8\n\n<353>"},
      {"off the entry cell: the name alone", [&]() -> const type_map_cell& { return Object(51, false, 3); },
       "Obj51"},
      {"a state bit among two (kind 38, the even-day bit)",
       [&]() -> const type_map_cell& {
         hero_->flags |= HERO_BIT_WEEKDAY_EVEN_MORALE;
         return Object(38, true);
       },
       "Obj38\n\n<353>"},
      {"kind 110 keeps its line one break down",
       [&]() -> const type_map_cell& {
         MarkObjectVisitedByTeam(VISIT_KIND_MORALE_MOVEMENT);
         return Object(110, true);
       },
       "Obj110\nAlly27\n\n<354>"},
      {"kind 39 joins its line with a blank",
       [&]() -> const type_map_cell& {
         MarkPlayerVisited(game->players[0], PLAYER_MASK_RESOURCE_ONCE, 6);
         return Object(39, true, 6);
       },
       "Obj39 <353>"},
      {"kind 48 visited but empty: its kind's line, then not had",
       [&]() -> const type_map_cell& {
         // The player's mark for number 2 is set, yet <354> is expected: the 0x40 added to the
         // data word outweighs the player's own visit.
         MarkPlayerVisited(game->players[0], PLAYER_MASK_DOUBLE_SPELL_POINTS, 2);
         MarkObjectVisitedByTeam(VISIT_KIND_DOUBLE_SPELL_POINTS);
         return Object(48, true, 2 | 0x40);
       },
       "Obj48\n\nAlly15\n\n<354>"},
      {"kind 55 full and visited",
       [&]() -> const type_map_cell& {
         MarkPlayerVisited(game->players[0], PLAYER_MASK_RENEWABLE_RESOURCE, 1);
         return Object(55, true, 1);
       },
       "Obj55\n\n<353>"},
      {"hill fort: its kind's line only",
       [&]() -> const type_map_cell& {
         MarkObjectVisitedByTeam(VISIT_KIND_HILL_FORT);
         return Object(35, true);
       },
       "Obj35\n\nAlly14"},
      {"a gate of a key the local player holds",
       [&]() -> const type_map_cell& {
         // Subtype 3 is used twice: it picks the colour name Green and the entry of keyMarks that
         // decides between <353> and <354>.
         game->keyMarks[3] = 1;
         return Object(10, true, 0, 3);
       },
       "Green Obj10\n\n<353>"},
      {"a key giver has no player line", [&]() -> const type_map_cell& { return Object(9, true, 0, 3); },
       "Green Obj9"},
      {"an owned dwelling",
       [&]() -> const type_map_cell& {
         // The dwelling's record supplies only the owner, player 1, shown as Blue. The name Gen3
         // follows the cell's subtype 3, since the record's kind is left unset here.
         type_dwelling dwelling;
         dwelling.x = dwelling.y = 4;
         dwelling.level = 0;
         dwelling.owner = 1;
         game->dwellings.push_back(dwelling);
         return Object(17, true, 0, 3);
       },
       "Gen3\n\nBlue"},
      {"an obelisk the local player has seen",
       [&]() -> const type_map_cell& {
         // The data word is the index into the obelisk record. The following row uses 48, past its
         // end, which must read as not seen instead of reaching outside the array.
         game->obeliskVisits[5] = 1;
         return Object(57, true, 5);
       },
       "Obj57\n\n<353>"},
      {"an obelisk index beyond the record", [&]() -> const type_map_cell& { return Object(57, true, 48); },
       "Obj57\n\n<354>"},
      {"a level-1 shrine shows its spell once the local player's team knows that kind",
       [&]() -> const type_map_cell& {
         // The spell number sits in the data word from bit 13 up, so 7 << 13 names spell 7. Its
         // name is put into the shrine format line, and the closing <354> appears because hero_
         // has no visit of his own.
         gRecorder.texts[ROLLOVER_TEXT_SHRINE_SPELL] = "(%s)";
         gSpellTable[7].name.Set("Haste");
         MarkObjectVisitedByTeam(VISIT_KIND_SPELL_SHRINE_1);
         return Object(88, true, 7 << 13);
       },
       "Obj88 (Haste) <354>"},
      {"a level-2 shrine of an unknown kind: the name alone",
       [&]() -> const type_map_cell& {
         // The mark belongs to the level-1 shrines while the cell is a level-2 one, so this row
         // shows that knowing one shrine kind does not reveal the spell of another.
         MarkObjectVisitedByTeam(VISIT_KIND_SPELL_SHRINE_1);
         return Object(89, true, 7 << 13);
       },
       "Obj89"},
      {"a kind with no text of its own", [&]() -> const type_map_cell& { return Object(60, true); }, "Obj60"},
      {"kind 200", [&]() -> const type_map_cell& { return Object(200, true); }, ""},
  };
  // All rows share one game, one cell and the same heroes. The wipe has to come before r.set(),
  // which writes the very records being cleared. Names written into the spell and text tables
  // stay, as rows needing them set them again.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    hero_->flags = 0;
    for (uint32_t& mask : hero_->visitedObjects) mask = 0;
    for (uint32_t& mask : other_->visitedObjects) mask = 0;
    for (uint32_t& mask : game->players[0].visitedSets) mask = 0;
    for (uint8_t& mark : game->teamVisitMarks) mark = 0;
    for (uint8_t& mark : game->keyMarks) mark = 0;
    for (uint8_t& mark : game->obeliskVisits) mark = 0;
    game->dwellings.clear();
    game->map.GetCell(4, 4, 0)->flags |= CELL_PASSABLE;
    EXPECT_EQ(Text(r.set()), r.want);
  }
}

TEST_F(ObjectInfoTest, WithoutASelectedHeroTheHeroLinesAreLeftOut) {
  MarkObjectVisitedByTeam(VISIT_KIND_ATTACK_BONUS);
  MarkPlayerVisited(game->players[0], PLAYER_MASK_ARTIFACT_CACHE, 6);
  // Both marks are still in place, so what disappears is due to the missing selection alone. The
  // team's Ally8 line stays, and kind 22 loses its <353> although the player's own mask holds the
  // visit.
  game->players[0].selectedHero = -1;
  EXPECT_EQ(Text(Object(51, true, 3)), "Obj51\n\nAlly8");
  EXPECT_EQ(Text(Object(22, true, 6)), "Obj22");
  // A selected hero of another owner (a stale selection) counts as none.
  game->players[0].selectedHero = 1;
  // Hero 1 exists and is the stored selection, but now belongs to player 1. The hero lines
  // therefore need the selection's owner to be checked, not just its number.
  other_->owner = 1;
  EXPECT_EQ(Text(Object(51, true, 3)), "Obj51\n\nAlly8");
}

TEST_F(ObjectInfoTest, TheLocalPlayersRecordsSpeakWhileAnotherPlayersTurnIsShown) {
  // Player 1's turn on this machine's screen: the masks and kind lines read are the local player 0's.
  game->players[1].humanSeat = game->players[1].humanControlled = 0;
  MarkPlayerVisited(game->players[0], PLAYER_MASK_ARTIFACT_CACHE, 6);
  MarkObjectVisitedByTeam(VISIT_KIND_ATTACK_BONUS);
  SetCurrentPlayer(1);
  // The rest of the test means something only if the local player differs from the current one, so
  // this stops it early should the seat setup above no longer achieve that.
  ASSERT_EQ(game->GetLocalPlayer(), 0);
  EXPECT_EQ(Text(Object(22, true, 6)), "Obj22\n\n<353>");
  EXPECT_EQ(Text(Object(51, true, 3)), "Obj51\n\nAlly8\n\n<354>");
  SetCurrentPlayer(0);
}

// One mine is changed step by step and the text rebuilt from its record each time. Kind 2 picks
// both the name Ore pit and the resource Ore. Guards hide the owner's colour, and production
// appears for the local player's team only.
TEST_F(ObjectInfoTest, MinesGuardsOwnersAndProduction) {
  type_mine mine;
  mine.kind = 2;
  mine.x = mine.y = 4;
  game->mines.push_back(mine);
  type_map_cell& cell = Object(53, true);
  EXPECT_EQ(Text(cell), "Ore pit");
  // The quantity words come from the game's own function, so the expectation holds whatever text
  // that gives for 30. The plural name is expected because the count is above one.
  const std::string guards = "\n\n<203> " + std::string(GetQuantityText(30, 2)) + " Pikemen";
  game->mines[0].guardCreature = 5;
  game->mines[0].guardCount = 30;
  game->mines[0].owner = 0;
  EXPECT_EQ(Text(cell), "Ore pit" + guards + "\n\n(Ore)") << "guarded, allied: guards and production";
  game->header.team[1] = game->header.team[0];
  game->mines[0].owner = 1;
  EXPECT_EQ(Text(cell), "Ore pit" + guards + "\n\n(Ore)") << "an ally's mine shows its production too";
  // Team numbers, not player numbers, decide who is an ally. With a different team the same mine
  // and guards lose the production line.
  game->header.team[1] = static_cast<uint8_t>(game->header.team[0] + 1);
  EXPECT_EQ(Text(cell), "Ore pit" + guards) << "guarded, enemy";
  game->mines[0].guardCount = 0;
  EXPECT_EQ(Text(cell), "Ore pit\n\nBlue") << "unguarded enemy: the owner's colour and no production";
  game->mines[0].owner = -1;
  EXPECT_EQ(Text(cell), "Ore pit");
  game->mines[0].abandoned = 1;
  game->mines[0].kind = MINE_KIND_ABANDONED;
  game->mines[0].owner = 0;
  EXPECT_EQ(Text(cell), "Abandoned\n\nRed") << "an abandoned mine produces nothing to show";
  // Creature 122 lies just past the last valid kind, so the text must ignore the guards and not
  // look up a name for them.
  game->mines[0].guardCreature = 122;
  game->mines[0].guardCount = 5;
  EXPECT_EQ(Text(cell), "Abandoned\n\nRed") << "guards of no creature kind are none";
}

// The box starts at the cell's pixel corner, 32 times column and row, and is then pushed inside
// the limits. In the wide view x + width may reach 32 x 27 - 8 = 856, so x is 856 - 320 = 536, and
// y is 552 - 200 = 352.
TEST(ObjectInfoBox, KeepsEightFromTheViewsEdgesAndAbove552) {
  struct Row {
    int32_t column, row, drawColumns, width, height;
    int32_t x, y;
  };
  const Row rows[] = {
      {3, 4, 19, 128, 80, 96, 128},      // room enough: at the cell
      {0, 0, 19, 128, 80, 8, 8},         // the top-left cell: 8 in
      {18, 2, 19, 128, 80, 472, 64},     // the right edge: x + width = 32 x 19 - 8
      {14, 2, 19, 128, 80, 448, 64},     // exactly fitting: x + width = 600
      {5, 16, 19, 128, 80, 160, 472},    // the bottom row: y + height = 552
      {5, 15, 19, 128, 72, 160, 480},    // exactly fitting at the bottom
      {25, 16, 27, 320, 200, 536, 352},  // a wide view, both corners
  };
  for (const Row& r : rows) {
    int32_t x = 0, y = 0;
    ObjectInfoBoxPlace(r.column, r.row, r.drawColumns, r.width, r.height, x, y);
    EXPECT_EQ(x, r.x) << r.column << "," << r.row;
    EXPECT_EQ(y, r.y) << r.column << "," << r.row;
  }
}

}  // namespace
