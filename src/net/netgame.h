// Network play on the game side: its start and end, the connection of this machine to a session as host
// or guest, the session's events, the eight seats kept in step with the machines really connected, and
// what happens when a machine leaves (its seat freed; when its player was playing his turn, the machine
// that played before him goes back to the state it handed over and the turn goes on). Also the
// end-of-game messages (a player out, a victory, a defeat, a won game), the hand-over of the game when
// this machine's player is out, and the pass of the turn.
//
// A peer's message is checked before it counts: 1018 and 1078 name a player 0..7 still in the game; 1019
// and 1020 carry the running scenario's own condition, met on this machine's game (game/victorymsg.h).
//
// Main thread only; NetPlayEventHandler runs in the session's task processing on the timer thread and
// only sets the result bytes and queues a copy of a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Game modes (gGameType): none, a network game, hot seat.
enum : int32_t { GAME_MODE_NONE = 0, GAME_MODE_NETWORK = 2 };

// The session results the set-up waits for: join 0 pending, 1 joined, 2 failed, 3 refused; host 0
// pending, 1 hosting, 2 failed. The game-begins flag ends the lobby's wait.
enum : uint8_t { JOIN_PENDING = 0, JOIN_JOINED = 1, JOIN_FAILED = 2, JOIN_REFUSED = 3 };
enum : uint8_t { HOST_PENDING = 0, HOST_HOSTING = 1, HOST_FAILED = 2 };
extern volatile uint8_t gJoinResult;
extern volatile uint8_t gHostResult;
extern volatile uint8_t gGameBegins;
// The player whose turn was cut short by his departure; -1 none.
extern int32_t gDroppedTurnOwner;

// General text lines of the set-up and the drop.
constexpr int NET_PLAYER_NAME_TEXT = 435;
constexpr int NET_JOIN_FAILED_TEXT = 457;
constexpr int NET_PLAYER_LEFT_TEXT = 470;
constexpr int NET_ROLLBACK_TEXT = 659;
constexpr int NET_HOST_FAILED_TEXT = 713;
constexpr int NET_VANQUISHED_TEXT = 96;
constexpr int NET_PLAYER_VANQUISHED_TEXT = 6;
constexpr int NET_TEAM_WON_TEXT = 660;
constexpr int NET_OTHER_WON_TEXT = 661;
constexpr int32_t NET_PLAYER_NOTICE_MS = 5000;

// One player of the session's list.
struct CDPlayPlayer {
  char name[256] = {};
  int32_t id = 0;
};

// The names of the players whose machines left the running network game, in the order they left.
const std::vector<std::string>& NetPlayersLeft();
// Starts network play (its tally of refused messages and of players left begun afresh): the persona name (or
// general text 435) becomes the preferences' player name and this machine's name, the preferences are saved,
// the network-game flag set. Answers true.
bool BeginNetworkGame();
// The session objects when missing (the RemoteSession, the session with the event handler), the session
// made afresh on its transport for a network game. False (the session destroyed) when it cannot be.
bool CreateNetworkSession();
// Hosts or joins with the password ("" for none) and waits (20000 ms at most) for the session's answer.
// A failed host shows general text 713, a failed join 457 (a refusal or a time-out nothing); every
// failure ends network play, and a failed join listens for invitations again.
bool HostNetworkGame(const char* password);
bool JoinNetworkGame(const char* password);
// The session layer's event callback.
void NetPlayEventHandler(uint32_t userValue, uint32_t id, uint32_t tag, uint32_t zero);
// The session's players (its 16 slots), the names in the game's code page when convert is set.
bool ListSessionPlayers(std::vector<CDPlayPlayer>& list, bool convert);
// Frees every seat whose machine is no longer in the session (general text 469 as its name); the set-up's
// number of human players becomes the session's.
void RefreshPlayerTable();
// The turn owner's machine left (1015).
void HandleTurnOwnerDrop();
// The roll-back on the machine that played before the departed turn owner: the state it handed over last
// is loaded again (else the last one received), the departed seat (its network id; -1 none) freed, and
// the local player plays on.
void OnPlayerDropUpdateMsg(int32_t networkId);
// The seats around a player that a person plays (the human-seat flag): backwards from a player, forwards
// from the turn owner; the player itself when it is the only one.
int PreviousHumanPlayer(int player);
int NextHumanPlayer();
// The next human seat still in the game after the player; -1 when that is the player itself or none.
int FindNextActivePlayer(int player);
// A player out (also a received 1018, with the notice): this machine's player ends network play and
// loses; another is told.
void PlayerEliminated(int player, bool showNotice);
// The end-of-game messages as they arrive; false (with a log line, nothing changed) for one refused.
bool HandleVictoryConditionMsg(const std::vector<uint8_t>& message);
bool HandleLossConditionMsg(const std::vector<uint8_t>& message);
bool HandleGameWonMsg(const std::vector<uint8_t>& message);
bool HandlePlayerOutMsg(const std::vector<uint8_t>& message);
// Message 1018: a player out of the game.
constexpr size_t PLAYER_OUT_MSG_SIZE = 24;
std::vector<uint8_t> BuildPlayerOutMsg(int player);

// The drop, end-of-play and turn-pass hooks of the session (net/netsession.h), installed at the start.
void InstallNetGameHooks();
// Waits for the session's result byte: the progress dialog over a window manager, else the tick source's
// sleeps. Set by tests and tools to drive the session themselves. Null: the built-in wait.
extern bool (*gNetGameWaitForResult)(int mode, const volatile uint8_t* result, uint32_t limitMs);
// The session's players as a test or a tool gives them, in place of the session's slots. Null: the
// session's.
extern void (*gSessionPlayerSource)(std::vector<CDPlayPlayer>& list);
// Puts the state above back. Tests only.
void ResetNetGameForTests();
