// The project's own store service, bound to 127.0.0.1 only: it logs users on (by name, and by password when
// its users file gives one), logs hosted game servers on anonymously, carries datagrams between them with
// the sender named by the service itself, issues tickets and checks them for game servers, and keeps what
// each game server advertises. The frames are those of loopbackstore.h.
//
// Secrets: a ticket and a password are kept only as SHA-256 digests and are never logged; the tap masks
// the ticket field of an authentication message.
//
// Nothing from a connection is trusted: a malformed frame, a frame the connection may not send (a datagram
// before logon, a ticket check from a user) or a datagram for a remote that is not there gets a log line
// and a refusal (the connection closed, or an unreachable answer).
//
// Threads: Run (or RunOnce) on one thread; Inject and Stop from any.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

class StoreService {
 public:
  StoreService();
  ~StoreService();
  StoreService(const StoreService&) = delete;
  StoreService& operator=(const StoreService&) = delete;

  // Reads the users file: one user a line, "NAME" or "NAME sha256:HEX" (the password's digest); blank lines
  // and lines from '#' are skipped. Without a file every name may log on. False when the file cannot be
  // read or a line is malformed (the line is logged).
  bool LoadUsers(const std::string& path);
  // Every datagram as a line "FROM TO HEX" (ids in hex) in the file.
  bool SetTap(const std::string& path);
  // Lines "USER FROM HEX" appended to the file are delivered to USER as datagrams from FROM (a user's name
  // or an id in hex); "{id:NAME}" in HEX stands for NAME's id (8 bytes, little-endian).
  void SetInjectFile(const std::string& path);
  // Listens on 127.0.0.1:port (0: a free port). False with a log line when it cannot.
  bool Listen(uint16_t port);
  uint16_t Port() const { return port_; }
  // One pass: waits up to waitMs for traffic, then serves it.
  void RunOnce(int waitMs);
  // Serves until Stop.
  void Run();
  void Stop() { stop_ = true; }
  // Delivers a datagram to the user as if from the id (tests and the inject file). False when the user is
  // not logged on.
  bool Inject(const std::string& user, CSteamID from, const std::vector<uint8_t>& datagram);
  // The id of a user who logged on (0 when none).
  CSteamID UserId(const std::string& name);
  // What a game server advertises (key → value), by its id.
  std::map<std::string, std::string> Details(CSteamID server);
  // The lists the service would answer a user (empty: a stranger, who has no friends): one line a server,
  // "LIST server=N name=NAME players=P/M tags=TAGS password=0|1", LIST lan, friends or internet.
  std::string ServerLists(const std::string& asker);
  // A user's counters and achievements, one "name=value" or "achievement=NAME" line each.
  std::string Stats(const std::string& user);
  // The platform's join request: the user TO hears FROM's "connect" presence, as when TO joins FROM's game
  // from the friends list. The answer line says what happened.
  std::string Invite(const std::string& from, const std::string& to);

 private:
  struct Connection {
    int fd = -1;
    std::vector<uint8_t> stream;
    int kind = 0;  // 0 not logged on, 1 user, 2 game server
    CSteamID id = 0;
    std::string name;
    std::set<CSteamID> talkedWith;
    std::map<std::string, std::string> details;
    std::map<std::string, std::string> presence;
  };
  struct Listed {
    CSteamID id;
    const Connection* server;
  };
  // The game servers of a list for the asker (a user's name; empty: a stranger) that pass the filters.
  std::vector<Listed> ListFor(int list, const std::string& asker, const std::map<std::string, std::string>& filters);
  std::vector<uint8_t> ListFields(uint32_t handle, const std::vector<Listed>& servers);
  struct Ticket {
    std::array<uint8_t, 32> digest;
    CSteamID user;
    uint32_t handle;
  };
  void Accept();
  void ReadFrom(Connection& c);
  // False: the connection is closed.
  bool Handle(Connection& c, const std::vector<uint8_t>& body);
  void Close(Connection& c, const char* why);
  Connection* Find(CSteamID id);
  void Send(Connection& c, uint8_t kind, const std::vector<uint8_t>& fields);
  void Deliver(Connection& to, CSteamID from, const uint8_t* bytes, size_t count);
  void Tap(CSteamID from, CSteamID to, const uint8_t* bytes, size_t count);
  void ReadInjectFile();

  int listen_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::recursive_mutex lock_;
  std::vector<Connection> connections_;
  bool anyUser_ = true;
  std::map<std::string, std::string> passwordDigests_;  // name → digest hex, "" for none
  std::map<std::string, uint32_t> userNumbers_;
  uint32_t nextUser_ = 1;
  uint32_t nextServer_ = 1;
  uint32_t nextTicket_ = 1;
  std::vector<Ticket> tickets_;
  FILE* tap_ = nullptr;
  std::string injectPath_;
  long injectOffset_ = 0;
  std::vector<std::pair<std::string, std::string>> injectWaiting_;
  // Each user's counters and achievements, by name, for the service's run.
  std::map<std::string, std::map<std::string, int32_t>> stats_;
  std::map<std::string, std::set<std::string>> achievements_;
};

// Asks the service on 127.0.0.1:port one question of its tool (STORE_QUERY_...); its answer, or a line
// saying that the service did not answer.
std::string StoreServiceQuery(uint16_t port, uint8_t what, const std::string& a, const std::string& b);

// Runs a host and a guest client against a service of its own; the line it prints
// ("host=0 guest=1 a->b=ok b->a=ok" when all went well).
std::string StoreSelfTest();
