// Quest givers on the adventure map: the giver's texts ("seerhut.txt") and the dispatcher's slot for
// the visit. The quest record the map keeps is game/quest.h's. Game thread only.
#pragma once

#include "game/quest.h"

class TTextResource;

// The quest texts: seven groups of three (one by text set) and the 48 givers' names.
constexpr int SEER_HUT_TEXT_LINES = 84;
enum : int {
  SEER_HUT_DONE = 1,
  SEER_HUT_HAND_OVER = 6,
  SEER_HUT_REMINDER = 11,
  SEER_HUT_ALREADY_CARRIED = 16,
  SEER_HUT_OFFER = 21,
  SEER_HUT_ACCEPTED = 26,
  SEER_HUT_REFUSED = 31,
  SEER_HUT_NAMES = 36,
};
// Keeps the lines of "seerhut.txt"; false (with the table's error) when it is missing or short.
bool LoadSeerHutTexts();
// Points the lines into a table that stays loaded while they are used (the loader's, or a test's).
bool KeepSeerHutTexts(const TTextResource& table);
// Line n; "" outside 0..83 or before the loader ran.
const char* SeerHutText(int line);
// The giver's line of a quest (line 36 + its message number): its name on the map's status line, its
// message in the quest log.
const char* QuestGiverName(const type_quest& quest);
// Points the lines back at nothing. Tests only.
void ClearSeerHutTextsForTests();

// Points the dispatcher's type 83 slot at the quest's visit.
void InstallQuestHandlers();
