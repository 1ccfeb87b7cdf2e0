/*
 * Runs a small loopback server on one thread: each pass polls the sockets, accepts newcomers,
 * reads frames, acts on them and then tries the inject file. Bytes go from ReadFrom through
 * StoreFrameTake to Handle, which changes shared state and answers through Send or, for datagrams,
 * Deliver. That state sits behind one recursive lock, because public calls such as Inject and
 * UserId arrive both from other threads and from inside a pass. A closed connection is only marked
 * with fd -1; RunOnce erases it at the end of its pass, so references held further up the call
 * chain stay valid. Listen must succeed before Run or RunOnce. Two free functions sit on top: a
 * one-question client for the tool and a self test that joins a host and a guest.
 */
#include "net/Vorlix_SteamMultiplayer/storeservice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "base/number_text.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"
#include "net/Vorlix_SteamMultiplayer/storedigest.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"

namespace {
constexpr int kLog = LOG_CONSOLE | LOG_PORT;
// These match Connection::kind, where 0 stays reserved for a connection that has not logged on.
constexpr int kUserKind = 1;
constexpr int kServerKind = 2;

std::vector<uint8_t> U64Field(uint64_t v) {
  std::vector<uint8_t> f(8);
  StorePutU64(f.data(), v);
  return f;
}

// Accepts 1 to 32 letters, digits, '_' or '-'. Without spaces or '#', a name stays one word in the
// users file and the inject file. The cast keeps isalnum defined for bytes above 127.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char ch : name)
    if (!isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-') return false;
  return true;
}
}  // namespace

StoreService::StoreService() = default;

// Run must have returned before this, since the descriptors are closed without taking the lock.
StoreService::~StoreService() {
  for (Connection& c : connections_)
    if (c.fd >= 0) close(c.fd);
  if (listen_ >= 0) close(listen_);
  if (tap_) fclose(tap_);
}

bool StoreService::LoadUsers(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    vorlix_logMessage(kLog, "[STORE] Cannot read the users file %s.\n", path.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    // Everything from '#' on is cut off first, so a line that is only a comment leaves no name and
    // is skipped like a blank one.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string name, secret, extra;
    if (!(words >> name)) continue;
    words >> secret >> extra;
    // Either no second word, or "sha256:" (7 characters) and 64 hex digits, 71 in all. Capitals
    // are refused because the logon compares this text character by character with the computed
    // digest.
    const bool digestGood =
        secret.empty() || (secret.rfind("sha256:", 0) == 0 && secret.size() == 7 + 64 &&
                           std::all_of(secret.begin() + 7, secret.end(), [](char ch) {
                             return isxdigit(static_cast<unsigned char>(ch)) && !isupper(ch);
                           }));
    if (!ValidName(name) || !digestGood || !extra.empty()) {
      // The line may hold a password written in the clear: only its number is told.
      vorlix_logMessage(kLog, "[STORE] Users file line %d is not NAME or NAME sha256:DIGEST.\n", number);
      return false;
    }
    // A name listed twice keeps its last line. The stored text starts after the 7-character
    // prefix; an empty entry means that the logon checks no password for that name.
    passwordDigests_[name] = secret.empty() ? "" : secret.substr(7);
  }
  // Reached only when the whole file was read. From here on a name must be listed to log on, so a
  // file with no names admits nobody.
  anyUser_ = false;
  return true;
}

bool StoreService::SetTap(const std::string& path) {
  tap_ = fopen(path.c_str(), "w");
  return tap_ != nullptr;
}

void StoreService::SetInjectFile(const std::string& path) {
  injectPath_ = path;
  // Starting at 0 means that lines already in the file are delivered too, not only those appended
  // later.
  injectOffset_ = 0;
}

bool StoreService::Listen(uint16_t port) {
  listen_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listen_ < 0) return false;
  const int one = 1;
  // Lets a restarted service bind its port again while old connections on it are still in
  // TIME_WAIT.
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // The service is never reachable from another machine.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_, 16) != 0) {
    vorlix_logMessage(kLog, "[STORE] Cannot listen on 127.0.0.1:%u.\n", port);
    close(listen_);
    listen_ = -1;
    return false;
  }
  // With port 0 the system picks the port, so the real number is read back for Port(); the self
  // test depends on this.
  socklen_t length = sizeof address;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Accept loops until accept fails, so a blocking socket here would hang the pass once the queue
  // was empty.
  fcntl(listen_, F_SETFL, fcntl(listen_, F_GETFL) | O_NONBLOCK);
  vorlix_logMessage(kLog, "[STORE] Listening on 127.0.0.1:%u.\n", port_);
  return true;
}

void StoreService::Run() {
  while (!stop_) RunOnce(20);
}

// The descriptors are copied under the lock, but poll runs without it, so callers on other threads
// do not wait out waitMs. Entry 0 is the listening socket; the rest follow connections_ as it was
// at that moment.
void StoreService::RunOnce(int waitMs) {
  std::vector<pollfd> fds;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    fds.push_back({listen_, POLLIN, 0});
    for (const Connection& c : connections_) fds.push_back({c.fd, POLLIN, 0});
  }
  poll(fds.data(), fds.size(), waitMs);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (fds[0].revents & POLLIN) Accept();
  // Connections are matched by descriptor, not by index: Accept may just have grown the vector,
  // and Close may have set an fd to -1. Any event counts, hang-ups and errors included, since recv
  // then reports the end.
  for (size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    for (Connection& c : connections_)
      if (c.fd == fds[i].fd) ReadFrom(c);
  }
  // The one place where connections leave the vector. Erasing any earlier would shift elements
  // that ReadFrom, Handle or Close still refer to.
  connections_.erase(
      std::remove_if(connections_.begin(), connections_.end(), [](const Connection& c) { return c.fd < 0; }),
      connections_.end());
  ReadInjectFile();
}

void StoreService::Accept() {
  // Takes all waiting callers in one pass. Each socket is made non-blocking because ReadFrom reads
  // until there is nothing left.
  for (;;) {
    const int fd = accept(listen_, nullptr, nullptr);
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Connection c;
    c.fd = fd;
    connections_.push_back(std::move(c));
  }
}

void StoreService::ReadFrom(Connection& c) {
  uint8_t buffer[16384];
  bool ended = false;
  for (;;) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.stream.insert(c.stream.end(), buffer, buffer + n);
      continue;
    }
    // Nothing more for now: the connection stays open and the next pass goes on. Any other error
    // is treated like an orderly end.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    ended = true;
    break;
  }
  // What came before the end is still served: a server's last words are its exit messages.
  std::vector<std::vector<uint8_t>> bodies;
  // The stream belongs to the connection, so a frame that arrives in pieces is completed over
  // several passes.
  const bool good = StoreFrameTake(c.stream, bodies);
  for (const auto& body : bodies)
    if (!Handle(c, body)) return;
  // Both closes may apply; the second then finds fd -1 and returns at once.
  if (!good) Close(c, "sent a frame longer than any the service takes");
  if (ended) Close(c, nullptr);
}

// A null reason closes without a log line. The fd becomes -1 before anyone is told, which ends the
// recursion: telling a peer can fail and close that peer, which in turn tells its own peers, but
// Find no longer returns this connection. The user's tickets go too, so none checks after its
// owner has left, while the user's number and stats stay for the next logon.
void StoreService::Close(Connection& c, const char* why) {
  if (c.fd < 0) return;
  if (why)
    vorlix_logMessage(kLog, "[STORE] Closed connection of %s: %s.\n",
                      c.name.empty() ? "a stranger" : c.name.c_str(), why);
  close(c.fd);
  c.fd = -1;
  const CSteamID gone = c.id;
  const std::set<CSteamID> talkedWith = c.talkedWith;
  if (gone) {
    // Those it spoke with learn that their session with it failed, as the platform tells its peers.
    for (CSteamID other : talkedWith)
      if (Connection* peer = Find(other)) Send(*peer, STORE_FRAME_GONE, U64Field(gone));
    tickets_.erase(
        std::remove_if(tickets_.begin(), tickets_.end(), [gone](const Ticket& t) { return t.user == gone; }),
        tickets_.end());
  }
}

// Id 0 finds nothing, because connections that have not logged on all carry it.
StoreService::Connection* StoreService::Find(CSteamID id) {
  for (Connection& c : connections_)
    if (c.fd >= 0 && c.id == id && id) return &c;
  return nullptr;
}

// A failed write closes the receiver. A caller must therefore look at c.fd afterwards, which is
// why many branches of Handle return c.fd >= 0.
void StoreService::Send(Connection& c, uint8_t kind, const std::vector<uint8_t>& fields) {
  if (c.fd < 0) return;
  std::vector<uint8_t> frame;
  StoreFrameAppend(frame, kind, fields);
  if (!StoreWriteAll(c.fd, frame)) Close(c, "it stopped reading");
}

void StoreService::Tap(CSteamID from, CSteamID to, const uint8_t* bytes, size_t count) {
  if (!tap_) return;
  fprintf(tap_, "%016llx %016llx ", static_cast<unsigned long long>(from),
          static_cast<unsigned long long>(to));
  // The ticket of an authentication message is a secret: the tap shows its place, not its bytes.
  const bool auth = count == STORE_MSG_AUTH_SIZE && StoreGetU32(bytes) == k_EMsgClientAuth;
  for (size_t i = 0; i < count; ++i) {
    if (auth && i >= 8 && i < 8 + STORE_TICKET_ROOM)
      fputs("**", tap_);
    else
      fprintf(tap_, "%02x", bytes[i]);
  }
  fputc('\n', tap_);
  // Flushed per datagram, so that another process reading the tap sees each line at once.
  fflush(tap_);
}

// The receiver gets the sender's id in 8 bytes and then the datagram. The sender is entered in
// talkedWith before the write: if the write fails, Close tells that sender that the receiver is
// gone.
void StoreService::Deliver(Connection& to, CSteamID from, const uint8_t* bytes, size_t count) {
  Tap(from, to.id, bytes, count);
  std::vector<uint8_t> fields = U64Field(from);
  fields.insert(fields.end(), bytes, bytes + count);
  to.talkedWith.insert(from);
  Send(to, STORE_FRAME_DELIVER, fields);
}

// Runs with the lock held and needs a body with at least its kind byte. A case that accepts its
// frame returns; one that finds a wrong length, sender or content breaks out to the shared refusal
// at the end, which logs and closes.
bool StoreService::Handle(Connection& c, const std::vector<uint8_t>& body) {
  const uint8_t kind = body[0];
  const uint8_t* f = body.data() + 1;
  const size_t n = body.size() - 1;
  if (c.kind == 0 && kind == STORE_FRAME_QUERY) {
    // The service's own tool: one question, its answer, and the connection is closed.
    const uint8_t* at = f;
    std::string a, b;
    // One byte for the question and then two texts, ending exactly at the end of the frame. The
    // pointer steps over the first byte only after n has shown that it is there.
    if (n < 1 || (++at, !StoreTakeText(at, f + n, a)) || !StoreTakeText(at, f + n, b) || at != f + n) {
      Close(c, "malformed query");
      return false;
    }
    std::string answer;
    if (f[0] == STORE_QUERY_SERVERS)
      answer = ServerLists(a);
    else if (f[0] == STORE_QUERY_STATS)
      answer = Stats(a);
    else if (f[0] == STORE_QUERY_INVITE)
      answer = Invite(a, b);
    else
      answer = "unknown query\n";
    Send(c, STORE_FRAME_ANSWER, std::vector<uint8_t>(answer.begin(), answer.end()));
    Close(c, nullptr);
    return false;
  }
  if (c.kind == 0 && kind != STORE_FRAME_LOGON_USER && kind != STORE_FRAME_LOGON_SERVER) {
    Close(c, "spoke before logging on");
    return false;
  }
  switch (kind) {
    case STORE_FRAME_LOGON_USER: {
      // Layout: name length, name, password length, password. The tests run in this order so that
      // the second length is read only once it is known to lie inside the frame. "Aldra" with an
      // empty password gives f[0] = 5, f[6] = 0 and n = 2 + 5 + 0 = 7.
      if (c.kind != 0 || n < 2 || n < 2u + f[0] || n != 2u + f[0] + f[1 + f[0]]) break;
      const std::string name(reinterpret_cast<const char*>(f + 1), f[0]);
      const uint8_t* password = f + 2 + f[0];
      const size_t passwordLength = f[1 + f[0]];
      auto known = passwordDigests_.find(name);
      // The name must be well formed and, once a users file has been loaded, listed in it. The
      // password matters only when the entry holds a digest.
      bool allowed = ValidName(name) && (anyUser_ || known != passwordDigests_.end());
      if (allowed && known != passwordDigests_.end() && !known->second.empty())
        allowed = StoreSha256Hex(password, passwordLength) == known->second;
      // A name can be logged on once at a time; the newcomer is refused and the earlier connection
      // stays.
      for (const Connection& other : connections_)
        if (other.fd >= 0 && other.kind == kUserKind && other.name == name) allowed = false;
      if (!allowed) {
        vorlix_logMessage(kLog, "[STORE] Refused a logon as %s.\n",
                          ValidName(name) ? name.c_str() : "(a malformed name)");
        Send(c, STORE_FRAME_REFUSED, {1});
        Close(c, nullptr);
        return false;
      }
      // Numbers outlive the connection, so a user who logs on again gets the same id, and ids
      // already handed out keep their meaning.
      auto number = userNumbers_.find(name);
      if (number == userNumbers_.end()) number = userNumbers_.emplace(name, nextUser_++).first;
      c.kind = kUserKind;
      c.name = name;
      c.id = StoreId(STORE_ACCOUNT_INDIVIDUAL, number->second);
      vorlix_logMessage(kLog, "[STORE] %s logged on as %016llx.\n", name.c_str(),
                        static_cast<unsigned long long>(c.id));
      Send(c, STORE_FRAME_LOGGED_ON, U64Field(c.id));
      return c.fd >= 0;
    }
    // Each logon gets a new number, even from the same process. The name is there for log lines
    // and cannot clash with a user's, since ValidName refuses the space.
    case STORE_FRAME_LOGON_SERVER:
      if (c.kind != 0 || n != 0) break;
      c.kind = kServerKind;
      c.id = StoreId(STORE_ACCOUNT_GAME_SERVER, nextServer_++);
      c.name = "game server";
      vorlix_logMessage(kLog, "[STORE] A game server logged on as %016llx.\n",
                        static_cast<unsigned long long>(c.id));
      Send(c, STORE_FRAME_LOGGED_ON, U64Field(c.id));
      return c.fd >= 0;
    case STORE_FRAME_SEND: {
      // Eight bytes of target id, one byte that is neither read nor passed on, then the datagram,
      // which may be empty.
      if (n < 9 || n - 9 > STORE_FRAME_LARGEST) break;
      const CSteamID to = StoreGetU64(f);
      Connection* target = Find(to);
      // An absent target, or the sender itself, is an ordinary answer and not a malformed frame,
      // so the connection stays open.
      if (!target || target == &c) {
        Send(c, STORE_FRAME_UNREACHABLE, U64Field(to));
        return c.fd >= 0;
      }
      // Together with the insert in Deliver this records the pair on both sides, so whichever
      // leaves first, the other is told.
      c.talkedWith.insert(to);
      Deliver(*target, c.id, f + 9, n - 9);
      return c.fd >= 0;
    }
    case STORE_FRAME_TICKET_ASK: {
      if (c.kind != kUserKind || n != 0) break;
      std::random_device random;
      std::vector<uint8_t> ticket(STORE_TICKET_SIZE);
      for (uint8_t& b : ticket) b = static_cast<uint8_t>(random());
      const uint32_t handle = nextTicket_++;
      // Only the digest is stored; AUTH_BEGIN hashes what the game server presents and compares.
      // The handle lets the user cancel this one ticket among several.
      tickets_.push_back({StoreSha256(ticket.data(), ticket.size()), c.id, handle});
      std::vector<uint8_t> fields(4);
      StorePutU32(fields.data(), handle);
      fields.insert(fields.end(), ticket.begin(), ticket.end());
      Send(c, STORE_FRAME_TICKET, fields);
      // Send has made its own frame by now, so these two buffers can be overwritten before their
      // memory is released.
      std::fill(ticket.begin(), ticket.end(), 0);
      std::fill(fields.begin(), fields.end(), 0);
      return c.fd >= 0;
    }
    case STORE_FRAME_TICKET_CANCEL: {
      if (c.kind != kUserKind || n != 4) break;
      const uint32_t handle = StoreGetU32(f);
      const CSteamID user = c.id;
      // Both handle and owner must match, so one user cannot cancel another's ticket. An unknown
      // handle removes nothing and is no error.
      tickets_.erase(std::remove_if(tickets_.begin(), tickets_.end(),
                                    [&](const Ticket& t) { return t.handle == handle && t.user == user; }),
                     tickets_.end());
      return true;
    }
    case STORE_FRAME_AUTH_BEGIN: {
      if (c.kind != kServerKind || n < 9 || n - 8 > STORE_TICKET_ROOM) break;
      const CSteamID user = StoreGetU64(f);
      const auto digest = StoreSha256(f + 8, n - 8);
      // The ticket must belong to the user the server names. It is not used up: it checks again
      // until it is cancelled or its owner's connection closes. The answer is the user's id and
      // one byte, 0 for good and 1 for bad.
      const bool good = std::any_of(tickets_.begin(), tickets_.end(),
                                    [&](const Ticket& t) { return t.user == user && t.digest == digest; });
      if (!good)
        vorlix_logMessage(kLog, "[STORE] A ticket for %016llx did not check.\n",
                          static_cast<unsigned long long>(user));
      std::vector<uint8_t> fields = U64Field(user);
      fields.push_back(good ? 0 : 1);
      Send(c, STORE_FRAME_AUTH_RESULT, fields);
      return c.fd >= 0;
    }
    // No session is kept for a checked ticket, so a well-formed end changes nothing.
    case STORE_FRAME_AUTH_END:
      if (c.kind != kServerKind || n != 8) break;
      return true;
    case STORE_FRAME_PRESENCE: {
      if (c.kind != kUserKind) break;
      const uint8_t* at = f;
      std::string key, value;
      if (!StoreTakeText(at, f + n, key) || !StoreTakeText(at, f + n, value) || at != f + n) break;
      // An empty value removes the key; Invite then finds no "connect" and says that the user
      // hosts no game.
      if (value.empty())
        c.presence.erase(key);
      else
        c.presence[key] = value;
      return true;
    }
    case STORE_FRAME_LIST_ASK: {
      // Four bytes of handle, which come back in the answer, one for the list, one for the number
      // of filters, then that many key and value texts. A key given twice keeps its last value.
      if (c.kind != kUserKind || n < 6 || f[4] > STORE_LIST_FRIENDS) break;
      const uint8_t* at = f + 6;
      std::map<std::string, std::string> filters;
      bool good = true;
      for (size_t i = 0; good && i < f[5]; ++i) {
        std::string key, value;
        good = StoreTakeText(at, f + n, key) && StoreTakeText(at, f + n, value);
        filters[key] = value;
      }
      if (!good || at != f + n) break;
      Send(c, STORE_FRAME_LIST, ListFields(StoreGetU32(f), ListFor(f[4], c.name, filters)));
      return c.fd >= 0;
    }
    case STORE_FRAME_STATS_ASK: {
      if (c.kind != kUserKind || n != 0) break;
      std::vector<StoreStatEntry> entries;
      for (const auto& [name, value] : stats_[c.name]) entries.push_back({0, name, value});
      for (const std::string& name : achievements_[c.name]) entries.push_back({1, name, 1});
      Send(c, STORE_FRAME_STATS, StoreStatsFields(entries));
      return c.fd >= 0;
    }
    case STORE_FRAME_STATS: {
      std::vector<StoreStatEntry> entries;
      if (c.kind != kUserKind || !StoreStatsTake(f, n, entries)) break;
      // The frame is merged into what is stored: a counter it does not mention keeps its value.
      // Both maps are keyed by user name, so they last across logons.
      auto& counters = stats_[c.name];
      auto& achieved = achievements_[c.name];
      for (const StoreStatEntry& e : entries) {
        if (e.kind == 0)
          counters[e.name] = e.value;
        else
          achieved.insert(e.name);  // an achievement is never taken back
      }
      Send(c, STORE_FRAME_STATS_STORED, {STORE_STATS_OK});
      return c.fd >= 0;
    }
    case STORE_FRAME_DETAIL: {
      if (c.kind != kServerKind) break;
      // The first zero byte ends the key and the rest of the frame is the value, possibly empty. A
      // key sent again replaces its old value.
      const auto zero = std::find(f, f + n, 0);
      if (zero == f + n) break;
      c.details[std::string(f, zero)] = std::string(zero + 1, f + n);
      return true;
    }
    default:
      break;
  }
  vorlix_logMessage(kLog, "[STORE] Refused a frame of kind %u and %u bytes from %s.\n", kind,
                    static_cast<unsigned>(n), c.name.empty() ? "a stranger" : c.name.c_str());
  Close(c, "malformed frame");
  return false;
}

// The sender's id need not belong to anyone logged on. True means that the user was found; a write
// that fails still closes the connection inside Deliver.
bool StoreService::Inject(const std::string& user, CSteamID from, const std::vector<uint8_t>& datagram) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (Connection& c : connections_) {
    if (c.fd < 0 || c.kind != kUserKind || c.name != user) continue;
    Deliver(c, from, datagram.data(), datagram.size());
    return true;
  }
  return false;
}

// Still answers after the user has left, because userNumbers_ is not pruned.
CSteamID StoreService::UserId(const std::string& name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = userNumbers_.find(name);
  return found == userNumbers_.end() ? 0 : StoreId(STORE_ACCOUNT_INDIVIDUAL, found->second);
}

std::map<std::string, std::string> StoreService::Details(CSteamID server) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (const Connection& c : connections_)
    if (c.fd >= 0 && c.id == server) return c.details;
  return {};
}

// The caller must hold the lock and use the result before connections_ can change, since each
// entry points into that vector.
std::vector<StoreService::Listed> StoreService::ListFor(int list, const std::string& asker,
                                                       const std::map<std::string, std::string>& filters) {
  std::vector<Listed> out;
  const CSteamID askerId = UserId(asker);
  for (const Connection& c : connections_) {
    if (c.fd < 0 || c.kind != kServerKind || out.size() >= STORE_LIST_LARGEST) continue;
    bool passes = true;
    // Every filter must match exactly, and a detail the server has not sent counts as a mismatch.
    // No filters let every server through.
    for (const auto& [key, value] : filters) {
      auto found = c.details.find(key);
      passes = passes && found != c.details.end() && found->second == value;
    }
    if (!passes) continue;
    if (list == STORE_LIST_FRIENDS) {
      // Every user of the service is a friend of every other: the friends list holds the games hosted by
      // another user (the host's id follows character 250 in the tags).
      auto tags = c.details.find("tags");
      // Tags "coop", character 250, "123" give cut = 4 and host = 123. Without the separator host
      // is 0 and the server is left out, as are the asker's own games; an asker without an id gets
      // an empty list.
      const size_t cut = tags == c.details.end() ? std::string::npos : tags->second.find('\xFA');
      const CSteamID host = cut == std::string::npos ? 0 : strtoull(tags->second.c_str() + cut + 1, nullptr, 10);
      if (!askerId || !host || host == askerId) continue;
    }
    out.push_back({c.id, &c});
  }
  return out;
}

// Four bytes of handle and one of count, then for each server 8 of id, 4 of players, 4 of maximum,
// 1 for the password and two texts. The count is a single byte, so the limit in ListFor must stay
// at 255 or less. Missing numbers become 0, as strtol reads an empty text.
std::vector<uint8_t> StoreService::ListFields(uint32_t handle, const std::vector<Listed>& servers) {
  std::vector<uint8_t> fields(4);
  StorePutU32(fields.data(), handle);
  fields.push_back(static_cast<uint8_t>(servers.size()));
  for (const Listed& s : servers) {
    const auto& d = s.server->details;
    const auto detail = [&](const char* key) {
      auto found = d.find(key);
      return found == d.end() ? std::string() : found->second;
    };
    uint8_t numbers[16];
    StorePutU64(numbers, s.id);
    StorePutU32(numbers + 8, static_cast<uint32_t>(strtol(detail("players").c_str(), nullptr, 10)));
    StorePutU32(numbers + 12, static_cast<uint32_t>(strtol(detail("maxplayers").c_str(), nullptr, 10)));
    fields.insert(fields.end(), numbers, numbers + 16);
    fields.push_back(detail("password") == "1" ? 1 : 0);
    StorePutText(fields, detail("name"));
    StorePutText(fields, detail("tags"));
  }
  return fields;
}

std::string StoreService::ServerLists(const std::string& asker) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  static const std::pair<int, const char*> kLists[] = {
      {STORE_LIST_LAN, "lan"}, {STORE_LIST_FRIENDS, "friends"}, {STORE_LIST_INTERNET, "internet"}};
  std::string out;
  for (const auto& [list, label] : kLists) {
    // The lan list takes every game server; the other two ask for this game directory, as a client
    // would with a filter of its own.
    const std::map<std::string, std::string> filters =
        list == STORE_LIST_LAN ? std::map<std::string, std::string>() : std::map<std::string, std::string>{{"gamedir", "TEMRA"}};
    for (const Listed& s : ListFor(list, asker, filters)) {
      const auto& d = s.server->details;
      const auto detail = [&](const char* key) {
        auto found = d.find(key);
        return found == d.end() ? std::string() : found->second;
      };
      // Character 250 separates parts of the tags and is not plain text, so the printed line shows
      // '|' in its place.
      std::string tags = detail("tags");
      for (char& ch : tags)
        if (ch == '\xFA') ch = '|';
      std::string name = detail("name");
      for (char& ch : name)
        if (ch == '\xFA') ch = '|';
      char line[512];
      snprintf(line, sizeof line, "%s server=%u name=%s players=%s/%s tags=%s password=%s\n", label,
               static_cast<unsigned>(s.id & 0xFFFFFFFFu), name.c_str(), detail("players").c_str(),
               detail("maxplayers").c_str(), tags.c_str(), detail("password") == "1" ? "1" : "0");
      out += line;
    }
  }
  return out.empty() ? "no servers\n" : out;
}

// An unknown user reads the same as one with nothing stored.
std::string StoreService::Stats(const std::string& user) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::string out;
  for (const auto& [name, value] : stats_[user]) out += name + "=" + std::to_string(value) + "\n";
  for (const std::string& name : achievements_[user]) out += "achievement=" + name + "\n";
  return out.empty() ? "no stats\n" : out;
}

std::string StoreService::Invite(const std::string& from, const std::string& to) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const Connection* host = nullptr;
  Connection* guest = nullptr;
  for (Connection& c : connections_) {
    if (c.fd < 0 || c.kind != kUserKind) continue;
    if (c.name == from) host = &c;
    if (c.name == to) guest = &c;
  }
  if (!host) return "no user " + from + " is logged on\n";
  if (!guest) return "no user " + to + " is logged on\n";
  if (host == guest) return "a user cannot join their own game\n";
  // The host's client publishes this text through a PRESENCE frame; it is passed on unchanged
  // behind the host's id.
  auto connect = host->presence.find("connect");
  if (connect == host->presence.end() || connect->second.empty()) return from + " hosts no game\n";
  std::vector<uint8_t> fields = U64Field(host->id);
  StorePutText(fields, connect->second);
  Send(*guest, STORE_FRAME_JOIN_REQUESTED, fields);
  vorlix_logMessage(kLog, "[STORE] %s asked to join %s's game.\n", to.c_str(), from.c_str());
  return to + " joins " + from + "'s game\n";
}

// Works in two steps: new complete lines join injectWaiting_, then every waiting line is tried. A
// line for a user who is not logged on yet is kept for later passes and does not hold up the lines
// behind it.
void StoreService::ReadInjectFile() {
  if (injectPath_.empty()) return;
  std::ifstream in(injectPath_);
  if (in) {
    in.seekg(injectOffset_);
    std::string line;
    while (std::getline(in, line)) {
      // End of file here means that the line has no newline yet. The offset has not moved, so the
      // next pass reads it again from its start.
      if (in.eof()) break;  // a line still being written
      // Now the start of the next line: after a first line "Brin Aldra ff" and its newline the
      // offset is 14.
      injectOffset_ = static_cast<long>(in.tellg());
      std::istringstream words(line);
      std::string user, from;
      if (!(words >> user >> from)) continue;
      std::string rest;
      std::getline(words, rest);
      injectWaiting_.emplace_back(user + " " + from, rest);
    }
  }
  for (auto it = injectWaiting_.begin(); it != injectWaiting_.end();) {
    std::istringstream head(it->first);
    std::string user, from;
    head >> user >> from;
    // A copy is expanded and the waiting text keeps its placeholders, so a name that gets its id
    // later is resolved on a later pass.
    std::string hex = it->second;
    bool known = true;
    for (size_t at; (at = hex.find("{id:")) != std::string::npos;) {
      const size_t end = hex.find('}', at);
      if (end == std::string::npos) break;
      // For "{id:Brin}" at the start, at = 0 and end = 8, so four characters from position 4 are
      // the name, and all nine are replaced by 16 hex digits. An unknown name yields zeros, which
      // lets the loop finish, while known = false keeps the line waiting.
      const CSteamID id = UserId(hex.substr(at + 4, end - at - 4));
      known = known && id != 0;
      char text[17];
      std::vector<uint8_t> bytes = U64Field(id);
      std::string digits;
      for (uint8_t b : bytes) {
        snprintf(text, sizeof text, "%02x", b);
        digits += text;
      }
      hex.replace(at, end - at + 1, digits);
    }
    // A word that is the name of a user with an id is taken as that user, even if it could also be
    // read as hex.
    CSteamID sender = UserId(from);
    if (!sender) sender = strtoull(from.c_str(), nullptr, 16);
    std::vector<uint8_t> datagram;
    if (!ParseHexBytes(hex, datagram)) {
      vorlix_logMessage(kLog, "[STORE] An inject line for %s is not hex; skipped.\n", user.c_str());
      // Waiting would not mend a line that does not parse, so it is dropped instead of being tried
      // on every pass.
      it = injectWaiting_.erase(it);
      continue;
    }
    if (known && Inject(user, sender, datagram)) {
      vorlix_logMessage(kLog, "[STORE] Injected %zu bytes to %s.\n", datagram.size(), user.c_str());
      it = injectWaiting_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends the query without logging on, in the layout Handle expects, and gathers the answer over as
// many reads as it needs, for at most five seconds. The preset text is returned if the write
// fails, the stream is bad, the service closes early or time runs out.
std::string StoreServiceQuery(uint16_t port, uint8_t what, const std::string& a, const std::string& b) {
  const int fd = StoreConnectLoopback(port);
  if (fd < 0) return "the store service on 127.0.0.1:" + std::to_string(port) + " does not answer\n";
  std::vector<uint8_t> fields{what};
  StorePutText(fields, a);
  StorePutText(fields, b);
  std::vector<uint8_t> frame;
  StoreFrameAppend(frame, STORE_FRAME_QUERY, fields);
  std::vector<uint8_t> stream;
  std::string answer = "the store service closed the connection without an answer\n";
  if (StoreWriteAll(fd, frame)) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 100);
      uint8_t buffer[4096];
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got == 0) break;
      if (got > 0) stream.insert(stream.end(), buffer, buffer + got);
      std::vector<std::vector<uint8_t>> bodies;
      if (!StoreFrameTake(stream, bodies)) break;
      if (!bodies.empty() && bodies[0][0] == STORE_FRAME_ANSWER) {
        // Skips the kind byte; what follows is the answer's text.
        answer.assign(bodies[0].begin() + 1, bodies[0].end());
        break;
      }
    }
  }
  close(fd);
  return answer;
}

std::string StoreSelfTest() {
  StoreService service;
  // Port 0 avoids a clash with a service already running, and without a users file both names may
  // log on.
  if (!service.Listen(0)) return "no service";
  std::thread serving([&] { service.Run(); });
  LoopbackStorePlatform hostStore(service.Port(), "Aldra", "");
  LoopbackStorePlatform guestStore(service.Port(), "Brin", "");
  std::string result = "logon failed";
  if (hostStore.Init() && guestStore.Init()) {
    Vorlix__SteamClient* host = vorlix_newSteamClient(hostStore);
    Vorlix__SteamClient* guest = vorlix_newSteamClient(guestStore);
    auto* configuration = new __ServerConf(1, "Self test", nullptr);
    host->setHosting(configuration);
    configuration->release();
    // Drives both clients from this thread until the condition holds or ten seconds pass. The
    // guest is sent to the server only once the host is accepted and its game server has an id to
    // connect to.
    const auto until = [&](const auto& done) {
      const auto start = std::chrono::steady_clock::now();
      while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        host->update();
        guest->update();
        if (guest->state() == 1 && hostStore.GameServerSteamID() && host->state() == STEAM_CLIENT_ACCEPTED)
          guest->connectToServer(hostStore.GameServerSteamID());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return done();
    };
    // Being accepted is not enough: each side must also see the other, player 1 on the host and
    // player 0 on the guest.
    const bool joined = until([&] {
      return host->state() == STEAM_CLIENT_ACCEPTED && guest->state() == STEAM_CLIENT_ACCEPTED &&
             host->isPlayerValid(1) && guest->isPlayerValid(0);
    });
    // One message one way: send, wait for data, read, compare. The text must fit the 16-byte
    // buffer; "a->b" takes 4. The length is compared first, so memcmp looks only at bytes that
    // were received.
    const auto exchanged = [&](Vorlix__SteamClient* from, Vorlix__SteamClient* to, const char* text) {
      const uint32_t length = static_cast<uint32_t>(strlen(text));
      if (!from->sendToPlayer(static_cast<int>(to->ownPosition()), text, length)) return false;
      if (!until([&] { return to->playerHasData(static_cast<int>(from->ownPosition())) > 0; })) return false;
      char got[16] = {};
      return to->readFromPlayer(static_cast<int>(from->ownPosition()), reinterpret_cast<uint8_t*>(got),
                                sizeof got) == length &&
             memcmp(got, text, length) == 0;
    };
    if (joined) {
      const bool ab = exchanged(host, guest, "a->b");
      const bool ba = exchanged(guest, host, "b->a");
      result = "host=" + std::to_string(host->ownPosition()) +
               " guest=" + std::to_string(guest->ownPosition()) + " a->b=" + (ab ? "ok" : "failed") +
               " b->a=" + (ba ? "ok" : "failed");
    } else {
      result = "join failed: host state " + std::to_string(host->state()) + ", guest state " +
               std::to_string(guest->state());
    }
    // The clients go while the service still runs and before the platform objects they were built
    // on are destroyed.
    guest->release();
    host->release();
  }
  // Reached after a failed logon too. Stop lets Run leave after its current pass, and the join
  // must come before `service` goes out of scope, because the thread uses it by reference.
  service.Stop();
  serving.join();
  return result;
}
