/*
 * Turns a text table into art records and finds the record for a given hero. LoadBattleHeroArt
 * picks the data set's sheet or the text built here, and both go through FillBattleHeroArt, so
 * they meet the same checks. That function parses into a scratch array and copies it to the shared
 * gBattleHeroArt only after the last row has passed. GetBattleHeroArt returns pointers into that
 * shared table, so a load has to come before the lookups.
 */
#include "combat/battleheroes.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/number_text.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"

type_battle_hero_art gBattleHeroArt[BATTLE_HERO_CLASSES][BATTLE_HERO_SEXES];

namespace {

// Where the figures stand: the attacker's at the top left, the defender's mirrored at the top right.
constexpr int kFigureX[2] = {-43, 693};
constexpr int kFigureY[2] = {-19, -19};
// Frames of the casting group before the spell takes effect.
constexpr int kCastStartFrames = 4;

bool IsSpriteName(const char* text) {
  const size_t length = strlen(text);
  // The shortest name is one character before the ending, as in "a.def"; the longest is 12, which
  // leaves room for the terminator in the 13-byte field.
  if (length < 5 || length >= BATTLE_HERO_SPRITE_SIZE) return false;
  for (size_t i = 0; i + 4 < length; ++i) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the unsigned
    // copy.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!isalnum(c) && c != '_') return false;
  }
  return strcasecmp(text + length - 4, ".def") == 0;
}

// A whole number cell within [low, high].
bool ReadBounded(const TableRow& row, size_t cell, int low, int high, const char* what, int32_t& value) {
  const char* text = row.Text(cell);
  const int32_t read = ParseLeadingInt(text);
  // A result of 0 counts only when the cell begins with a blank, a sign or a 0, which tells a
  // written zero from a word or an empty cell.
  if (read < low || read > high || (read == 0 && strspn(text, " -+0") == 0))
    return TableError("Text table %s: row %zu gives %s \"%s\", not a number from %d to %d.", row.table,
                      row.index, what, text, low, high);
  value = read;
  return true;
}

}  // namespace

int GetBattleHeroArtRow(int heroClass, int sex) {
  // Class 3 with sex 1 is row 2 + 6 + 1 = 9; class 15 with sex 1 is row 33, the last of the 34.
  return 2 + BATTLE_HERO_SEXES * heroClass + sex;
}

std::string BuiltInBattleHeroTable() {
  std::string text =
      "Ardentfall built-in values\r\nSprite\tCast frames\tAttacker x\tAttacker y\tDefender x\t"
      "Defender y\r\n";
  for (int heroClass = 0; heroClass < BATTLE_HERO_CLASSES; ++heroClass) {
    for (int sex = 0; sex < BATTLE_HERO_SEXES; ++sex) {
      char row[96];
      // Class 3 with sex 1 gives the cells "CH03F.def", 4, -43, -19, 693, -19.
      snprintf(row, sizeof row, "CH%02d%c.def\t%d\t%d\t%d\t%d\t%d\r\n", heroClass, sex ? 'F' : 'M',
               kCastStartFrames, kFigureX[0], kFigureY[0], kFigureX[1], kFigureY[1]);
      text += row;
    }
  }
  return text;
}

bool FillBattleHeroArt(const SpreadsheetRows& rows) {
  // Checked first because the loop below indexes rows up to 33 without looking at the size again.
  if (!NeedRows(BATTLE_HERO_TABLE, rows, BATTLE_HERO_MIN_ROWS)) return false;
  auto read = std::make_unique<type_battle_hero_art[]>(BATTLE_HERO_CLASSES * BATTLE_HERO_SEXES);
  for (int heroClass = 0; heroClass < BATTLE_HERO_CLASSES; ++heroClass) {
    for (int sex = 0; sex < BATTLE_HERO_SEXES; ++sex) {
      const size_t index = static_cast<size_t>(GetBattleHeroArtRow(heroClass, sex));
      const TableRow row{rows[index], BATTLE_HERO_TABLE, index};
      if (!row.Need(BATTLE_HERO_COLUMNS)) return false;
      type_battle_hero_art& art = read[static_cast<size_t>(heroClass * BATTLE_HERO_SEXES + sex)];
      if (!IsSpriteName(row.Text(0)))
        return TableError(
            "Text table %s: row %zu gives the sprite name \"%s\", not a name.def of at most 12 "
            "letters, digits and '_'.",
            BATTLE_HERO_TABLE, index, row.Text(0));
      snprintf(art.sprite, sizeof art.sprite, "%s", row.Text(0));
      if (!ReadBounded(row, 1, 0, BATTLE_HERO_MAX_CAST_FRAMES, "the cast frames", art.castStartFrames))
        return false;
      for (int side = 0; side < 2; ++side) {
        int32_t x = 0, y = 0;
        // Side 0 reads cells 2 and 3, side 1 cells 4 and 5.
        const size_t cell = 2 + 2 * static_cast<size_t>(side);
        if (!ReadBounded(row, cell, BATTLE_HERO_MIN_POSITION, BATTLE_HERO_MAX_POSITION, "a figure x", x) ||
            !ReadBounded(row, cell + 1, BATTLE_HERO_MIN_POSITION, BATTLE_HERO_MAX_POSITION, "a figure y", y))
          return false;
        // The bounds of -800 to 1600 fit 16 bits, so the narrowing loses nothing.
        art.figureX[side] = static_cast<int16_t>(x);
        art.figureY[side] = static_cast<int16_t>(y);
      }
    }
  }
  for (int heroClass = 0; heroClass < BATTLE_HERO_CLASSES; ++heroClass) {
    for (int sex = 0; sex < BATTLE_HERO_SEXES; ++sex)
      gBattleHeroArt[heroClass][sex] = read[static_cast<size_t>(heroClass * BATTLE_HERO_SEXES + sex)];
  }
  return true;
}

bool LoadBattleHeroArt() {
  // A sheet that is present but fails its checks makes the load fail; the built-in table does not
  // step in for it.
  if (ResourceManager::HasText(BATTLE_HERO_TABLE)) {
    TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet(BATTLE_HERO_TABLE);
    if (!sheet) return TableError("Text table %s is missing.", BATTLE_HERO_TABLE);
    // The result is kept before the release because the fill reads the sheet's own rows.
    const bool ok = FillBattleHeroArt(sheet->rows);
    ResourceManager::Release(sheet);
    return ok;
  }
  const std::string text = BuiltInBattleHeroTable();
  TSpreadsheetResource builtIn(BATTLE_HERO_TABLE, static_cast<int32_t>(text.size()), text.data());
  return FillBattleHeroArt(builtIn.rows);
}

const type_battle_hero_art* GetBattleHeroArt(const type_hero& hero) {
  if (hero.heroClass < 0 || hero.heroClass >= BATTLE_HERO_CLASSES) return nullptr;
  if (hero.id < 0 || hero.id >= HERO_TRAITS_COUNT) return nullptr;
  // The id is checked before it indexes the traits, and the sex found there is checked before it
  // indexes the art.
  const int sex = gHeroTraitsTable[hero.id].sex;
  if (sex < 0 || sex >= BATTLE_HERO_SEXES) return nullptr;
  return &gBattleHeroArt[hero.heroClass][sex];
}
