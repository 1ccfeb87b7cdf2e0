// What the session's links need of the peer transport beneath them: per-player byte queues that arrive
// whole, once and in order, addressed by player position (session player id minus 1; the host is
// position 0), and the notice of players that joined the hosting server. The store client provides it
// in a full build; this build carries it in process (LocalPeerHub, for tests and the tools) or over TCP
// between processes (socketpeertransport.h).
//
// Threads: the timer thread reads and takes new players; sends come from either thread. An implementation
// guards its queues with its own lock (taken last in the lock order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

constexpr int PEER_MAX_POSITIONS = 8;

// Per-position queues of whole chunks, read out in pieces: what every transport keeps of what arrived.
// Not locked: the transport holds its own lock around it.
class PeerChunkQueues {
 public:
  void Push(int position, const uint8_t* bytes, size_t count);
  // Chunks waiting from the position; 0 for a position outside 0..7.
  int Count(int position) const;
  // Up to count bytes of the first chunk; the chunk leaves once read whole. 0 when none waits.
  size_t Read(int position, uint8_t* destination, size_t count, size_t limit = 0);
  void Clear();

 private:
  std::deque<std::vector<uint8_t>> queues_[PEER_MAX_POSITIONS];
  size_t firstOffset_[PEER_MAX_POSITIONS] = {};
};

class PeerTransport {
 public:
  virtual ~PeerTransport() = default;
  // The number of chunks queued from the position; 0 for a position outside 0..7.
  virtual int PlayerHasData(int position) = 0;
  // Copies up to count bytes of the first chunk queued from the position; 0 when none waits.
  virtual size_t ReadFromPlayer(int position, uint8_t* destination, size_t count) = 0;
  // Sends to the position (-1: every other player); true when sent (to all, for -1).
  virtual bool SendToPlayer(int position, const uint8_t* bytes, size_t count) = 0;
  // The first position of a joined player not yet taken, marked taken; -1 when none. For a client's
  // links to players that join after it.
  virtual int TakeNewPlayer() = 0;
  // The same for the hosting server's players.
  virtual int TakeNewServerPlayer() = 0;
  // The host stops admitting players (the game begins).
  virtual void StopHosting() = 0;
  // This copy's position; -1 before it has one.
  virtual int OwnPosition() const = 0;
};

// Every copy's transport in one process: a hub of up to eight endpoints, the first the hosting server's
// player (position 0). Chunks go straight into the receiver's queue for the sender. What tests need of a
// real network: reads split at any byte, a pair of players without a direct path, a player whose sends
// fail. Any thread.
class LocalPeerHub {
 public:
  class Endpoint;
  LocalPeerHub();
  ~LocalPeerHub();
  LocalPeerHub(const LocalPeerHub&) = delete;
  LocalPeerHub& operator=(const LocalPeerHub&) = delete;

  // A new player at the next free position (null when all eight are taken).
  Endpoint* Join();
  Endpoint* At(int position);
  // No direct path between the two positions: sends between them fail both ways (the host's server still
  // reaches both).
  void CutDirectPath(int a, int b);

  class Endpoint : public PeerTransport {
   public:
    int PlayerHasData(int position) override;
    size_t ReadFromPlayer(int position, uint8_t* destination, size_t count) override;
    bool SendToPlayer(int position, const uint8_t* bytes, size_t count) override;
    int TakeNewPlayer() override;
    int TakeNewServerPlayer() override;
    void StopHosting() override;
    int OwnPosition() const override { return position_; }

    // Reads give at most this many bytes (0: no limit).
    size_t readLimit = 0;
    // Every send fails.
    bool failSends = false;
    // Puts raw bytes into this player's queue as if the position had sent them.
    void Inject(int fromPosition, const uint8_t* bytes, size_t count);

   private:
    friend class LocalPeerHub;
    LocalPeerHub* hub_ = nullptr;
    int position_ = -1;
    bool taken_[PEER_MAX_POSITIONS] = {};
    PeerChunkQueues queues_;
  };

 private:
  bool Reaches(int from, int to) const;
  std::recursive_mutex mutex_;
  std::unique_ptr<Endpoint> endpoints_[PEER_MAX_POSITIONS];
  bool cut_[PEER_MAX_POSITIONS][PEER_MAX_POSITIONS] = {};
  bool hosting_ = true;
};
