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

  // Stores the deferring flag. With a message held: while deferring, nothing is handed on (the message
  // stays held and counts as handled); otherwise the oldest held one goes to HandleMsg. Without one, the
  // next received message goes to HandleMsg. Answers HandleMsg's answer (0 when nothing went on); the
  // handled flag, when given, tells whether a message was handed on or is held back.
  virtual int Poll(bool deferring, bool* handled = nullptr);
  // The oldest held message; null when none is held.
  const std::vector<uint8_t>* GetHeldMsg() const;
  // Handles or holds the message; answers 0.
  virtual int HandleMsg(std::vector<uint8_t> message);
  // What every handler does with a message nobody else takes: 1015 (the turn owner's machine dropped)
  // is held while deferring, else goes to the turn owner's drop handling (HandleTurnOwnerDrop); 1076 (a fatal
  // network error) from the host ends network play and the program; a ready report (1012) that came after its
  // wait is taken without a word from its player's own machine; others are dropped. Answers 0.
  int HandleDefault(std::vector<uint8_t> message);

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
  // Takes nothing from the queue: only the owner of the pause reads it.
  int Poll(bool deferring, bool* handled = nullptr) override;
  int HandleMsg(std::vector<uint8_t> message) override;
};

// Owns one received message for a scope, so that whatever path leaves the scope releases it.
class CNetMsgGuard {
 public:
  explicit CNetMsgGuard(std::vector<uint8_t> message) : message(std::move(message)) {}
  std::vector<uint8_t>& Get() { return message; }
  // Hands the message on (a wait keeps it as its result); the guard owns nothing then.
  std::vector<uint8_t> Release() { return std::move(message); }

 private:
  std::vector<uint8_t> message;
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

  // A message from another machine, as the link layer hands it over: checked against the table of ids
  // (netmsgtable.h) before anything reads it, and kept within the ceilings; a refused one is dropped with
  // one log line. It waits in the arrival ring until ReceiveNetMessages moves it on. False when dropped.
  bool Receive(std::vector<uint8_t> message);
  // Moves what arrived into the queue, offering each message first to HandleSystemMsg (which answers
  // pings and removals itself).
  void Pump();
  // The oldest received message (what arrived is moved on first), taken out of the queue; false when
  // none waits.
  bool PopReceived(std::vector<uint8_t>& message);
  // The oldest received message left in the queue; null when none waits.
  const std::vector<uint8_t>* Front();
  size_t Queued() const { return queue_.size() + arrived_.size(); }
  size_t QueuedBytes() const { return queuedBytes_; }

  // The three messages the session answers itself, before any screen: 1072 (a ping, answered at once with
  // a 1073 carrying the same tick), 1073 (a ping's answer, shown as the round trip in the sender's chat
  // line) and 1079 (a machine removed: this one ends network play, another becomes a local 1014). True
  // when the message was one of them (consumed, also when it was refused).
  bool HandleSystemMsg(const std::vector<uint8_t>& message);
  // Queues a 1014 for the departed machine as if it had been received: the machine's id as sender and as
  // payload, from the player it played (-1 when none), so that the handlers' rights check sees the machine
  // saying it left.
  void QueuePlayerLeft(int32_t networkId);
  // Queues a copy of the message as it stands.
  void QueueCopy(const std::vector<uint8_t>& message);
  // Releases every queued and arrived message.
  void ClearQueue();

  // The name list: AddName appends the name with the next key (1 for the first) and answers the key;
  // RemoveName removes the first entry with the key, the rest keeping their order (false when none has it).
  int32_t AddName(const char* name);
  bool RemoveName(int32_t key);
  struct NameEntry {
    char name[256];
    int32_t key;
  };
  const std::vector<NameEntry>& Names() const { return names_; }

  CNetMsgHandler& Current() { return *handlers_.back(); }
  // Makes the handler current; it takes over the deferring flag and the held messages of the one it covers.
  void PushHandler(std::unique_ptr<CNetMsgHandler> handler);
  // Takes the current handler off (never the base one), giving its deferring flag and held messages back to
  // the one beneath, and deletes it.
  void PopHandler();
  size_t HandlerDepth() const { return handlers_.size(); }

 private:
  std::deque<std::vector<uint8_t>> arrived_;
  std::deque<std::vector<uint8_t>> queue_;
  size_t queuedBytes_ = 0;
  std::vector<NameEntry> names_;
  int32_t nameKeys_ = 0;
  std::vector<std::unique_ptr<CNetMsgHandler>> handlers_;
};

// The session of the running network game; null outside one.
extern RemoteSession* gpRemoteSession;

// The session id of a peer the store platform reported gone, for ReceiveNetMessages to queue as a 1014;
// 0 when none.
extern int32_t gPendingDepartedPeer;
// Notes a machine the session reported gone (any thread): ReceiveNetMessages queues a 1014 for it on the
// main thread, after the store's departure above.
void NoteDepartedPeer(int32_t networkId);
// Where network play ends for this machine with a message (a fatal error, this machine removed): the
// program installs the message box and the orderly exit; null: network play only ends, with the text in
// the log.
extern void (*gNetFatalExit)(const char* text);
// Ends network play and then the program with general text line 329.
void EndNetworkPlayFatally();

// The receive pump (main thread): a departed peer the store reported becomes a queued 1014, then what
// arrived is moved into the queue through HandleSystemMsg. Nothing without a session.
void ReceiveNetMessages();
// The network work of every wait loop's idle tick: while the game runs in network play, the keep-alive
// (1071 to every peer once 600,000 ms of a human turn have passed; the clock starts on the turn's first
// pass and stops outside human turns), then the receive pump.
void NetworkIdleTick();
// How long a human turn goes between two keep-alives, and the clock (0: not started).
constexpr uint32_t NET_KEEP_ALIVE_MS = 600000;
extern uint32_t gLastKeepAlive;


// In a network game, whether the session's current handler defers its messages (a modal screen waits):
// the map, its radar and the steps are then not drawn.
bool NetMessagesDeferred();

// The modal loops' poll (the window hooks' pollNetworkMessage): polls the current handler with deferring set;
// true when it now holds a message.
bool PollNetworkMessageDeferring();
