// The status-line texts of map objects against numbered stand-in lines: object names "Obj<k>", the
// alliance-visited lines "Ally<n>", general text n "<n>" unless a test gives it a format, array text
// line n "[A<n>]". One row per kind and state. The manager's side (a hero put on or lifted off for the
// text) is tested on the screen in mapclick_screen_test.cpp.
#include "adventure/rollovertext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adventure/objecttexts.h"
#include "adventure/visitrecords.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "maptext_fixture.h"
#include "support/table_rows.h"

namespace {

// Builds the status-line text for one map object at a time and compares it with the exact string
// expected. The set-up draws an 8 by 8 grass map, stands a hero of class 0 at (0, 0) and puts
// known names into the global tables, which the tear-down undoes. A test then places an object,
// changes the hero, player, team or record its text depends on, and reads the text again through
// Text. That helper passes position (4, 4) each time, so records with coordinates of their own
// must lie there too.
class StatusTextTest : public MapTextTest {
 protected:
  void SetUp() override {
    MapTextTest::SetUp();
    savedBank_ = gCreatureBankTable[10].name.c_str();
    gCreatureBankTable[10].name.Set("Crypt");
    gHeroClassTable[0].name.Set("Knight");
    Draw(FilledPicture(8, '.'));
    hero_ = &PlaceAt(0, 0);
    hero_->heroClass = 0;
    std::strcpy(hero_->name, "Ada");
  }
  void TearDown() override {
    gCreatureBankTable[10].name.Set(savedBank_.c_str());
    gHeroClassTable[0].name.Clear();
    MapTextTest::TearDown();
  }

  std::string Text(const type_map_cell& cell) { return BuildObjectStatusText(cell, At(4, 4)); }

  std::string savedBank_;
};

// Runs one object through each row of the table and compares the whole string, so a missing suffix
// or a stray space fails as well.
TEST_F(StatusTextTest, KindsWithTheirVisitedSuffixes) {
  struct Row {
    const char* what;
    // A function rather than a ready cell: the loop clears the visit state first and only then
    // lets the row make its own. Set up while the table was being built, the rows would all write
    // to the same game before the first comparison.
    std::function<const type_map_cell&()> set;
    std::string want;
  };
  const Row rows[] = {
      {"state bit not had", [&]() -> const type_map_cell& { return Object(11, true); }, "Obj11 <354>"},
      {"state bit had",
       [&]() -> const type_map_cell& {
         hero_->flags |= HERO_BIT_MORALE_BONUS;
         return Object(11, true);
       },
       "Obj11 <353>"},
      {"off the entry cell: the name alone", [&]() -> const type_map_cell& { return Object(11, false); },
       "Obj11"},
      {"visited by an ally: its line although the local player never went there",
       [&]() -> const type_map_cell& {
         // Player 2 becomes an ally and makes the visit while being the current player. The turn
         // must go back to player 0 before the text is read, since the row is about what the local
         // player sees of an ally's visit. The hero has no bonus itself, so <354> follows the
         // ally's line.
         game->header.team[2] = game->header.team[0];
         SetCurrentPlayer(2);
         MarkObjectVisitedByTeam(VISIT_KIND_MORALE_BONUS);
         SetCurrentPlayer(0);
         return Object(11, true);
       },
       "Obj11 Ally0 <354>"},
      {"a hero mask by the visits' slot (kind 4, slot 7)",
       [&]() -> const type_map_cell& {
         // The mark carries the same number, 3, as the object data of the cell below; that match
         // is what turns <354> into <353>.
         MarkHeroVisited(*hero_, HERO_MASK_ATTACK_OR_DEFENCE, 3);
         return Object(4, true, 3);
       },
       "Obj4 <353>"},
      {"another object of the kind is not this one",
       [&]() -> const type_map_cell& { return Object(4, true, 4); }, "Obj4 <354>"},
      {"the local player's artifact-cache mask",
       [&]() -> const type_map_cell& {
         MarkPlayerVisited(game->players[0], PLAYER_MASK_ARTIFACT_CACHE, 6);
         return Object(22, true, 6);
       },
       "Obj22 <353>"},
      {"a renewed pool visited but empty",
       [&]() -> const type_map_cell& {
         MarkPlayerVisited(game->players[0], PLAYER_MASK_DOUBLE_SPELL_POINTS, 2);
         // The data is 2 | 0x40 = 66: the pool is still number 2, which the player has marked, but
         // the added bit makes the text <354>. The next row has the same mark without the bit and
         // gets <353>.
         return Object(48, true, 2 | 0x40);
       },
       "Obj48 <354>"},
      {"a renewed pool visited and full",
       [&]() -> const type_map_cell& {
         MarkPlayerVisited(game->players[0], PLAYER_MASK_DOUBLE_SPELL_POINTS, 2);
         return Object(48, true, 2);
       },
       "Obj48 <353>"},
      {"a collector with gold waiting",
       [&]() -> const type_map_cell& {
         type_map_cell& cell = Object(109, true, 5);
         cell.MarkVisitedByTeam(0);
         return cell;
       },
       "Obj109 <354>"},
      {"one-creature dwelling", [&]() -> const type_map_cell& { return Object(17, true, 0, 58); }, "Gen58"},
      {"one-creature dwelling subtype beyond the table",
       [&]() -> const type_map_cell& { return Object(17, true, 0, 59); }, ""},
      {"four-creature dwelling", [&]() -> const type_map_cell& { return Object(20, true, 0, 1); }, "Four1"},
      {"four-creature dwelling subtype beyond the table",
       [&]() -> const type_map_cell& { return Object(20, true, 0, -1); }, ""},
      {"resource", [&]() -> const type_map_cell& { return Object(79, true, 0, 2); }, "Ore"},
      {"resource of no kind", [&]() -> const type_map_cell& { return Object(79, true, 0, 8); }, ""},
      {"key colour", [&]() -> const type_map_cell& { return Object(9, true, 0, 1); }, "Blue Obj9"},
      {"key colour beyond the eight", [&]() -> const type_map_cell& { return Object(9, true, 0, 8); },
       " Obj9"},
      {"key gate with the local player's key",
       [&]() -> const type_map_cell& {
         // The index is the key's colour, the same 3 as the gate's subtype.
         game->keyMarks[3] = 1;
         return Object(10, true, 0, 3);
       },
       "Green Obj10 <353>"},
      {"monster", [&]() -> const type_map_cell& { return Object(54, true, 30, 5); },
       std::string(GetQuantityText(30, 0)) + " Pikemen"},
      {"monster of no creature kind", [&]() -> const type_map_cell& { return Object(54, true, 30, 122); },
       ""},
      {"hero", [&]() -> const type_map_cell& { return Object(34, true, 0); }, "Ada Knight"},
      {"plain kind", [&]() -> const type_map_cell& { return Object(60, true); }, "Obj60"},
      {"kind 200", [&]() -> const type_map_cell& { return Object(200, true); }, ""},
      {"negative kind", [&]() -> const type_map_cell& { return Object(-1, true); }, ""},
      {"empty grass", [&]() -> const type_map_cell& { return Object(0, false); }, ""},
  };
  // The hero's line needs a format with two places, for the name and the class; a plain numbered
  // line would show neither.
  gRecorder.texts[ROLLOVER_TEXT_HERO] = "%s %s";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // From here to the team reset, whatever an earlier row may have left is wiped, so rows can be
    // added or moved freely. A row that changes other state needs its own reset here.
    hero_->flags = 0;
    for (uint32_t& mask : hero_->visitedObjects) mask = 0;
    for (uint32_t& mask : game->players[0].visitedSets) mask = 0;
    for (uint8_t& mark : game->teamVisitMarks) mark = 0;
    for (uint8_t& mark : game->keyMarks) mark = 0;
    // Undoes the alliance made by the ally row.
    game->header.team[2] = 2;
    const type_map_cell& cell = r.set();
    EXPECT_EQ(Text(cell), r.want);
  }
}

TEST_F(StatusTextTest, MinesOwnersAndGuards) {
  type_mine mine;
  mine.kind = 2;
  // The same place that Text passes as the object's position.
  mine.x = mine.y = 4;
  // The list gets a copy, so the local mine stays without owner or guards and can restore the
  // record further down.
  game->mines.push_back(mine);
  type_map_cell& cell = Object(53, true);
  EXPECT_EQ(Text(cell), "Ore pit");
  game->mines[0].owner = 0;
  EXPECT_EQ(Text(cell), "Ore pit - Red - (Ore)") << "an allied owner shows what the mine gives";
  game->mines[0].owner = 1;
  EXPECT_EQ(Text(cell), "Ore pit - Blue");
  // The owner is still player 1, yet the guards take the place of the owner's name in the text.
  game->mines[0].guardCreature = 5;
  game->mines[0].guardCount = 30;
  EXPECT_EQ(Text(cell), "Ore pit - <203> " + std::string(GetQuantityText(30, 0)) + " Pikemen");
  // Drops the owner and the guards together, so that only the abandoned mark and the kind decide
  // the next text.
  game->mines[0] = mine;
  game->mines[0].abandoned = 1;
  game->mines[0].kind = 8;
  EXPECT_EQ(Text(cell), "Abandoned");
}

TEST_F(StatusTextTest, BanksShrinesTeachersAndQuests) {
  // A crypt (kind 25, bank 10) with its guards, seen once the viewing player went there.
  type_creature_bank_site site;
  // Two stacks of one creature, 12 and 8, tell the two texts apart: the status line adds them up
  // to 20, while BuildBankText with true lists each stack.
  site.guards.Add(5, 12);
  site.guards.Add(5, 8, 3);
  game->bankSites.push_back(site);
  type_map_cell& bank = Object(25, true, 0);
  EXPECT_EQ(Text(bank), "Crypt ");
  bank.MarkVisitedByTeam(0);
  EXPECT_EQ(Text(bank), "Crypt (<203> " + std::string(GetQuantityText(20, 0)) + " Pikemen)");
  // The separator holds no comma; the expected text shows that the comma before it and the space
  // after it are added by the builder.
  gRecorder.texts[ROLLOVER_TEXT_GUARD_SEPARATOR] = " and";
  EXPECT_EQ(BuildBankText(bank, true), "Crypt <203> " + std::string(GetQuantityText(12, 0)) +
                                           " Pikemen, and " + GetQuantityText(8, 0) + " Pikemen");
  // Bit 25 of the data marks the bank as emptied. The team's visit from above still stands, but
  // <354> now replaces the guards.
  bank.objectData |= 0x2000000;
  EXPECT_EQ(Text(bank), "Crypt <354>") << "an emptied bank";
  // A site index beyond the list shows no guards.
  Object(25, true, 7 << 13).MarkVisitedByTeam(0);
  // The visit is marked, so the missing guards come from index 7 in a list of one site, not from
  // an unseen bank.
  EXPECT_EQ(Text(*game->map.GetCell(4, 4, 0)), "Crypt ");

  gRecorder.texts[ROLLOVER_TEXT_SHRINE_SPELL] = "(%s)";
  gSpellTable[3].name.Set("Bless");
  // The spell number starts at bit 13 of the data, so 3 << 13 names spell 3. It stays hidden until
  // the team has visited.
  type_map_cell& shrine = Object(88, true, 3 << 13);
  EXPECT_EQ(Text(shrine), "Obj88");
  shrine.MarkVisitedByTeam(0);
  EXPECT_EQ(Text(shrine), "Obj88 (Bless) <354>");
  // Knowing the spell changes only the suffix, from <354> to <353>.
  hero_->learnedSpells[3] = 1;
  EXPECT_EQ(Text(shrine), "Obj88 (Bless) <353>");
  Object(88, true, 1000 << 13).MarkVisitedByTeam(0);
  EXPECT_EQ(Text(*game->map.GetCell(4, 4, 0)), "Obj88") << "a spell beyond the table";

  gRecorder.texts[ROLLOVER_TEXT_TEACHER_SKILL] = "teaches %s";
  type_map_cell& teacher = Object(113, true, 4 << 13);
  teacher.MarkVisitedByTeam(0);
  EXPECT_EQ(Text(teacher), "Obj113 teaches Skill4");
  // Unlike the shrine, the teacher has no suffix until the hero has the skill; then <358> is
  // added.
  hero_->AddSecondarySkill(4, 1);
  EXPECT_EQ(Text(teacher), "Obj113 teaches Skill4 <358>");

  gRecorder.texts[ROLLOVER_TEXT_QUEST_GIVER] = "%s asks";
  gRecorder.texts[ROLLOVER_TEXT_QUEST_WANTS] = " for %s";
  type_quest quest;
  quest.wantedArtifact = 7;
  game->map.quests.push_back(quest);
  // Here the data is the quest's index itself, without a shift: 0 is the record just added, and
  // the 5 used below lies past the end.
  type_map_cell& giver = Object(83, true, 0);
  EXPECT_EQ(Text(giver), "Obj83 asks");
  // The wanted artifact is named only while the quest is accepted and not done, so setting done
  // below takes it out again.
  game->map.quests[0].acceptedPlayers = 1;
  EXPECT_EQ(Text(giver), "Obj83 asks for Artifact7");
  game->map.quests[0].done = 1;
  EXPECT_EQ(Text(giver), "Obj83 asks");
  Object(83, true, 5);
  EXPECT_EQ(Text(*game->map.GetCell(4, 4, 0)), "Obj83") << "a record beyond the list";
}

}  // namespace
