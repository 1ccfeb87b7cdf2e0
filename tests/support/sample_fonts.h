// The sample data set's bitmap fonts: an SD entry for every HD font of the set (the same 3 x 5 dot face
// at the same dot size, with a shadow below and right of the ink) and "default.fnt", for the language
// folders' bitmap archives.
#pragma once

#include <string>
#include <vector>

#include "support/font_writer.h"
#include "support/lod_writer.h"

// The SD font of a dot size.
FontSpec SampleFont(int dot);
// The font entries, named as the HD fonts are ("TINY.FNT" ...) in lower case, and "default.fnt".
void AddSampleFonts(std::vector<LodFixtureEntry>& languageBitmaps);
