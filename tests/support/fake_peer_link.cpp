/*
 * Lets a game-state transfer run against scripted machines by direct calls. A send through the
 * hooks is recorded in sent and handed at once to the peers it is meant for; their answers go to
 * the end of the link's queue, and the popMsg hook takes messages from its front. FakeReceiver and
 * FakeSender play the two remote roles on top of that. The hooks find the link through gLink, so a
 * link must be alive while they are used.
 */
#include "support/fake_peer_link.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "game/game.h"
#include "game/transfermsg.h"
#include "net/netsession.h"
#include "support/virtual_clock.h"

namespace {
FakePeerLink* gLink = nullptr;
}  // namespace

NetMsgHeader LinkMessage::Header() const {
  NetMsgHeader header;
  ReadNetMsgHeader(bytes, header);
  return header;
}

void FakePeer::Send(FakePeerLink& link, std::vector<uint8_t> message) const {
  link.Deliver(FromPeer(std::move(message), player, networkId));
}

// Writes the player at byte 0 and the network id at byte 4. A message shorter than the header has
// no room for them and is returned as it came.
std::vector<uint8_t> FromPeer(std::vector<uint8_t> message, int player, int32_t networkId) {
  if (message.size() >= NET_MSG_HEADER_SIZE) {
    PutU32At(message, 0, static_cast<uint32_t>(player));
    PutU32At(message, 4, static_cast<uint32_t>(networkId));
  }
  return message;
}

struct FakePeerLinkHooks {
  static bool SendMsg(const std::vector<uint8_t>& message, int32_t destination) {
    gLink->sent.push_back({destination, message});
    for (FakePeer* peer : gLink->peers_) {
      // The peer runs inside the send, so its answer is queued before the sending code gets
      // control back.
      if (destination == -1 || destination == peer->networkId) peer->Receive(*gLink, message);
    }
    return true;
  }
  static bool PopMsg(std::vector<uint8_t>& message) {
    // onIdle gets its turn before the poll counts as empty. If it delivers, the message is
    // returned at once and the clock stands still. Three polls that stay empty move the clock 3000
    // ms at the default step.
    if (gLink->queue_.empty() && gLink->onIdle) gLink->onIdle();
    if (gLink->queue_.empty()) {
      ++gLink->idlePolls;
      gLink->clock_.Advance(gLink->idleStepMs_);
      return false;
    }
    message = std::move(gLink->queue_.front());
    gLink->queue_.pop_front();
    return true;
  }
  static void Call(const std::string& what) { gLink->sessionCalls.push_back(what); }
};

FakePeerLink::FakePeerLink(VirtualClock& clock, uint32_t idleStepMs) : clock_(clock), idleStepMs_(idleStepMs) {
  gLink = this;
  gNetworkGame = 1;
  // Read on every call, so a test can change ready in the middle of a run.
  gNetHooks.sessionReady = [] { return gLink->ready; };
  gNetHooks.sendMsg = FakePeerLinkHooks::SendMsg;
  gNetSessionHooks.popMsg = FakePeerLinkHooks::PopMsg;
  gNetSessionHooks.pushPauseHandler = [] {
    ++gLink->pauseDepth;
    ++gLink->pausePushes;
  };
  gNetSessionHooks.popPauseHandler = [] { --gLink->pauseDepth; };
  gNetSessionHooks.handlePlayerDrop = [](int32_t id) {
    FakePeerLinkHooks::Call("handlePlayerDrop " + std::to_string(id));
  };
  gNetSessionHooks.removeLocalPlayerName = [](int32_t key) {
    FakePeerLinkHooks::Call("removeLocalPlayerName " + std::to_string(key));
  };
  gNetSessionHooks.endNetworkGame = [] { FakePeerLinkHooks::Call("endNetworkGame"); };
  gNetSessionHooks.queuePlayerLeft = [](int32_t id) {
    FakePeerLinkHooks::Call("queuePlayerLeft " + std::to_string(id));
    std::vector<uint8_t> left = BuildRemovePeerMsg(static_cast<uint32_t>(id));
    // The remove message is reused with the id at byte 8 overwritten. It joins the end of the
    // queue, so messages already waiting come out first.
    PutU32At(left, 8, NET_MSG_PLAYER_LEFT);
    gLink->Deliver(FromPeer(std::move(left), -1, id));
  };
  gNetSessionHooks.showChatMessage = [](const char* text, int from) {
    FakePeerLinkHooks::Call("chat " + std::to_string(from) + " " + text);
  };
  gNetSessionHooks.printSystemMessage = [](const char* text) { FakePeerLinkHooks::Call(std::string("system ") + text); };
  gNetSessionHooks.clearDroppedTurnOwner = [] { FakePeerLinkHooks::Call("clearDroppedTurnOwner"); };
}

FakePeerLink::~FakePeerLink() {
  gNetHooks.sessionReady = nullptr;
  gNetHooks.sendMsg = nullptr;
  ResetNetSessionHooksForTests();
  gLink = nullptr;
}

void FakePeerLink::AddPeer(FakePeer& peer) {
  // The link does not own the peer, which has to live as long as messages are sent.
  peers_.push_back(&peer);
}

void FakePeerLink::Deliver(std::vector<uint8_t> message) {
  queue_.push_back(std::move(message));
}

std::vector<LinkMessage> FakePeerLink::SentWithId(int32_t id) const {
  std::vector<LinkMessage> matching;
  for (const LinkMessage& message : sent) {
    if (message.Header().id == id) matching.push_back(message);
  }
  return matching;
}

// --- the scripted receiver ---

bool FakeReceiver::Complete() const {
  // Before a start message the list is empty, and that must not pass for a whole file.
  return !received.empty() && std::find(received.begin(), received.end(), false) == received.end();
}

void FakeReceiver::Reply(FakePeerLink& link, int32_t id) {
  Send(link, BuildTransferReplyMsg(id));
}

void FakeReceiver::Receive(FakePeerLink& link, const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header)) return;
  switch (header.id) {
    case NET_MSG_GAME_STATE: {
      GameStateStartMsg start;
      if (!ReadGameStateStartMsg(message, start)) return;
      fileSize = start.fileSize;
      file.assign(fileSize, 0);
      received.assign(TransferChunkCount(fileSize), false);
      requestedState_ = false;
      break;
    }
    case NET_MSG_STATE_CHUNK: {
      StateChunk chunk;
      if (!ReadStateChunkMsg(message, chunk) || !ChunkFitsFile(chunk, fileSize)) return;
      // erase returns 1 only the first time, so the chunk is dropped once and accepted when it
      // comes again.
      if (lose.erase(chunk.index)) return;
      std::copy(chunk.bytes, chunk.bytes + chunk.size, file.begin() + chunk.index * TRANSFER_CHUNK_SIZE);
      received[chunk.index] = true;
      // A file that is whole before the control message waits for that message to be answered.
      // With chunks 1 and 3 lost, both are requested at the control message, and the later of the
      // two to arrive brings the single reply.
      if (requestedState_ && Complete() && !silent) {
        requestedState_ = false;
        ++completions;
        Reply(link, NET_MSG_TRANSFER_COMPLETE);
      }
      break;
    }
    case NET_MSG_TRANSFER_CONTROL: {
      if (silent) return;
      bool missing = false;
      for (uint32_t i = 0; i < received.size(); ++i) {
        if (received[i]) continue;
        missing = true;
        requested.push_back(i);
        Send(link, BuildChunkRequestMsg(i));
      }
      requestedState_ = missing;
      if (!missing) {
        ++completions;
        Reply(link, NET_MSG_TRANSFER_COMPLETE);
      }
      break;
    }
    default:
      break;
  }
}

// --- the scripted sender ---

FakeSender::FakeSender(int player, int32_t networkId, std::vector<uint8_t> file)
    : FakePeer(player, networkId), file(std::move(file)) {}

void FakeSender::SendChunk(FakePeerLink& link, uint32_t index) {
  const uint32_t size = static_cast<uint32_t>(file.size());
  std::vector<uint8_t> chunk = BuildStateChunkMsg(index, file.data() + size_t{index} * TRANSFER_CHUNK_SIZE,
                                                  TransferChunkLength(size, index));
  // Flips one bit of the first byte behind the chunk header. The erase makes the next send of this
  // chunk correct.
  if (corrupt.erase(index)) chunk[TRANSFER_CHUNK_HEADER_SIZE] ^= 0x40;
  Send(link, std::move(chunk));
}

void FakeSender::SendControl(FakePeerLink& link) {
  TransferControlMsg control;
  control.monthEventKind = monthKind;
  control.monthEventIndex = monthIndex;
  control.weekEventKind = weekKind;
  control.weekEventIndex = weekIndex;
  control.deltaSize = deltaSize;
  Send(link, BuildTransferControlMsg(control));
}

void FakeSender::Start(FakePeerLink& link, bool withControl) {
  const uint32_t count = TransferChunkCount(static_cast<uint32_t>(file.size()));
  for (uint32_t i = 0; i < count; ++i) {
    // Only this first pass skips a chunk; SendChunk does not look at lose, so a request for it is
    // answered.
    if (lose.erase(i)) continue;
    SendChunk(link, i);
  }
  if (withControl) SendControl(link);
}

void FakeSender::Receive(FakePeerLink& link, const std::vector<uint8_t>& message) {
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header)) return;
  uint32_t index = 0;
  if (header.id == NET_MSG_CHUNK_REQUEST && ReadChunkRequestMsg(message, index)) {
    requests.push_back(index);
    SendChunk(link, index);
  } else if (header.id == NET_MSG_TRANSFER_RECEIVING || header.id == NET_MSG_TRANSFER_COMPLETE) {
    replies.push_back(header.id);
  }
}
