#include "net/remotesession.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/netcompress.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "shell/vorlix.h"

RemoteSession* gpRemoteSession = nullptr;

namespace {

constexpr int32_t kTurnOwnerLeft = 1015;
constexpr int32_t kFatalNetworkError = 1076;

int32_t IdOf(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  return ReadNetMsgHeader(message, header) ? header.id : -1;
}

// Whether one more message of the size fits beside count messages of bytes in all.
bool FitsCeilings(size_t count, size_t bytes, size_t size) {
  return count < RemoteSession::kMaxQueued && size <= RemoteSession::kMaxMessageBytes &&
         bytes + size <= RemoteSession::kMaxQueuedBytes;
}

}  // namespace

bool CNetMsgHandler::Poll(bool deferringNow, int /*unused*/) {
  deferring = deferringNow ? 1 : 0;
  std::vector<uint8_t> message;
  if (deferring || !TakeOldest(message)) {
    if (!PopNetMsg(message)) return false;
  }
  HandleMsg(std::move(message));
  return true;
}

const std::vector<uint8_t>* CNetMsgHandler::GetHeldMsg() const {
  return held.empty() ? nullptr : &held.front();
}

int CNetMsgHandler::HandleMsg(std::vector<uint8_t> message) {
  HandleDefault(message);
  return 0;
}

void CNetMsgHandler::HandleDefault(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  std::string why;
  if (!ReadNetMsgHeader(message, header, &why)) {
    DropPeerMessage(message, why);
    return;
  }
  if (header.id == kTurnOwnerLeft) {
    int32_t networkId = 0;
    if (AcceptPlayerLeft(message, networkId)) HandlePlayerDrop(networkId);
  } else if (header.id == kFatalNetworkError) {
    if (AcceptEndOfNetworkPlay(message)) EndNetworkGame();
  } else {
    DropPeerMessage(message, "no handler here takes message " + std::to_string(header.id));
  }
}

bool CNetMsgHandler::Hold(std::vector<uint8_t> message) {
  if (!FitsCeilings(held.size(), heldBytes_, message.size())) {
    vorlix_logMessage(3, "Network: %zu messages (%zu bytes) held already; the new message %d is refused\n",
                      held.size(), heldBytes_, IdOf(message));
    return false;
  }
  heldBytes_ += message.size();
  held.push_back(std::move(message));
  return true;
}

bool CNetMsgHandler::TakeOldest(std::vector<uint8_t>& message) {
  if (held.empty()) return false;
  message = std::move(held.front());
  held.pop_front();
  heldBytes_ -= std::min(heldBytes_, message.size());
  return true;
}

void CNetMsgHandler::TakeHeld(CNetMsgHandler& other) {
  std::vector<uint8_t> message;
  while (other.TakeOldest(message)) Hold(std::move(message));
}

int CNetMsgHandlerPause::HandleMsg(std::vector<uint8_t> message) {
  Hold(std::move(message));
  return 0;
}

RemoteSession::RemoteSession() {
  handlers_.push_back(std::make_unique<CNetMsgHandler>());
}

RemoteSession::~RemoteSession() {
  if (gpRemoteSession == this) gpRemoteSession = nullptr;
}

bool RemoteSession::Receive(std::vector<uint8_t> message) {
  // A message that came deflated is queued as the plain message it was: handlers read plain ones only.
  if (IsCompressedNetMsg(message) && !InflateNetMsg(message, kMaxMessageBytes)) {
    vorlix_logMessage(3, "Network: a compressed message %d that does not inflate dropped\n", IdOf(message));
    return false;
  }
  if (message.size() > kMaxMessageBytes) {
    vorlix_logMessage(3, "Network: a message of %zu bytes dropped\n", message.size());
    return false;
  }
  if (!FitsCeilings(queue_.size(), queuedBytes_, message.size())) {
    vorlix_logMessage(3, "Network: the receive queue is full (%zu messages, %zu bytes); message %d dropped\n",
                      queue_.size(), queuedBytes_, IdOf(message));
    return false;
  }
  queuedBytes_ += message.size();
  queue_.push_back(std::move(message));
  return true;
}

bool RemoteSession::PopReceived(std::vector<uint8_t>& message) {
  if (queue_.empty()) return false;
  message = std::move(queue_.front());
  queue_.pop_front();
  queuedBytes_ -= std::min(queuedBytes_, message.size());
  return true;
}

void RemoteSession::PushHandler(std::unique_ptr<CNetMsgHandler> handler) {
  if (!handler) return;
  CNetMsgHandler& covered = Current();
  handler->deferring = covered.deferring;
  handler->TakeHeld(covered);
  handlers_.push_back(std::move(handler));
}

void RemoteSession::PopHandler() {
  if (handlers_.size() < 2) return;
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

bool PollNetworkMessageDeferring() {
  if (!gNetworkGame || !gpRemoteSession) return false;
  CNetMsgHandler& handler = gpRemoteSession->Current();
  handler.Poll(true);
  // The poll may have replaced the session's handler (a message that ends network play).
  return gpRemoteSession && gpRemoteSession->Current().GetHeldMsg() != nullptr;
}
