/*
 * Builds the table of siege pieces in two stages. Picture names are put together during static
 * initialisation from a town's letters and a piece's ending. Names and hit points come later:
 * LoadSiegeWalls fetches the sheet, has FillSiegeWalls copy its cells and gives the sheet back.
 * Both stages write gSiegePieces, each to its own fields, so neither undoes the other.
 */
#include "combat/siegewalls.h"

#include <algorithm>
#include <cstdio>

#include "base/number_text.h"
#include "render/resourcemanager.h"
#include "render/textresource.h"

type_siege_piece gSiegePieces[SIEGE_TOWN_KINDS][SIEGE_PIECES];

namespace {

// By town kind, in the same order as the first index of gSiegePieces.
constexpr const char* kTownLetters[SIEGE_TOWN_KINDS] = {"Cs", "Rm", "Tw", "In", "Nc", "Dn", "St", "Fr"};
// Endings of each piece's pictures by damage state, most damaged last.
constexpr const char* kPictureEndings[SIEGE_PIECES][SIEGE_PIECE_PICTURES] = {{"Drw3", "Drw2", "Drw1"},
                                                                             {"DrwC"},
                                                                             {"Moat"},
                                                                             {"Mlip"},
                                                                             {"TpWl"},
                                                                             {"Tw22", "Tw21"},
                                                                             {"Wa62", "Wa61"},
                                                                             {"Wa5"},
                                                                             {"Wa42", "Wa41"},
                                                                             {"Arch"},
                                                                             {"Wa32", "Wa31"},
                                                                             {"Wa2"},
                                                                             {"Wa12", "Wa11"},
                                                                             {"Tw12", "Tw11"},
                                                                             {"Man2", "Man1"},
                                                                             {"ManC"},
                                                                             {"Tw1C"},
                                                                             {"Tw2C"}};

// Joins letters and ending for each piece: kind 0, piece 0, state 0 gives "SgCsDrw3.pcx".
bool NamePictures() {
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      for (int state = 0; state < SIEGE_PIECE_PICTURES; ++state) {
        const char* ending = kPictureEndings[piece][state];
        // Rows with fewer than five endings are filled up with null pointers; those states keep
        // the empty name from the struct's initialiser.
        if (ending)
          snprintf(gSiegePieces[kind][piece].pictures[state], SIEGE_PICTURE_NAME_SIZE, "Sg%s%s.pcx",
                   kTownLetters[kind], ending);
      }
    }
  }
  return true;
}
// Must stay below gSiegePieces: objects of one source file are initialised in the order of their
// definitions, so the records exist before the names are written into them.
const bool kPicturesNamed = NamePictures();

const char* Cell(const SpreadsheetRow& cells, size_t index) {
  return index < cells.size() && cells[index] ? cells[index] : "";
}

}  // namespace

// Kind 1, piece 4 is on row 3 + 20 + 4 = 27.
int GetSiegeWallsRow(int townKind, int piece) {
  return 3 + 20 * townKind + piece;
}

bool FillSiegeWalls(const SpreadsheetRows& rows) {
  // The last row read is 3 + 140 + 17 = 160, so with the size check below no row index can run
  // past the table.
  static_assert(3 + 20 * (SIEGE_TOWN_KINDS - 1) + SIEGE_PIECES - 1 < SIEGE_WALLS_MIN_ROWS);
  if (rows.size() < static_cast<size_t>(SIEGE_WALLS_MIN_ROWS)) return false;
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      const SpreadsheetRow& cells = rows[static_cast<size_t>(GetSiegeWallsRow(kind, piece))];
      type_siege_piece& record = gSiegePieces[kind][piece];
      record.name.Set(Cell(cells, 1));
      // Clamped before the cast, which alone would wrap: 40000 becomes 32767, not a negative
      // number.
      record.hitPoints =
          static_cast<int16_t>(std::clamp<int32_t>(ParseLeadingInt(Cell(cells, 2)), INT16_MIN, INT16_MAX));
    }
  }
  return true;
}

bool LoadSiegeWalls() {
  (void)kPicturesNamed;
  TSpreadsheetResource* sheet = ResourceManager::GetSpreadsheet("walls.txt");
  // Walls without hit points would block for ever and never fall: the start-up stops instead.
  if (!sheet) return TableError("Text table walls.txt is missing.");
  // Taken while the sheet is held, since the error text needs the count after the release.
  const size_t rows = sheet->rows.size();
  const bool ok = FillSiegeWalls(sheet->rows);
  // Released before the result is looked at, so the failing path gives the sheet back too.
  ResourceManager::Release(sheet);
  if (!ok) return TableError("Text table walls.txt: %zu rows, at least %d needed.", rows, SIEGE_WALLS_MIN_ROWS);
  return true;
}
