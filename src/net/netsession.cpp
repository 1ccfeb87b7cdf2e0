/*
 * Stands between game code and whatever carries network play. Most of these functions try a
 * pointer in gNetSessionHooks first; where it is null, some fall back to gpRemoteSession or
 * gChatLog and others do nothing. Received messages come in through PopNetMsg, which inflates
 * compressed ones before the caller sees them. gNetworkGame gates that queue, and EndNetworkGame
 * clears it as its last act. The pause handler is pushed and popped in pairs, which
 * NetMsgPauseScope ties to a scope.
 */
#include "net/netsession.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "game/game.h"
#include "net/chatlog.h"
#include "net/netcompress.h"
#include "net/netmsg.h"
#include "net/peerrights.h"
#include "net/remotesession.h"

NetSessionHooks gNetSessionHooks{};

bool PopNetMsg(std::vector<uint8_t>& message, bool remove) {
  message.clear();
  if (!gNetworkGame) return false;
  if (!remove) {
    // Peeking has no hook of its own: it reads the remote session's queue and finds nothing
    // without a session.
    const std::vector<uint8_t>* front = gpRemoteSession ? gpRemoteSession->Front() : nullptr;
    if (!front) return false;
    // A copy, so the inflating below changes the caller's buffer only and the queued message stays
    // compressed.
    message = *front;
  } else if (!gNetSessionHooks.popMsg) {
    // Without a link layer of its own the session's queue is the remote session's.
    if (!gpRemoteSession || !gpRemoteSession->PopReceived(message)) return false;
  } else if (!gNetSessionHooks.popMsg(message)) {
    return false;
  }
  if (!IsCompressedNetMsg(message)) return true;
  if (InflateNetMsg(message, RemoteSession::kMaxMessageBytes)) return true;
  DropPeerMessage(message, "its compressed payload does not inflate");
  // A peeked message is still at the head of the queue; left there, it would fail again at every
  // later peek. With remove it is already out.
  if (!remove && gpRemoteSession) {
    std::vector<uint8_t> spoiled;
    gpRemoteSession->PopReceived(spoiled);
  }
  message.clear();
  return false;
}

void HandlePlayerDrop(int32_t networkId) {
  if (gNetSessionHooks.handlePlayerDrop) gNetSessionHooks.handlePlayerDrop(networkId);
}

int32_t AddLocalPlayerName(const char* name) {
  return gpRemoteSession ? gpRemoteSession->AddName(name) : 0;
}

bool RemoveLocalPlayerName(int32_t key) {
  if (gNetSessionHooks.removeLocalPlayerName) {
    // The hook reports nothing back, so this path answers true even for an unknown key.
    gNetSessionHooks.removeLocalPlayerName(key);
    return true;
  }
  return gpRemoteSession && gpRemoteSession->RemoveName(key);
}

void EndNetworkGame() {
  // The hook runs while gNetworkGame is still set; once it is cleared, PopNetMsg answers false.
  if (gNetSessionHooks.endNetworkGame) gNetSessionHooks.endNetworkGame();
  gChatLog.Clear();
  gNetworkGame = 0;
}

void QueuePlayerLeft(int32_t networkId) {
  if (gNetSessionHooks.queuePlayerLeft)
    gNetSessionHooks.queuePlayerLeft(networkId);
  else if (gpRemoteSession)
    gpRemoteSession->QueuePlayerLeft(networkId);
}

void ShowChatMessage(const char* text, int fromPlayer) {
  if (gNetSessionHooks.showChatMessage) {
    gNetSessionHooks.showChatMessage(text, fromPlayer);
    return;
  }
  if (!text) return;
  // An index outside the player table falls back to 0, so GetPlayerName gets one in range.
  if (fromPlayer < 0 || fromPlayer >= MAX_PLAYERS) fromPlayer = 0;
  const char* name = gpGame ? gpGame->GetPlayerName(fromPlayer) : nullptr;
  const std::string sender = name ? name : "";
  // "/me waves" reads as the sender waving.
  if (std::strlen(text) >= 4 && strncasecmp(text, "/me ", 4) == 0) {
    gChatLog.AddLine((sender + " " + (text + 4)).c_str());
  } else {
    gChatLog.AddLine((sender + ": " + text).c_str());
  }
}

void PrintSystemMessage(const char* text) {
  if (gNetSessionHooks.printSystemMessage) {
    gNetSessionHooks.printSystemMessage(text);
    return;
  }
  gChatLog.PrintSystemMessage(text);
}

void ClearDroppedTurnOwner() {
  if (gNetSessionHooks.clearDroppedTurnOwner) gNetSessionHooks.clearDroppedTurnOwner();
}

void PassTurnToNextPlayer(int player, int flag) {
  if (gNetSessionHooks.passTurnToNextPlayer) gNetSessionHooks.passTurnToNextPlayer(player, flag);
}

std::string ChatMessageText(const std::vector<uint8_t>& message) {
  // Starting behind the header, a message no longer than the header gives an empty text.
  std::string text;
  // Read within the message only, and no more of it than a chat line holds.
  for (size_t i = NET_MSG_HEADER_SIZE; i < message.size() && message[i] != 0 && text.size() < CHAT_LOG_LINE_CHARS; ++i)
    text += static_cast<char>(message[i]);
  return text;
}

// Push and pop each test their own hook, so both hooks must be set or null together and stay so in
// between; otherwise the pop would go to a different place than the push.
void PushNetMsgPause() {
  if (gNetSessionHooks.pushPauseHandler)
    gNetSessionHooks.pushPauseHandler();
  else if (gpRemoteSession)
    gpRemoteSession->PushHandler(std::make_unique<CNetMsgHandlerPause>());
}

void PopNetMsgPause() {
  if (gNetSessionHooks.popPauseHandler)
    gNetSessionHooks.popPauseHandler();
  else if (gpRemoteSession)
    gpRemoteSession->PopHandler();
}

NetMsgPauseScope::NetMsgPauseScope() {
  PushNetMsgPause();
}

NetMsgPauseScope::~NetMsgPauseScope() {
  PopNetMsgPause();
}

void ResetNetSessionHooksForTests() {
  gNetSessionHooks = NetSessionHooks{};
}
