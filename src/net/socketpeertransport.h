// The peer transport over TCP between processes: the hosting copy listens and plays the game server's
// part, giving each copy that connects its position (1 to 7; the host is 0), telling every copy who is
// there, and carrying bytes between positions (every path goes through the host, so a copy always
// reaches every other). A frame on the wire: kind (u8), destination position (u8), source position (u8),
// length (u32, little-endian), then the bytes.
//
// Nothing from the wire is trusted: a frame of an unknown kind, a position outside 0..7, a length beyond
// the largest session packet, or (on the host) a source that is not the sending copy's own position
// closes that connection with a log line.
//
// Threads: one thread of its own reads every socket; the session's calls come from the timer thread and
// the main thread. The queues are under the transport's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/peertransport.h"

class SocketPeerTransport : public PeerTransport {
 public:
  enum : uint8_t { FRAME_DATA = 1, FRAME_POSITION = 2, FRAME_JOINED = 3, FRAME_LEFT = 4 };
  static constexpr size_t kFrameHeader = 7;
  // The largest session packet (a header and the largest payload).
  static constexpr uint32_t kLargestFrame = 12 + 65536;

  SocketPeerTransport();
  ~SocketPeerTransport() override;
  SocketPeerTransport(const SocketPeerTransport&) = delete;
  SocketPeerTransport& operator=(const SocketPeerTransport&) = delete;

  // Listens on the port of the loopback or any address (0: a free port; Port() tells which). False (with a
  // log line) when the socket cannot be opened.
  bool Host(uint16_t port, bool anyAddress = false);
  // Connects to a host and waits (at most the time given) for the position it gives. False when refused
  // or when no position came.
  bool Join(const std::string& address, uint16_t port, uint32_t waitMs = 5000);
  uint16_t Port() const { return port_; }
  // Closes every socket and stops the reading thread.
  void Close();

  int PlayerHasData(int position) override;
  size_t ReadFromPlayer(int position, uint8_t* destination, size_t count) override;
  bool SendToPlayer(int position, const uint8_t* bytes, size_t count) override;
  int TakeNewPlayer() override;
  int TakeNewServerPlayer() override;
  void StopHosting() override;
  int OwnPosition() const override { return position_.load(); }

  // Positions present now (tests and tools).
  bool Present(int position);

 private:
  struct Connection {
    int fd = -1;
    int position = -1;
    std::vector<uint8_t> pending;
  };

  void Run();
  void Accept();
  // Reads what the connection has; false when it closed or sent something malformed.
  bool ReadFrom(Connection& connection);
  bool HandleFrame(Connection& connection, uint8_t kind, uint8_t to, uint8_t from, const uint8_t* bytes,
                   uint32_t length);
  bool SendFrame(int fd, uint8_t kind, uint8_t to, uint8_t from, const uint8_t* bytes, uint32_t length);
  void Drop(size_t index, const char* why);
  void Start();

  std::recursive_mutex mutex_;
  std::mutex sendMutex_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> position_{-1};
  bool isHost_ = false;
  bool hosting_ = false;
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::vector<Connection> connections_;
  bool present_[PEER_MAX_POSITIONS] = {};
  bool taken_[PEER_MAX_POSITIONS] = {};
  PeerChunkQueues queues_;
};
