// The sample data set's art of the spellbook, drawn in code: the book "Spelback.pcx" (two parchment
// pages in a leather cover, the owner's colour on its ribbon), the page corners "SpelTrnL.pcx" and
// "SpelTrnR.pcx", the status strip "spelroll.pcx", the spell pictures "spells.def" (one a spell id
// 0..69, the id written on it), the school-level frames "SPLEVA.def", "SPLEVF.def", "SPLEVW.def" and
// "SPLEVE.def" (frame = skill level), the school pictures "schools.def" and the tab strip "SpelTab.def"
// (frame = the tab shown). Their sheets come with the other sample sprites and bitmaps.
#pragma once

#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleSpellbookSprites(std::vector<SampleSprite>& sprites);
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleSpellbookBitmaps();
