// The session services that the game state's long network waits (the game-state hand-over) use beside
// the sends of netmsg.h: the queue of received messages, the pause handler that keeps the screens
// beneath from handling messages during a wait, the player-drop handling, the end of network play, the
// name list and the chat log. The network session installs these hooks when it is built; tests install a
// fake peer link. A hook left null does nothing and answers as said beside it. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NetSessionHooks {
  // Takes the next received message (inflated when it came compressed) out of the queue; false when none
  // waits. Null: none waits.
  bool (*popMsg)(std::vector<uint8_t>& message);
  // Pushes a pause handler in front of the session's current handler (it takes over the deferring flag
  // and the held message), and pops it again.
  void (*pushPauseHandler)();
  void (*popPauseHandler)();
  // The adventure map's handler made the session's current one while the map is open: installing it
  // takes over the current handler's deferring flag and held message; removing it gives them back to
  // the handler it replaced, makes that one current again and deletes the map's own, so the session
  // never keeps a deleted handler.
  void (*installMapHandler)();
  void (*removeMapHandler)();
  // A dropped peer: chat line, player table, turn hand-on when it held the turn.
  void (*handlePlayerDrop)(int32_t networkId);
  // Removes the session's name entry with the key.
  void (*removeLocalPlayerName)(int32_t key);
  // Ends network play (turn timer, game type, chat log, name entry, session objects); EndNetworkGame then
  // clears the network-game flag.
  void (*endNetworkGame)();
  // Queues a local player-left message (1014) for the id, as if it had been received.
  void (*queuePlayerLeft)(int32_t networkId);
  // A received chat text from a player, into the chat log.
  void (*showChatMessage)(const char* text, int fromPlayer);
  // A system line in the chat log, with its sound.
  void (*printSystemMessage)(const char* text);
  // Sets the dropped-turn-owner marker (a dropped player whose turn is pending) to none.
  void (*clearDroppedTurnOwner)();
  // Finds the next active player after the given one, tells the peers and starts its turn, or ends the
  // game when none is left.
  void (*passTurnToNextPlayer)(int player, int flag);
};

extern NetSessionHooks gNetSessionHooks;

// The next received message; false when none waits or no network game runs. With remove it is taken out
// of the queue; without, it stays queued and a copy comes back. A message that came compressed comes back
// inflated; one that does not inflate is taken out of the queue, dropped with a log line, and the answer
// is false.
bool PopNetMsg(std::vector<uint8_t>& message, bool remove = true);
void HandlePlayerDrop(int32_t networkId);
// The session's name list: a new entry and its key (0 without a session), and the entry of a key
// removed (false when none has it).
int32_t AddLocalPlayerName(const char* name);
bool RemoveLocalPlayerName(int32_t key);
void EndNetworkGame();
void QueuePlayerLeft(int32_t networkId);
void ShowChatMessage(const char* text, int fromPlayer);
void PrintSystemMessage(const char* text);
void ClearDroppedTurnOwner();
void PassTurnToNextPlayer(int player, int flag);

// The text of a chat message (1004): the payload up to its terminator or the message's end, at most 127
// characters.
std::string ChatMessageText(const std::vector<uint8_t>& message);

// Puts a pause handler in front of the session's current handler (a battle, a long wait), and takes it
// off again, handing what it held back to the handler beneath. Through the session hooks when a link
// layer installed them, else on the running RemoteSession; nothing outside a network game.
void PushNetMsgPause();
void PopNetMsgPause();

// Keeps a pause handler in front of the session's current handler for the scope's life, so that only
// its owner takes messages from the queue.
class NetMsgPauseScope {
 public:
  NetMsgPauseScope();
  ~NetMsgPauseScope();
  NetMsgPauseScope(const NetMsgPauseScope&) = delete;
  NetMsgPauseScope& operator=(const NetMsgPauseScope&) = delete;
};

// Puts the hooks back. Tests only.
void ResetNetSessionHooksForTests();
