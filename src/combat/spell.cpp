#include "combat/spell.h"

#include "render/resourcemanager.h"
#include "render/textresource.h"

type_spell gSpellTable[SPELL_TABLE_SIZE];

namespace {

constexpr size_t kSpellColumns = 28;

size_t SpellRow(int spell) {
  return static_cast<size_t>(spell < 10 ? spell + 5 : spell + 8);
}

bool Marked(const char* cell) {
  return cell[0] != '\0' && cell[0] != ' ';
}

}  // namespace

bool FillSpellTraits(const SpreadsheetRows& rows) {
  if (!NeedRows("sptraits.txt", rows, SPELL_TRAITS_MIN_ROWS)) return false;
  type_spell spells[SPELL_TABLE_SIZE];
  for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) {
    size_t index = SpellRow(spell);
    TableRow row{rows[index], "sptraits.txt", index};
    if (!row.Need(kSpellColumns)) return false;
    type_spell& record = spells[spell];
    record.name.Set(row.Text(0));
    for (size_t level = 0; level < 4; ++level) {
      if (rows[index].size() > kSpellColumns + level) record.descriptions[level].Set(row.Text(kSpellColumns + level));
    }
    record.level = row.Int(2);
    static const uint32_t kSchoolOfColumn[4] = {SCHOOL_EARTH, SCHOOL_WATER, SCHOOL_FIRE, SCHOOL_AIR};
    for (size_t c = 0; c < 4; ++c) {
      if (Marked(row.Text(3 + c))) record.schools |= kSchoolOfColumn[c];
    }
    for (size_t level = 0; level < 4; ++level) {
      record.cost[level] = row.Int(7 + level);
      record.values[level] = row.Int(12 + level);
      record.computerValue[level] = row.Int(24 + level);
    }
    record.powerFactor = row.Int(11);
    for (size_t faction = 0; faction < 8; ++faction) record.factionChance[faction] = row.Int(16 + faction);
  }
  for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) gSpellTable[spell] = spells[spell];
  return true;
}

bool LoadSpellTraits() {
  TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet("sptraits.txt");
  if (!sheet) return TableError("Text table %s is missing.", "sptraits.txt");
  bool ok = FillSpellTraits(sheet->rows);
  ResourceManager::Release(sheet);
  return ok;
}
