/*
 * Carries length-prefixed frames over TCP in a star with the host in the middle. Host or Join sets
 * up the socket and the state and only then starts the reading thread, whose loop in Run feeds
 * Accept, ReadFrom, HandleFrame and Drop. Received data lands in queues_, where the session picks
 * it up by position, while sending goes straight to a socket on the caller's thread. Both sides
 * share connections_, present_, taken_ and queues_ under mutex_; position_ and stop_ are atomic so
 * that Join and Run can test them without the lock.
 */
#include "net/socketpeertransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "shell/vorlix.h"

namespace {

// Writes the lowest byte first whatever the machine's own byte order: 300 (0x12C) becomes 2C 01 00
// 00.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t U32(const uint8_t* p) {
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Takes the descriptor by reference and leaves -1 behind, so a second call does nothing and cannot
// close a number the system has since given to another file.
void CloseSocket(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

SocketPeerTransport::SocketPeerTransport() = default;

SocketPeerTransport::~SocketPeerTransport() {
  Close();
}

bool SocketPeerTransport::Host(uint16_t port, bool anyAddress) {
  // Ends an earlier session first, so the fields below are set while no reading thread runs and
  // need no lock.
  Close();
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Can't open a socket to host on: %s\n", strerror(errno));
    return false;
  }
  const int yes = 1;
  // Lets a host that has just closed bind the same port again while old connections still linger
  // in TIME_WAIT.
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(anyAddress ? INADDR_ANY : INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // getsockname writes the bound address back into the same structure, which is how the port the
  // system picked for port 0 reaches port_.
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 8) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Can't host on port %u: %s\n", static_cast<unsigned>(port),
                      strerror(errno));
    CloseSocket(listenFd_);
    return false;
  }
  port_ = ntohs(address.sin_port);
  isHost_ = true;
  hosting_ = true;
  position_ = 0;
  // The host is present at position 0 from the start, so Accept announces it to each newcomer like
  // any other player.
  present_[0] = true;
  Start();
  return true;
}

bool SocketPeerTransport::Join(const std::string& host, uint16_t port, uint32_t waitMs) {
  Close();
  Connection connection;
  connection.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // inet_pton takes only a dotted IPv4 address; a host name is not looked up and fails here.
  if (connection.fd < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
      connect(connection.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Can't reach the host at %s:%u: %s\n", host.c_str(),
                      static_cast<unsigned>(port), strerror(errno));
    CloseSocket(connection.fd);
    return false;
  }
  const int yes = 1;
  // Switches off Nagle's algorithm, so small frames leave at once instead of waiting for earlier
  // bytes to be acknowledged.
  setsockopt(connection.fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  connection.position = 0;
  isHost_ = false;
  connections_.push_back(std::move(connection));
  present_[0] = true;
  Start();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // position_ is -1 after Close and is set by the reading thread when FRAME_POSITION arrives, so
  // this wait only works once Start has run.
  while (position_ < 0 && std::chrono::steady_clock::now() < until && !stop_)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (position_ >= 0) return true;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] The host at %s:%u gave no place.\n", host.c_str(),
                    static_cast<unsigned>(port));
  Close();
  return false;
}

void SocketPeerTransport::Start() {
  // Close leaves stop_ true, so it must be cleared before the thread exists or Run would end at
  // once.
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void SocketPeerTransport::Close() {
  stop_ = true;
  // The join comes before the lock: Run takes mutex_ in its loop, and waiting for it with the
  // mutex held would deadlock. After the join nobody reads the sockets, so they can be closed.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (Connection& c : connections_) CloseSocket(c.fd);
  connections_.clear();
  CloseSocket(listenFd_);
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p) present_[p] = taken_[p] = false;
  queues_.Clear();
  position_ = -1;
  isHost_ = hosting_ = false;
  port_ = 0;
}

void SocketPeerTransport::Run() {
  while (!stop_) {
    // The descriptors are copied under the lock and polled without it, so session calls are not
    // held up while the thread waits.
    std::vector<pollfd> fds;
    {
      std::lock_guard<std::recursive_mutex> guard(mutex_);
      if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
      for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
    }
    // A copy that has lost its host has no descriptor left; the sleep keeps the loop from spinning
    // until Close.
    if (fds.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // The 20 ms limit bounds how long a quiet thread takes to notice stop_, and with it how long
    // Close waits in the join.
    if (poll(fds.data(), fds.size(), 20) <= 0) continue;
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      if (p.fd == listenFd_) {
        Accept();
        continue;
      }
      // The connection is looked up by descriptor because Drop erases from connections_ and shifts
      // the indexes. The break matters for the same reason: after a Drop, index i names another
      // connection or none.
      for (size_t i = 0; i < connections_.size(); ++i) {
        if (connections_[i].fd != p.fd) continue;
        if (!ReadFrom(connections_[i])) Drop(i, "the connection closed");
        break;
      }
    }
  }
}

void SocketPeerTransport::Accept() {
  int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  int position = -1;
  // Picks the lowest free position from 1 up, 0 being the host's own. With 1 and 3 present the
  // newcomer gets 2, so a place left by Drop is used again.
  for (int p = 1; p < PEER_MAX_POSITIONS && position < 0; ++p)
    if (!present_[p]) position = p;
  if (!hosting_ || position < 0) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Turned away a copy: %s.\n",
                      hosting_ ? "no place is free" : "the game has begun");
    close(fd);
    return;
  }
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  // Its place, who is there already, and to the others who came.
  SendFrame(fd, FRAME_POSITION, static_cast<uint8_t>(position), 0, nullptr, 0);
  // present_ is not yet set for the newcomer, so it is told of the others and not of itself.
  // FRAME_POSITION has gone out before, so it knows its own place first.
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p)
    if (present_[p])
      SendFrame(fd, FRAME_JOINED, static_cast<uint8_t>(position), static_cast<uint8_t>(p), nullptr, 0);
  // The newcomer is not in connections_ yet, so this reaches only those who were there before it.
  for (const Connection& c : connections_)
    SendFrame(c.fd, FRAME_JOINED, static_cast<uint8_t>(c.position), static_cast<uint8_t>(position), nullptr,
              0);
  Connection connection;
  connection.fd = fd;
  connection.position = position;
  connections_.push_back(std::move(connection));
  present_[position] = true;
  // Clearing the mark makes TakeNewPlayer report this position again, even if an earlier player
  // there had already been taken.
  taken_[position] = false;
}

void SocketPeerTransport::Drop(size_t index, const char* why) {
  Connection& c = connections_[index];
  // Copied out because the erase below invalidates the reference c.
  const int position = c.position;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Closed the connection of position %d: %s.\n", position, why);
  CloseSocket(c.fd);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  // The host loses one player and tells the rest; a copy loses everyone, after which SendToPlayer
  // refuses every position. Neither case touches queues_, so data received before the loss stays
  // there.
  if (isHost_) {
    if (position > 0) present_[position] = false;
    for (const Connection& other : connections_)
      SendFrame(other.fd, FRAME_LEFT, static_cast<uint8_t>(other.position), static_cast<uint8_t>(position),
                nullptr, 0);
  } else {
    // The host carried every path.
    for (bool& p : present_) p = false;
  }
}

bool SocketPeerTransport::ReadFrom(Connection& connection) {
  uint8_t buffer[16384];
  // The sockets are blocking and mutex_ is held here, so MSG_DONTWAIT keeps a false wake-up from
  // stalling the whole transport.
  const ssize_t got = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got == 0) return false;
  // These errors mean only that there is nothing to read now; other errors end the connection.
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  connection.pending.insert(connection.pending.end(), buffer, buffer + got);
  size_t at = 0;
  // TCP keeps no frame borders, so one read can hold several frames or part of one. With 20 bytes
  // pending and a first frame of 5 data bytes, 12 are consumed and 8 stay; if the next header
  // announces 10 bytes, 17 are needed and the loop waits for a later read.
  while (connection.pending.size() - at >= kFrameHeader) {
    const uint8_t* frame = connection.pending.data() + at;
    const uint32_t length = U32(frame + 3);
    // Checked before waiting for the body, so a huge announced length cannot make pending grow
    // towards it.
    if (length > kLargestFrame) {
      vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Position %d sent a frame of %u bytes.\n", connection.position,
                        length);
      return false;
    }
    if (connection.pending.size() - at < kFrameHeader + length) break;
    if (!HandleFrame(connection, frame[0], frame[1], frame[2], frame + kFrameHeader, length)) return false;
    at += kFrameHeader + length;
  }
  // Erased once after the loop, since frame points into pending while frames are being handled.
  connection.pending.erase(connection.pending.begin(),
                           connection.pending.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool SocketPeerTransport::HandleFrame(Connection& connection, uint8_t kind, uint8_t to, uint8_t from,
                                      const uint8_t* bytes, uint32_t length) {
  if (to >= PEER_MAX_POSITIONS || from >= PEER_MAX_POSITIONS) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Position %d sent a frame for position %u from %u.\n",
                      connection.position, to, from);
    return false;
  }
  // Returning false from here makes ReadFrom fail and Run drop the connection, on the host as on a
  // copy.
  if (isHost_) {
    // A copy speaks only for itself and only sends data.
    if (kind != FRAME_DATA || from != connection.position) {
      vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Position %d sent a frame of kind %u as position %u.\n",
                        connection.position, kind, from);
      return false;
    }
    if (to == 0) {
      queues_.Push(from, bytes, length);
      return true;
    }
    // Relayed with the sender's position kept as the source. If the destination has just left, no
    // connection matches and the frame is dropped without punishing the sender.
    for (const Connection& c : connections_)
      if (c.position == to) SendFrame(c.fd, FRAME_DATA, to, from, bytes, length);
    return true;
  }
  switch (kind) {
    case FRAME_POSITION:
      // A position is given once and is never 0, which belongs to the host.
      if (position_ >= 0 || to == 0) return false;
      position_ = to;
      present_[to] = true;
      taken_[to] = true;
      return true;
    case FRAME_JOINED:
      present_[from] = true;
      return true;
    case FRAME_LEFT:
      // The host does not leave by a frame; its departure shows as the closed connection, which
      // Drop handles.
      if (from != 0) present_[from] = false;
      return true;
    case FRAME_DATA:
      // Until FRAME_POSITION has come position_ is -1, which no destination equals, so data that
      // arrives early is refused too.
      if (to != position_ || from == position_) return false;
      queues_.Push(from, bytes, length);
      return true;
    default:
      vorlix_logMessage(6, "[STEAM_MULTIPLAYER] The host sent a frame of kind %u.\n", kind);
      return false;
  }
}

bool SocketPeerTransport::SendFrame(int fd, uint8_t kind, uint8_t to, uint8_t from, const uint8_t* bytes,
                                    uint32_t length) {
  std::vector<uint8_t> frame(kFrameHeader + length);
  frame[0] = kind;
  frame[1] = to;
  frame[2] = from;
  PutU32(frame.data() + 3, length);
  if (length) memcpy(frame.data() + kFrameHeader, bytes, length);
  // Held for the whole frame, because send may take only part of it and another frame's bytes in
  // the gap would break the framing. Callers already hold mutex_, so the order is mutex_ first,
  // then this one.
  std::lock_guard<std::mutex> guard(sendMutex_);
  size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

int SocketPeerTransport::PlayerHasData(int position) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return queues_.Count(position);
}

size_t SocketPeerTransport::ReadFromPlayer(int position, uint8_t* destination, size_t count) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return queues_.Read(position, destination, count);
}

bool SocketPeerTransport::SendToPlayer(int position, const uint8_t* bytes, size_t count) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  const int own = position_;
  if (own < 0 || count > kLargestFrame) return false;
  if (position == -1) {
    bool all = true;
    // The call stands before "&& all" so that one failed send does not skip the remaining players.
    // It re-enters this method with the lock held, which needs the recursive mutex. With nobody
    // else present the result is true.
    for (int p = 0; p < PEER_MAX_POSITIONS; ++p)
      if (p != own && present_[p]) all = SendToPlayer(p, bytes, count) && all;
    return all;
  }
  if (position < 0 || position >= PEER_MAX_POSITIONS || position == own || !present_[position]) return false;
  for (const Connection& c : connections_) {
    // The host sends to the copy's own connection; a copy sends everything to the host.
    if (isHost_ && c.position != position) continue;
    return SendFrame(c.fd, FRAME_DATA, static_cast<uint8_t>(position), static_cast<uint8_t>(own), bytes,
                     static_cast<uint32_t>(count));
  }
  return false;
}

// Reports each present position once, lowest first, and -1 when none is new. On a copy the first
// answer is 0, the host, since Join marks it present but not taken.
int SocketPeerTransport::TakeNewPlayer() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p) {
    if (p == position_ || taken_[p] || !present_[p]) continue;
    taken_[p] = true;
    return p;
  }
  return -1;
}

int SocketPeerTransport::TakeNewServerPlayer() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (!isHost_ || !hosting_) return -1;
  return TakeNewPlayer();
}

void SocketPeerTransport::StopHosting() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // The listening socket stays open; Accept reads this flag and closes whoever connects from now
  // on, while existing connections carry on.
  hosting_ = false;
}

bool SocketPeerTransport::Present(int position) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return position >= 0 && position < PEER_MAX_POSITIONS && present_[position];
}
