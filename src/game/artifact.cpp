/*
 * Turns spreadsheet rows into the artifact table and the body slot names, and puts a spell's name
 * into a scroll description. FillArtifactTables checks both row counts first, then has
 * ParseArtifactRow read each artifact, whose class comes from ArtifactClassOfLetter. The global
 * tables are written last.
 */
#include "game/artifact.h"

#include <array>
#include <utility>

type_artifact gArtifactTable[ARTIFACT_COUNT];
type_owned_text gArtifactSlotNames[ARTIFACT_SLOT_COUNT];

std::string SpellScrollDescription(const char* description, const char* spellName) {
  const std::string text = description ? description : "";
  const size_t open = text.find('[');
  if (open == std::string::npos) return text;
  // The search starts at the opening bracket, so an earlier "]" is ignored: "a] b [x] c" with the
  // name Bless gives "a] b Bless c".
  const size_t close = text.find(']', open);
  std::string out = text.substr(0, open) + (spellName ? spellName : "");
  if (close != std::string::npos) out += text.substr(close + 1);
  return out;
}

int32_t ArtifactClassOfLetter(const char* cell) {
  // Only the first character counts, and its case matters; a null or empty cell takes the default.
  switch (cell ? cell[0] : '\0') {
    case 'R':
      return ARTIFACT_CLASS_RELIC;
    case 'J':
      return ARTIFACT_CLASS_MAJOR;
    case 'N':
      return ARTIFACT_CLASS_MINOR;
    case 'T':
      return ARTIFACT_CLASS_TREASURE;
    default:
      return ARTIFACT_CLASS_SPECIAL;
  }
}

bool ParseArtifactRow(type_artifact& artifact, const TableRow& row) {
  if (!row.Need(22)) return false;
  artifact.name.Set(row.Text(0));
  artifact.cost = row.Int(1);
  artifact.slots = 0;
  for (int cell = 2; cell <= 19; ++cell) {
    // A mark is any text that does not start with a blank.
    const char* mark = row.Text(cell);
    // Cell 2 sets bit 17 and cell 19 sets bit 0.
    if (mark[0] != '\0' && mark[0] != ' ') artifact.slots |= 1u << (19 - cell);
  }
  artifact.artifactClass = ArtifactClassOfLetter(row.Text(20));
  artifact.description.Set(row.Text(21));
  return true;
}

bool FillArtifactTables(const SpreadsheetRows& traits, const SpreadsheetRows& slots) {
  if (!NeedRows("artraits.txt", traits, ARTIFACT_TABLE_MIN_ROWS)) return false;
  if (!NeedRows("artslots.txt", slots, ARTIFACT_SLOT_TABLE_MIN_ROWS)) return false;
  std::array<type_artifact, ARTIFACT_COUNT> table;
  for (int id = 0; id < ARTIFACT_COUNT; ++id) {
    // Rows 0 and 1 are skipped, so artifact 126 is read from row 128, the last one the minimum row
    // count guarantees.
    size_t index = static_cast<size_t>(2 + id);
    if (!ParseArtifactRow(table[id], TableRow{traits[index], "artraits.txt", index})) return false;
  }
  std::array<type_owned_text, ARTIFACT_SLOT_COUNT> names;
  for (int slot = 0; slot < ARTIFACT_SLOT_COUNT; ++slot) {
    TableRow row{slots[slot], "artslots.txt", static_cast<size_t>(slot)};
    if (!row.Need(1)) return false;
    names[slot].Set(row.Text(0));
  }
  // Every row has parsed by now; filling the globals any earlier could leave them half replaced on
  // a failure.
  for (int id = 0; id < ARTIFACT_COUNT; ++id) gArtifactTable[id] = std::move(table[id]);
  for (int slot = 0; slot < ARTIFACT_SLOT_COUNT; ++slot) gArtifactSlotNames[slot] = std::move(names[slot]);
  return true;
}
