// The battle-hero art: for each hero class and sex, the hero's battle sprite, the frames of its casting
// group shown before a spell takes effect, and where its figure stands on each side of the battlefield.
// The program carries a table of its own; "cmheroes.txt" in the data set replaces it when there is one
// (and must then be whole and sound, as every start-up table). Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/tablerows.h"

class type_hero;

constexpr int BATTLE_HERO_CLASSES = 16;
constexpr int BATTLE_HERO_SEXES = 2;
constexpr const char* BATTLE_HERO_TABLE = "cmheroes.txt";
// Two heading rows, then a row per class and sex: row 2 + 2 x class + sex.
constexpr int BATTLE_HERO_MIN_ROWS = 2 + BATTLE_HERO_CLASSES * BATTLE_HERO_SEXES;
// Cells: sprite, start-of-cast frames, attacker's figure x, y, defender's figure x, y.
constexpr size_t BATTLE_HERO_COLUMNS = 6;
// Bounds of a row: a sprite name is a resource name of at most 12 characters ending in ".def", with
// letters, digits and '_' before it; the casting group never has more frames than this; a figure stands
// within a battlefield's width of the field.
constexpr size_t BATTLE_HERO_SPRITE_SIZE = 13;
constexpr int BATTLE_HERO_MAX_CAST_FRAMES = 64;
constexpr int BATTLE_HERO_MIN_POSITION = -800;
constexpr int BATTLE_HERO_MAX_POSITION = 1600;

struct type_battle_hero_art {
  char sprite[BATTLE_HERO_SPRITE_SIZE] = {};
  int32_t castStartFrames = 0;
  int16_t figureX[2] = {};  // by side; the defender's figure is drawn mirrored
  int16_t figureY[2] = {};
};

// By hero class 0..15 and sex 0..1; empty until LoadBattleHeroArt.
extern type_battle_hero_art gBattleHeroArt[BATTLE_HERO_CLASSES][BATTLE_HERO_SEXES];

int GetBattleHeroArtRow(int heroClass, int sex);
// The program's own table in the text form the loader reads.
std::string BuiltInBattleHeroTable();
// The whole table from the rows, or nothing: a table under 34 rows, a row under 6 cells, a bad sprite
// name or a number out of bounds is a table error naming the row, and the table stays as it was.
bool FillBattleHeroArt(const SpreadsheetRows& rows);
// The data set's "cmheroes.txt" when it has one, else the program's own table.
bool LoadBattleHeroArt();
// The art of the hero's class and sex (sex from the hero traits); null for a class or hero id outside
// the tables.
const type_battle_hero_art* GetBattleHeroArt(const type_hero& hero);
