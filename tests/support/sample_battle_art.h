// The sample data set's battle art, drawn in code: the grass field's backdrop "CmBkGrTr.pcx" (with a pond
// in the palette entries the battlefield cycles), the command bars "cbar.pcx" and "CoPlacbr.pcx"
// (player-coloured), the status strip "cRollovr.pcx", the bar's
// buttons "icm001.def" .. "icm007.def", "ICM011.def", "ICM012.def" and the log arrows "ComSlide.def", a
// battle sprite for every creature kind of the canned battle set-ups (the standing, idle, walking,
// turning, striking and shooting groups, a badge on its body), a sprite for every obstacle kind
// and the sample shooters' missiles; the battle windows' pictures ("CPResult.pcx", "comopbck.pcx",
// "CHrPop.pcx", "CCrPop.pcx", "SpellInf.pcx"), the options' buttons, check boxes and volume levels and the
// panels' morale, luck and spell-effect icons; the grid and shade cells "ccellgrd.pcx" and "ccellshd.pcx",
// every spell animation of the spells' animation table (the effects of morale, the mana drain and
// first aid among them), and a battle figure for every hero class and sex ("CH00M.def" .. "CH15F.def",
// with the casting group). The banners are player-colour sprites (a sheet per colour) and are
// not in the set. Their sheets come with the other sample sprites and bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/palette_writer.h"
#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleBattleSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette; the field backdrops in their own (below).
std::vector<SampleIndexedBitmap> SampleBattleBitmaps();
// The field backdrops' palette: the art palette with water in the two ranges the battlefield cycles,
// entries 110 to 117 (deep, dark to light) and 126 to 133 (the shore's ripples), where the art palette
// has reds the backdrops never use.
PaletteColours SampleBackdropPalette();
// Whether a bitmap of the set is a field backdrop ("CmBk...").
bool IsSampleBattleBackdrop(const char* name);
// The creature kinds that have a battle sprite in the sample data set.
const std::vector<int>& SampleBattleCreatureKinds();
// Those of them a siege shows beyond the armies': the towers' shooters and the catapult.
const std::vector<int>& SampleSiegeCreatureKinds();

// The battle art's drawing of a button (frames normal, pressed and disabled, a word on a bevelled plate), a
// window's plate (a frame in the player-colour entries over ruled shades of the ramp) and a sprite of n
// small marks (frame i shows i + 1 bars), for the other windows' art.
SampleSprite SampleButtonSprite(const char* name, const char* prefix, int w, int h, const std::string& label,
                                int frames, uint8_t ramp);
SampleIndexedBitmap SampleWindowPlate(const char* name, int w, int h, uint8_t ramp);
SampleSprite SampleMarksSprite(const char* name, const char* prefix, int w, int h, int n, uint8_t ramp);
