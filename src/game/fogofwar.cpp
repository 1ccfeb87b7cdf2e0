// Revealing and concealing the map by radius, with the shroud records that let the replay redo and undo
// the change.
#include "game/fogofwar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/game.h"
#include "game/replay.h"

namespace {

// Walks every cell of the map within the radius of the centre, rows outside, and gives each its new word;
// the changed cells are kept in shroud records of at most the entries a saved record can hold.
template <typename NewWord>
std::vector<std::unique_ptr<type_record_shroud>> ChangeCircle(const type_map& map, int x, int y, int level,
                                                              int radius, NewWord newWord) {
  std::vector<std::unique_ptr<type_record_shroud>> records;
  // A level off the map, a map without cells or a negative radius gives an empty list and changes
  // nothing.
  if (level < 0 || level >= map.Levels() || map.cells.empty() || radius < 0) return records;
  const int size = static_cast<int>(map.size);
  // The extra half cell rounds the circle's edge. For radius 2, the cell at offset (2, 1) is 2.24
  // away and inside 2.5, while (2, 2) at 2.83 is outside.
  const double limit = radius + 0.5;
  // The square around the circle is clipped to the map. The lower bounds are inclusive and the
  // upper ones exclusive, hence the + 1.
  const int top = std::max(y - radius, 0);
  const int bottom = std::min(y + radius + 1, size);
  const int left = std::max(x - radius, 0);
  const int right = std::min(x + radius + 1, size);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) {
      const double dx = x - column;
      const double dy = y - row;
      if (std::sqrt(dx * dx + dy * dy) > limit) continue;
      uint16_t* word = VisibilityWordAt(map, column, row, level);
      if (!word) continue;
      const uint16_t old = *word;
      const uint16_t changed = newWord(old);
      // Cells that already have the wanted bits make no entry, so a change without effect creates
      // no record at all.
      if (changed == old) continue;
      if (records.empty() || records.back()->entries.size() >= REPLAY_MAX_SHROUD_ENTRIES) {
        records.push_back(std::make_unique<type_record_shroud>());
      }
      // Both the old and the new word are kept, which lets the change be replayed in either
      // direction.
      records.back()->entries.push_back({PackPosition(column, row, level), old, changed});
      *word = changed;
    }
  }
  return records;
}

void Append(std::vector<std::unique_ptr<type_event_record>>& list,
            std::vector<std::unique_ptr<type_record_shroud>>& records) {
  // Ownership moves to the list; the pointers left behind in records are null.
  for (auto& record : records) list.push_back(std::move(record));
}

}  // namespace

uint16_t* VisibilityWordAt(const type_map& map, int x, int y, int level) {
  if (!map.Contains(x, y, level)) return nullptr;
  const size_t size = map.size;
  // Cells are stored level by level, then row by row. On a map of size 36, cell (5, 2) of level 1
  // is (1 * 36 + 2) * 36 + 5 = 1373.
  const size_t index =
      (static_cast<size_t>(level) * size + static_cast<size_t>(y)) * size + static_cast<size_t>(x);
  return index < gVisibilityMap.size() ? &gVisibilityMap[index] : nullptr;
}

uint16_t* VisibilityWordAt(const type_map& map, uint32_t position) {
  return VisibilityWordAt(map, PositionX(position), PositionY(position), PositionLevel(position));
}

void type_game::RevealCircle(int x, int y, int level, int player, int radius, bool noRecord) {
  // The unsigned cast makes a negative player huge, so one comparison refuses both ends of the
  // range.
  if (static_cast<unsigned>(player) >= MAX_PLAYERS) return;
  const uint16_t mask = static_cast<uint16_t>(GetTeamMask(player));
  auto records = ChangeCircle(map, x, y, level, radius,
                              [mask](uint16_t old) { return static_cast<uint16_t>(old | mask); });
  // The map has already been changed at this point; only the records are dropped.
  if (noRecord || gReplayRunning) return;
  Append(replayRecords, records);
}

void ConcealCircle(int x, int y, int level, int player) {
  if (!gpGame) return;
  // Bit 8 is in the mask either way. For a team mask of 0x03 the mask is 0x103, so a word of 0x10F
  // becomes 0x103.
  const uint16_t keep = static_cast<uint16_t>(player == -1 ? 0x100u : 0x100u | gpGame->GetTeamMask(player));
  auto records = ChangeCircle(gpGame->map, x, y, level, CONCEAL_RADIUS,
                              [keep](uint16_t old) { return static_cast<uint16_t>(old & keep); });
  Append(gpGame->replayRecords, records);
}

void RevealWholeMap(type_game& game, int player) {
  // A radius equal to the map size reaches every corner: with size 36 the centre is (18, 18) and
  // the corner (0, 0) is about 25.5 away, well within 36.5.
  const int size = static_cast<int>(game.map.size);
  for (int level = 0; level < game.map.Levels(); ++level)
    game.RevealCircle(size / 2, size / 2, level, player, size, false);
}
