// What a peer may do. Every game message another machine sends passes one rule before it touches this
// machine's game: it is applied only when the machine that sent it speaks for the player it names (its
// network id is that player's peer id, never 0) and that player has the right to do what the message
// says, in the state the message assumes. Otherwise the message is dropped with one log line that names
// the sender, the message and the reason, and nothing changes.
//
// The map's handler (adventure/advnet.cpp), the battle (combat/battleaction.cpp), the session's default
// handling (remotesession.cpp) and the checked readers of the game's messages all ask here, so that a
// right is decided in one place. The rights that need a hero, a town or a battle are decided beside
// those records, with the predicates below. Game thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host's network id: its leaving ends network play, and only it says that another machine has left
// or that network play is over for everyone.
constexpr int32_t NET_HOST_NETWORK_ID = 1;

// Who sent a received message, as its header says and this machine's player table confirms.
struct PeerSender {
  int32_t player = -1;    // the from-player index, 0..7
  int32_t networkId = 0;  // the sender's network id, that player's peer id
  int32_t id = -1;        // the message id
};

// The sender of a whole, plain message (total length its size, not compressed) from a player 0..7 whose
// machine is the sender (the player's peer id equals the sender id, which is never 0). False with the
// reason otherwise.
bool IdentifyPeer(const std::vector<uint8_t>& message, PeerSender& sender, std::string* why);

// Drops a refused message: one line on the console and the port log, "Network: message ID from player P
// (machine N) dropped: REASON" with the header's fields as they stand, the machine's session name after
// its number when the session knows it ("(machine 2 bob)"). Counts it. Answers false, for the callers
// that return the refusal.
bool DropPeerMessage(const std::vector<uint8_t>& message, const std::string& reason);
// Sees every refused message with its reason (worldtool netapply prints them). Null: none.
extern void (*gNetDropTap)(const std::vector<uint8_t>& message, const std::string& reason);
// What other machines sent that this one refused since network play began, at every layer: the store
// client's frames, the session's packets and the game's messages. The layers below the game count theirs
// as they log them. Any thread.
extern std::atomic<int> gNetDroppedMessages;
inline void CountDroppedPeerMessage() {
  gNetDroppedMessages.fetch_add(1, std::memory_order_relaxed);
}
// The tally when the session last said that the game begins: what the lobby refused before is not the
// game's.
extern std::atomic<int> gNetDroppedBeforeGame;
inline void MarkNetGameBegun() {
  gNetDroppedBeforeGame = gNetDroppedMessages.load();
}
inline int NetDroppedSinceGameBegan() {
  return gNetDroppedMessages.load() - gNetDroppedBeforeGame.load();
}

// The rights that depend only on who sent the message.
// The sender's player holds the network turn (gTurnOwnerIndex): only it changes the map and hands the
// turn on.
bool PeerHoldsTurn(const PeerSender& sender);
// The sender is the host.
bool PeerIsHost(const PeerSender& sender);
// The sender may say that the machine of the network id has left: the host, or that machine itself.
bool PeerMayReportLeaving(const PeerSender& sender, int32_t leavingId);

// The network id a player-left message (1014, 1015) names, from a message of exactly 24 bytes; false with
// the reason otherwise.
bool ReadLeavingNetworkId(const std::vector<uint8_t>& message, int32_t& networkId, std::string* why);

// The checks of a player-left message (1014, 1015) and of the end of network play (1076) that every
// handler makes before it acts: a sender identified, the right to say so. False, with the line logged
// and nothing done, otherwise; networkId is the machine that left.
bool AcceptPlayerLeft(const std::vector<uint8_t>& message, int32_t& networkId);
bool AcceptEndOfNetworkPlay(const std::vector<uint8_t>& message);
// The same right for a player-left message read while a game state is handed over, where the session's
// own notices name no player: the machine it names said so itself, or the host did.
bool AcceptLeavingNotice(const std::vector<uint8_t>& message, int32_t& networkId);
