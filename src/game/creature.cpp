/*
 * Builds the creature table in two stages and answers small questions about a kind from its number
 * alone. FixedCreatureTable makes a fresh table holding the parts known to the program, and a
 * static initialiser moves it into gCreatureTable. FillCreatureTable later starts from another
 * such fresh table, adds the figures and flags from the two spreadsheets, and replaces the global
 * entries only once all kinds have been read. The row, level and upgrade helpers rest on the
 * numbering of the kinds: below 112 they run in blocks of 14, with a base creature on each even
 * number and its upgrade right after it.
 */
#include "game/creature.h"

#include <array>
#include <utility>

namespace {

// Indexed by kind, so the order is part of the data. An entry left out would shift the later names
// down by one and leave a null pointer at the end, as the array's size is fixed.
const char* const kSpriteNames[CREATURE_KIND_COUNT] = {
    "cpkman.def", "chalbd.def", "clcbow.def", "chcbow.def", "cgriff.def",   "crgrif.def", "csword.def",
    "ccrusd.def", "cmonkk.def", "czealt.def", "ccavlr.def", "cchamp.def",   "cangel.def", "crangl.def",
    "ccentr.def", "cecent.def", "cdwarf.def", "cbdwar.def", "celf.def",     "cgrelf.def", "cpegas.def",
    "capegs.def", "ctree.def",  "cbtree.def", "cunico.def", "cwunic.def",   "cgdrag.def", "cddrag.def",
    "cgrema.def", "cgremm.def", "cgargo.def", "cogarg.def", "csgole.def",   "cigole.def", "cmage.def",
    "camage.def", "cgenie.def", "csulta.def", "cnaga.def",  "cnagag.def",   "cltita.def", "cgtita.def",
    "cimp.def",   "cfamil.def", "cgog.def",   "cmagog.def", "chhoun.def",   "ccerbu.def", "cohdem.def",
    "cthdem.def", "cpfien.def", "cpfoe.def",  "cefree.def", "cefres.def",   "cdevil.def", "cadevl.def",
    "cskele.def", "cwskel.def", "czombi.def", "czomlo.def", "cwight.def",   "cwrait.def", "cvamp.def",
    "cnosfe.def", "clich.def",  "cplich.def", "cbknig.def", "cblord.def",   "cndrgn.def", "chdrgn.def",
    "ctrogl.def", "citrog.def", "charpy.def", "charph.def", "cbehol.def",   "ceveye.def", "cmedus.def",
    "cmeduq.def", "cminot.def", "cminok.def", "cmcore.def", "ccmcor.def",   "crdrgn.def", "cbdrgn.def",
    "cgobli.def", "chgobl.def", "cbwlfr.def", "cuwlfr.def", "corc.def",     "corcch.def", "cogre.def",
    "cogmag.def", "croc.def",   "ctbird.def", "ccyclr.def", "ccycllor.def", "cybehe.def", "cabehe.def",
    "cgnoll.def", "cgnolm.def", "cpliza.def", "caliza.def", "ccgorg.def",   "cbgog.def",  "cdrfly.def",
    "cdrfir.def", "cbasil.def", "cgbasi.def", "cwyver.def", "cwyvmn.def",   "chydra.def", "cchydr.def",
    "caelem.def", "ceelem.def", "cfelem.def", "cwelem.def", "cggole.def",   "cdgole.def", "smcata.def",
    "smbal.def",  "smtent.def", "smcart.def",
};

// Runs parallel to kSpriteNames and follows the same order of kinds. The table stores these
// pointers without copying the text, which works because string literals last as long as the
// program.
const char* const kSoundPrefixes[CREATURE_KIND_COUNT] = {
    "pike", "halb", "lcrs", "hcrs", "grif", "rgrf", "swrd", "crus", "monk", "zelt", "cava", "chmp", "angl",
    "aagl", "cntr", "ecnt", "dwrf", "bdrf", "welf", "gelf", "pega", "apeg", "tree", "btre", "unic", "wunc",
    "grdr", "godr", "agrm", "mgrm", "sgrg", "ogrg", "sglm", "iglm", "mage", "amag", "geni", "calf", "nsen",
    "ngrd", "ltit", "gtit", "impp", "fmlr", "gogg", "mgog", "hhnd", "cerb", "shdm", "dhdm", "pfnd", "pfoe",
    "efrt", "esul", "devl", "advl", "skel", "sklw", "zomb", "zmbl", "wght", "wrth", "vamp", "nosf", "lich",
    "plch", "bknt", "blrd", "bodr", "ghdr", "trog", "itrg", "harp", "hhag", "bhdr", "evli", "medu", "medq",
    "mino", "mink", "mant", "scrp", "rddr", "bkdr", "gbln", "hgob", "gwrd", "hgwr", "oorc", "orcc", "ogre",
    "ogrm", "rocc", "tbrd", "ccyc", "cycl", "ybmh", "bmth", "gnol", "gnlm", "pliz", "aliz", "cgor", "bgor",
    "dfly", "fdfl", "basl", "gbas", "wyvn", "wyvm", "hydr", "chyd", "aelm", "eelm", "felm", "welm", "gglm",
    "dglm", "cata", "ball", "faid", "cart",
};

// The neutral kinds 112..121.
const int32_t kNeutralLevels[CREATURE_KIND_COUNT - 112] = {3, 4, 3, 3, 4, 5, 0, 4, 0, 0};

// The flags fixed for these kinds; every other kind's flags are data.
const std::pair<int, uint32_t> kFixedFlags[] = {
    {0, 0x10},      {2, 0x14},      {4, 0x13},      {12, 0x112},    {26, 0x9b},     {56, 0x60400},
    {64, 0x160404}, {112, 0x20000}, {118, 0x20465}, {119, 0x31445}, {120, 0x20441}, {121, 0x20440},
};

// Expects a kind of 0..121, as it makes no range check of its own. In a block of 14 each pair of
// kinds shares a level: kind 17 gives (17 % 14) / 2 = 1. Kinds 102..107 are the exception, where
// the formula would give 2, 3 and 4 for the three pairs instead of 4, 2 and 3.
int FixedLevel(int kind) {
  if (kind >= 112) return kNeutralLevels[kind - 112];
  switch (kind) {
    case 102:
    case 103:
      return 4;
    case 104:
    case 105:
      return 2;
    case 106:
    case 107:
      return 3;
    default:
      return (kind % 14) / 2;
  }
}

// Returns a new table by value, so a caller can go on filling it without touching gCreatureTable.
// Names, costs and battle figures keep their defaults here.
std::array<type_creature, CREATURE_KIND_COUNT> FixedCreatureTable() {
  std::array<type_creature, CREATURE_KIND_COUNT> table;
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    type_creature& c = table[kind];
    c.faction = kind < 112 ? kind / 14 : FACTION_NEUTRAL;
    c.level = FixedLevel(kind);
    c.spriteName = kSpriteNames[kind];
    c.soundPrefix = kSoundPrefixes[kind];
  }
  // Kinds not listed keep flags of 0 until FillCreatureTable reads theirs. As an example of a
  // listed one, 0x60400 for kind 56 includes CREATURE_UNDEAD and CREATURE_NO_MORALE.
  for (const auto& [kind, flags] : kFixedFlags) table[kind].flags = flags;
  return table;
}

}  // namespace

type_creature gCreatureTable[CREATURE_KIND_COUNT];

// Reads the constant array and not gCreatureTable, so the answer does not depend on the table
// having been set up.
const char* CreatureSpriteName(int kind) {
  return kind >= 0 && kind < CREATURE_KIND_COUNT ? kSpriteNames[kind] : "";
}
// Entry 0 belongs to the neutral faction -1, so faction 4 is found at index 5, which holds terrain
// 0. Zero is a real terrain here and only -1 means none.
const int32_t gTownNativeTerrain[FACTION_COUNT + 1] = {-1, 2, 2, 3, 7, 0, 6, 5, 4};

namespace {
// The fixed part is there from program start, before any table is read.
const bool kFixedPartSet = [] {
  // Objects in one source file are initialised in the order of their definitions, so this must
  // stay below gCreatureTable, which has to be constructed before entries are moved into it.
  // Initialisers in other source files have no such guarantee.
  auto table = FixedCreatureTable();
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind] = std::move(table[kind]);
  return true;
}();
}  // namespace

// The parity test works across all eight factions because a block has 14 kinds, an even number, so
// each block starts on an even kind.
bool IsBaseTownCreature(int kind) {
  return kind >= 0 && kind < 112 && kind % 2 == 0;
}

// The highest base kind is 110, so a result is at most 111 and never reaches the neutral kinds. An
// upgraded kind such as 111 gives -1.
int GetUpgradedCreature(int kind) {
  return IsBaseTownCreature(kind) ? kind + 1 : -1;
}

int32_t GetFactionNativeTerrain(int faction) {
  if (faction < -1 || faction >= FACTION_COUNT) return -1;
  return gTownNativeTerrain[faction + 1];
}

bool HasFixedCreatureFlags(int kind) {
  for (const auto& entry : kFixedFlags) {
    if (entry.first == kind) return true;
  }
  return false;
}

// Expects a kind of 0..121. Each full block takes 17 rows, 14 used and 3 skipped: kind 14 is at 2
// + 17 = 19 and kind 111 at 2 + 119 + 13 = 134. Three skipped rows later, kind 112 is at 138.
int GetCreatureRow(int kind) {
  // Blocks of 14 kinds (the last two of 6 and 4), each after three skipped rows; the first after the
  // two heading rows.
  if (kind < 112) return 2 + (kind / 14) * 17 + kind % 14;
  if (kind < 118) return 138 + (kind - 112);
  // Kind 117 is at row 143, so kind 118 follows at 147. Kind 121 lands on row 150, the last one
  // that CREATURE_TABLE_MIN_ROWS asks for.
  return 147 + (kind - 118);
}

bool ParseCreatureRow(type_creature& creature, const TableRow& row) {
  // The highest cell read is 22, hence 23 cells. The check comes before the first write, so a
  // short row leaves the creature as it was.
  if (!row.Need(23)) return false;
  creature.singularName.Set(row.Text(0));
  creature.pluralName.Set(row.Text(1));
  creature.abilityText.Set(row.Text(22));
  for (int r = 0; r < RESOURCE_COUNT; ++r) creature.cost[r] = static_cast<int16_t>(row.Int(2 + r));
  creature.combatValue = static_cast<int16_t>(row.Int(9));
  creature.armyValue = static_cast<int16_t>(row.Int(10));
  creature.growth = row.Int(11);
  creature.hordeGrowth = static_cast<int16_t>(row.Int(12));
  creature.hitPoints = row.Int(13);
  creature.speed = row.Int(14);
  creature.attack = row.Int(15);
  creature.defence = row.Int(16);
  creature.damageLow = row.Int(17);
  creature.damageHigh = row.Int(18);
  creature.shots = row.Int(19);
  creature.mapGroupLow = row.Int(20);
  creature.mapGroupHigh = row.Int(21);
  return true;
}

bool FillCreatureTable(const SpreadsheetRows& traits, const SpreadsheetRows& flags) {
  if (!NeedRows("crtraits.txt", traits, CREATURE_TABLE_MIN_ROWS)) return false;
  if (!NeedRows(CREATURE_FLAGS_TABLE, flags, CREATURE_FLAGS_MIN_ROWS)) return false;
  // Starting from the fixed part matters because whole entries are moved over the global ones at
  // the end; with a blank table the factions, levels and sprite names would be lost.
  auto table = FixedCreatureTable();
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    size_t index = static_cast<size_t>(GetCreatureRow(kind));
    if (!ParseCreatureRow(table[kind], TableRow{traits[index], "crtraits.txt", index})) return false;
    // A fixed kind still takes its names and figures from the traits row above. Its row in the
    // flags table is not looked at, so that row may even be short.
    if (HasFixedCreatureFlags(kind)) continue;
    TableRow flagRow{flags[2 + kind], CREATURE_FLAGS_TABLE, static_cast<size_t>(2 + kind)};
    if (!flagRow.Need(2)) return false;
    table[kind].flags = static_cast<uint32_t>(flagRow.Int(1));
  }
  // Reached only when no row has failed, which is what keeps an error from leaving the global
  // table half replaced.
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind] = std::move(table[kind]);
  return true;
}
