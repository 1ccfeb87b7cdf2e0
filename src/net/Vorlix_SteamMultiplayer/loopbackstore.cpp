#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"

namespace {
constexpr int kLog = LOG_PORT | LOG_PUBLISHER;
constexpr int kUser = STORE_NET_USER;
constexpr int kServer = STORE_NET_SERVER;
// How long a request to the service (logon, ticket) waits for its answer.
constexpr int kAnswerWaitMs = 3000;

std::vector<uint8_t> U64Field(uint64_t v) {
  std::vector<uint8_t> f(8);
  StorePutU64(f.data(), v);
  return f;
}
}  // namespace

void StorePutText(std::vector<uint8_t>& out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<long>(n));
}

bool StoreTakeText(const uint8_t*& at, const uint8_t* end, std::string& text) {
  if (at >= end || static_cast<size_t>(end - at) < 1u + at[0]) return false;
  text.assign(reinterpret_cast<const char*>(at + 1), at[0]);
  at += 1 + at[0];
  return true;
}

std::vector<uint8_t> StoreStatsFields(const std::vector<StoreStatEntry>& entries) {
  std::vector<uint8_t> fields;
  const size_t n = std::min<size_t>(entries.size(), 255);
  fields.push_back(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) {
    fields.push_back(entries[i].kind);
    StorePutText(fields, entries[i].name);
    uint8_t value[4];
    StorePutU32(value, static_cast<uint32_t>(entries[i].value));
    fields.insert(fields.end(), value, value + 4);
  }
  return fields;
}

bool StoreStatsTake(const uint8_t* at, size_t count, std::vector<StoreStatEntry>& entries) {
  entries.clear();
  const uint8_t* end = at + count;
  if (count < 1) return false;
  const size_t n = *at++;
  for (size_t i = 0; i < n; ++i) {
    StoreStatEntry entry;
    if (at >= end) return false;
    entry.kind = *at++;
    if (entry.kind > 1 || !StoreTakeText(at, end, entry.name) || end - at < 4) return false;
    entry.value = static_cast<int32_t>(StoreGetU32(at));
    at += 4;
    entries.push_back(entry);
  }
  return at == end;
}

void StoreFrameAppend(std::vector<uint8_t>& out, uint8_t kind, const std::vector<uint8_t>& fields) {
  const size_t at = out.size();
  out.resize(at + 5 + fields.size());
  StorePutU32(out.data() + at, static_cast<uint32_t>(1 + fields.size()));
  out[at + 4] = kind;
  if (!fields.empty()) memcpy(out.data() + at + 5, fields.data(), fields.size());
}

bool StoreFrameTake(std::vector<uint8_t>& stream, std::vector<std::vector<uint8_t>>& bodies) {
  size_t at = 0;
  bool good = true;
  while (stream.size() - at >= 4) {
    const uint32_t length = StoreGetU32(stream.data() + at);
    if (length == 0 || length > STORE_FRAME_LARGEST) {
      good = false;
      break;
    }
    if (stream.size() - at - 4 < length) break;
    bodies.emplace_back(stream.begin() + at + 4, stream.begin() + at + 4 + length);
    at += 4 + length;
  }
  stream.erase(stream.begin(), stream.begin() + at);
  return good;
}

bool StoreWriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    return false;
  }
  return true;
}

int StoreConnectLoopback(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

LoopbackStorePlatform::LoopbackStorePlatform(uint16_t port, std::string user, std::string password)
    : port_(port), user_(std::move(user)), password_(std::move(password)) {}

LoopbackStorePlatform::~LoopbackStorePlatform() {
  CloseSide(kServer, false);
  CloseSide(kUser, false);
  volatile char* p = password_.data();
  for (size_t i = 0; i < password_.size(); ++i) p[i] = 0;
}

bool LoopbackStorePlatform::Write(int side, uint8_t kind, const std::vector<uint8_t>& fields) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (sides_[side].fd < 0) return false;
  std::vector<uint8_t> frame;
  StoreFrameAppend(frame, kind, fields);
  if (StoreWriteAll(sides_[side].fd, frame)) return true;
  CloseSide(side, true);
  return false;
}

void LoopbackStorePlatform::CloseSide(int side, bool tell) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Side& s = sides_[side];
  if (s.fd < 0) return;
  close(s.fd);
  const bool wasOn = s.loggedOn;
  s = Side();
  if (tell && wasOn) Post({SteamServersDisconnected_t, 0, 0}, side == kServer);
}

bool LoopbackStorePlatform::Init() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (sides_[kUser].loggedOn) return true;
  sides_[kUser].fd = StoreConnectLoopback(port_);
  if (sides_[kUser].fd < 0) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] The store service on 127.0.0.1:%u does not answer.\n", port_);
    return false;
  }
  std::vector<uint8_t> fields;
  fields.push_back(static_cast<uint8_t>(std::min<size_t>(user_.size(), 255)));
  fields.insert(fields.end(), user_.begin(), user_.begin() + fields[0]);
  const uint8_t passwordLength = static_cast<uint8_t>(std::min<size_t>(password_.size(), 255));
  fields.push_back(passwordLength);
  fields.insert(fields.end(), password_.begin(), password_.begin() + passwordLength);
  Write(kUser, STORE_FRAME_LOGON_USER, fields);
  std::fill(fields.begin(), fields.end(), 0);
  const auto start = std::chrono::steady_clock::now();
  while (sides_[kUser].fd >= 0 && !sides_[kUser].loggedOn &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kAnswerWaitMs))
    ReadSide(kUser, 50);
  if (!sides_[kUser].loggedOn) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] The store service did not log the user on.\n");
    CloseSide(kUser, false);
    return false;
  }
  return true;
}

void LoopbackStorePlatform::Shutdown() {
  CloseSide(kServer, false);
  CloseSide(kUser, false);
}

std::string LoopbackStorePlatform::GetPersonaName() {
  return BLoggedOn() ? user_ : std::string();
}

bool LoopbackStorePlatform::BLoggedOn() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sides_[kUser].loggedOn;
}

CSteamID LoopbackStorePlatform::GetSteamID() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sides_[kUser].id;
}

void LoopbackStorePlatform::ReadSide(int side, int waitMs) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Side& s = sides_[side];
  if (s.fd < 0) return;
  if (waitMs > 0) {
    pollfd p{s.fd, POLLIN, 0};
    poll(&p, 1, waitMs);
  }
  uint8_t buffer[16384];
  bool ended = false;
  for (;;) {
    const ssize_t n = recv(s.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      s.stream.insert(s.stream.end(), buffer, buffer + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    ended = true;
    break;
  }
  std::vector<std::vector<uint8_t>> bodies;
  const bool good = StoreFrameTake(s.stream, bodies);
  for (const auto& body : bodies) {
    HandleFrame(side, body);
    if (sides_[side].fd < 0) return;
  }
  if (!good) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] The store service sent a malformed frame; connection closed.\n");
    CloseSide(side, true);
  } else if (ended) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] The store service closed the connection.\n");
    CloseSide(side, true);
  }
}

void LoopbackStorePlatform::HandleFrame(int side, const std::vector<uint8_t>& body) {
  Side& s = sides_[side];
  const uint8_t kind = body[0];
  const uint8_t* f = body.data() + 1;
  const size_t n = body.size() - 1;
  switch (kind) {
    case STORE_FRAME_LOGGED_ON:
      if (n != 8 || !StoreIdIsValid(StoreGetU64(f))) break;
      s.id = StoreGetU64(f);
      s.loggedOn = true;
      if (side == kServer) {
        for (const auto& [key, value] : details_) SendDetail(key, value);
        Post({SteamServersConnected_t, 0, 0}, true);
        Post({GSPolicyResponse_t, 0, 0}, true);
      }
      return;
    case STORE_FRAME_REFUSED:
      vorlix_logMessage(kLog, "[STEAM_CLIENT] The store service refused the logon.\n");
      if (side == kServer) Post({SteamServerConnectFailure_t, 0, n ? f[0] : 0}, true);
      CloseSide(side, false);
      return;
    case STORE_FRAME_DELIVER: {
      if (n < 8) break;
      const CSteamID from = StoreGetU64(f);
      // A remote heard from for the first time asks for a session, as the platform's peers do.
      if (s.sessions.insert(from).second) Post({P2PSessionRequest_t, from, 0}, side == kServer);
      s.datagrams.push_back({from, std::vector<uint8_t>(f + 8, f + n), false});
      return;
    }
    case STORE_FRAME_UNREACHABLE:
    case STORE_FRAME_GONE:
      if (n != 8) break;
      s.sessions.erase(StoreGetU64(f));
      s.datagrams.push_back({StoreGetU64(f), {}, true});
      TellGone(side);
      return;
    case STORE_FRAME_TICKET:
      if (n != 4 + STORE_TICKET_SIZE) break;
      ticketHandle_ = StoreGetU32(f);
      ticket_.assign(f + 4, f + n);
      ticketArrived_ = true;
      return;
    case STORE_FRAME_AUTH_RESULT:
      if (n != 9) break;
      Post({ValidateAuthTicketResponse_t, StoreGetU64(f), f[8]}, true);
      return;
    case STORE_FRAME_JOIN_REQUESTED: {
      if (side != kUser || n < 9) break;
      StoreEvent event{GameRichPresenceJoinRequested_t, StoreGetU64(f), 0};
      const uint8_t* at = f + 8;
      if (!StoreTakeText(at, f + n, event.text) || at != f + n) break;
      Post(event, false);
      return;
    }
    case STORE_FRAME_LIST: {
      if (side != kUser || n < 5) break;
      const uint32_t handle = StoreGetU32(f);
      const uint8_t* at = f + 5;
      const uint8_t* end = f + n;
      std::vector<StoreServerItem> items;
      bool good = true;
      for (size_t i = 0; good && i < f[4]; ++i) {
        StoreServerItem item;
        std::string name, tags;
        good = end - at >= 17;
        if (!good) break;
        item.steamId = StoreGetU64(at);
        item.players = static_cast<int32_t>(StoreGetU32(at + 8));
        item.maxPlayers = static_cast<int32_t>(StoreGetU32(at + 12));
        item.password = at[16] ? 1 : 0;
        at += 17;
        good = StoreTakeText(at, end, name) && StoreTakeText(at, end, tags);
        if (!good) break;
        item.appId = STORE_LOOPBACK_APP_ID;
        item.ip = INADDR_LOOPBACK;
        item.connectionPort = port_;
        item.queryPort = port_;
        snprintf(item.gameDir, sizeof item.gameDir, "%s", "TEMRA");
        snprintf(item.serverName, sizeof item.serverName, "%s", name.c_str());
        snprintf(item.gameTags, sizeof item.gameTags, "%s", tags.c_str());
        items.push_back(item);
      }
      if (!good || at != end) break;
      auto request = lists_.find(handle);
      if (request == lists_.end()) return;  // released meanwhile
      request->second.items = std::move(items);
      request->second.answered = true;
      return;
    }
    case STORE_FRAME_STATS: {
      std::vector<StoreStatEntry> entries;
      if (side != kUser || !StoreStatsTake(f, n, entries)) break;
      stats_.clear();
      achieved_.clear();
      for (const StoreStatEntry& e : entries) {
        if (e.kind == 0)
          stats_[e.name] = e.value;
        else
          achieved_.insert(e.name);
      }
      Post({UserStatsReceived_t, 0, STORE_STATS_OK}, false);
      return;
    }
    case STORE_FRAME_STATS_STORED: {
      if (side != kUser || n != 1) break;
      Post({UserStatsStored_t, 0, f[0]}, false);
      if (f[0] == STORE_STATS_OK) {
        for (const std::string& name : newlyAchieved_) {
          StoreEvent event{UserAchievementStored_t, 0, 0};
          event.text = name;
          Post(event, false);
        }
        newlyAchieved_.clear();
      }
      return;
    }
    default:
      break;
  }
  vorlix_logMessage(kLog, "[STEAM_CLIENT] Dropped a store service frame of kind %u and %u bytes.\n", kind,
                    static_cast<unsigned>(n));
}

void LoopbackStorePlatform::TellGone(int side) {
  auto& queue = sides_[side].datagrams;
  while (!queue.empty() && queue.front().gone) {
    Post({P2PSessionConnectFail_t, queue.front().from, 1}, side == kServer);
    queue.pop_front();
  }
}

void LoopbackStorePlatform::Poll() {
  ReadSide(kUser, 0);
  ReadSide(kServer, 0);
  TellLists();
}

void LoopbackStorePlatform::TellLists() {
  // The responses lock their own state and ask for details: they run without the platform's lock held.
  std::vector<std::pair<uint32_t, StoreServerListResponse*>> answered;
  std::vector<size_t> counts;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& [handle, request] : lists_) {
      if (!request.answered || !request.response) continue;
      answered.emplace_back(handle, request.response);
      counts.push_back(request.items.size());
      request.response = nullptr;
    }
  }
  for (size_t r = 0; r < answered.size(); ++r) {
    const auto [handle, response] = answered[r];
    const auto released = [&, handle = handle] {
      std::lock_guard<std::recursive_mutex> guard(lock_);
      return lists_.count(handle) == 0;
    };
    for (size_t i = 0; i < counts[r] && !released(); ++i) response->ServerResponded(handle, static_cast<int>(i));
    if (!released()) response->RefreshComplete(handle, counts[r] ? 0 : 2);
  }
}

uint32_t LoopbackStorePlatform::RequestServerList(StoreServerList which, uint32_t, const std::vector<StoreFilter>& filters,
                                                  StoreServerListResponse* response) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!sides_[kUser].loggedOn || !response) return 0;
  const uint32_t handle = nextList_++;
  std::vector<uint8_t> fields(4);
  StorePutU32(fields.data(), handle);
  fields.push_back(static_cast<uint8_t>(which));
  fields.push_back(static_cast<uint8_t>(std::min<size_t>(filters.size(), 255)));
  for (size_t i = 0; i < filters.size() && i < 255; ++i) {
    StorePutText(fields, filters[i].key);
    StorePutText(fields, filters[i].value);
  }
  if (!Write(kUser, STORE_FRAME_LIST_ASK, fields)) return 0;
  lists_[handle].response = response;
  return handle;
}

bool LoopbackStorePlatform::GetServerDetails(uint32_t request, int index, StoreServerItem* out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = lists_.find(request);
  if (found == lists_.end() || index < 0 || static_cast<size_t>(index) >= found->second.items.size()) return false;
  *out = found->second.items[static_cast<size_t>(index)];
  return true;
}

void LoopbackStorePlatform::ReleaseRequest(uint32_t request) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  lists_.erase(request);
}

bool LoopbackStorePlatform::RequestCurrentStats() {
  return Write(kUser, STORE_FRAME_STATS_ASK, {});
}

bool LoopbackStorePlatform::GetStat(const char* name, int32_t* value) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = stats_.find(name);
  *value = found == stats_.end() ? 0 : found->second;
  return true;
}

bool LoopbackStorePlatform::SetStat(const char* name, int32_t value) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  stats_[name] = value;
  return true;
}

bool LoopbackStorePlatform::GetAchievement(const char* name, bool* achieved) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *achieved = achieved_.count(name) != 0;
  return true;
}

bool LoopbackStorePlatform::SetAchievement(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (achieved_.insert(name).second) newlyAchieved_.insert(name);
  return true;
}

std::string LoopbackStorePlatform::GetAchievementDisplayAttribute(const char* name, const char* key) {
  // The loopback store keeps no texts of its own: the store name stands for the display name.
  return strcmp(key, "name") == 0 ? name : "";
}

bool LoopbackStorePlatform::IndicateAchievementProgress(const char* name, uint32_t current, uint32_t maximum) {
  StoreEvent event{UserAchievementStored_t, 0, 0};
  event.text = name;
  event.current = current;
  event.maximum = maximum;
  Post(event, false);
  return true;
}

bool LoopbackStorePlatform::StoreStats() {
  std::vector<StoreStatEntry> entries;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (const auto& [name, value] : stats_) entries.push_back({0, name, value});
    for (const std::string& name : achieved_) entries.push_back({1, name, 1});
  }
  return Write(kUser, STORE_FRAME_STATS, StoreStatsFields(entries));
}

uint32_t LoopbackStorePlatform::GetAuthSessionTicket(uint8_t* area, uint32_t room, uint32_t* length) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  *length = 0;
  ticketArrived_ = false;
  if (!Write(kUser, STORE_FRAME_TICKET_ASK, {})) return 0;
  const auto start = std::chrono::steady_clock::now();
  while (sides_[kUser].fd >= 0 && !ticketArrived_ &&
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kAnswerWaitMs))
    ReadSide(kUser, 50);
  if (!ticketArrived_ || room < ticket_.size()) return 0;
  memcpy(area, ticket_.data(), ticket_.size());
  *length = static_cast<uint32_t>(ticket_.size());
  std::fill(ticket_.begin(), ticket_.end(), 0);
  ticket_.clear();
  ticketArrived_ = false;
  return ticketHandle_;
}

void LoopbackStorePlatform::CancelAuthTicket(uint32_t handle) {
  std::vector<uint8_t> fields(4);
  StorePutU32(fields.data(), handle);
  Write(kUser, STORE_FRAME_TICKET_CANCEL, fields);
}

void LoopbackStorePlatform::SetRichPresence(const char* key, const char* value) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  std::string& known = presence_[key];
  const std::string now = value ? value : "";
  if (known == now && !now.empty()) return;
  known = now;
  // Friends read the presence from the service.
  std::vector<uint8_t> fields;
  StorePutText(fields, key);
  StorePutText(fields, now);
  if (sides_[kUser].loggedOn) Write(kUser, STORE_FRAME_PRESENCE, fields);
}

void LoopbackStorePlatform::ClearRichPresence() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (auto& [key, value] : presence_) {
    value.clear();
    std::vector<uint8_t> fields;
    StorePutText(fields, key);
    StorePutText(fields, "");
    if (sides_[kUser].loggedOn) Write(kUser, STORE_FRAME_PRESENCE, fields);
  }
  presence_.clear();
}

std::string LoopbackStorePlatform::RichPresence(const std::string& key) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = presence_.find(key);
  return found == presence_.end() ? "" : found->second;
}

bool LoopbackStorePlatform::SendP2PPacket(StoreNet net, CSteamID to, const uint8_t* bytes, uint32_t count,
                                          bool reliable) {
  if (!StoreIdIsValid(to) || count > STORE_FRAME_LARGEST - 16) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!sides_[net].loggedOn) return false;
  std::vector<uint8_t> fields = U64Field(to);
  fields.push_back(reliable ? 1 : 0);
  fields.insert(fields.end(), bytes, bytes + count);
  if (!Write(net, STORE_FRAME_SEND, fields)) return false;
  sides_[net].sessions.insert(to);
  return true;
}

bool LoopbackStorePlatform::IsP2PPacketAvailable(StoreNet net, uint32_t* size) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  ReadSide(net, 0);
  TellGone(net);
  if (sides_[net].datagrams.empty()) return false;
  *size = static_cast<uint32_t>(sides_[net].datagrams.front().bytes.size());
  return true;
}

bool LoopbackStorePlatform::ReadP2PPacket(StoreNet net, uint8_t* destination, uint32_t room, uint32_t* size,
                                          CSteamID* from) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  TellGone(net);
  auto& queue = sides_[net].datagrams;
  if (queue.empty()) return false;
  const auto& front = queue.front().bytes;
  const uint32_t k = std::min<uint32_t>(room, static_cast<uint32_t>(front.size()));
  if (k) memcpy(destination, front.data(), k);
  *size = k;
  *from = queue.front().from;
  queue.pop_front();
  TellGone(net);
  return true;
}

bool LoopbackStorePlatform::AcceptP2PSessionWithUser(StoreNet net, CSteamID remote) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  sides_[net].sessions.insert(remote);
  return true;
}

bool LoopbackStorePlatform::CloseP2PSessionWithUser(StoreNet net, CSteamID remote) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sides_[net].sessions.erase(remote) != 0;
}

bool LoopbackStorePlatform::GetP2PSessionState(StoreNet net, CSteamID remote, StoreP2PState* state) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!sides_[net].sessions.count(remote)) return false;
  // Frames leave at once: nothing is ever queued behind a send.
  *state = StoreP2PState();
  state->active = true;
  state->remoteIP = INADDR_LOOPBACK;
  state->remotePort = port_;
  return true;
}

bool LoopbackStorePlatform::GameServerInit(uint32_t, uint16_t, uint16_t, uint16_t, int, const char*) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (sides_[kServer].fd >= 0) return true;
  sides_[kServer].fd = StoreConnectLoopback(port_);
  return sides_[kServer].fd >= 0;
}

void LoopbackStorePlatform::GameServerShutdown() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  details_.clear();
  CloseSide(kServer, false);
}

bool LoopbackStorePlatform::HasGameServer() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sides_[kServer].fd >= 0;
}

void LoopbackStorePlatform::SetServerDetail(const char* key, const std::string& value) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto& known = details_[key];
  if (known == value && sides_[kServer].loggedOn) return;
  known = value;
  // The service hears details only from a logged-on server; those set before go with the logon.
  if (sides_[kServer].loggedOn) SendDetail(key, value);
}

void LoopbackStorePlatform::SendDetail(const std::string& key, const std::string& value) {
  std::vector<uint8_t> fields(key.begin(), key.end());
  fields.push_back(0);
  fields.insert(fields.end(), value.begin(), value.end());
  Write(kServer, STORE_FRAME_DETAIL, fields);
}

void LoopbackStorePlatform::LogOnAnonymous() {
  Write(kServer, STORE_FRAME_LOGON_SERVER, {});
}

void LoopbackStorePlatform::LogOff() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  sides_[kServer].loggedOn = false;
}

CSteamID LoopbackStorePlatform::GameServerSteamID() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return sides_[kServer].id;
}

int LoopbackStorePlatform::BeginAuthSession(const uint8_t* ticket, uint32_t length, CSteamID user) {
  if (length == 0 || length > STORE_TICKET_ROOM || !StoreIdIsValid(user)) return 1;
  std::vector<uint8_t> fields = U64Field(user);
  fields.insert(fields.end(), ticket, ticket + length);
  const bool sent = Write(kServer, STORE_FRAME_AUTH_BEGIN, fields);
  std::fill(fields.begin(), fields.end(), 0);
  return sent ? STORE_RESULT_OK : 1;
}

void LoopbackStorePlatform::EndAuthSession(CSteamID user) {
  Write(kServer, STORE_FRAME_AUTH_END, U64Field(user));
}

void LoopbackStorePlatform::SendUserDisconnect(CSteamID user) {
  EndAuthSession(user);
}

LoopbackStorePlatform* vorlix_loopbackStoreFromEnvironment() {
  const char* address = getenv("ARDENT_STORE");
  if (!address || !*address) return nullptr;
  const char* colon = strrchr(address, ':');
  const std::string host = colon ? std::string(address, colon) : "";
  const long port = colon ? strtol(colon + 1, nullptr, 10) : 0;
  if (host != "127.0.0.1" || port <= 0 || port > 65535) {
    vorlix_logMessage(LOG_CONSOLE | kLog,
                      "The store service must be on 127.0.0.1:PORT; ARDENT_STORE=%s is not.\n", address);
    return nullptr;
  }
  const char* user = getenv("ARDENT_STORE_USER");
  const char* password = getenv("ARDENT_STORE_PASSWORD");
  return new LoopbackStorePlatform(static_cast<uint16_t>(port), user ? user : "", password ? password : "");
}
