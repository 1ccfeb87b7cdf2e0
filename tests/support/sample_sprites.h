// The sample data set's DEF sprites, drawn in code in every frame encoding, with their HD sheets at both
// HD factors: the default sprite, the default cursor "crdeflt.def", the buttons "iOkay.def" and
// "iCancel.def", the dialog border "dialgbox.def" (a player-colour sprite, with a sheet per colour), the
// marble "edg.def", two map objects with player flags, a creature with shadows and outlines, terrain
// tiles, a palette-cycled river, and a localized button, "SoMain.def", in every language folder.
#pragma once

#include <string>
#include <vector>

#include "support/def_writer.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"

struct SampleSprite {
  std::string name;  // the DEF entry's name
  DefSpec def;
  bool localized = false;
};
const std::vector<SampleSprite>& SampleSprites();

// The DEF entries of the data folder's sprite archive and of each language folder's.
void AddSampleSprites(std::vector<LodFixtureEntry>& dataSprites,
                      std::vector<LodFixtureEntry>& languageSprites);
// Their sheets in the common and the localized sprite archives of an HD factor.
void AddSampleSpriteSheets(std::vector<PakFixtureEntry>& common, std::vector<PakFixtureEntry>& localized,
                           int hdFactor);
