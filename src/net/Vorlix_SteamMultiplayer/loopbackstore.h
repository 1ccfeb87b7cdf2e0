// The loopback store platform: a client of the project's own store service (storeservice.h) on 127.0.0.1.
// The user's connection logs on by name (and the password of the setting, when the service asks for one);
// a hosted game server opens a connection of its own and logs on anonymously. Datagrams travel as frames
// through the service, which names each datagram's sender itself; tickets are issued and checked by the
// service.
//
// The service protocol (both ways): u32 body length, then the body: u8 kind and its fields, little-endian.
// A frame longer than STORE_FRAME_LARGEST or of an unknown kind closes the connection with a log line.
//
// Threads: every call under mutexSteam on the timer thread, except SendP2PPacket (any thread); the
// platform's own lock guards the sockets and queues.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

enum StoreFrameKind : uint8_t {
  STORE_FRAME_LOGON_USER = 1,      // c->s: u8 name length, name, u8 password length, password
  STORE_FRAME_LOGGED_ON = 2,       // s->c: u64 id
  STORE_FRAME_REFUSED = 3,         // s->c: u8 reason
  STORE_FRAME_LOGON_SERVER = 4,    // c->s: nothing
  STORE_FRAME_SEND = 5,            // c->s: u64 to, u8 reliable, the datagram
  STORE_FRAME_DELIVER = 6,         // s->c: u64 from, the datagram
  STORE_FRAME_UNREACHABLE = 7,     // s->c: u64 to
  STORE_FRAME_TICKET_ASK = 8,      // c->s: nothing
  STORE_FRAME_TICKET = 9,          // s->c: u32 handle, the ticket
  STORE_FRAME_TICKET_CANCEL = 10,  // c->s: u32 handle
  STORE_FRAME_AUTH_BEGIN = 11,     // c->s (game server): u64 user, the ticket
  STORE_FRAME_AUTH_RESULT = 12,    // s->c: u64 user, u8 result (0 OK)
  STORE_FRAME_AUTH_END = 13,       // c->s: u64 user
  STORE_FRAME_DETAIL = 14,         // c->s (game server): key, 0, value
  STORE_FRAME_GONE = 15,           // s->c: u64 id of a remote that left the service
  STORE_FRAME_PRESENCE = 16,       // c->s (user): text key, text value
  STORE_FRAME_JOIN_REQUESTED = 17, // s->c: u64 friend, text connect
  STORE_FRAME_LIST_ASK = 18,       // c->s (user): u32 handle, u8 list, u8 n, n x (text key, text value)
  STORE_FRAME_LIST = 19,           // s->c: u32 handle, u8 n, n x (u64 id, i32 players, i32 maximum,
                                   //       u8 password, text name, text tags)
  STORE_FRAME_STATS_ASK = 20,      // c->s (user): nothing
  STORE_FRAME_STATS = 21,          // s->c and c->s (user, to store them): the stats (below)
  STORE_FRAME_STATS_STORED = 22,   // s->c: u8 result (1 OK)
  STORE_FRAME_QUERY = 23,          // c->s (not logged on, then closed): u8 what, text a, text b
  STORE_FRAME_ANSWER = 24,         // s->c: the answer's text
};
// Stats: u8 n, n x (u8 kind: 0 counter, 1 achievement; text name; i32 value).
// Queries of the service's own tool: the server lists, a user's stats, a join request.
enum StoreQuery : uint8_t { STORE_QUERY_SERVERS = 1, STORE_QUERY_STATS = 2, STORE_QUERY_INVITE = 3 };
// The application id of the game on the loopback store.
constexpr uint32_t STORE_LOOPBACK_APP_ID = 1;
constexpr size_t STORE_LIST_LARGEST = 255;

// A text field: u8 length (at most 255), then its bytes.
void StorePutText(std::vector<uint8_t>& out, const std::string& text);
// False when the field runs past the end.
bool StoreTakeText(const uint8_t*& at, const uint8_t* end, std::string& text);
struct StoreStatEntry {
  uint8_t kind = 0;
  std::string name;
  int32_t value = 0;
};
std::vector<uint8_t> StoreStatsFields(const std::vector<StoreStatEntry>& entries);
bool StoreStatsTake(const uint8_t* at, size_t count, std::vector<StoreStatEntry>& entries);
constexpr uint32_t STORE_FRAME_LARGEST = 1 << 17;
constexpr uint32_t STORE_TICKET_SIZE = 32;

// Appends a frame (length and body) to out.
void StoreFrameAppend(std::vector<uint8_t>& out, uint8_t kind, const std::vector<uint8_t>& fields);
// Takes whole frames from the front of the stream; false when the stream is malformed (length beyond the
// largest frame, or an empty body).
bool StoreFrameTake(std::vector<uint8_t>& stream, std::vector<std::vector<uint8_t>>& bodies);
// Writes all bytes to the socket; false when it is closed.
bool StoreWriteAll(int fd, const std::vector<uint8_t>& bytes);
// Connects to 127.0.0.1:port; -1 on failure.
int StoreConnectLoopback(uint16_t port);

class LoopbackStorePlatform : public StorePlatform {
 public:
  // The service's port, the user's name and password (may be empty).
  LoopbackStorePlatform(uint16_t port, std::string user, std::string password);
  ~LoopbackStorePlatform() override;

  bool Init() override;
  void Shutdown() override;
  bool BLoggedOn() override;
  CSteamID GetSteamID() override;
  uint32_t GetAuthSessionTicket(uint8_t* area, uint32_t room, uint32_t* length) override;
  void CancelAuthTicket(uint32_t handle) override;
  void TerminateGameConnection(uint32_t, uint16_t) override {}
  void SetRichPresence(const char* key, const char* value) override;
  void ClearRichPresence() override;
  std::string GetPersonaName() override;
  uint32_t GetAppID() override { return STORE_LOOPBACK_APP_ID; }
  uint32_t RequestServerList(StoreServerList which, uint32_t app, const std::vector<StoreFilter>& filters,
                             StoreServerListResponse* response) override;
  bool GetServerDetails(uint32_t request, int index, StoreServerItem* out) override;
  void ReleaseRequest(uint32_t request) override;
  bool HasUserStats() override { return true; }
  bool RequestCurrentStats() override;
  bool GetStat(const char* name, int32_t* value) override;
  bool SetStat(const char* name, int32_t value) override;
  bool GetAchievement(const char* name, bool* achieved) override;
  bool SetAchievement(const char* name) override;
  std::string GetAchievementDisplayAttribute(const char* name, const char* key) override;
  bool IndicateAchievementProgress(const char* name, uint32_t current, uint32_t maximum) override;
  bool StoreStats() override;
  bool SendP2PPacket(StoreNet net, CSteamID to, const uint8_t* bytes, uint32_t count, bool reliable) override;
  bool IsP2PPacketAvailable(StoreNet net, uint32_t* size) override;
  bool ReadP2PPacket(StoreNet net, uint8_t* destination, uint32_t room, uint32_t* size,
                     CSteamID* from) override;
  bool AcceptP2PSessionWithUser(StoreNet net, CSteamID remote) override;
  bool CloseP2PSessionWithUser(StoreNet net, CSteamID remote) override;
  bool GetP2PSessionState(StoreNet net, CSteamID remote, StoreP2PState* state) override;
  bool GameServerInit(uint32_t ip, uint16_t steamPort, uint16_t gamePort, uint16_t queryPort, int mode,
                      const char* version) override;
  void GameServerShutdown() override;
  bool HasGameServer() override;
  void SetServerDetail(const char* key, const std::string& value) override;
  void LogOnAnonymous() override;
  void LogOff() override;
  void EnableHeartbeats(bool) override {}
  bool BSecure() override { return false; }
  CSteamID GameServerSteamID() override;
  int BeginAuthSession(const uint8_t* ticket, uint32_t length, CSteamID user) override;
  void EndAuthSession(CSteamID user) override;
  void SendUserDisconnect(CSteamID user) override;

  // The rich presence as last set (tests).
  std::string RichPresence(const std::string& key);

 protected:
  void Poll() override;

 private:
  struct Side {
    int fd = -1;
    CSteamID id = 0;
    bool loggedOn = false;
    std::vector<uint8_t> stream;
    // Datagrams in arrival order; an entry with gone set is a remote's failure notice, told only once the
    // datagrams before it were read (a server's exit message comes before the end of its session).
    struct Datagram {
      CSteamID from = 0;
      std::vector<uint8_t> bytes;
      bool gone = false;
    };
    std::deque<Datagram> datagrams;
    std::set<CSteamID> sessions;
  };
  // Reads what waits on the side's socket (waitMs: how long to wait for the first bytes).
  void ReadSide(int side, int waitMs);
  void HandleFrame(int side, const std::vector<uint8_t>& body);
  void CloseSide(int side, bool tell);
  // Tells the failure notices at the front of the side's queue.
  void TellGone(int side);
  bool Write(int side, uint8_t kind, const std::vector<uint8_t>& fields);
  void SendDetail(const std::string& key, const std::string& value);

  uint16_t port_;
  std::string user_;
  std::string password_;
  std::recursive_mutex lock_;
  Side sides_[2];
  // The last ticket the service issued, kept only until GetAuthSessionTicket copies it out.
  bool ticketArrived_ = false;
  uint32_t ticketHandle_ = 0;
  std::vector<uint8_t> ticket_;
  std::map<std::string, std::string> presence_;
  std::map<std::string, std::string> details_;
  struct ListRequest {
    StoreServerListResponse* response = nullptr;
    std::vector<StoreServerItem> items;
    bool answered = false;
  };
  // Lists answered by the service are told to their response objects in the next Poll, outside the lock.
  void TellLists();
  uint32_t nextList_ = 1;
  std::map<uint32_t, ListRequest> lists_;
  std::map<std::string, int32_t> stats_;
  std::set<std::string> achieved_;
  std::set<std::string> newlyAchieved_;
};

// The loopback platform the environment asks for (ARDENT_STORE=127.0.0.1:PORT, ARDENT_STORE_USER=NAME,
// ARDENT_STORE_PASSWORD the user's password when the service has one), or null: the program then has no
// store. An address other than the loopback's is refused with a log line.
LoopbackStorePlatform* vorlix_loopbackStoreFromEnvironment();
