// Canned maps made with the map writer: the fixtures of the tests and of the world tool, the maps of the
// sample data set, and the largest map the reader accepts (for the benchmark), with the mask entries of
// the sprite archive that their templates name.
#pragma once

#include <string>
#include <vector>

#include "support/lod_writer.h"
#include "support/map_writer.h"

// The fixture names, the all-kinds map first: "allkinds" (an object of every kind 1..164 on two
// levels), "teams", "grail", "longname" (a scenario name too long for its field) and "Borderland" (two
// kingdoms with a town and a hero each, for a game that runs week after week), "grass36" (36 x 36 grass,
// hero 0 of player 0 at (0, 0, 0)), "rewards" (hero 0 of player 0 at (0, 0, 0) carrying artifact 7, a
// reward box of twelve artifacts at (1, 0, 0), a quest giver asking for artifact 7 at (0, 1, 0)) and
// "Amberfield" (two kingdoms; red's hero at (10, 10, 0) two cells from a treasure chest at (12, 10), four
// from four savage peasants at (10, 14), a lake at x 14..17, y 14..16 with a boat at (14, 15) and an
// ownerless mine at (12, 17); its capital sorts it first among the sample data set's maps, so New Game,
// which takes the first, starts on it).
const std::vector<std::string>& MapFixtureNames();
// False for an unknown name.
bool BuildMapFixture(const std::string& name, MapFileSpec& spec);
// The DEF name of the fixtures' template of a kind ("k005.def"), and of a kind with a subtype of its own
// ("k053s7.def").
std::string FixtureDefName(int kind, int subtype = -1);

// Every map of the largest size, both levels, one object on every fourth cell.
MapFileSpec LargestMapSpec();

// Every template the canned maps use (each DEF name once): its DEF name, size in cells and kind.
struct SampleTemplateShape {
  std::string def;
  uint8_t width = 1;
  uint8_t height = 1;
  uint32_t kind = 0;
};
std::vector<SampleTemplateShape> SampleTemplateShapes();

// The mask entries of every template the canned maps use, and "default.msk".
std::vector<LodFixtureEntry> SampleMaskEntries();

// Writes the sample maps into "<data>/maps/<language>/" for every language code.
bool WriteSampleMaps(const std::string& dataFolder, const std::vector<std::string>& languages,
                     std::string& error);
// The map files of the sample data set.
const std::vector<std::string>& SampleMapFiles();
