// Saved games: the whole game state in one gzip stream, in a fixed order of sections (the head, the
// scenario header, the set-up, the campaign record, the players' and the map's records, the fixed
// fields, the visibility map, the teleporters and the replay list), and the operations that write it to
// a file and read it back (type_game::SaveGame, WriteGame, LoadGame, ReadGame, ReadSaveHeader, declared
// in game.h). The same stream serves the player's saves, the autosaves and the states handed to network
// peers.
//
// Saving writes a temporary file beside the target and renames it over the old file only when every
// write and the final close succeeded: a failed save never costs the previous one. Loading reads into a
// separate game object and replaces the running game's contents only when the whole file was read and
// every id, index, count and position in it was checked; a failed load leaves the running game as it
// was. Names typed by the player are plain file names in the saved-games folder, never paths.
//
// Game thread only.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SAVE_VERSION = 18;
constexpr uint32_t SAVE_OLDEST_VERSION = 16;

// Fixed sizes of the stream.
constexpr size_t SAVE_SIGNATURE_SIZE = 8;
constexpr size_t SAVE_RESERVED_SIZE = 32;
constexpr size_t SAVE_HEAD_SIZE = SAVE_SIGNATURE_SIZE + 4 + SAVE_RESERVED_SIZE;
constexpr size_t SAVE_SETUP_SIZE = 436;
constexpr size_t SAVE_PLAYER_SIZE = 143;
constexpr size_t SAVE_OBELISKS_SIZE = 49;
// From the extra tavern heroes to the reserved word after the cartographers.
constexpr size_t SAVE_FIXED_FIELDS_SIZE = 266;
constexpr size_t SAVE_MINE_SIZE = 8;
constexpr size_t SAVE_DWELLING_SIZE = 75;
constexpr size_t SAVE_BOAT_SIZE = 28;
constexpr size_t SAVE_UNIVERSITY_SIZE = 16;
// A game holds at most this many towns: a town's id is its bit in each hero's set of visited towns.
constexpr int SAVE_MAX_TOWNS = 48;
// A saved current rumour holds at most this many characters.
constexpr size_t SAVE_RUMOUR_LIMIT = 300;

// The signatures a saved game starts with: a single scenario's and a campaign's. A file that starts with
// anything else is not a saved game and is refused as one.
constexpr char SAVE_SIGNATURE_SCENARIO[SAVE_SIGNATURE_SIZE] = {'Z', '8', 'S', 'V', 'G', 0, 0, 0};
constexpr char SAVE_SIGNATURE_CAMPAIGN[SAVE_SIGNATURE_SIZE] = {'Z', '8', 'S', 'V', 'C', 0, 0, 0};

// The head of the last saved game read or written: the signature ("Z8SVG" in a single scenario, "Z8SVC"
// in a campaign, three zero bytes after it), the version, 32 reserved bytes.
struct type_save_header {
  char signature[SAVE_SIGNATURE_SIZE] = {};
  uint32_t version = 0;
  uint8_t reserved[SAVE_RESERVED_SIZE] = {};
};
extern type_save_header gSaveHeader;
// Per player, whether the saved game's seat was a human seat (1) or not (0); the load dialog shows them.
extern uint32_t gSavedHumanSeats[8];

// One section of a saved game as read: its name, where it starts in the inflated stream and its length.
struct type_save_section {
  std::string name;
  uint64_t offset = 0;
  uint64_t length = 0;
};

// The state a saved game holds outside the game object, read aside until the whole file is in.
struct type_saved_globals {
  type_save_header head;
  int32_t inCampaign = 0;
  uint32_t humanSeats[8] = {};
  int32_t currentPlayer = 0;
  std::vector<uint16_t> visibility;
};

class type_game;

// Reads a whole saved game into game, a fresh object that is not the running game (the running game
// stays gpGame throughout and is left as it was), and the state outside it into globals. Every count is
// checked against an absolute ceiling before anything is allocated, and every id, index and position
// against the lists and map read before it; cells naming heroes and boats must name records that stand
// on them. With sections given, each section read is logged there. 0, or -1 with the reason in error.
int ReadSavedGame(gzFile stream, type_game& game, type_saved_globals& globals, std::string& error,
                  std::vector<type_save_section>* sections = nullptr);
// The same for the head only: signature, version, scenario header, set-up, campaign record, save name,
// kept fields, eliminated flags, human seats and current player.
int ReadSavedGameHead(gzFile stream, type_game& game, type_saved_globals& globals, std::string& error,
                      std::vector<type_save_section>* sections = nullptr);

// Writes the game (gpGame) to the file at path through a temporary file beside it, gzip level 9 or
// stored: false, with the reason in error and the old file as it was, when it cannot be created or
// written.
bool WriteSavedGameFile(type_game& game, const std::string& path, bool compress, std::string& error);
// The reason a save could not be written, shown to the player, from the system's error of the step that
// failed (0 when it gave none): a full disk says so.
std::string SavedGameWriteFailure(int error);

// The file name of a save under a name typed by the player: the name up to its first "." with the
// extension "cgm" in a campaign, "tgm" in the tutorial, else "gm" and the number of human players.
std::string SaveFileName(const char* name, bool campaign, bool tutorial, int humanPlayers);
// Whether the name is one of the two reserved names (the autosave's, general text 77 and 109), by its
// first 8 characters without regard to case: saving under it leaves the game's save name alone.
bool IsReservedSaveName(const char* name);
// Where a save of the file name lies: the pref folder itself, or its games folder. Empty for a name that
// is not a plain file name (a separator, "." or ".."), which is never opened.
std::string SaveFilePath(const std::string& fileName, bool inPrefFolder);
// The folder LoadGame reads a name from: names beginning with "rmt" (any case) are the network's files
// in the pref folder, every other name lies in the games folder.
bool IsNetworkSaveName(const char* name);
