// The sample data set's art of the hero screen and the level-up window, drawn in code: the screen's
// background "heroscr3.pcx" (parchment with wells where the portrait, skills, doll, backpack, army and
// hero list sit), its status bar "HeroBar.pcx", the level-up background "lvlupbkg.pcx" in the player's
// colour, the secondary skills "secskill.def" (a badge per skill with one to three pips for its level),
// the primary skills "pskil42.def", the specialties "un44.def" and the screen's buttons "hsbtns.def" to
// "hsbtns9.def". Their sheets come with the other sample sprites and bitmaps.
#pragma once

#include <vector>

#include "support/sample_dialogs.h"
#include "support/sample_sprites.h"

void AddSampleHeroScreenSprites(std::vector<SampleSprite>& sprites);
std::vector<SampleIndexedBitmap> SampleHeroScreenBitmaps();
