// The store client: this copy's presence in a store network game. It connects to a hosted game server,
// shows its ticket, learns the players and their positions (0..7; session id = position + 1; the host's
// own client is position 0) and then carries the session's bytes peer to peer with every other player.
// Incoming bytes wait in one queue per position, read by the link layer. While hosting it owns the hosted
// game server (Vorlix_SteamServer.h).
//
// Nothing from the wire is trusted: a message is acted on only at its exact size; a status update (7) only
// from the server's id; a client update (503) only when its own sender id is the platform's sender of the
// datagram, that sender is in the player table and its length field fits the datagram. Everything else is
// logged (or, for a 503 from a stranger, dropped silently) and changes nothing.
//
// Threads: the service pass and the callbacks run on the timer thread under mutexSteam; sends come from
// any thread and take no lock of the client's; the queue lock guards the receive queues, the server lock
// the hosted server.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamObj.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"
#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

class Vorlix__SteamServer;

// Accepts every peer-to-peer session another player opens to this copy.
class Vorlix__SteamP2P : public Vorlix__SteamObj, public StoreListener {
 public:
  explicit Vorlix__SteamP2P(StorePlatform& platform);
  void OnStoreEvent(const StoreEvent& event) override;

 protected:
  ~Vorlix__SteamP2P() override;
  StorePlatform& platform_;
};

class CNetworkTransport : public Vorlix__SteamP2P {
 public:
  using Vorlix__SteamP2P::Vorlix__SteamP2P;
};

// The peer-authentication manager: no authentication runs between players (the hosted server checks each
// ticket once); it takes peer ticket messages (601) out of the stream, at most eight of them.
class CPeerAuthManager {
 public:
  explicit CPeerAuthManager(StorePlatform& platform);
  ~CPeerAuthManager();
  CPeerAuthManager(const CPeerAuthManager&) = delete;
  CPeerAuthManager& operator=(const CPeerAuthManager&) = delete;
  // True when the datagram was taken.
  bool HandleMessage(const uint8_t* bytes, uint32_t size);
  void Reset();
  void Check();
  int QueuedTickets() const { return queued_; }

 private:
  static constexpr int kSlots = MAX_PLAYERS_PER_SERVER;
  int queued_ = 0;
  CNetworkTransport* transport_;
};

enum SteamClientState : uint32_t {
  STEAM_CLIENT_INITIALISED = 1,
  STEAM_CLIENT_HOSTING = 2,
  STEAM_CLIENT_CONNECTING = 3,
  STEAM_CLIENT_DISCONNECTED = 4,
  STEAM_CLIENT_ACCEPTED = 5,
  STEAM_CLIENT_PEER_TO_PEER = 6,
  STEAM_CLIENT_SERVER_LOST = 19,
};

// Times of the client (ms).
constexpr uint32_t STEAM_CLIENT_SILENCE_MS = 600000;
constexpr uint32_t STEAM_CLIENT_KEEP_ALIVE_MS = 20000;
constexpr uint32_t STEAM_CLIENT_LEAVE_WAIT_MS = 500;
constexpr uint32_t STEAM_CLIENT_DESTROY_WAIT_MS = 1000;
constexpr uint32_t STEAM_CLOSE_SESSION_WAIT_MS = 1000;

class Vorlix__SteamClient : public Vorlix__SteamObj, public StoreListener {
 public:
  explicit Vorlix__SteamClient(StorePlatform& platform = StorePlatformForProcess());

  bool init();
  bool connectToServer(CSteamID server);
  bool sendToServer(const void* bytes, uint32_t count);
  bool sendToClient(CSteamID player, const void* bytes, uint32_t count);
  void sendAuthTicket(CSteamID server);
  void onAccepted(uint32_t position);
  void sendPing();
  void leaveServer();
  // message: the exiting message (null: none).
  void onServerGone(const uint8_t* message, uint32_t size);
  void receivePackets();
  void onPlayerStatusUpdate(const uint8_t* message, uint32_t size);
  void startServer();
  void stopServer();
  void queueReceived(int position, const uint8_t* bytes, uint32_t count);
  void setState(uint32_t state);
  void updateRichPresence();

  // The per-position reads and the sends of the session's bytes.
  int playerHasData(int position);
  uint32_t readFromPlayer(int position, uint8_t* destination, uint32_t count);
  bool sendToPlayer(int position, const void* bytes, uint32_t count);
  int takeNewPlayer();
  bool isPlayerValid(int position);
  uint64_t getPlayerStoreId(int sessionId);
  // The service pass.
  void update();

  void OnStoreEvent(const StoreEvent& event) override;

  // Set by the multiplayer window when this copy hosts (the client takes a reference to the configuration).
  void setHosting(__ServerConf* configuration);
  bool hosting() const { return hosting_ != 0; }
  __ServerConf* configuration() const { return configuration_; }
  uint32_t state() const { return state_; }
  uint32_t connection() const { return connection_; }
  uint32_t ownPosition() const { return ownPosition_; }
  CSteamID ownId() const { return ownId_; }
  CSteamID serverId() const { return serverId_; }
  StorePlatform& platform() { return platform_; }
  // The hosted server (counted reference kept by the client), or null.
  Vorlix__SteamServer* server();
  int queuedPeerTickets() const { return auth_ ? auth_->QueuedTickets() : 0; }

 protected:
  ~Vorlix__SteamClient() override;

 private:
  struct Player {
    uint8_t inUse = 0;
    uint8_t taken = 0;
    CSteamID id = 0;
  };
  struct Chunk {
    std::vector<uint8_t> data;
    uint32_t readPosition = 0;
  };
  void handleServerMessage(const uint8_t* bytes, uint32_t size);
  void handlePeerMessage(CSteamID from, const uint8_t* bytes, uint32_t size);
  void closeSession(CSteamID id, bool atOnce);
  void onP2PFail(CSteamID remote);

  StorePlatform& platform_;
  std::deque<Chunk> queues_[MAX_PLAYERS_PER_SERVER];
  Vorlix__SteamServer* server_ = nullptr;
  uint8_t hosting_ = 0;
  __ServerConf* configuration_ = nullptr;
  CSteamID ownId_ = 0;
  uint32_t ownPosition_ = 0;
  Player players_[MAX_PLAYERS_PER_SERVER];
  uint32_t state_ = 0;
  uint8_t stateChanged_ = 0;
  uint32_t stateTime_ = 0;
  uint32_t connectStart_ = 0;
  uint32_t lastHeard_ = 0;
  uint32_t pingSent_ = 0;
  uint32_t lastSuccess_ = 0;
  uint32_t lastAttempt_ = 0;
  CSteamID serverId_ = 0;
  uint32_t serverIP_ = 0;
  uint16_t serverPort_ = 0;
  uint32_t connection_ = 0;
  uint32_t ticketHandle_ = 0;
  CPeerAuthManager* auth_ = nullptr;
  std::mutex queueLock_;
  std::recursive_mutex serverLock_;
};

// The client that init made the process's current one (the hosted server reads its configuration and id
// through it), or null.
Vorlix__SteamClient* vorlix_currentClient();
// Constructs a client and runs init; null (the half-built client released) on failure.
Vorlix__SteamClient* vorlix_newSteamClient(StorePlatform& platform = StorePlatformForProcess());
// Closes the peer-to-peer session with the id on the user networking; unless at once, first waits up to
// 1000 ms while data is still queued to it.
void vorlix_closeP2PSession(StorePlatform& platform, CSteamID id, bool atOnce);
// The same on behalf of the hosted server.
void vorlix_closeServerP2PSession(StorePlatform& platform, CSteamID id);

// The current client's queues and sends (g_pClient): what the link layer uses.
int vorlix_playerHasData(int position);
uint32_t vorlix_readFromPlayer(int position, uint8_t* destination, uint32_t count);
bool vorlix_sendToPlayer(int position, const void* bytes, uint32_t count);
void vorlix_clientUpdate();
