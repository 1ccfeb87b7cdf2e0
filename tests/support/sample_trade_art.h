// The sample data set's art of the hero trade screen, drawn in code: the screen's background "trade.pcx"
// (two dolls on parchment with wells for the portraits, skills, armies, worn slots and backpacks, the
// middle column and the chat panel, framed in the player's colour), the selection frame "TradeSel.pcx",
// the control arrows "trarrowl.pcx" and "trarrowr.pcx", the pass-control button "trrecb.def", and the
// small pictures of the screen: "pskil32.def", "un32.def", "secsk32.def", "imrl30.def" and "ilck30.def".
// Their sheets come with the other sample sprites and bitmaps.
#pragma once

#include <utility>
#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleTradeSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleTradeBitmaps();
// The general texts the trade screen shows: the worn slots that stay (22) and a hero's name line (139).
std::vector<std::pair<int, const char*>> SampleTradeGeneralTexts();
