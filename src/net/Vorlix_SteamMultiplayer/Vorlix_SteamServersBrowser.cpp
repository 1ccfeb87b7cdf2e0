/*
 * Gathers the answers to three store server lists into one filtered and sorted list of joinable
 * games. refresh drops the old entries and sends the requests; ServerResponded filters, renames
 * and stores the answers; RefreshComplete marks one list done and sorts once all three are.
 * refreshing_ covers the time up to that sort, while m_bRequestsLocked stays set until unlock, so
 * a finished list is not replaced before its reader is through. The order for callers is therefore
 * refresh, refreshed, count and getEntry, then unlock. The free functions at the end do this on
 * one browser shared by the process.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "game/game.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"

namespace {
constexpr int kLog = 6;
constexpr size_t kPartArea = 20;
constexpr size_t kNameLongest = 63;

// Strips white space at both ends; a text of blanks alone becomes empty, which ServerResponded
// takes as a missing name. text must not be null.
std::string Trimmed(const char* text) {
  std::string s = text;
  // isspace takes only values of an unsigned char (or EOF), so bytes above 0x7F must not reach it
  // as negative chars.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

std::string Lowered(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies at most size - 1 characters and always ends the area with a zero. size must be at least
// 1, since size - 1 would wrap at 0.
void CopyCut(char* area, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  memcpy(area, text.data(), n);
  area[n] = 0;
}
}  // namespace

// The result belongs to the calling thread and is overwritten by the fourth later call on it, so
// up to four addresses can stand in one log line. Copy it to keep it longer.
const char* vorlix_serverAddressText(uint32_t ip, uint16_t port) {
  static thread_local char areas[4][64];
  static thread_local int next = 0;
  char* area = areas[next];
  next = (next + 1) % 4;
  snprintf(area, 64, "%u.%u.%u.%u:%i", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF,
           static_cast<int>(port));
  return area;
}

Vorlix__SteamGameServer::Vorlix__SteamGameServer(const StoreServerItem& details, int where)
    : item(details), source(where) {
  // A server without a name is listed under its address, so an entry has a text to show.
  if (!item.serverName[0])
    CopyCut(item.serverName, sizeof item.serverName, vorlix_serverAddressText(item.ip, item.connectionPort));
  vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] %s (%i/%i) at %s ping(%d)\n", item.serverName,
                    item.players, item.maxPlayers, vorlix_serverAddressText(item.ip, item.connectionPort),
                    item.ping);
}

Vorlix__SteamServersBrowser::~Vorlix__SteamServersBrowser() {
  forget();
}

// The list holds plain pointers and gives them up through release, as the entries' destructor is
// protected. The caller holds lock_.
void Vorlix__SteamServersBrowser::releaseEntries() {
  for (Vorlix__SteamGameServer* entry : m_vAvailableServers) entry->release();
  m_vAvailableServers.clear();
}

// Must run while the platform still exists, because open requests are handed back to it.
// Afterwards platform_ is null, so a second call, such as the one from the destructor, touches no
// platform.
void Vorlix__SteamServersBrowser::forget() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (platform_) {
    for (uint32_t* handle :
         {&m_hInternetServerListRequest, &m_hLANServerListRequest, &m_hFriendsServerListRequest}) {
      if (*handle) platform_->ReleaseRequest(*handle);
      *handle = 0;
    }
  }
  platform_ = nullptr;
  releaseEntries();
  refreshing_ = m_bRequestsLocked = 0;
  // Back to the state before the first refresh: nothing is running, refreshed gives false and the
  // next refresh is accepted.
  internetDone_ = lanDone_ = friendsDone_ = 1;
}

void Vorlix__SteamServersBrowser::refresh(StorePlatform& platform, const char* searchText, bool newGame) {
  // Held until all three handles are stored: a response on another thread waits here and then
  // finds its request among them. The mutex is recursive because RefreshComplete, called below,
  // locks it again.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A call during a refresh, or before the last result was unlocked, is dropped without a sign to
  // the caller, and its search text is not kept.
  if (refreshing_ || m_bRequestsLocked) return;
  memset(searchText_, 0, sizeof searchText_);
  // The area was zeroed and one byte is held back, so a text of 63 characters or more still ends
  // in a zero. A null text means no search.
  if (searchText) strncpy(searchText_, searchText, sizeof searchText_ - 1);
  newGame_ = newGame;
  if (platform_) {
    for (uint32_t* handle :
         {&m_hInternetServerListRequest, &m_hLANServerListRequest, &m_hFriendsServerListRequest})
      if (*handle) platform_->ReleaseRequest(*handle);
  }
  // Zero marks a list that has no request; RefreshComplete relies on it to tell which lists failed
  // to start.
  m_hInternetServerListRequest = m_hLANServerListRequest = m_hFriendsServerListRequest = 0;
  platform_ = &platform;
  refreshing_ = m_bRequestsLocked = 1;
  releaseEntries();
  internetDone_ = lanDone_ = friendsDone_ = 0;
  const uint32_t app = platform.GetAppID();
  const std::vector<StoreFilter> filters = {{"gamedir", STEAM_SERVER_MOD_DIR}};
  vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] Refreshing friends servers list.\n");
  m_hFriendsServerListRequest = platform.RequestServerList(STORE_LIST_FRIENDS, app, filters, this);
  vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] Refreshing LAN servers list.\n");
  m_hLANServerListRequest = platform.RequestServerList(STORE_LIST_LAN, app, {}, this);
  vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] Refreshing internet servers list.\n");
  m_hInternetServerListRequest = platform.RequestServerList(STORE_LIST_INTERNET, app, filters, this);
  // A list the platform could not ask for has failed: it counts as done.
  if (!m_hFriendsServerListRequest) RefreshComplete(0, 1);
  // RefreshComplete(0, 1) picks the first unfinished list without a handle, so one call per failed
  // list suffices. If LAN and internet both failed, the first call ends LAN and the second
  // internet. If all three failed, the refresh ends here with an empty list.
  if (!m_hLANServerListRequest) RefreshComplete(0, 1);
  if (!m_hInternetServerListRequest) RefreshComplete(0, 1);
}

void Vorlix__SteamServersBrowser::ServerResponded(uint32_t request, int index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  VORLIX_ASSERT(request && (request == m_hInternetServerListRequest || request == m_hLANServerListRequest ||
                            request == m_hFriendsServerListRequest));
  // request was checked against the three handles, so what is neither LAN nor friends is the
  // internet list.
  const int source = request == m_hLANServerListRequest       ? SERVER_SOURCE_LAN
                     : request == m_hFriendsServerListRequest ? SERVER_SOURCE_FRIENDS
                                                              : SERVER_SOURCE_INTERNET;
  StoreServerItem item;
  if (!platform_ || !platform_->GetServerDetails(request, index, &item)) return;
  // The text searches below read up to a zero, so both texts are ended here whatever the platform
  // filled in.
  item.serverName[sizeof item.serverName - 1] = 0;
  item.gameTags[sizeof item.gameTags - 1] = 0;
  // Needs at least one player and one free place: 1/8 and 7/8 pass, 0/8 and 8/8 do not.
  if (item.appId != platform_->GetAppID() || item.players <= 0 || item.players >= item.maxPlayers) return;
  if (!strstr(item.gameTags, newGame_ ? "SteamNewGame" : "SteamLoadGame")) return;
  // A server already listed is not listed twice: a friend's game stays a friend's game, one on the LAN a
  // LAN game, whichever list answered first; the internet list names only what no other list found.
  for (Vorlix__SteamGameServer* entry : m_vAvailableServers) {
    // Servers are told apart by store id, not by name or address. Only the source of the listed
    // entry changes; its other details stay those of the first answer.
    if (entry->item.steamId != item.steamId) continue;
    if (source == SERVER_SOURCE_FRIENDS)
      entry->source = SERVER_SOURCE_FRIENDS;
    else if (source == SERVER_SOURCE_LAN && entry->source != SERVER_SOURCE_FRIENDS)
      entry->source = SERVER_SOURCE_LAN;
    return;
  }
  // Tested after the search for duplicates, so a full list can still have an entry's source
  // corrected.
  if (m_vAvailableServers.size() >= SERVERS_BROWSER_LARGEST) return;
  const std::string name =
      item.serverName[0] ? item.serverName : vorlix_serverAddressText(item.ip, item.connectionPort);
  // The name is split before conversion, while the separator byte is still the one the server
  // sent. A name without a separator, or with nothing after it, is not listed.
  const size_t cut = name.find(separator_[0]);
  if (cut == std::string::npos || cut + 1 >= name.size()) return;
  const std::string gameRaw = name.substr(0, cut), hostRaw = name.substr(cut + 1);
  char area[kPartArea] = {};
  vorlix_toGameCodePage(gameRaw.c_str(), area, sizeof area);
  std::string game = Trimmed(area);
  // Cleared so that nothing of the game name is left behind a shorter host name.
  memset(area, 0, sizeof area);
  vorlix_toGameCodePage(hostRaw.c_str(), area, sizeof area);
  std::string host = Trimmed(area);
  if (game.empty()) {
    const char* none = GeneralText(SERVERS_BROWSER_NO_NAME_TEXT);
    game = none ? none : "";
  }
  if (host.empty()) {
    // An empty host name falls back to the text after the separator in the tags, the host's store
    // id: "SteamNewGame", 0xFA, "123" gives "123". Failing that, the unconverted host part is
    // used.
    const char* tagCut = strchr(item.gameTags, separator_[0]);
    host = tagCut ? tagCut + 1 : "";
    if (host.empty()) host = hostRaw;
  }
  std::string shown = game + separator_[0] + host;
  // The fallback texts did not pass through the 20-byte area and can be long, so the joined name
  // is cut again.
  if (shown.size() > kNameLongest) shown.resize(kNameLongest);
  const size_t n = strlen(searchText_);
  if (n) {
    const std::string lowered = Lowered(shown);
    const size_t sep = lowered.find(separator_[0]);
    // The search text must match from the start of the game name or of the host name. For game
    // "Castle" and host "Bob", "cas" and "bo" match while "stle" does not. Only the shown name is
    // lowered here; the search text is expected in lower case.
    const bool matches = lowered.compare(0, n, searchText_) == 0 ||
                         (sep != std::string::npos && lowered.compare(sep + 1, n, searchText_) == 0);
    if (!matches) return;
  }
  CopyCut(item.serverName, sizeof item.serverName, shown);
  m_vAvailableServers.push_back(new Vorlix__SteamGameServer(item, source));
}

void Vorlix__SteamServersBrowser::ServerFailedToRespond(uint32_t, int) {}

// request 0 comes from refresh itself, for a list that could not be started; other values must be
// one of the current handles. Response 0 is logged as success, 1 as failure and anything else as
// no servers found.
void Vorlix__SteamServersBrowser::RefreshComplete(uint32_t request, int response) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const char* label;
  if (request == 0 && !friendsDone_ && !m_hFriendsServerListRequest) {
    friendsDone_ = 1;
    label = "[Friends Servers] ";
  } else if (request == 0 && !lanDone_ && !m_hLANServerListRequest) {
    lanDone_ = 1;
    label = "[LAN Servers] ";
  } else if (request == 0 && !internetDone_ && !m_hInternetServerListRequest) {
    internetDone_ = 1;
    label = "[Internet Servers] ";
  } else {
    VORLIX_ASSERT(request && (request == m_hInternetServerListRequest || request == m_hLANServerListRequest ||
                              request == m_hFriendsServerListRequest));
    if (request == m_hInternetServerListRequest) {
      internetDone_ = 1;
      label = "[Internet Servers] ";
    } else if (request == m_hLANServerListRequest) {
      lanDone_ = 1;
      label = "[LAN Servers] ";
    } else {
      friendsDone_ = 1;
      label = "[Friends Servers] ";
    }
  }
  if (response == 0)
    vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] %sRefresh successfully finished.\n", label);
  else if (response == 1)
    vorlix_logMessage(kLog, "[STEAM_SERVERS_BROWSER] %sRefresh failed.\n", label);
  else
    vorlix_logMessage(
        kLog, "[STEAM_SERVERS_BROWSER] %sRefresh successfully finished but no servers were found.\n", label);
  if (internetDone_ && lanDone_ && friendsDone_ && refreshing_) {
    // The source values are the sort keys: LAN 1, friends 2, internet 4. Sorting waits until now
    // because a later answer can still change an entry's source. It comes before refreshing_ is
    // cleared, under the same lock, so a reader never sees a finished but unsorted list.
    std::stable_sort(m_vAvailableServers.begin(), m_vAvailableServers.end(),
                     [](const Vorlix__SteamGameServer* a, const Vorlix__SteamGameServer* b) {
                       return a->source < b->source;
                     });
    refreshing_ = 0;
  }
}

// True from the end of a refresh until unlock. Before the first refresh it is false, as the lock
// flag is not set then.
bool Vorlix__SteamServersBrowser::refreshed() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return m_bRequestsLocked && !refreshing_;
}

uint32_t Vorlix__SteamServersBrowser::count() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return static_cast<uint32_t>(m_vAvailableServers.size());
}

// index must be below count, or the assertion fires. The entry is copied, so it outlives a later
// refresh.
void Vorlix__SteamServersBrowser::getEntry(uint32_t index, SteamServerEntry* out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  VORLIX_ASSERT_TEXT(index < m_vAvailableServers.size(),
                     "(serverId >= 0) && (serverId < m_vAvailableServers.size())");
  const Vorlix__SteamGameServer& s = *m_vAvailableServers[index];
  *out = SteamServerEntry();
  out->maxPlayers = static_cast<uint32_t>(s.item.maxPlayers);
  out->players = static_cast<uint32_t>(s.item.players);
  out->source = static_cast<uint32_t>(s.source);
  CopyCut(out->address, sizeof out->address, vorlix_serverAddressText(s.item.ip, s.item.connectionPort));
  CopyCut(out->serverName, sizeof out->serverName, s.item.serverName);
  CopyCut(out->password, sizeof out->password, s.item.password ? "PassProtected" : "");
  out->serverId = s.item.steamId;
}

// Only allows the next refresh; the entries stay readable until that refresh releases them.
// Calling it without a lock in place asserts.
void Vorlix__SteamServersBrowser::unlock() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  VORLIX_ASSERT(m_bRequestsLocked);
  m_bRequestsLocked = 0;
}

Vorlix__SteamServersBrowser* vorlix_getServersBrowser() {
  static Vorlix__SteamServersBrowser browser;
  return &browser;
}

void vorlix_refreshServers(const char* searchText, bool newGame) {
  vorlix_getServersBrowser()->refresh(StorePlatformForProcess(), searchText, newGame);
}

bool vorlix_serversRefreshed() {
  return vorlix_getServersBrowser()->refreshed();
}

uint32_t vorlix_getServerCount() {
  return vorlix_getServersBrowser()->count();
}

void vorlix_unlockServerList() {
  vorlix_getServersBrowser()->unlock();
}

bool vorlix_connectToBrowserServer(uint32_t index) {
  VORLIX_ASSERT(g_pClient);
  Vorlix__SteamServersBrowser* browser = vorlix_getServersBrowser();
  CSteamID server = 0;
  // Checked here because getEntry asserts on an index out of range.
  if (index < browser->count()) {
    SteamServerEntry entry;
    browser->getEntry(index, &entry);
    server = entry.serverId;
  }
  return g_pClient->connectToServer(server);
}

bool vorlix_takeBrowserServers(std::vector<SteamServerEntry>& out) {
  out.clear();
  Vorlix__SteamServersBrowser* browser = vorlix_getServersBrowser();
  if (!browser->refreshed()) return false;
  // The separate calls see the same list: the lock flag is still set, so no refresh can empty it
  // before unlock below.
  const uint32_t count = browser->count();
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i) browser->getEntry(i, &out[i]);
  browser->unlock();
  return true;
}
