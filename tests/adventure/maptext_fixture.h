// The map's object texts against numbered stand-in lines: object names "Obj<k>", dwelling names "Gen<k>"
// and "Four<k>", the alliance-visited lines "Ally<n>", and short colour, resource and mine names. The
// status line's and the right click's tests share it; the cell at (4, 4) is the object under test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/objecttexts.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "search_fixture.h"
#include "support/table_rows.h"

inline LinesFixture NumberedLines(const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
  return LinesFixture(lines);
}

class MapTextTest : public PathSearch {
 protected:
  void SetUp() override {
    PathSearch::SetUp();
    ASSERT_TRUE(FillLineTable(LineTable::ObjectNames, objects_.lines()));
    ASSERT_TRUE(FillLineTable(LineTable::PlayerColors, colours_.lines()));
    ASSERT_TRUE(FillLineTable(LineTable::ResourceNames, resources_.lines()));
    ASSERT_TRUE(FillLineTable(LineTable::MineNames, mines_.lines()));
    ASSERT_TRUE(FillCreatureGeneratorNames(generators1_.lines(), generators4_.lines()));
    ASSERT_TRUE(FillExtraInfoText(extra_.lines()));
    gCreatureTable[5].singularName.Set("Pikeman");
    gCreatureTable[5].pluralName.Set("Pikemen");
  }
  void TearDown() override {
    ClearObjectTextsForTests();
    ClearTextArraysForTests();
    PathSearch::TearDown();
  }

  // The cell at (4, 4) as an object of the kind: entry or not, its data word and subtype.
  type_map_cell& Object(int32_t kind, bool entry, int32_t data = 0, int16_t subtype = 0) {
    type_map_cell& cell = *game->map.GetCell(4, 4, 0);
    cell.objectKind = kind;
    cell.objectData = data;
    cell.subtype = subtype;
    cell.flags = static_cast<uint16_t>(entry ? (cell.flags | CELL_ENTRY) : (cell.flags & ~CELL_ENTRY));
    return cell;
  }

  type_hero* hero_ = nullptr;
  LinesFixture objects_ = NumberedLines("Obj", OBJECT_NAME_COUNT);
  LinesFixture colours_ = LinesFixture({"Red", "Blue", "Tan", "Green", "Orange", "Purple", "Teal", "Pink"});
  LinesFixture resources_ =
      LinesFixture({"Wood", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Gold", "All"});
  LinesFixture mines_ =
      LinesFixture({"Sawmill", "Lab", "Ore pit", "Dune", "Cavern", "Pond", "Gold mine", "Abandoned"});
  LinesFixture generators1_ = NumberedLines("Gen", CREATURE_GENERATOR_1_NAMES);
  LinesFixture generators4_ = NumberedLines("Four", CREATURE_GENERATOR_4_NAMES);
  LinesFixture extra_ = NumberedLines("Ally", EXTRA_INFO_LINES);
};
