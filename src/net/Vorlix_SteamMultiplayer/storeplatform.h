// The store platform as the store client, the hosted game server and the pump see it: the user's logon and
// tickets, peer-to-peer datagrams on the user's and on the game server's networking, the hosted game
// server's identity and ticket checks, and the callbacks. Two implementations: none (no store: nobody is
// logged on, nothing is sent, no game server starts) and loopback (loopbackstore.h), a client of the
// project's own store service on 127.0.0.1. A binding to another platform goes behind this class.
//
// Callbacks are listener objects that register when built and unregister when destroyed; they run only
// inside RunCallbacks (user side) and GameServerRunCallbacks (game-server side), on the pump's thread.
//
// Threads: everything under mutexSteam on the timer thread, except SendP2PPacket, which any thread may
// call (an implementation locks what it shares).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The platform's 64-bit id of a user, a game server or a lobby: account type in bits 52..55, account
// number in the low 32 bits; 0 is no one.
using CSteamID = uint64_t;
enum StoreAccountType : uint32_t {
  STORE_ACCOUNT_INDIVIDUAL = 1,
  STORE_ACCOUNT_GAME_SERVER = 4,
  STORE_ACCOUNT_LOBBY = 8
};
constexpr CSteamID StoreId(StoreAccountType type, uint32_t number) {
  return (static_cast<uint64_t>(type) << 52) | number;
}
constexpr uint32_t StoreIdType(CSteamID id) {
  return static_cast<uint32_t>((id >> 52) & 0xF);
}
// A user or a game server, never 0 or a lobby.
constexpr bool StoreIdIsValid(CSteamID id) {
  return (id & 0xFFFFFFFFu) != 0 &&
         (StoreIdType(id) == STORE_ACCOUNT_INDIVIDUAL || StoreIdType(id) == STORE_ACCOUNT_GAME_SERVER);
}
constexpr bool StoreIdIsLobby(CSteamID id) {
  return StoreIdType(id) == STORE_ACCOUNT_LOBBY;
}

// Which networking a datagram uses: the user's (players) or the hosted game server's.
enum StoreNet : int { STORE_NET_USER = 0, STORE_NET_SERVER = 1 };

enum StoreCallback : int {
  SteamServersConnected_t,
  SteamServerConnectFailure_t,
  SteamServersDisconnected_t,
  IPCFailure_t,
  SteamShutdown_t,
  GameOverlayActivated_t,
  P2PSessionRequest_t,
  P2PSessionConnectFail_t,
  GSPolicyResponse_t,
  ValidateAuthTicketResponse_t,
  GameRichPresenceJoinRequested_t,
  UserStatsReceived_t,
  UserStatsStored_t,
  UserAchievementStored_t,
};
// Results: 0 is OK for a ticket's verdict and for BeginAuthSession.
constexpr int STORE_RESULT_OK = 0;

struct StoreEvent {
  StoreEvent() = default;
  StoreEvent(StoreCallback what, CSteamID who, int value) : type(what), id(who), result(value) {}
  StoreCallback type = SteamServersConnected_t;
  CSteamID id = 0;  // the remote (P2P, ticket verdict)
  int result = 0;   // connect failure's result, P2P error byte, ticket verdict, overlay active, stats result
  std::string text;  // a join request's connect text, a stored achievement's name
  uint32_t current = 0, maximum = 0;  // a stored achievement's progress (maximum 0: unlocked)
};
// Results of the statistics callbacks.
constexpr int STORE_STATS_OK = 1;
constexpr int STORE_STATS_INVALID = 8;

// The three server lists and what the platform knows of one listed game server.
enum StoreServerList : int { STORE_LIST_INTERNET = 0, STORE_LIST_LAN = 1, STORE_LIST_FRIENDS = 2 };
struct StoreServerItem {
  uint16_t connectionPort = 0;
  uint16_t queryPort = 0;
  uint32_t ip = 0;
  int32_t ping = 0;
  uint8_t hadSuccessfulResponse = 0;
  uint8_t doNotRefresh = 0;
  char gameDir[32] = {};
  char map[32] = {};
  char gameDescription[64] = {};
  uint32_t appId = 0;
  int32_t players = 0;
  int32_t maxPlayers = 0;
  int32_t botPlayers = 0;
  uint8_t password = 0;
  uint8_t secure = 0;
  uint32_t timeLastPlayed = 0;
  int32_t serverVersion = 0;
  char serverName[64] = {};
  char gameTags[128] = {};
  CSteamID steamId = 0;
};
struct StoreFilter {
  std::string key, value;
};
// Answers to a server-list request, run inside RunCallbacks. Response: 0 listed, 1 failed, 2 none found.
class StoreServerListResponse {
 public:
  virtual ~StoreServerListResponse() = default;
  virtual void ServerResponded(uint32_t request, int index) = 0;
  virtual void ServerFailedToRespond(uint32_t request, int index) = 0;
  virtual void RefreshComplete(uint32_t request, int response) = 0;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnStoreEvent(const StoreEvent& event) = 0;
};

struct StoreP2PState {
  bool connecting = false;
  bool active = false;
  uint32_t bytesQueued = 0;
  uint32_t packetsQueued = 0;
  uint32_t remoteIP = 0;
  uint16_t remotePort = 0;
};

class StorePlatform {
 public:
  virtual ~StorePlatform() = default;

  // Process: false when the platform cannot start.
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  // Reads what arrived and runs the user side's callbacks.
  void RunCallbacks();
  void GameServerRunCallbacks();

  // User.
  virtual bool BLoggedOn() = 0;
  virtual CSteamID GetSteamID() = 0;
  // Writes a ticket for the user into the area (at most room bytes) and its length; the handle, 0 when
  // there is none.
  virtual uint32_t GetAuthSessionTicket(uint8_t* area, uint32_t room, uint32_t* length) = 0;
  virtual void CancelAuthTicket(uint32_t handle) = 0;
  virtual void TerminateGameConnection(uint32_t ip, uint16_t port) = 0;
  virtual void SetRichPresence(const char* key, const char* value) = 0;
  // The logged-on user's persona name as the platform gives it (UTF-8); empty when nobody is logged on.
  virtual std::string GetPersonaName() { return ""; }
  virtual void ClearRichPresence() = 0;

  // Networking (channel 0 only).
  virtual bool SendP2PPacket(StoreNet net, CSteamID to, const uint8_t* bytes, uint32_t count,
                             bool reliable) = 0;
  virtual bool IsP2PPacketAvailable(StoreNet net, uint32_t* size) = 0;
  virtual bool ReadP2PPacket(StoreNet net, uint8_t* destination, uint32_t room, uint32_t* size,
                             CSteamID* from) = 0;
  virtual bool AcceptP2PSessionWithUser(StoreNet net, CSteamID remote) = 0;
  virtual bool CloseP2PSessionWithUser(StoreNet net, CSteamID remote) = 0;
  virtual bool GetP2PSessionState(StoreNet net, CSteamID remote, StoreP2PState* state) = 0;

  // The hosted game server.
  virtual bool GameServerInit(uint32_t ip, uint16_t steamPort, uint16_t gamePort, uint16_t queryPort,
                              int mode, const char* version) = 0;
  virtual void GameServerShutdown() = 0;
  virtual bool HasGameServer() = 0;
  virtual void SetServerDetail(const char* key, const std::string& value) = 0;
  virtual void LogOnAnonymous() = 0;
  virtual void LogOff() = 0;
  virtual void EnableHeartbeats(bool on) = 0;
  virtual bool BSecure() = 0;
  virtual CSteamID GameServerSteamID() = 0;
  // STORE_RESULT_OK when the check started; the verdict comes later as ValidateAuthTicketResponse_t.
  virtual int BeginAuthSession(const uint8_t* ticket, uint32_t length, CSteamID user) = 0;
  virtual void EndAuthSession(CSteamID user) = 0;
  virtual void SendUserDisconnect(CSteamID user) = 0;

  // The application's id; 0 without a platform.
  virtual uint32_t GetAppID() { return 0; }
  // Server lists: a request's handle (0: none made; nothing will answer), its entries' details once they
  // were announced, and its release (no answer comes after it).
  virtual uint32_t RequestServerList(StoreServerList, uint32_t, const std::vector<StoreFilter>&,
                                     StoreServerListResponse*) {
    return 0;
  }
  virtual bool GetServerDetails(uint32_t, int, StoreServerItem*) { return false; }
  virtual void ReleaseRequest(uint32_t) {}

  // User statistics: none without a platform. Counters are 32-bit integers; achievements are flags.
  virtual bool HasUserStats() { return false; }
  virtual bool RequestCurrentStats() { return false; }
  virtual bool GetStat(const char*, int32_t*) { return false; }
  virtual bool SetStat(const char*, int32_t) { return false; }
  virtual bool GetAchievement(const char*, bool*) { return false; }
  virtual bool SetAchievement(const char*) { return false; }
  virtual std::string GetAchievementDisplayAttribute(const char*, const char*) { return ""; }
  virtual bool IndicateAchievementProgress(const char*, uint32_t, uint32_t) { return false; }
  virtual bool StoreStats() { return false; }

  // Callback registration (side: the game server's callbacks or the user's).
  void Register(StoreListener* listener, bool gameServer);
  void Unregister(StoreListener* listener);

 protected:
  // Called by an implementation when an event arrives; delivered on the next run of its side.
  void Post(const StoreEvent& event, bool gameServer);
  // Reads from the platform's connection before the callbacks run (the loopback's sockets).
  virtual void Poll() {}

 private:
  void Dispatch(bool gameServer);
  std::recursive_mutex listenersLock_;
  std::vector<StoreListener*> listeners_[2];
  std::deque<StoreEvent> pending_[2];
};

// No store platform: starts, nobody is logged on, nothing is sent or received, no game server starts.
class NoStorePlatform : public StorePlatform {
 public:
  bool Init() override { return true; }
  void Shutdown() override {}
  bool BLoggedOn() override { return false; }
  CSteamID GetSteamID() override { return 0; }
  uint32_t GetAuthSessionTicket(uint8_t*, uint32_t, uint32_t* length) override {
    *length = 0;
    return 0;
  }
  void CancelAuthTicket(uint32_t) override {}
  void TerminateGameConnection(uint32_t, uint16_t) override {}
  void SetRichPresence(const char*, const char*) override {}
  void ClearRichPresence() override {}
  bool SendP2PPacket(StoreNet, CSteamID, const uint8_t*, uint32_t, bool) override { return false; }
  bool IsP2PPacketAvailable(StoreNet, uint32_t*) override { return false; }
  bool ReadP2PPacket(StoreNet, uint8_t*, uint32_t, uint32_t*, CSteamID*) override { return false; }
  bool AcceptP2PSessionWithUser(StoreNet, CSteamID) override { return false; }
  bool CloseP2PSessionWithUser(StoreNet, CSteamID) override { return false; }
  bool GetP2PSessionState(StoreNet, CSteamID, StoreP2PState*) override { return false; }
  bool GameServerInit(uint32_t, uint16_t, uint16_t, uint16_t, int, const char*) override { return false; }
  void GameServerShutdown() override {}
  bool HasGameServer() override { return false; }
  void SetServerDetail(const char*, const std::string&) override {}
  void LogOnAnonymous() override {}
  void LogOff() override {}
  void EnableHeartbeats(bool) override {}
  bool BSecure() override { return false; }
  CSteamID GameServerSteamID() override { return 0; }
  int BeginAuthSession(const uint8_t*, uint32_t, CSteamID) override { return 1; }
  void EndAuthSession(CSteamID) override {}
  void SendUserDisconnect(CSteamID) override {}
};

// The platform the program's store code uses (never null: none until one is set). Set it only while no
// store client exists.
StorePlatform& StorePlatformForProcess();
// Null restores none. The caller keeps ownership.
void SetStorePlatformForProcess(StorePlatform* platform);
