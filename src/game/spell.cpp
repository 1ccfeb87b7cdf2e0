/*
 * Keeps the spell table, whose records are filled in two independent halves. Target side, sound,
 * animation and flags come from a constant array and are copied in during static initialization;
 * names, levels, schools, costs and descriptions come from the text table sptraits.txt when
 * LoadSpellTraits runs. Neither half touches the other's fields, so either can be filled again
 * alone. The small queries at the end read the shared table: the target test needs the constant
 * half, the level name the text half.
 */
#include "game/spell.h"

#include "base/number_text.h"
#include "game/game.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"

type_spell gSpellTable[SPELL_TABLE_SIZE];

namespace {

// One constant row per spell. targetSide is -1 for spells such as Curse, 1 for those such as Bless
// and 0 for the rest. castSound points to a string literal, so the pointer can be copied into a
// record and must not be freed.
struct SpellFixedHalf {
  int32_t targetSide;
  const char* castSound;
  int32_t animation;
  uint32_t flags;
};

// Spells 10 and 11 have no sound of their own here: their casting plays its own. Spell 42's sound has no
// extension; the sample lookup cuts at the first '.', so the bare name finds it.
const SpellFixedHalf kFixedHalf[SPELL_TABLE_SIZE] = {
    {0, "SummBoat.wav", -1, 0x80002},      // 0
    {0, "ScutBoat.wav", -1, 0x2},          // 1
    {0, "Visions.wav", -1, 0x2},           // 2
    {0, nullptr, -1, 0x2},                 // 3
    {0, "Disguise.wav", -1, 0x2},          // 4
    {0, nullptr, -1, 0x2},                 // 5
    {0, "FlySpell.wav", -1, 0x80002},      // 6
    {0, "WatrWalk.wav", -1, 0x80002},      // 7
    {0, "Telptout.wav", -1, 0x80002},      // 8
    {0, "Telptout.wav", -1, 0x80002},      // 9
    {0, nullptr, 55, 0x81},                // 10
    {0, nullptr, 47, 0x81},                // 11
    {0, "Forcefld.wav", -1, 0x81},         // 12
    {0, "Firewall.wav", 65, 0x81},         // 13
    {0, "Erthquak.wav", -1, 0x80001},      // 14
    {-1, "MagicBlt.wav", 64, 0x4211},      // 15
    {-1, "IceRay.wav", 46, 0x4211},        // 16
    {-1, "LightBlt.wav", 49, 0x4211},      // 17
    {-1, "Decay.wav", 10, 0x5211},         // 18
    {0, "Chainlte.wav", 38, 0x8211},       // 19
    {0, "Frosting.wav", 45, 0x4281},       // 20
    {0, "Spontcomb.wav", 53, 0x4281},      // 21
    {0, "Fireblst.wav", 9, 0x8281},        // 22
    {0, "Meteor.wav", 16, 0x4281},         // 23
    {0, "Deathrip.wav", 8, 0x11201},       // 24
    {0, "Sacbreth.wav", 29, 0x10201},      // 25
    {0, "Firestrm.wav", 12, 0x10201},      // 26
    {1, "Shield.wav", 27, 0x22845},        // 27
    {1, "Airsheld.wav", 2, 0x22845},       // 28
    {1, "Fireshld.wav", 11, 0x22815},      // 29
    {1, "Protecta.wav", 22, 0x22845},      // 30
    {1, "Protectf.wav", 24, 0x22845},      // 31
    {1, "Protectw.wav", 23, 0x22845},      // 32
    {1, "Protecte.wav", 26, 0x22845},      // 33
    {1, "Antimagk.wav", 5, 0x22815},       // 34
    {0, "Dispell.wav", 41, 0x20041},       // 35
    {1, "Backlash.wav", 3, 0x22815},       // 36
    {1, "Cure.wav", 39, 0x20841},          // 37
    {1, "Resurect.wav", 50, 0x41011},      // 38
    {1, "Animdead.wav", 4, 0x41011},       // 39
    {1, "Sacrif1.wav", 52, 0x1011},        // 40
    {1, "Bless.wav", 36, 0x20845},         // 41
    {-1, "Curse", 40, 0x20045},            // 42
    {1, "BloodLus.wav", -1, 0x21845},      // 43
    {1, "Precison.wav", 25, 0x20845},      // 44
    {-1, "Weakness.wav", 56, 0x20045},     // 45
    {1, "Tuffskin.wav", 54, 0x22845},      // 46
    {-1, "Disruptr.wav", 14, 0x20011},     // 47
    {1, "Prayer.wav", 0, 0x20845},         // 48
    {1, "Mirth.wav", 20, 0x20c45},         // 49
    {-1, "Sorrow.wav", 30, 0x20445},       // 50
    {1, "Fortune.wav", 18, 0x20845},       // 51
    {-1, "Misfort.wav", 48, 0x20045},      // 52
    {1, "Tailwind.wav", 31, 0x21845},      // 53
    {-1, "Muckmire.wav", 19, 0x21045},     // 54
    {1, "Slayer.wav", 28, 0x20815},        // 55
    {1, "Frenzy.wav", 17, 0x20c15},        // 56
    {-1, "Fear.wav", 15, 0x20415},         // 57
    {1, "Cntrstrk.wav", 7, 0x23845},       // 58
    {-1, "Berserk.wav", 35, 0x21485},      // 59
    {-1, "Hypnotiz.wav", 21, 0x41415},     // 60
    {-1, "Forget.wav", 42, 0x1425},        // 61
    {-1, "Blind.wav", 6, 0x21415},         // 62
    {1, "TelptOut.wav", -1, 0x21011},      // 63
    {0, "Removeob.wav", 34, 0x101},        // 64
    {1, "Clone.wav", -1, 0x21011},         // 65
    {0, "SumnElm.wav", -1, 0x40001},       // 66
    {0, "SumnElm.wav", -1, 0x40001},       // 67
    {0, "SumnElm.wav", -1, 0x40001},       // 68
    {0, "SumnElm.wav", -1, 0x40001},       // 69
    {-1, "Paralyze.wav", -1, 0x101c},      // 70
    {-1, "Poison.wav", 67, 0x101c},        // 71
    {-1, "Bind.wav", 68, 0x1018},          // 72
    {-1, "Disease.wav", 69, 0x101c},       // 73
    {-1, "Paralyze.wav", 70, 0x101c},      // 74
    {-1, "Age.wav", 71, 0x101c},           // 75
    {0, "Deathcld.wav", 72, 0x18},         // 76
    {-1, "LightBlt.wav", 49, 0x218},       // 77
    {-1, "Dispell.wav", 41, 0x18},         // 78
    {-1, "Deathstr.wav", 80, 0x18},        // 79
};

// A cell of a row; one the row lacks reads as empty.
const char* Cell(const SpreadsheetRow& cells, size_t cell) {
  return cell < cells.size() && cells[cell] ? cells[cell] : "";
}

// The checked number reader: an empty or non-numeric cell is 0.
int32_t Number(const SpreadsheetRow& cells, size_t cell) {
  return ParseLeadingInt(Cell(cells, cell));
}

// A school cell counts when it begins with neither the end of the text nor a blank.
bool Marked(const char* cell) {
  // The cell "x" counts and " x" doesn't, because the first character alone decides.
  return cell[0] != '\0' && cell[0] != ' ';
}

// The constructor fills the constant half before the game's own start-up code needs it. The object
// must stay below gSpellTable: objects of one source file are constructed in order of definition,
// and a table constructed later could wipe the records.
struct FixedHalfAtStart {
  FixedHalfAtStart() { RestoreSpellFixedHalf(); }
} gFixedHalfAtStart;

}  // namespace

// Overwrites the constant half of each record, so a later call also undoes changes made to these
// fields during play. The columns from sptraits.txt stay as they are.
void RestoreSpellFixedHalf() {
  for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) {
    const SpellFixedHalf& fixed = kFixedHalf[spell];
    type_spell& record = gSpellTable[spell];
    record.targetSide = fixed.targetSide;
    record.castSound = fixed.castSound;
    record.animation = fixed.animation;
    record.flags = fixed.flags;
    record.randomChoice = spell < SPELL_HERO_SPELLS ? 1 : 0;
  }
}

// The three groups of spells are separated by three rows each that hold no spell: spell 9 is in
// row 14 and spell 10 in row 18, and the offset grows by 3 again at SPELL_HERO_SPELLS.
int SpellTraitsRow(int spell) {
  return spell < 10 ? spell + 5 : spell < SPELL_HERO_SPELLS ? spell + 8 : spell + 11;
}

bool FillSpellTraits(const SpreadsheetRows& rows) {
  // The row count is checked once, before a record is touched, since the loop indexes rows without
  // a test. SPELL_TRAITS_MIN_ROWS must therefore cover SpellTraitsRow of the last spell.
  if (!NeedRows("sptraits.txt", rows, SPELL_TRAITS_MIN_ROWS)) return false;
  // Columns 3 to 6 in their order in the table; marks in columns 3 and 6 give SCHOOL_EARTH |
  // SCHOOL_AIR.
  static const uint32_t kSchoolOfColumn[4] = {SCHOOL_EARTH, SCHOOL_WATER, SCHOOL_FIRE, SCHOOL_AIR};
  for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) {
    const SpreadsheetRow& cells = rows[static_cast<size_t>(SpellTraitsRow(spell))];
    type_spell& record = gSpellTable[spell];
    record.name.Set(Cell(cells, 0));
    record.shortName.Set(Cell(cells, 1));
    record.level = Number(cells, 2);
    // The marks below only add bits, so a second load would keep old schools without this.
    record.schools = 0;
    for (size_t c = 0; c < 4; ++c) {
      if (Marked(Cell(cells, 3 + c))) record.schools |= kSchoolOfColumn[c];
    }
    // Each group holds four neighbouring columns, one per skill level: costs 7..10, values 12..15,
    // computer values 24..27, descriptions 28..31. Column 11 between the first two is the power
    // factor.
    for (size_t level = 0; level < 4; ++level) {
      record.cost[level] = Number(cells, 7 + level);
      record.values[level] = Number(cells, 12 + level);
      record.computerValue[level] = Number(cells, 24 + level);
      record.descriptions[level].Set(Cell(cells, 28 + level));
    }
    record.powerFactor = Number(cells, 11);
    for (size_t faction = 0; faction < 8; ++faction) record.factionChance[faction] = Number(cells, 16 + faction);
  }
  return true;
}

bool LoadSpellTraits() {
  TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet("sptraits.txt");
  if (!sheet) return TableError("Text table %s is missing.", "sptraits.txt");
  // The rows belong to the sheet, so they are used before the release. The result is held in ok so
  // that the sheet is released after a failed fill too.
  bool ok = FillSpellTraits(sheet->rows);
  ResourceManager::Release(sheet);
  return ok;
}

// A mass spell needs a target until the skill is high enough: with SPELL_FLAG_MASS_EXPERT at
// levels 0 to 2 but not 3, with SPELL_FLAG_MASS_ADVANCED at 0 and 1 but not 2. An unknown spell
// number needs none.
bool SpellNeedsTarget(int spell, int skillLevel) {
  if (spell < 0 || spell >= SPELL_TABLE_SIZE) return false;
  uint32_t flags = gSpellTable[spell].flags;
  return (flags & SPELL_FLAG_ONE_STACK) || ((flags & SPELL_FLAG_MASS_EXPERT) && skillLevel <= 2) ||
         ((flags & SPELL_FLAG_MASS_ADVANCED) && skillLevel <= 1);
}

// The lowest set bit wins: schools 0b1010 gives 1. With no bit set the result is 0, the same as
// for bit 0, so callers can't tell the two apart.
int GetSchoolIndex(uint32_t schools) {
  for (int index = 0; index < 4; ++index) {
    if (schools & (1u << index)) return index;
  }
  return 0;
}

const char* GetSpellLevelName(int spell) {
  if (spell < 0 || spell >= SPELL_TABLE_SIZE) return "";
  int level = gSpellTable[spell].level;
  // Levels 1 to 5 map to general texts 173 to 177; a level of 0, as an empty cell gives, has no
  // name.
  if (level < 1 || level > 5) return "";
  return GeneralText(172 + level);
}

int GetElementalForSpell(int spell) {
  switch (spell) {
    case kSpellSummonFireElemental:
      return 114;
    case kSpellSummonEarthElemental:
      return 113;
    case kSpellSummonWaterElemental:
      return 115;
    case kSpellSummonAirElemental:
      return 112;
    default:
      // Callers must test for -1 before using the result as an index.
      return -1;
  }
}
