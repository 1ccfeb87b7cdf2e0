// The pre-game lobby of a network game: the selection screen's own state and messages while one machine
// (the host, session id 1) and its guests choose a scenario together. The host admits each newcomer after
// a version check, copies its scenario list to every guest entry by entry (a guest keeps its own copy of a
// map whose time stamp matches), mirrors its choices, and starts the game; guests follow it and change
// only their own rows.
//
// Nothing a peer sends is trusted: host messages count only from session id 1 and guest requests only on
// the host; every index, slot, choice and name is checked before it is used, and a message that fails is
// dropped with one log line while the lobby goes on. The wire records here are fixed byte images
// (little-endian), written and read field by field.
//
// Game thread only. The screen's side (the dispatcher, the list senders, the start) is in lobbyscreen.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/chatedit.h"
#include "net/netmsg.h"
#include "net/netwaitdlg.h"
#include "net/remotesession.h"

struct LocalNetPlayer;
struct type_game_setup;
struct type_scenario_entry;
class TSingleSelectionWindow;

// The lobby messages.
enum : int32_t {
  LOBBY_MSG_ENTRY = 1023,
  LOBBY_MSG_LIST_HEADER = 1024,
  LOBBY_MSG_LIST_COMPLETE = 1025,
  LOBBY_MSG_SETUP = 1026,
  LOBBY_MSG_SELECT_ROW = 1027,
  LOBBY_MSG_NEW_SCENARIO = 1028,
  LOBBY_MSG_ENTRY_REQUEST = 1029,
  LOBBY_MSG_ANNOUNCE = 1030,
  LOBBY_MSG_SORT = 1031,
  LOBBY_MSG_SIZE_FILTER = 1032,
  LOBBY_MSG_HERO_CYCLE = 1035,
  LOBBY_MSG_HERO_CHOICE = 1036,
  LOBBY_MSG_BONUS_CHOICE = 1037,
  LOBBY_MSG_RETURN_TO_LIST = 1038,
  LOBBY_MSG_TABLES = 1039,
  LOBBY_MSG_HELLO = 1040,
  LOBBY_MSG_LIST_SENT = 1041,
  LOBBY_MSG_LIST_HELD = 1042,
  LOBBY_MSG_REPLAY_CLICK = 1043,
  LOBBY_MSG_TOWN_CHOICE = 1044,
  LOBBY_MSG_STARTING = 1045,
  LOBBY_MSG_VERSION_REJECT = 1046,
  LOBBY_MSG_PING = 1047,
  LOBBY_MSG_PING_REPLY = 1048,
};

// Total lengths of the fixed messages.
constexpr size_t LOBBY_ENTRY_MSG_SIZE = 1504;
constexpr size_t LOBBY_LIST_HEADER_SIZE = 48;
constexpr size_t LOBBY_SETUP_MSG_SIZE = 456;
constexpr size_t LOBBY_NEW_SCENARIO_SIZE = 384;
constexpr size_t LOBBY_ANNOUNCE_SIZE = 128;
constexpr size_t LOBBY_TABLES_SIZE = 2260;
constexpr size_t LOBBY_HELLO_SIZE = 88;
constexpr size_t LOBBY_REJECT_SIZE = 120;

// The byte images: a lobby player, a scenario entry of the list.
constexpr size_t LOBBY_PLAYER_SIZE = 140;
constexpr size_t SCENARIO_ENTRY_WIRE_SIZE = 1480;
constexpr size_t LOCAL_NET_PLAYER_SIZE = 48;

// The lobby version this program speaks, and what a peer that sends none speaks.
constexpr const char* LOBBY_VERSION = "1.2";
constexpr const char* LOBBY_NO_VERSION = "1.0";
constexpr size_t LOBBY_VERSION_SIZE = 20;

// The list's pacing: at most so many entries to one guest per pass, passes at least so far apart.
constexpr int32_t LIST_ENTRIES_PER_PASS = 5;
constexpr uint32_t LIST_PASS_MS = 75;
constexpr int LOBBY_MAX_PLAYERS = 8;
// A send's destination that means every other machine.
constexpr int32_t LOBBY_ALL_PEERS = -1;
constexpr int LOBBY_MAX_SENDERS = 8;
constexpr int LOBBY_HERO_CHOICES = 16;
// The starting bonus a fresh entry has (random), and the handicaps.
constexpr int32_t LOBBY_RANDOM_BONUS = 3;
constexpr int8_t LOBBY_MAX_HANDICAP = 2;

// General text lines of the lobby.
enum : int {
  LOBBY_PING_RESULT_TEXT = 67,
  LOBBY_PING_WORD_TEXT = CHAT_PING_WORD_TEXT,
  LOBBY_TOO_FEW_PLAYERS_TEXT = 83,
  LOBBY_NETWORK_ERROR_TEXT = 329,
  LOBBY_COMPUTER_NAME_TEXT = NET_SEAT_LEFT_NAME_TEXT,
  LOBBY_BACK_TO_LIST_TEXT = NET_TURN_OWNER_LEFT_TEXT,
  LOBBY_NO_SLOT_TEXT = 525,
  LOBBY_JOINED_TEXT = 526,
  LOBBY_LEFT_TEXT = 527,
  LOBBY_HOST_BACK_TO_LIST_TEXT = 529,
  LOBBY_NO_SCENARIO_TEXT = 530,
  LOBBY_TAKE_A_SLOT_TEXT = 531,
  LOBBY_HOST_STARTING_TEXT = 534,
  LOBBY_VERSION_TEXT = 666,
  LOBBY_HOST_LEFT_TEXT = 710,
};

// One player of the lobby: a person (the human table) or the choices of a slot no person holds (the
// computer table).
struct type_lobby_player {
  int32_t networkId = 0;  // 0: empty (in the computer table: a computer player)
  char displayName[21] = {};
  char storeName[21] = {};
  int32_t heroChoice = -1;  // index into heroChoices, -1 random
  int32_t town = -1;        // -1 the scenario's default
  int32_t heroChoiceCount = 0;
  int32_t heroChoices[LOBBY_HERO_CHOICES] = {};
  int32_t bonus = LOBBY_RANDOM_BONUS;
  int32_t slot = -1;
  int32_t index = -1;
  int8_t handicap = 0;

  // The chosen hero's id, or -1 (random, or a choice outside the list).
  int32_t ChosenHero() const;
  // The names of both columns from the store name (LocalNetPlayer::SetName).
  void SetName(const char* storeName);
};

// The 140-byte image of an entry, and its checked reading: false with the reason when a field is out of
// its range (a slot 0..7 or -1, a town -1..7, a bonus 0..3, a choice count 0..16 and a choice inside it,
// a handicap 0..2, names terminated).
void WriteLobbyPlayer(const type_lobby_player& player, uint8_t* out);
bool ReadLobbyPlayer(const uint8_t* in, type_lobby_player& player, std::string* why);

struct type_lobby_roster {
  type_lobby_player players[LOBBY_MAX_PLAYERS];
  type_lobby_player computerSlots[LOBBY_MAX_PLAYERS];
  // Slot rotation's memory: the slot last rotated and the one its displaced player held.
  int32_t rotatedSlot = -1;
  int32_t displacedSlot = -1;

  // Fresh entries; each human entry carries its index, each computer slot the computer's name.
  void Reset();
  // The human entry with the network id (never for 0), or null.
  type_lobby_player* FindPlayer(int32_t networkId);
  // The slot's occupant: the human entry holding it, else the computer slot's entry; null outside 0..7.
  type_lobby_player* Occupant(int32_t slot);
  type_lobby_player* HumanInSlot(int32_t slot);
  // The first empty human entry, reset, with the network id and the names from the store name; an
  // existing entry of the id is answered as it is. Null when all 8 are used or the id is not 1..8.
  type_lobby_player* AddLobbyPlayer(int32_t networkId, const char* storeName);
  // Human entries that have a network id and a slot.
  int PlayersWithSlots() const;
};

// The list sender of one guest (host only).
struct type_list_sender {
  int32_t networkId = 0;
  int32_t nextIndex = 0;
  std::vector<int32_t> requests;
  uint32_t lastPass = 0;
  bool acknowledged = false;
  bool passed = false;  // a first pass has run (lastPass holds a tick)
};

// What a selection screen keeps while it is a lobby. One Reset, as the screen opens.
struct type_lobby_state {
  bool listReady = false;
  bool helloPending = false;
  // This guest told the host it holds the whole list (1042): the host's later 1041s, which answer requests
  // the guest sent before it held everything, are not reported again (the host's sender is gone by then).
  bool listHeldReported = false;
  // On the host: the guests that told it they hold the whole list (1042), each sent the lobby's state then.
  int32_t listsHeld = 0;
  bool listBuilt = false;
  bool chatPanelShown = false;
  bool optionsPageShown = false;
  // A pop-up of the screen runs: rows and chat lines are stored, the screen shown as the pop-up closes.
  bool popupOpen = false;
  bool redrawPending = false;
  // The game was started by the lobby (the host built it, or the guest received it).
  bool gameStarted = false;
  bool savedGameList = false;
  char version[LOBBY_VERSION_SIZE] = {};
  type_lobby_roster roster;
  std::unique_ptr<type_list_sender> senders[LOBBY_MAX_SENDERS];
  // The chat lines shown so far, oldest first (the panel's view of the chat log).
  std::vector<std::string> chatLines;
  // The text of the last refused version's notice.
  std::string lastVersionNotice;

  void Reset();
  type_list_sender* FindSender(int32_t networkId);
};

// Version strings compared by their numbers, part by part ("1.10" is above "1.2"); a part that is not a
// number compares as text, case-insensitively. Negative, zero or positive as own is below, equal or above.
int CompareLobbyVersions(const char* own, const char* other);
// Whether a machine of version own may play with one of version other: below "1.0" everyone; "1.0" only
// the same; else a peer at or above own.
bool IsPeerVersionCompatible(const char* own, const char* other);

// The 1480-byte image of a list entry, and its checked reading (false with the reason when a kind, a
// size, a team, a slot or a text is out of its range; the set-up as the saved game's reader checks it).
void WriteScenarioEntry(const type_scenario_entry& entry, uint8_t* out);
bool ReadScenarioEntry(const uint8_t* in, type_scenario_entry& entry, std::string* why);
// A file name field a peer may fill: terminated within the field and a plain file name (base/files.h).
bool IsPlainFileField(const char* name, size_t size);

namespace NetMsg {
std::vector<uint8_t> InitScenarioAnnounce(int32_t index, const char* fileName, const int32_t (&towns)[8],
                                          uint32_t timeLow, uint32_t timeHigh);
std::vector<uint8_t> InitEntryRequest(int32_t index);
std::vector<uint8_t> InitHeroCycle(int32_t direction);
std::vector<uint8_t> InitHeroChoice(int32_t slot, int32_t choice);
std::vector<uint8_t> InitBonusChoice(int32_t slot, int32_t bonus);
std::vector<uint8_t> InitLobbyTables(const type_lobby_player (&humans)[LOBBY_MAX_PLAYERS],
                                     const type_lobby_player (&computers)[LOBBY_MAX_PLAYERS]);
std::vector<uint8_t> InitReplayClick(int32_t widgetId);
std::vector<uint8_t> InitTownChoice(int32_t slot, int32_t town);
std::vector<uint8_t> InitPlayerHello(const char* version);
std::vector<uint8_t> InitVersionReject(const char* version, const char* format);
}  // namespace NetMsg

// The messages built in place by their senders.
std::vector<uint8_t> BuildListHeaderMsg(int32_t count, bool savedGames, const char* version);
std::vector<uint8_t> BuildLobbyIntMsg(int32_t id, std::initializer_list<int32_t> values);
std::vector<uint8_t> BuildEntryMsg(int32_t index, const type_scenario_entry& entry);
std::vector<uint8_t> BuildSetupMsg(const type_game_setup& setup);

// The widget ids a host's replayed click (1043) may name: the difficulties 105..109, the list and options
// toggles 126 and 127, the handicap labels 203..210.
bool IsReplayableClick(int32_t widgetId);
// The sizes a size filter (1032) may name: 0 (all), 36, 72, 108, 144.
bool IsListSizeFilter(int32_t size);
// The minutes of a turn-duration index 0..10 (0: no limit).
int32_t TurnDurationMinutes(int32_t index);

// Reads a little-endian int32 of a message at an offset the caller has checked.
int32_t LobbyI32(const std::vector<uint8_t>& message, size_t at);

// What the lobby's start asks of the session and the game-state transfer. Null: the program's own (the
// session's game-begins event through the idle tick, SendGameState, ReceiveGameState, the wait dialog).
// Tests that run several machines in one process drive these themselves.
struct LobbyHooks {
  // One step of the host's wait for the session's game-begins event; false gives the start up.
  bool (*waitForBegin)();
  // The game state to every guest: non-zero when sent.
  int (*sendGameState)(int target);
  // The announced game state received into the preferences' receive file: true when it was.
  bool (*receiveGameState)(uint32_t fileSize, uint32_t crc);
  // The guest's wait for the host's first message after 1045: true with the message.
  bool (*hostWait)(std::vector<uint8_t>& next);
};
extern LobbyHooks gLobbyHooks;
// One step of a guest's wait for its host: messages from other machines are dropped with a log line; true
// with the host's first message, false when none waits.
bool TakeHostMessage(std::vector<uint8_t>& next);

// Made the session's current handler while a pop-up of the selection screen runs its own loop: it takes
// the chat, hero, bonus, town and ping messages for the screen, handled without drawing (the pop-up
// covers the screen, which is shown again as the pop-up closes); every other message stays queued.
class CSingleSelectionNetMsgHandler : public CNetMsgHandler {
 public:
  explicit CSingleSelectionNetMsgHandler(TSingleSelectionWindow& owner);
  // Peeks at the next message and hands it to HandleMsg.
  int Poll(bool deferring, bool* handled = nullptr) override;
  // 1 when the message was one of the pop-up's and was taken out of the queue, else 0.
  int HandleMsg(std::vector<uint8_t> message) override;

  TSingleSelectionWindow& owner;
};
