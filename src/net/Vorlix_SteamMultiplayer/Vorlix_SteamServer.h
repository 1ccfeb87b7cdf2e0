// The hosted game server: run by the hosting copy inside its own process, made visible by the store
// platform, it admits players whose tickets the platform confirms, hands out the eight positions (the
// host's own client takes 0), tells every player who joined and who left, answers pings, relays client
// updates and removes players silent for more than 60000 ms.
//
// Nothing from the wire is trusted: every message is acted on only at its size; a client update is relayed
// only from a player that holds a slot, whose own sender id is the platform's sender and whose length field
// fits the datagram.
//
// Threads: the timer thread, inside the hosting client's service pass under its server lock; release may
// come from the main thread under the same lock.
#pragma once

#include <cstdint>
#include <string>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamObj.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"
#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

class Vorlix__SteamClient;

constexpr uint32_t STEAM_SERVER_PLAYER_TIMEOUT_MS = 60000;
constexpr uint32_t STEAM_SERVER_EXIT_WAIT_MS = 2000;
constexpr uint16_t STEAM_SERVER_PLATFORM_PORT = 8766;
constexpr uint16_t STEAM_SERVER_GAME_PORT = 27015;
constexpr uint16_t STEAM_SERVER_QUERY_PORT = 27016;
constexpr int STEAM_SERVER_MODE = 3;
constexpr const char* STEAM_SERVER_VERSION = "1.0.0.0";
constexpr const char* STEAM_SERVER_MOD_DIR = "TEMRA";
constexpr const char* STEAM_SERVER_PRODUCT = "Ardentfall";
constexpr const char* STEAM_SERVER_DESCRIPTION = "ZE Zaziziz";

class Vorlix__SteamServer : public Vorlix__SteamObj, public StoreListener {
 public:
  // client: the hosting client (null: none; the default configuration is used).
  Vorlix__SteamServer(StorePlatform& platform, Vorlix__SteamClient* client);

  bool start();
  bool sendToPlayer(uint32_t position, const void* bytes, uint32_t count);
  void receivePackets();
  void onAuthRequest(CSteamID sender, const uint8_t* ticket, uint32_t length);
  void onAuthCompleted(bool success, uint32_t pending);
  void removePlayer(uint32_t position);
  void update();
  void updateServerDetails();
  int takeNewPlayer();
  void OnStoreEvent(const StoreEvent& event) override;

  uint8_t gameGoesOn = 0;
  uint32_t playerCount() const { return playerCount_; }
  bool loggedOn() const { return loggedOn_ != 0; }
  const std::string& serverName() const { return serverName_; }
  // The game tags advertised: "SteamNewGame" or "SteamLoadGame", 0xFA, the host's store id in decimal.
  std::string gameTags() const;
  bool slotInUse(uint32_t position) const {
    return position < MAX_PLAYERS_PER_SERVER && players_[position].inUse;
  }
  CSteamID slotId(uint32_t position) const {
    return position < MAX_PLAYERS_PER_SERVER ? players_[position].id : 0;
  }

 protected:
  ~Vorlix__SteamServer() override;

 private:
  struct Slot {
    uint8_t inUse = 0;
    CSteamID id = 0;
    uint32_t time = 0;
    uint8_t taken = 0;
  };
  void clearSlots();
  void handle(CSteamID sender, const uint8_t* bytes, uint32_t size);

  StorePlatform& platform_;
  Vorlix__SteamClient* client_;
  uint32_t playerCount_ = 0;
  uint8_t loggedOn_ = 0;
  __ServerConf* configuration_ = nullptr;
  std::string serverName_;
  Slot players_[MAX_PLAYERS_PER_SERVER];
  Slot pending_[MAX_PLAYERS_PER_SERVER];
  bool started_ = false;
};
