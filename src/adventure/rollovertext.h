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
std::string BuildShrineText(const type_map_cell& cell);
std::string BuildTeacherText(const type_map_cell& cell);
// The bank (0..10) of a bank kind and subtype; -1 for another kind or a subtype outside the table.
int BankOfObject(int32_t kind, int32_t subtype);

// The name of the quest giver of a quest record, once the seer-hut texts are loaded; until then (null)
// the object name stands in for it.
extern const char* (*gQuestGiverName)(int record);
