// The game tables and the army from arbitrary bytes. The first byte chooses what is read: 0 armies in
// their saved form (each one read is then merged, split, arranged and valued), 1..17 the spreadsheet
// readers of the start-up tables, 18 the line tables, 19 the building costs, 20 the spells, 21 the
// creatures' battle timings, 22 the siege walls, 23 the battle-hero art. A reader of two tables takes
// the bytes up to the first NUL as the first table and the rest as the second.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/byte_reader.h"
#include "combat/battleheroes.h"
#include "combat/battlestack.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "render/textresource.h"

namespace {

void Armies(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  type_army previous;
  type_army army;
  while (army.Deserialize(reader)) {
    uint8_t slot = 0, parts = 0;
    reader.ReadU8(slot);
    reader.ReadU8(parts);
    SplitArmyStack(army, slot % ARMY_SLOTS, parts % 9);
    army.GetFightValue();
    army.GetNativeTerrain();
    army.GetMorale(nullptr, nullptr, &previous, false);
    army.GetStackMorale(slot % ARMY_SLOTS, nullptr, nullptr, true);
    type_army copy = army;
    copy.MergeWith(previous);
    copy.TakeStrongestFrom(army);
    copy.ArrangeBySpeed();
    copy.MergeSameKinds();
    previous = copy;
  }
}

int NoArtifact(int) {
  return -1;
}

void Tables(uint8_t which, const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  std::string first(text, split);
  std::string second = split < size ? std::string(text + split + 1, size - split - 1) : first;
  TSpreadsheetResource a("fuzz1.txt", static_cast<int32_t>(first.size()), first.data());
  TSpreadsheetResource b("fuzz2.txt", static_cast<int32_t>(second.size()), second.data());
  switch (which) {
    case 1:
      FillCreatureTable(a.rows, b.rows);
      break;
    case 2:
      FillArtifactTables(a.rows, b.rows);
      break;
    case 3:
      FillHeroTraits(a.rows, b.rows);
      break;
    case 4:
      FillHeroClasses(a.rows);
      break;
    case 5:
      FillHeroSpecialties(a.rows, b.rows);
      break;
    case 6:
      FillSecondarySkills(a.rows);
      break;
    case 7:
      FillMovementTable(a.rows);
      break;
    case 8:
      FillBallistaTable(a.rows);
      break;
    case 9:
      if (FillCreatureBanks(a.rows)) {
        for (int bank = 0; bank < CREATURE_BANK_COUNT; ++bank) {
          type_creature_bank_site site;
          GenerateCreatureBank(site, bank, NoArtifact);
        }
      }
      break;
    case 10:
      FillRegionText(a.rows);
      break;
    case 11:
      FillCampaignHighScoreText(a.rows);
      break;
    case 12:
      FillNeutralBuildingText(a.rows);
      break;
    case 13:
      FillSpecialBuildingText(a.rows);
      break;
    case 14:
      FillDwellingText(a.rows);
      break;
    case 15:
      FillTownNames(a.rows);
      break;
    case 16:
      FillCampaignDialogText(a.rows);
      break;
    case 17:
      FillHelpText(a.rows);
      break;
    case 19:
      FillBuildingTable(a.rows);
      break;
    case 20:
      if (FillSpellTraits(a.rows)) {
        // The rules that read the levels and schools the table gave.
        for (int spell = 0; spell < SPELL_TABLE_SIZE; ++spell) {
          GetSpellLevelName(spell);
          GetSchoolIndex(gSpellTable[spell].schools);
          SpellNeedsTarget(spell, gSpellTable[spell].level);
        }
      }
      break;
    case 21:
      FillCreatureAnimTable(a.rows);
      break;
    case 22:
      FillSiegeWalls(a.rows);
      break;
    case 23:
      FillBattleHeroArt(a.rows);
      break;
    default: {
      TTextResource lines("fuzz.txt", static_cast<int32_t>(size), text);
      FillLineTable(static_cast<LineTable>(size % (static_cast<size_t>(LineTable::ArrayText) + 1)),
                    lines.lines);
      break;
    }
  }
  // The text arrays now point into tables that go away with this input: nothing reads them afterwards.
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The table errors go to the console; a fuzzing run has no use for them.
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  uint8_t which = data[0] % 24;
  if (which == 0) {
    Armies(data + 1, size - 1);
  } else {
    Tables(which, data + 1, size - 1);
  }
  return 0;
}
