// A stand-in for the network session in tests of the game-state hand-over. It records every message this
// machine sends, routes it to the scripted peers on the other end (by network id, or to all for -1),
// queues what they answer as received messages, and moves the virtual clock on whenever this machine
// finds the queue empty, so that waits and time-outs run without real time. It installs the send hooks
// (netmsg.h) and the session hooks (netsession.h) for its life, with the network game on and the session
// ready. One at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/netmsg.h"

class VirtualClock;
class FakePeerLink;

struct LinkMessage {
  int32_t destination = 0;
  std::vector<uint8_t> bytes;
  NetMsgHeader Header() const;
};

// A machine on the other end: a player's seat and its network id.
class FakePeer {
 public:
  FakePeer(int player, int32_t networkId) : player(player), networkId(networkId) {}
  virtual ~FakePeer() = default;
  // Every message sent to this machine or to every machine.
  virtual void Receive(FakePeerLink& link, const std::vector<uint8_t>& message) = 0;
  // Queues a message from this machine to the one under test (sender fields filled).
  void Send(FakePeerLink& link, std::vector<uint8_t> message) const;

  const int player;
  const int32_t networkId;
};

class FakePeerLink {
 public:
  // Every empty poll moves the clock on by idleStepMs.
  explicit FakePeerLink(VirtualClock& clock, uint32_t idleStepMs = 1000);
  ~FakePeerLink();
  FakePeerLink(const FakePeerLink&) = delete;
  FakePeerLink& operator=(const FakePeerLink&) = delete;

  void AddPeer(FakePeer& peer);
  // Queues a message as received.
  void Deliver(std::vector<uint8_t> message);
  // The messages sent with the id, in order.
  std::vector<LinkMessage> SentWithId(int32_t id) const;
  // How many received messages wait in the queue.
  size_t Queued() const { return queue_.size(); }

  // Every message this machine sent, in order.
  std::vector<LinkMessage> sent;
  // The session's calls, as "handlePlayerDrop 7", "endNetworkGame", "chat 2 hello", ...
  std::vector<std::string> sessionCalls;
  // Runs when this machine finds the queue empty, before the clock moves on; it may deliver.
  std::function<void()> onIdle;
  bool ready = true;
  int pauseDepth = 0;
  int pausePushes = 0;
  // How many polls found the queue empty.
  int idlePolls = 0;

 private:
  friend struct FakePeerLinkHooks;
  VirtualClock& clock_;
  uint32_t idleStepMs_;
  std::vector<FakePeer*> peers_;
  std::deque<std::vector<uint8_t>> queue_;
};

// A message as a player's machine sends it: from-player and sender id filled.
std::vector<uint8_t> FromPeer(std::vector<uint8_t> message, int player, int32_t networkId);

// The receiving side of the hand-over as a remote machine plays it: it keeps the chunks it gets, loses
// the ones named in `lose` the first time they come, asks for the missing ones at message 1003, and
// answers 1081 once it has the whole file. A silent one answers nothing.
class FakeReceiver : public FakePeer {
 public:
  using FakePeer::FakePeer;
  void Receive(FakePeerLink& link, const std::vector<uint8_t>& message) override;
  bool Complete() const;

  std::set<uint32_t> lose;
  bool silent = false;
  uint32_t fileSize = 0;
  std::vector<uint8_t> file;
  std::vector<bool> received;
  // The chunk indices it asked for again.
  std::vector<uint32_t> requested;
  int completions = 0;

 private:
  void Reply(FakePeerLink& link, int32_t id);
  bool requestedState_ = false;
};

// The sending side as a remote machine plays it: Start queues message 1001 for every chunk but the lost
// ones and then 1003; each 1002 it gets is answered with that chunk. `corrupt` chunks carry a wrong byte
// the first time they are sent.
class FakeSender : public FakePeer {
 public:
  FakeSender(int player, int32_t networkId, std::vector<uint8_t> file);
  void Receive(FakePeerLink& link, const std::vector<uint8_t>& message) override;
  void Start(FakePeerLink& link, bool withControl = true);
  void SendChunk(FakePeerLink& link, uint32_t index);
  void SendControl(FakePeerLink& link);

  std::vector<uint8_t> file;
  std::set<uint32_t> lose;
  std::set<uint32_t> corrupt;
  int32_t monthKind = 1, monthIndex = 7, weekKind = 0, weekIndex = 12, deltaSize = 0;
  std::vector<int32_t> replies;       // ids of the 1080 and 1081 it got
  std::vector<uint32_t> requests;     // indices asked for with 1002
};
