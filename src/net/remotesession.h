// The game side of a network game: the queue of received game messages and the stack of message
// handlers that take them (the top one is current). The adventure map, a battle and the long waits push
// their own handler in front of the one beneath; a handler taken off hands its deferring flag and the
// messages it holds back to the one beneath, so nothing a screen held is lost when it closes.
//
// The link layer that joins machines fills the queue (Receive); the game thread polls the current handler.
// Until the session layer joins two programs, LoopbackNetwork (loopback.h) joins two game states in one
// process. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// One handler of received game messages. HandleMsg takes the message; those that must wait while a modal
// screen defers are held, in arrival order, and handed to HandleMsg again by the first Poll that does not
// defer.
class CNetMsgHandler {
 public:
  virtual ~CNetMsgHandler() = default;

  // Stores the deferring flag; when not deferring hands the oldest held message, else the next received
  // one, to HandleMsg. True when a message was handed on.
  bool Poll(bool deferring, int unused = 0);
  // The oldest held message; null when none is held.
  const std::vector<uint8_t>* GetHeldMsg() const;
  // Handles or holds the message; answers 0.
  virtual int HandleMsg(std::vector<uint8_t> message);
  // What every handler does with a message nobody else takes: 1015 (the turn owner's machine dropped)
  // goes to the player-drop handling, 1076 (a fatal network error) ends network play; others are dropped.
  static void HandleDefault(const std::vector<uint8_t>& message);

  // Keeps the message for the first Poll that does not defer (after what is already held). Beyond the
  // ceilings of RemoteSession the new message is refused with a log line: what is held already (a battle
  // record, a game state) is never pushed out by what came after it. False when refused.
  bool Hold(std::vector<uint8_t> message);
  // Takes over what another handler holds, after its own (a handler pushed or popped).
  void TakeHeld(CNetMsgHandler& other);
  size_t HeldBytes() const { return heldBytes_; }

  uint8_t deferring = 0;
  // Held messages, oldest first.
  std::deque<std::vector<uint8_t>> held;

 private:
  friend class RemoteSession;
  // Takes the oldest held message out; false when none is held.
  bool TakeOldest(std::vector<uint8_t>& message);
  size_t heldBytes_ = 0;
};

// Stands in front of the current handler while a battle or a long wait reads the queue itself: every
// message that reaches it is held for the handler it covers.
class CNetMsgHandlerPause : public CNetMsgHandler {
 public:
  int HandleMsg(std::vector<uint8_t> message) override;
};

class RemoteSession {
 public:
  // Ceilings: a peer cannot make this machine keep an unbounded backlog. They hold for the received queue
  // and, apart, for what each handler holds: a message count, the largest message, and the bytes of all
  // messages together (room for the largest game state a hand-over sends, with its chunks' headers).
  static constexpr size_t kMaxQueued = 4096;
  static constexpr size_t kMaxMessageBytes = 4u << 20;
  static constexpr size_t kMaxQueuedBytes = 48u << 20;

  RemoteSession();
  ~RemoteSession();
  RemoteSession(const RemoteSession&) = delete;
  RemoteSession& operator=(const RemoteSession&) = delete;

  // A message from the link layer; one too large, or beyond the queue's ceilings, is dropped and logged.
  // False when dropped.
  bool Receive(std::vector<uint8_t> message);
  // The oldest received message, taken out of the queue; false when none waits.
  bool PopReceived(std::vector<uint8_t>& message);
  size_t Queued() const { return queue_.size(); }
  size_t QueuedBytes() const { return queuedBytes_; }

  CNetMsgHandler& Current() { return *handlers_.back(); }
  // Makes the handler current; it takes over the deferring flag and the held messages of the one it covers.
  void PushHandler(std::unique_ptr<CNetMsgHandler> handler);
  // Takes the current handler off (never the base one), giving its deferring flag and held messages back to
  // the one beneath, and deletes it.
  void PopHandler();
  size_t HandlerDepth() const { return handlers_.size(); }

 private:
  std::deque<std::vector<uint8_t>> queue_;
  size_t queuedBytes_ = 0;
  std::vector<std::unique_ptr<CNetMsgHandler>> handlers_;
};

// The session of the running network game; null outside one.
extern RemoteSession* gpRemoteSession;

// In a network game, whether the session's current handler defers its messages (a modal screen waits):
// the map, its radar and the steps are then not drawn.
bool NetMessagesDeferred();

// The modal loops' poll (the window hooks' pollNetworkMessage): polls the current handler with deferring set;
// true when it now holds a message.
bool PollNetworkMessageDeferring();
