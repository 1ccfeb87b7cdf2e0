// The sample data set's art of the quick views and the quest log, drawn in code: the pop-ups' backgrounds
// "heroqvbk.pcx" and "townqvbk.pcx" (parchment in a player-colour frame, with the places of the portrait,
// the skills, morale and luck, the gold and the seven army slots marked), the log's "QuestLog.pcx" (a
// ruled page), the small creature faces "cprsmall.def", the town pictures "itpt.def" (with and without
// walls, built today or not), the small morale and luck signs "imrl22.def" and "ilck22.def", the log's
// slider pieces "OvButn2.def" and its leave button "QLexit.def". Their sheets come with the other sample
// sprites and bitmaps.
#pragma once

#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleQuickViewSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleQuickViewBitmaps();
