/*
 * Carries messages from arrival to the handler that acts on them. Receive checks a message and
 * appends it to arrived_; Pump answers the system messages itself and moves the others to queue_,
 * from which they are popped in order. The handler on top of the stack acts on a message, holds it
 * or drops it, and held messages move along when a handler is pushed or popped. ReceiveNetMessages
 * drives a pass, turning noted departures into player-left messages first. The byte counters must
 * follow every move, because the ceilings are tested against them.
 */
#include "net/remotesession.h"

#include "net/netplay.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/byte_reader.h"
#include "game/transfermsg.h"
#include "game/game.h"
#include "net/netcompress.h"
#include "net/netmsg.h"
#include "net/netgame.h"
#include "net/netmsgtable.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "platform/ticks.h"
#include "shell/vorlix.h"

RemoteSession* gpRemoteSession = nullptr;
int32_t gPendingDepartedPeer = 0;
void (*gNetFatalExit)(const char* text) = nullptr;
uint32_t gLastKeepAlive = 0;

namespace {

// Guards gDepartedPeers, which NoteDepartedPeer fills and ReceiveNetMessages empties.
std::mutex gDepartedLock;
std::vector<int32_t> gDepartedPeers;

int32_t IdOf(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  return ReadNetMsgHeader(message, header) ? header.id : -1;
}

// Whether one more message of the size fits beside count messages of bytes in all.
bool FitsCeilings(size_t count, size_t bytes, size_t size) {
  // The size is tested alone before it enters the sum, so a huge size cannot wrap the sum to below
  // the ceiling.
  return count < RemoteSession::kMaxQueued && size <= RemoteSession::kMaxMessageBytes &&
         bytes + size <= RemoteSession::kMaxQueuedBytes;
}

}  // namespace

// Handles at most one message per call. handled reports that a message was there, even when
// deferring leaves it held.
int CNetMsgHandler::Poll(bool deferringNow, bool* handled) {
  if (handled) *handled = false;
  deferring = deferringNow ? 1 : 0;
  std::vector<uint8_t> message;
  // Held messages are older than the queued ones, so they go first. While deferring, one held
  // message stops the poll here and the rest stay in the queue, which keeps the order of arrival.
  if (!held.empty()) {
    if (handled) *handled = true;
    if (deferring) return 0;
    TakeOldest(message);
    return HandleMsg(std::move(message));
  }
  if (!PopNetMsg(message)) return 0;
  if (handled) *handled = true;
  return HandleMsg(std::move(message));
}

const std::vector<uint8_t>* CNetMsgHandler::GetHeldMsg() const {
  return held.empty() ? nullptr : &held.front();
}

int CNetMsgHandler::HandleMsg(std::vector<uint8_t> message) {
  return HandleDefault(std::move(message));
}

int CNetMsgHandler::HandleDefault(std::vector<uint8_t> message) {
  NetMsgHeader header;
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why)) {
    DropPeerMessage(message, why);
    return 0;
  }
  if (header.id == NET_MSG_TURN_OWNER_LEFT) {
    // Held before its sender is checked. The check runs when Poll brings the message back with
    // deferring off, against the game as it is by then.
    if (deferring) {
      Hold(std::move(message));
      return 0;
    }
    int32_t networkId = 0;
    if (AcceptPlayerLeft(message, networkId)) HandleTurnOwnerDrop();
  } else if (header.id == NET_MSG_FATAL_ERROR) {
    // Acted on even while deferring. Ending network play may replace this handler, so nothing
    // after the call touches its members.
    if (AcceptEndOfNetworkPlay(message)) EndNetworkPlayFatally();
  } else if (header.id == NET_MSG_READY) {
    // A guest repeats its ready report until the host's word reaches it, so the last ones cross that word
    // and come after the wait: from the player's own machine that is no fault.
    PeerSender sender;
    if (!IdentifyPeer(message, sender, &why)) DropPeerMessage(message, why);
  } else {
    DropPeerMessage(message, "no handler here takes message " + std::to_string(header.id));
  }
  return 0;
}

bool CNetMsgHandler::Hold(std::vector<uint8_t> message) {
  // The message was passed by value, so one that is refused here is gone.
  if (!FitsCeilings(held.size(), heldBytes_, message.size())) {
    vorlix_logMessage(3, "Network: %zu messages (%zu bytes) held already; the new message %d is refused\n",
                      held.size(), heldBytes_, IdOf(message));
    return false;
  }
  // Counted before the move, which leaves the vector without its size.
  heldBytes_ += message.size();
  held.push_back(std::move(message));
  return true;
}

bool CNetMsgHandler::TakeOldest(std::vector<uint8_t>& message) {
  if (held.empty()) return false;
  message = std::move(held.front());
  held.pop_front();
  // The smaller of the two is subtracted so that the unsigned count cannot wrap below 0.
  heldBytes_ -= std::min(heldBytes_, message.size());
  return true;
}

// Moves the messages oldest first, behind those already held here. Hold's ceilings apply to each
// of them.
void CNetMsgHandler::TakeHeld(CNetMsgHandler& other) {
  std::vector<uint8_t> message;
  while (other.TakeOldest(message)) Hold(std::move(message));
}

// Takes nothing from the queue and releases nothing held, and reports handled as false, so
// whatever has arrived waits until the pause is popped.
int CNetMsgHandlerPause::Poll(bool deferringNow, bool* handled) {
  if (handled) *handled = false;
  deferring = deferringNow ? 1 : 0;
  return 0;
}

int CNetMsgHandlerPause::HandleMsg(std::vector<uint8_t> message) {
  Hold(std::move(message));
  return 0;
}

RemoteSession::RemoteSession() {
  // The bottom handler, which PopHandler never removes, so Current has one to name from the start.
  handlers_.push_back(std::make_unique<CNetMsgHandler>());
}

RemoteSession::~RemoteSession() {
  // Cleared only while it still names this session, so that a successor already installed stays in
  // place.
  if (gpRemoteSession == this) gpRemoteSession = nullptr;
}

bool RemoteSession::Receive(std::vector<uint8_t> message) {
  std::string why;
  if (!CheckReceivedNetMsg(message, &why)) return DropPeerMessage(message, why);
  if (message.size() > kMaxMessageBytes) {
    vorlix_logMessage(3, "Network: a message of %zu bytes dropped\n", message.size());
    return false;
  }
  // The byte count covers arrived_ and queue_ together: it falls only when Pump consumes a message
  // or PopReceived hands one out.
  if (!FitsCeilings(Queued(), queuedBytes_, message.size())) {
    vorlix_logMessage(3, "Network: the receive queue is full (%zu messages, %zu bytes); message %d dropped\n",
                      Queued(), queuedBytes_, IdOf(message));
    return false;
  }
  queuedBytes_ += message.size();
  arrived_.push_back(std::move(message));
  return true;
}

void RemoteSession::Pump() {
  while (!arrived_.empty()) {
    // Taken off the list before it is handled, so a handler that pumps again or clears the queue
    // does not meet the same message twice.
    std::vector<uint8_t> message = std::move(arrived_.front());
    arrived_.pop_front();
    // A system message ends here and gives its bytes back. Any other stays counted while it waits
    // in queue_. The clamp covers a handler that has already reset the count.
    if (HandleSystemMsg(message)) {
      queuedBytes_ -= std::min(queuedBytes_, message.size());
      continue;
    }
    queue_.push_back(std::move(message));
  }
}

bool RemoteSession::PopReceived(std::vector<uint8_t>& message) {
  Pump();
  if (queue_.empty()) return false;
  message = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= std::min(queuedBytes_, message.size());
  return true;
}

// The pointer holds until that message is popped or the queue is cleared; messages appended behind
// it do not move it.
const std::vector<uint8_t>* RemoteSession::Front() {
  Pump();
  return queue_.empty() ? nullptr : &queue_.front();
}

namespace {

int32_t PayloadI32(const std::vector<uint8_t>& message) {
  return static_cast<int32_t>(static_cast<uint32_t>(message[20]) | static_cast<uint32_t>(message[21]) << 8 |
                              static_cast<uint32_t>(message[22]) << 16 | static_cast<uint32_t>(message[23]) << 24);
}

// Low byte first, the form PayloadI32 reads back: 258 becomes 02 01 00 00.
std::vector<uint8_t> I32Payload(int32_t value) {
  std::vector<uint8_t> payload(4);
  for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return payload;
}

constexpr size_t kI32MsgSize = NET_MSG_HEADER_SIZE + 4;
constexpr int kRoundTripText = 67;

void AnswerPing(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why) || message.size() != kI32MsgSize) {
    // An empty reason means that the header was read and only the size was wrong.
    DropPeerMessage(message, why.empty() ? "a ping of " + std::to_string(message.size()) + " bytes" : why);
    return;
  }
  // The sender is judged by its network id alone, not through IdentifyPeer, so a ping needs no
  // player table to be answered. The machine's own id is excluded so that it does not answer
  // itself.
  if (header.senderId <= 0 || header.senderId > MAX_PLAYERS || header.senderId == gLocalNetworkId) {
    DropPeerMessage(message, "a ping from no other machine");
    return;
  }
  // The payload goes back unchanged: it is the asking machine's own tick, so the two clocks need
  // not agree.
  std::vector<uint8_t> reply = BuildNetMsg(NET_MSG_PING_REPLY, I32Payload(PayloadI32(message)));
  SendNetMsgToNetId(reply, header.senderId);
}

void ShowRoundTrip(const std::vector<uint8_t>& message) {
  PeerSender sender;
  std::string why;
  if (!IdentifyPeer(message, sender, &why)) {
    DropPeerMessage(message, why);
    return;
  }
  // The unsigned difference stays right when the tick counter wraps: sent at 0xFFFFFFF0 and back
  // at 0x10 gives 32 ms.
  const uint32_t roundTrip = vorlix_getTicks() - static_cast<uint32_t>(PayloadI32(message));
  const std::string line = FormatGeneralText(kRoundTripText, {static_cast<int>(roundTrip)});
  ShowChatMessage(line.c_str(), sender.player);
}

void RemovePeer(const std::vector<uint8_t>& message) {
  uint32_t removed = 0;
  std::string why;
  if (!ReadRemovePeerMsg(message, removed, &why)) {
    DropPeerMessage(message, why);
    return;
  }
  // Only the host, or the machine whose turn it is handing the game over and giving up on a silent
  // receiver, removes a machine.
  PeerSender sender;
  if (!IdentifyPeer(message, sender, &why)) {
    DropPeerMessage(message, why);
    return;
  }
  if (!PeerIsHost(sender) && !PeerHoldsTurn(sender)) {
    DropPeerMessage(message, "only the host or the machine in turn removes a machine");
    return;
  }
  // When this machine is the one removed, network play ends here instead of a departure being
  // queued.
  if (static_cast<int32_t>(removed) == gLocalNetworkId) {
    EndNetworkPlayFatally();
    return;
  }
  QueuePlayerLeft(static_cast<int32_t>(removed));
}

}  // namespace

bool RemoteSession::HandleSystemMsg(const std::vector<uint8_t>& message) {
  // True means consumed, not accepted: a system message that was refused does not reach the
  // handlers either. An unreadable header gives -1 as the id.
  switch (IdOf(message)) {
    case NET_MSG_PING:
      AnswerPing(message);
      return true;
    case NET_MSG_PING_REPLY:
      ShowRoundTrip(message);
      return true;
    case NET_MSG_REMOVE_PEER:
      RemovePeer(message);
      return true;
    default:
      return false;
  }
}

void RemoteSession::QueuePlayerLeft(int32_t networkId) {
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_PLAYER_LEFT, I32Payload(networkId));
  // Without a game or a matching player this is -1. IdentifyPeer then refuses the notice, while
  // AcceptLeavingNotice can still take it by network id.
  const int player = gpGame ? gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId)) : -1;
  for (int i = 0; i < 4; ++i) {
    // Writes the header's from-player and sender fields as if the departed machine had sent the
    // notice itself. PeerMayReportLeaving then lets it through, since the sender and the machine
    // that left are the same.
    message[i] = static_cast<uint8_t>(static_cast<uint32_t>(player) >> (8 * i));
    message[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(networkId) >> (8 * i));
  }
  QueueCopy(message);
}

void RemoteSession::QueueCopy(const std::vector<uint8_t>& message) {
  // Behind what arrived before it.
  Pump();
  // No ceiling is tested, so a departure gets in even when the receive queue is full.
  queuedBytes_ += message.size();
  queue_.push_back(message);
}

void RemoteSession::ClearQueue() {
  arrived_.clear();
  queue_.clear();
  queuedBytes_ = 0;
}

int32_t RemoteSession::AddName(const char* name) {
  NameEntry entry{};
  // The entry starts zeroed and its last byte is never written, so a longer name is cut and still
  // terminated. A null name is stored as an empty one.
  if (name) strncpy(entry.name, name, sizeof entry.name - 1);
  // Keys count upward and are not handed out again after a removal, so an old key does not find a
  // newer entry.
  entry.key = ++nameKeys_;
  names_.push_back(entry);
  return entry.key;
}

bool RemoteSession::RemoveName(int32_t key) {
  for (auto it = names_.begin(); it != names_.end(); ++it) {
    if (it->key != key) continue;
    names_.erase(it);
    return true;
  }
  return false;
}

void RemoteSession::PushHandler(std::unique_ptr<CNetMsgHandler> handler) {
  if (!handler) return;
  // Fetched before the push, while Current still names the handler about to be covered. The new
  // one inherits its deferring state and its held messages, so those come up first.
  CNetMsgHandler& covered = Current();
  handler->deferring = covered.deferring;
  handler->TakeHeld(covered);
  handlers_.push_back(std::move(handler));
}

void RemoteSession::PopHandler() {
  // Fewer than two means that only the bottom handler is left, and it stays.
  if (handlers_.size() < 2) return;
  // Kept alive in a local until the end, so its state and held messages can still be handed down
  // after it has left the stack.
  std::unique_ptr<CNetMsgHandler> top = std::move(handlers_.back());
  handlers_.pop_back();
  CNetMsgHandler& beneath = Current();
  beneath.deferring = top->deferring;
  // What the top one held arrived after anything the one beneath still holds.
  beneath.TakeHeld(*top);
}

bool NetMessagesDeferred() {
  return gNetworkGame && gpRemoteSession && gpRemoteSession->Current().deferring;
}

// True only when a message is left held after the poll. One that was acted on or dropped, or an
// empty queue, gives false.
bool PollNetworkMessageDeferring() {
  if (!gNetworkGame || !gpRemoteSession) return false;
  CNetMsgHandler& handler = gpRemoteSession->Current();
  handler.Poll(true);
  // The poll may have replaced the session's handler (a message that ends network play).
  return gpRemoteSession && gpRemoteSession->Current().GetHeldMsg() != nullptr;
}

void EndNetworkPlayFatally() {
  constexpr int kNetworkFailedText = 329;
  // Comes before the exit hook, so the hook runs with the network game already ended.
  EndNetworkGame();
  const char* text = GeneralText(kNetworkFailedText);
  if (gNetFatalExit) {
    gNetFatalExit(text);
    return;
  }
  vorlix_logMessage(3, "Network play ended: %s\n", text ? text : "");
}

void NoteDepartedPeer(int32_t networkId) {
  std::lock_guard<std::mutex> lock(gDepartedLock);
  // A session has at most sixteen slots: more notes than that are one machine told again.
  if (gDepartedPeers.size() < 64) gDepartedPeers.push_back(networkId);
}

void ReceiveNetMessages() {
  if (!gpRemoteSession) return;
  if (gPendingDepartedPeer != 0) {
    const int32_t departed = gPendingDepartedPeer;
    // Cleared before queueing, so the same departure is not queued again on the next pass. 0 means
    // that none is pending.
    gPendingDepartedPeer = 0;
    gpRemoteSession->QueuePlayerLeft(departed);
  }
  std::vector<int32_t> departures;
  {
    std::lock_guard<std::mutex> lock(gDepartedLock);
    // The swap empties the shared list under the lock; queueing follows outside it, because it
    // pumps messages and a thread noting a departure should not wait for that.
    departures.swap(gDepartedPeers);
  }
  // Queued before the ring is drained, so departures stand ahead of whatever this drain brings in.
  for (int32_t departed : departures) gpRemoteSession->QueuePlayerLeft(departed);
  DrainNetPlayRing();
  gpRemoteSession->Pump();
}

void NetworkIdleTick() {
  if (gGameOver || !gNetworkGame || !gpRemoteSession) return;
  const bool humanTurn = gpGame && gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS &&
                         gpGame->players[gCurrentPlayerIndex].IsHuman();
  if (!humanTurn) {
    // 0 means that the clock is not running. The next human turn starts it afresh, so time from an
    // earlier turn does not count.
    gLastKeepAlive = 0;
  } else {
    const uint32_t now = vorlix_getTicks();
    if (gLastKeepAlive == 0) {
      // The first tick of a human turn only starts the clock; a keep-alive goes out once more than
      // NET_KEEP_ALIVE_MS have passed since.
      gLastKeepAlive = now;
    } else if (now - gLastKeepAlive > NET_KEEP_ALIVE_MS) {
      gLastKeepAlive = now;
      std::vector<uint8_t> keepAlive = BuildNetMsg(NET_MSG_KEEP_ALIVE, {});
      SendNetMsgToPlayer(keepAlive, 127);
    }
  }
  // Receiving does not depend on whose turn it is; only the keep-alive above does.
  ReceiveNetMessages();
}
