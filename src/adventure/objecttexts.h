// The adventure map's own object texts that the general tables lack: the names of one-creature and
// four-creature dwellings by subtype ("crgen1.txt", "crgen4.txt") and the alliance-visited remarks of
// the status line ("xtrainfo.txt"). Loaded once with the start-up tables; the resources stay cached for
// the run and the tables hold pointers to their lines.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "game/tablerows.h"

constexpr int CREATURE_GENERATOR_1_NAMES = 59;
constexpr int CREATURE_GENERATOR_4_NAMES = 2;
constexpr int EXTRA_INFO_LINES = 28;

// True when both dwelling-name tables were read with every line kept; a missing table (after the
// resource manager's message) or a short one (after the table error) answers false.
bool LoadCreatureGeneratorNames();
// True when "xtrainfo.txt" was read with its 28 lines; false when it is missing or shorter.
bool LoadExtraInfoText();

// The same over lines already in memory; nothing changes on an error.
bool FillCreatureGeneratorNames(const TextLines& oneCreature, const TextLines& fourCreatures);
bool FillExtraInfoText(const TextLines& lines);

// The name of a dwelling subtype (one-creature 0..58, four-creature 0..1) and an extra-information line
// (0..27); "" for an index outside its table (a map may hold any subtype) or before the loader ran.
const char* CreatureGeneratorName(int subtype);
const char* FourCreatureGeneratorName(int subtype);
const char* ExtraInfoText(int line);

// Points the tables back at nothing (their lines go with the resource cache). Tests only.
void ClearObjectTextsForTests();
