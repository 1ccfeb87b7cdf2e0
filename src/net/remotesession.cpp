#include "net/remotesession.h"

#include "base/byte_reader.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "game/game.h"
#include "shell/vorlix.h"

RemoteSession* gpRemoteSession = nullptr;

namespace {

constexpr int32_t kTurnOwnerLeft = 1015;
constexpr int32_t kFatalNetworkError = 1076;

int32_t IdOf(const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  return ReadNetMsgHeader(message, header) ? header.id : -1;
}

}  // namespace

bool CNetMsgHandler::Poll(bool deferringNow, int /*unused*/) {
  deferring = deferringNow ? 1 : 0;
  std::vector<uint8_t> message;
  if (!deferring && !held.empty()) {
    message = std::move(held.front());
    held.pop_front();
  } else if (!PopNetMsg(message)) {
    return false;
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
  if (!ReadNetMsgHeader(message, header)) return;
  if (header.id == kTurnOwnerLeft) {
    if (message.size() < NET_MSG_HEADER_SIZE + 4) return;
    ByteReader reader(message.data() + NET_MSG_HEADER_SIZE, 4);
    int32_t networkId = 0;
    reader.ReadI32(networkId, "network id");
    HandlePlayerDrop(networkId);
  } else if (header.id == kFatalNetworkError) {
    EndNetworkGame();
  }
}

void CNetMsgHandler::Hold(std::vector<uint8_t> message) {
  if (held.size() >= RemoteSession::kMaxQueued) {
    vorlix_logMessage(2, "Network: too many held messages; message %d dropped\n", IdOf(held.front()));
    held.pop_front();
  }
  held.push_back(std::move(message));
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

void RemoteSession::Receive(std::vector<uint8_t> message) {
  if (message.size() > kMaxMessageBytes) {
    vorlix_logMessage(2, "Network: a message of %zu bytes dropped\n", message.size());
    return;
  }
  if (queue_.size() >= kMaxQueued) {
    vorlix_logMessage(2, "Network: the receive queue is full; message %d dropped\n", IdOf(message));
    return;
  }
  queue_.push_back(std::move(message));
}

bool RemoteSession::PopReceived(std::vector<uint8_t>& message) {
  if (queue_.empty()) return false;
  message = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void RemoteSession::PushHandler(std::unique_ptr<CNetMsgHandler> handler) {
  if (!handler) return;
  CNetMsgHandler& covered = Current();
  handler->deferring = covered.deferring;
  while (!covered.held.empty()) {
    handler->held.push_back(std::move(covered.held.front()));
    covered.held.pop_front();
  }
  handlers_.push_back(std::move(handler));
}

void RemoteSession::PopHandler() {
  if (handlers_.size() < 2) return;
  std::unique_ptr<CNetMsgHandler> top = std::move(handlers_.back());
  handlers_.pop_back();
  CNetMsgHandler& beneath = Current();
  beneath.deferring = top->deferring;
  // What the top one held arrived after anything the one beneath still holds.
  while (!top->held.empty()) {
    beneath.held.push_back(std::move(top->held.front()));
    top->held.pop_front();
  }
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
