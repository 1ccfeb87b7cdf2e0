// The server browser: the games other players host, from the store's LAN, friends and internet lists. It
// keeps those of the kind the player looks for (new or loaded game) with room and a player, whose game or
// host name begins with the search text, names each "game name, character 250, host name" in the game's
// code page, and sorts them LAN, friends, internet (in response order within each).
//
// Threads: refresh, the completion test, the entries and the unlock on the main thread; the responses on
// the timer thread inside the store pump. The entries are read only once all three lists completed; the
// lock flag keeps a refresh from starting while responses can still come; the browser's lock guards the
// entries and flags.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamObj.h"
#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

constexpr uint32_t SERVERS_BROWSER_LARGEST = 31;
constexpr int SERVER_SOURCE_LAN = 1;
constexpr int SERVER_SOURCE_FRIENDS = 2;
constexpr int SERVER_SOURCE_INTERNET = 4;
// The general text that names a game whose name is empty.
constexpr int SERVERS_BROWSER_NO_NAME_TEXT = 453;

// One listed game server: the platform's details and where it was found.
class Vorlix__SteamGameServer : public Vorlix__SteamObj {
 public:
  Vorlix__SteamGameServer(const StoreServerItem& item, int source);
  StoreServerItem item;
  int32_t source = 0;

 protected:
  ~Vorlix__SteamGameServer() override = default;
};

// What the multiplayer window's session list shows of an entry.
struct SteamServerEntry {
  uint32_t maxPlayers = 0;
  uint32_t players = 0;
  uint32_t source = 0;
  char address[16] = {};
  char serverName[128] = {};
  char password[80] = {};
  CSteamID serverId = 0;
};

class Vorlix__SteamServersBrowser : public StoreServerListResponse {
 public:
  Vorlix__SteamServersBrowser() = default;
  ~Vorlix__SteamServersBrowser() override;
  Vorlix__SteamServersBrowser(const Vorlix__SteamServersBrowser&) = delete;
  Vorlix__SteamServersBrowser& operator=(const Vorlix__SteamServersBrowser&) = delete;

  // Starts the three requests on the platform, unless refreshing or locked.
  void refresh(StorePlatform& platform, const char* searchText, bool newGame);
  bool refreshed();
  uint32_t count();
  void getEntry(uint32_t index, SteamServerEntry* out);
  void unlock();
  // Releases the requests and the entries (the platform is going away); unlocked afterwards.
  void forget();

  void ServerResponded(uint32_t request, int index) override;
  void ServerFailedToRespond(uint32_t request, int index) override;
  void RefreshComplete(uint32_t request, int response) override;

 private:
  void releaseEntries();
  char searchText_[64] = {};
  char separator_[2] = {static_cast<char>(0xFA), 0};
  uint8_t refreshing_ = 0;
  uint8_t m_bRequestsLocked = 0;
  bool newGame_ = true;
  std::vector<Vorlix__SteamGameServer*> m_vAvailableServers;
  uint32_t m_hInternetServerListRequest = 0;
  uint32_t m_hLANServerListRequest = 0;
  uint32_t m_hFriendsServerListRequest = 0;
  uint8_t internetDone_ = 1, lanDone_ = 1, friendsDone_ = 1;
  StorePlatform* platform_ = nullptr;
  std::recursive_mutex lock_;
};

// The address text "a.b.c.d:port" of an IP and a port, in one of four rotating areas.
const char* vorlix_serverAddressText(uint32_t ip, uint16_t port);

Vorlix__SteamServersBrowser* vorlix_getServersBrowser();
// Starts a refresh for the search text (at most 63 characters, lower case) and the kind of game.
void vorlix_refreshServers(const char* searchText, bool newGame);
bool vorlix_serversRefreshed();
uint32_t vorlix_getServerCount();
void vorlix_unlockServerList();
// Connects the current store client to an entry's server; an index beyond the entries passes an invalid
// id (false).
bool vorlix_connectToBrowserServer(uint32_t index);
// The multiplayer window's list: once a refresh completed, every entry in order and the list unlocked for
// the next refresh (true); false, the list left empty, while the refresh still runs.
bool vorlix_takeBrowserServers(std::vector<SteamServerEntry>& out);
