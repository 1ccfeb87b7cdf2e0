// The game state: the whole state of one game (campaign progress, save name, date, set-up, scenario
// header with its conditions, map, the eight players, the towns, the 128 heroes, the lists of stateful
// map objects, rumours, teleporters and the turn-replay records). One object for the program's life
// (gpGame); a new game or a load replaces its contents, never the object. Also the current-player state
// and the player queries every subsystem uses. Game thread only.
#pragma once

#include <zlib.h>

#include <bitset>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/format.h"

#include "game/campaign.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapdefs.h"
#include "game/mapobjects.h"
#include "game/scenario.h"
#include "game/town.h"

class GzReader;
class type_event_record;

constexpr int MAX_PLAYERS = 8;
// A player 0..7 (not -1, no owner).
constexpr bool IsPlayerIndex(int player) {
  return player >= 0 && player < MAX_PLAYERS;
}
constexpr int PLAYER_MAX_HEROES = 8;
constexpr int PLAYER_MAX_TOWNS = 72;
constexpr int PLAYER_NAME_SIZE = 21;
constexpr int OBELISK_SLOTS = 48;
constexpr int PUZZLE_PIECES = 48;
constexpr int SAVE_NAME_SIZE = 351;
constexpr int RUMOUR_SIZE = 301;
constexpr int TAVERN_RUMOURS = 256;
constexpr int TEAM_VISIT_MARKS = 32;
constexpr int GAME_TYPE_HOT_SEAT = 3;
// Modes of type_game::SetMineOwner.
enum : int { MINE_OWNER_QUIET = 0, MINE_OWNER_CAPTURE = 1, MINE_OWNER_RECEIVED = 2, MINE_OWNER_REPLAYED = 3 };

class type_player {
 public:
  // An empty owned-object list; everything else as after Reset, the number 0.
  type_player() { Reset(); }
  // Hero count 0, selected hero 0, kept byte and personality 0, no bonus pieces, puzzle centre none,
  // town-loss countdown -1, town count 0, selected town 0, tavern heroes, heroes and towns -1, flag byte 1,
  // owned objects emptied, resources and visited sets 0, no peer, the default computer name, not human,
  // word and working block 0. The number is kept.
  void Reset();

  // Both human bytes set: a person plays this seat on this machine.
  bool IsHuman() const { return humanControlled && humanSeat; }
  // The display name: the colour name in place of the default computer name (a computer seat) or of
  // "Player" (a human seat); the first character upper-cased. Changes the name field in place.
  const char* GetName();
  // The default computer name, no peer, not human.
  void MakeComputer();
  // Position of a hero id in the hero list; -1 for id -1 or when absent.
  int FindHero(int hero) const;
  // The next hero after the selected one (wrapping) that can still move and is awake; -1 when none.
  int FindNextActiveHero() const;
  // The town after the selected one (wrapping); the first town when none is selected; -1 when the list is
  // empty or the selected town is not in it.
  int GetNextTown() const;
  // Copies of the artifact worn by the player's heroes and by the garrison heroes of its towns.
  int CountEquippedArtifact(int artifact) const;
  // Moves the visiting hero of the town into its garrison; false when that cannot be done.
  bool MoveHeroIntoGarrison(type_town& town);
  // Takes a hero out of the hero list: later entries move up, the last entry becomes -1.
  void RemoveHeroFromList(int hero);

  int8_t number = 0;  // the player's index 0..7, also its colour
  int8_t heroCount = 0;
  int8_t selectedHero = 0;
  int32_t heroes[PLAYER_MAX_HEROES];
  int32_t tavernHeroes[2];
  uint8_t keptByte = 0;
  int32_t personality = 0;  // the computer player's personality, 3 for a human seat
  uint8_t bonusPuzzlePieces = 0;
  uint32_t puzzleCentre = NO_POSITION;
  int8_t townLossCountdown = -1;
  int8_t townCount = 0;
  int8_t selectedTown = 0;
  int8_t towns[PLAYER_MAX_TOWNS];
  uint8_t flagByte = 1;
  std::vector<uint32_t> ownedObjects;  // packed positions of owned flaggable structures
  int32_t resources[7] = {};
  uint32_t visitedSets[4] = {};
  uint32_t peerId = 0;
  char name[PLAYER_NAME_SIZE] = {};
  uint8_t humanControlled = 0;
  uint8_t humanSeat = 0;
  int32_t word = 0;
  // The working block: cleared by Reset, not saved.
  int32_t income[7] = {};
  double aiResourceWeights[7] = {};
  int32_t aiInt = 0;
  float aiFloat = 0.0f;
};

class type_game {
 public:
  type_game();
  ~type_game();
  type_game(const type_game&) = delete;
  type_game& operator=(const type_game&) = delete;
  // Takes every member of another game: how a load replaces the running game's contents.
  type_game& operator=(type_game&&);

  void ResetForNewGame();

  // The replay list. Clear deletes every record, the last first. The saved form is a uint32 count, then
  // per record its type byte and its own saved form. A read is checked against this game's map and lists
  // (read them first) and replaces the list only when the whole list was read; a failed one leaves the
  // list as it was. A write fails at the first record that cannot be written.
  void ClearReplayRecords();
  bool WriteReplayRecords(gzFile stream) const;
  // With error given, a failed read says why there instead of in the log.
  bool ReadReplayRecords(gzFile stream, int version, std::string* error = nullptr);
  bool SerializeReplayRecords(std::string& out) const;
  bool DeserializeReplayRecords(ByteReader& reader, int version);
  // Empties the lists the map's objects fill: towns and their definitions, signs, mines, dwellings,
  // garrisons, boats, black markets, universities and creature-bank sites.
  void ClearMapObjectLists();
  // The start state of a new game (tavern.cpp, mapinit.cpp, mapsetup.cpp). Every hero's experience
  // (40..90), starting army, movement and level-up seed.
  void SetupHeroesForNewGame();
  // The drawn flags of the artifacts: those never to be drawn (with a campaign scenario's carried
  // artifacts) and those the map already holds.
  void MarkMapArtifacts();
  // The start state of every placed object, by kind, walking the cells level by level, row by row.
  void InitMapObjects();
  // Each underground gate with its nearest later gate on the other level.
  void PairUndergroundGates();
  // Settles where the grail lies: on a diggable cell of its search area.
  void PlaceGrail();
  // Appends a placed object of a kind at a cell, with a template copied from the map's first of that kind,
  // and stamps it: its index, or -1 when the map has no template of the kind (or no room).
  int AddMapObject(int x, int y, int level, int kind, int subtype, int32_t data);
  // The map's own heroes enter play as a new game starts: in a campaign scenario after the first, only
  // those of the current player's heroes that the scenario's start block carries in (or that start with
  // at least 1000 experience) are placed; a hero defined just right of a town's entry stands on it.
  void PlaceMapHeroes();

  // Day count since the start: month x 28 + week x 7 + day - 35 (1 on the first day).
  int32_t GetDayCount() const { return month * 28 + week * 7 + day - 35; }

  // The hero (0..127) or town (an index of the town list); null for -1.
  type_hero* GetHero(int hero);
  type_town* GetTown(int town);
  // The first town, mine or dwelling whose entry cell is (x, y, level); -1 when none.
  int FindTownAt(int x, int y, int level) const;
  int FindMineAt(int x, int y, int level) const;
  int FindDwellingAt(int x, int y, int level) const;
  // The map cell at a packed position; null outside the map.
  type_map_cell* GetMapCell(uint32_t position) { return map.GetCell(position); }

  // False when either player is outside 0..7; else whether the scenario gives both the same team.
  bool AreAllies(int a, int b) const;
  // Every player of the player's team (its own bit included); 0 outside 0..7.
  uint32_t GetTeamMask(int player) const;
  // Whether a player of the team is a human seat; false for a negative team.
  bool TeamHasHuman(int team) const;
  // The human-seat byte of the player (outside 0..7: of player 0).
  uint8_t IsHumanSeat(int player) const;
  // Outside hot seat gLocalPlayerIndex; in hot seat the current player when it is a human seat, else the
  // highest-numbered human seat, else 0.
  int GetLocalPlayer() const;
  // The display name of the player (outside 0..7: of player 0).
  const char* GetPlayerName(int player);
  // The first player whose peer id matches; -1.
  int FindPlayerByPeer(uint32_t peer) const;
  // The map file named by gNewGameMapName (FindMapFile): its header, rumours and body. 0, or -1 with the
  // reason logged; what was read before a failure stays.
  // The map file of the new game (gNewGameMapName); -1 with the reason in error when it does not read.
  int LoadMapFile(std::string* error = nullptr);
  // The same from an open map file's stream.
  int ReadMapFile(GzReader& in);
  // Adjusts the scenario's conditions to the game: with full clear only the standard-victory flag; with
  // full set also the targets and the checks against the human teams.
  void SettleWinConditions(bool full);

  // The first boat record not in use, else a new one while fewer than 64 exist; -1 when none.
  int AllocBoat();
  // The rumour of the week from the map's rumours (the tavern's when the map has none).
  void PickWeeklyRumour();
  // A random candidate exit of a teleporter among the positions of the list: the entry cell of another
  // object of the kind, or a cell where a hero of no team or another team than the current player's
  // stands. False when there is none.
  bool PickTeleportExit(const std::vector<uint32_t>& positions, uint32_t& out, int kind, int entrance);

  // Saved games (savegame.h). This game must be the running one (gpGame).
  // Writes the game under a name: the extension added when asked (savegame.h's SaveFileName), a held
  // hero put back on its cell unless kept, gzip level 9 or stored, in the pref folder or its games
  // folder; a save under the player's name (not a reserved one) in the games folder also becomes the
  // game's save name. Written through a temporary file: false, after the message box with general text
  // 10, when the file could not be created or written; the old file and the save name are then as they
  // were.
  bool SaveGame(const char* name, bool addExtension, bool keepHeldHero, bool compress, bool inPrefFolder);
  // The whole stream into an open stream (a completed campaign scenario's carry-over first): 0, or -1 at
  // the first failed write (with the reason logged).
  int WriteGame(gzFile stream);
  // Loads the saved game of the name ("rmt" names from the pref folder, others from the games folder):
  // 1 when it was read whole and replaced this game's contents; 0 when it could not be opened or read,
  // this game left as it was and the reason in error (and in the log).
  int LoadGame(const char* name, std::string* error = nullptr);
  // The same from an open stream: 0, or -1 with this game as it was. On success the repairs after a
  // load run: players and views from the current player, the owned structures and the cells under
  // heroes and boats rebuilt, the guarded cells marked, the computer player's map statistics.
  int ReadGame(gzFile stream, std::string* error = nullptr);
  // The head of a saved game (scenario, set-up, campaign, save name, seats, current player) into this
  // game, for the load dialog; without a stream the games folder's file named by the set-up's map-file
  // field, whose name the set-up keeps. 0, or -1 with this game as it was.
  int ReadSaveHeader(gzFile stream, std::string* error = nullptr);
  // After a load: the players' owned structures from the map, the heroes and boats lifted off their
  // cells and put back, which renews what they cover, and the cells guarded by monsters marked (as
  // MarkMonsterGuardedCells does; the visibility words must be the loaded ones).
  void RebuildAfterLoad();
  // Bit 8 of every cell's visibility word: set next to a wandering monster, else cleared.
  void MarkMonsterGuardedCells();
  // A completed campaign scenario's heroes (the strongest the scenario carries) and artifact into the
  // campaign record, before it is saved.
  void CarryOverCampaignHeroes();
  // A cheat code took effect: the game is marked, and in a campaign the campaign too, for all its
  // scenarios to come.
  void MarkCheatUsed();


  // The turn sequence (turn.h). Ends the current player's turn and starts the next one's; a day change
  // on the way runs NewDay. When no player is left to take a turn the game ends (gGameOver, logged).
  void NextPlayer();
  // The date advances a day (into a new week and month), with the day's upkeep and income.
  void NewDay();
  // The start of the current player's turn: for every player the map's timed and town events of the
  // day; for a human of this machine also the conditions, the screen, the selection and the week's
  // announcement.
  void StartHumanTurn();
  void TriggerTimedEvents();
  void TriggerTownEvents();
  // Every owned hero, town, mine, dwelling, garrison and shipyard reveals its surroundings for its owner.
  void RevealAroundOwnedObjects();
  // Daily income (income.cpp): every player's seven income values, and a player's gold per day (the flag
  // is passed to each town's daily gold).
  void ComputeIncome();
  int32_t ComputeGoldIncome(int player, int flag);
  // The week's and the month's events (newweek.cpp).
  void NewWeek();
  void NewMonth();
  // Neutral towns recruit from their pools into their garrisons at the start of a week
  // (neutraltowns.cpp): each by its chance, or the town (an index of the town list) once.
  void ReinforceNeutralTowns();
  void ReinforceNeutralTown(int town);

  // Changes of owner of the flaggable map objects (ownership.cpp). Owners are players 0..7 or -1.
  // A town: recorded for the replay (and told to the other machines) unless quiet or while a new game is
  // set up; the old owner's list loses it; unless quiet, its defenders are gone, the new owner's list
  // gains it, the new owner sees around it (farther for some buildings), the capture-town victory is
  // checked when asked, and the dwellings of both owners breed for their towns again.
  void SetTownOwner(int town, int newOwner, bool quiet, bool checkVictory);
  // A mine (or another record of the mine list). Modes: MINE_OWNER_QUIET changes the owner and the view
  // only; MINE_OWNER_CAPTURE also records and tells the other machines; any other mode (the replay's,
  // a received claim's) also checks the all-mines victory.
  void SetMineOwner(int mine, int newOwner, int mode);
  // A creature dwelling: one of creatures of no faction is never owned. Tells the other machines.
  void SetDwellingOwner(int dwelling, int newOwner);
  // A map garrison. Tells the other machines.
  void SetGarrisonOwner(int garrison, int newOwner);
  // A structure known by its entry cell (a packed position): the low byte of the cell's data word and the
  // owners' lists of owned objects. Tells the other machines.
  void SetObjectOwner(uint32_t position, int newOwner);
  // The replay records of a claim: message 1052 or 1053 to the other machines while this machine plays
  // the turn, then the record (new owner, the owner now).
  void RecordClaimMine(int mine, int newOwner);
  void RecordClaimTown(int town, int newOwner);
  // Marks as explored for the player's whole team (0..7; others change nothing) every cell within the
  // radius around (x, y, level); the changed cells are recorded unless told not to or while a replay runs.
  void RevealCircle(int x, int y, int level, int player, int radius, bool noRecord);

  uint8_t spellDrawn[70] = {};
  uint8_t dailyByte = 0;
  std::vector<type_map_town> mapTowns;
  type_map_hero mapHeroes[HERO_COUNT];
  uint16_t keptValue = 0;
  type_campaign_progress campaign;
  uint8_t keptByte7 = 0;
  char saveName[SAVE_NAME_SIZE] = {};
  uint8_t playerSlotCount = 8;
  uint8_t keptByte10 = 0;
  uint8_t eliminated[MAX_PLAYERS] = {};
  uint16_t day = 0;
  uint16_t week = 0;
  uint16_t month = 0;
  uint32_t perPlayerWords[MAX_PLAYERS] = {};
  int32_t merchantArtifacts[7] = {};
  std::vector<type_black_market> blackMarkets;
  int16_t grailX = -1;
  int16_t grailY = -1;
  int8_t grailLevel = -1;
  uint8_t grailRadius = 127;
  uint8_t grailPlaced = 0;
  // Set once a player has been told that a town may not raise the grail building: told once a game.
  uint8_t grailRefusalShown = 0;
  uint8_t cheatUsed = 0;
  uint8_t tutorial = 0;
  type_game_setup setup;
  type_map_header header;
  type_victory_condition victory;
  type_loss_condition loss;
  type_map map;
  type_player players[MAX_PLAYERS];
  int32_t extraTavernHeroes[2] = {-1, -1};
  std::vector<type_town> towns;
  type_hero heroes[HERO_COUNT];
  int8_t heroOwners[HERO_COUNT];
  uint8_t artifactDrawn[127] = {};
  uint8_t artifactExcluded[127] = {};
  uint8_t teamVisitMarks[TEAM_VISIT_MARKS] = {};
  uint8_t keyMarks[8] = {};
  uint16_t cartographerMasks[3] = {0x0100, 0x00BF, 0x0040};
  uint8_t cartographerVisits[3] = {};
  std::vector<type_sign_text> signs;
  std::vector<type_mine> mines;
  std::vector<type_dwelling> dwellings;
  std::vector<type_map_garrison> garrisons;
  std::vector<type_boat> boats;
  std::vector<type_university> universities;
  std::vector<type_creature_bank_site> bankSites;
  uint8_t obeliskCount = 0;
  uint8_t obeliskVisits[OBELISK_SLOTS] = {};
  char currentRumour[RUMOUR_SIZE] = {};
  uint8_t tavernRumoursUsed[TAVERN_RUMOURS] = {};
  std::vector<type_rumour> rumours;
  std::vector<uint32_t> twoWayTeleporters[3];
  std::vector<uint32_t> oneWayExits[3];
  std::vector<uint32_t> seaTeleporters;
  std::vector<uint32_t> gatePositions;
  std::vector<int32_t> gatePartners;
  std::vector<std::unique_ptr<type_event_record>> replayRecords;
};

extern type_game* gpGame;

// The current-player state: index, record and bit always change together (SetCurrentPlayer).
extern int32_t gCurrentPlayerIndex;
extern type_player* gpCurrentPlayer;
extern uint32_t gCurrentPlayerBit;
// Whose view the local screen shows.
extern int32_t gViewingPlayerIndex;
extern uint32_t gViewingPlayerBit;
// This machine's player in a network game.
extern int32_t gLocalPlayerIndex;
// The network turn owner: the player whose human turn runs.
extern int32_t gTurnOwnerIndex;
extern int32_t gGameType;  // GAME_TYPE_HOT_SEAT for hot seat
extern int32_t gNetworkGame;
extern int32_t gInCampaign;
extern int32_t gHumanPlayerCount;
extern int32_t gGameOver;
// The new-game flag: up while a new game is built from a map (hero level-ups then choose at once).
extern int32_t gStartingNewGame;
extern int32_t gLocalTurn;
extern int32_t gMapSizeSet;
// The map's width and height in cells, set with gMapSizeSet by SetMapSize.
extern int32_t gMapWidth;
extern int32_t gMapHeight;
// One word per cell and level: bit n explored by player n; bit 8 next to a wandering monster.
extern std::vector<uint16_t> gVisibilityMap;
extern int32_t gWeekEventKind;
extern int32_t gWeekEventIndex;
extern int32_t gMonthEventKind;
extern int32_t gMonthEventIndex;
// The seed last given to the rule generator by a seeded pick (puzzle map and its centre).
extern uint32_t gLastSeed;
// The puzzle pieces uncovered by the last ComputePuzzlePieces.
extern std::bitset<PUZZLE_PIECES> gPuzzlePieces;

// Sets index, record and bit of the current player (0..7).
void SetCurrentPlayer(int player);
// Sets index and bit of the viewing player (0..7).
void SetViewingPlayer(int player);

// Sets the map size globals and gMapSizeSet.
void SetMapSize(int32_t size);

// Resets the 8 players and the game for a new game (or a load), asks the front end to prepare the
// scenario set-up and clears the turn timer, the local-turn flag and the key marks.
void ResetGameState();

// The hero of the current player's selected-hero byte; null for -1 (or without a current player).
type_hero* GetSelectedHero();
// False above 7 (or below 0); else the player's bit in the team visit mark.
bool IsVisitedByPlayer(int mark, int player);
// False outside 0..7; else human seat and human-controlled.
bool IsHumanPlayer(int player);
type_player* GetLocalPlayerRecord();
// True when none of the players n + 1..7 is a human seat.
bool IsLastHumanSeat(int player);
bool PlayerHasCapitol(const type_player& player);
bool CurrentPlayerHasActiveHero();
int CountObelisksVisited(int player);
// Number of the player's towns that have building 5 (a faction-0 town also with building 22).
int CountThievesGuildTowns(int player);
// The grail-based centre of the puzzle map (seeds the rule generator).
uint32_t PuzzleMapCentre();
void UpdatePlayerPuzzleCentre(int player);
// Puzzle pieces uncovered for the player, at most 48; without countOnly also rebuilds gPuzzlePieces.
int ComputePuzzlePieces(int player, bool countOnly);
// Stores the finished scenario's days, completion and score in the campaign progress.
void RecordCampaignScenarioResult();
// The score factor of each difficulty (the game set-up's difficulty byte, 0 to 4): 0.8, 1.0, 1.3, 1.6, 2.0.
constexpr int DIFFICULTY_LEVELS = 5;
extern const float gDifficultyScoreFactor[DIFFICULTY_LEVELS];

// Line n of the general text table, or "" while it is not loaded.
const char* GeneralText(int line);
// Line n formatted with the arguments; "" (with the mismatch logged) when they do not fit it.
std::string FormatGeneralText(int line, std::initializer_list<FormatArg> args);
// The same into out, answering false (out empty, the mismatch logged) when they do not fit it, for a
// caller that says something else then.
bool FormatGeneralText(std::string& out, int line, std::initializer_list<FormatArg> args);

// Puts gpGame (to null, without deleting it), the current-player triple, the viewing player and every
// other global of the game state and of the hooks its records call back to their start values. Tests
// only: each test starts from the same state.
void ResetGameGlobalsForTests();
