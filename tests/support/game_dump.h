// A byte dump of the whole state a new game builds: the scenario header and conditions, the set-up, the
// date and the game's own fields, the players, the 128 heroes, the towns, the map (cells, templates,
// objects and its lists, in the map's saved form), the stateful map-object records, the campaign record
// and the replay list, through the saved forms the records have. Two games built alike give the same
// bytes. It stands in for the saved game until the saved-game format exists.
#pragma once

#include <string>

class type_game;

// The dump's bytes; the game must be gpGame (the header's and the map's saved forms read it).
std::string GameDumpBytes(const type_game& game);
// Writes the dump as a gzip file; false with the reason.
bool WriteGameDump(const type_game& game, const std::string& path, std::string& error);
