// The status-line texts of map objects: what the line at the bottom of the adventure window says while
// the mouse points at an explored cell (advManager::BuildRolloverText in rollovertext.cpp composes it,
// advManager::SetRolloverText shows it). The text names the object the cell stands for and, on its
// entry cell, whether the local player's alliance has visited that class of objects and whether the
// selected hero (or the player) has had the object's effect.
//
// Every index taken from map data (subtypes, list indices, bank kinds, quest records, key colours,
// creature kinds, spells and skills) is checked: an index outside its table gives an empty piece, never a
// read outside the table. The builders read the running game (gpGame) and change nothing.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

struct type_map_cell;
struct type_mine;
struct type_dwelling;
class type_map_placement;
class type_hero;
class type_map;

// General text entries of the status line.
constexpr int ROLLOVER_TEXT_HAD_EFFECT = 353;
constexpr int ROLLOVER_TEXT_NOT_HAD_EFFECT = 354;
constexpr int ROLLOVER_TEXT_HERO = 16;
constexpr int ROLLOVER_TEXT_GUARDED_BY = 203;
constexpr int ROLLOVER_TEXT_GUARD_SEPARATOR = 238;
constexpr int ROLLOVER_TEXT_QUEST_GIVER = 348;
constexpr int ROLLOVER_TEXT_QUEST_WANTS = 349;
constexpr int ROLLOVER_TEXT_SHRINE_SPELL = 356;
constexpr int ROLLOVER_TEXT_TEACHER_SKILL = 357;
constexpr int ROLLOVER_TEXT_SKILL_KNOWN = 358;

// The status-line text of the object the cell stands for, as the cell is now (the caller has put on or
// lifted a hero or boat for the call) at its packed position. Empty for a kind outside 0..164.
std::string BuildObjectStatusText(const type_map_cell& cell, uint32_t position);

// The special builders the right-click texts share. Bank kinds 16, 24, 25, 84, 85; listForm gives the
// right-click form of the guards (every stack) in place of the status line's one group.
std::string BuildBankText(const type_map_cell& cell, bool listForm);
// A shrine names its spell once it is known: by the object's visitor bits of the current player (the
// status line), or, for a visit kind 0..31, by the local player's bit of that kind-visited byte (the
// right-click text passes the shrines' kinds 19, 20 and 21).
std::string BuildShrineText(const type_map_cell& cell, int visitKind = -1);
std::string BuildTeacherText(const type_map_cell& cell);
// The bank (0..10) of a bank kind and subtype; -1 for another kind or a subtype outside the table.
int BankOfObject(int32_t kind, int32_t subtype);

// The name of the quest giver of a quest record, once the seer-hut texts are loaded; until then (null)
// the object name stands in for it.
extern const char* (*gQuestGiverName)(int record);

// The pieces the status line and the right-click text share: the kind's object name and a player's
// colour name ("" outside their tables), the local player's selected hero (null without one or when it
// is not the local player's), and the mine or dwelling record of the object the cell stands for.
const char* ObjectKindName(int32_t kind);
const char* PlayerColourName(int player);
const type_hero* TextSelectedHero();
const type_mine* MineOfCell(const type_map_cell& cell, uint32_t position);
const type_dwelling* DwellingOfCell(const type_map_cell& cell, uint32_t position);

// A hero or boat put on (or lifted off) a cell for the time of one text, given back however the text
// ends: the map holds the same bytes afterwards.
class TemporaryPlacement {
 public:
  TemporaryPlacement() = default;
  TemporaryPlacement(const TemporaryPlacement&) = delete;
  TemporaryPlacement& operator=(const TemporaryPlacement&) = delete;
  ~TemporaryPlacement();
  void PutOn(type_map_placement& record, int32_t kind, int32_t data);
  void Lift(type_map_placement& record, int32_t kind, int32_t data);

 private:
  type_map_placement* putOn_ = nullptr;
  type_map_placement* lifted_ = nullptr;
  int32_t liftedKind_ = 0;
  int32_t liftedData_ = 0;
};

// The cell a text describes at the view cell (column, row): the held hero put on its cell when the view
// centre (halfColumns, 8) is asked, else a hero or boat standing on the entry cell of the object
// covering the cell lifted off, so that the object beneath is described. position becomes the described
// cell's; null when the position lies outside the map.
type_map_cell* PickDescribedCell(type_map& map, uint32_t& position, int column, int row, int halfColumns,
                                 type_hero* held, TemporaryPlacement& placement);
