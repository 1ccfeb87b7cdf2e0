/*
 * Carries a session's links over a store client by forwarding each call to it. Each method first
 * resolves the client through Client(), then checks positions and sizes before passing them on.
 * Without a client, reads give 0, sends fail and position queries give -1.
 */
#include "net/Vorlix_SteamMultiplayer/storepeertransport.h"

#include <limits>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"

Vorlix__SteamClient* StorePeerTransport::Client() const {
  // A client given at construction wins; otherwise g_pClient is looked up at each call, so a
  // replaced client is picked up.
  return client_ ? client_ : g_pClient;
}

int StorePeerTransport::PlayerHasData(int position) {
  Vorlix__SteamClient* client = Client();
  if (!client || position < 0 || position >= PEER_MAX_POSITIONS) return 0;
  return client->playerHasData(position);
}

size_t StorePeerTransport::ReadFromPlayer(int position, uint8_t* destination, size_t count) {
  Vorlix__SteamClient* client = Client();
  if (!client || position < 0 || position >= PEER_MAX_POSITIONS) return 0;
  // A larger count is only clamped here, since it is just the room offered; SendToPlayer refuses
  // one instead, because clamping would cut the data.
  const uint32_t room = static_cast<uint32_t>(std::min<size_t>(count, std::numeric_limits<uint32_t>::max()));
  return client->readFromPlayer(position, destination, room);
}

bool StorePeerTransport::SendToPlayer(int position, const uint8_t* bytes, size_t count) {
  Vorlix__SteamClient* client = Client();
  // Sending admits -1, the update destination for every other player, which the read methods
  // reject.
  if (!client || position < -1 || position >= PEER_MAX_POSITIONS ||
      count > std::numeric_limits<uint32_t>::max())
    return false;
  return client->sendToPlayer(position, bytes, static_cast<uint32_t>(count));
}

int StorePeerTransport::TakeNewPlayer() {
  Vorlix__SteamClient* client = Client();
  if (!client) return -1;
  // The client's table holds this copy too: its own position is taken and passed over, never linked to.
  int position = client->takeNewPlayer();
  // The check for >= 0 matters because OwnPosition is also -1 before acceptance: two -1 values
  // would match and cause a second take.
  if (position >= 0 && position == OwnPosition()) position = client->takeNewPlayer();
  return position;
}

int StorePeerTransport::TakeNewServerPlayer() {
  Vorlix__SteamClient* client = Client();
  Vorlix__SteamServer* server = client ? client->server() : nullptr;
  return server ? server->takeNewPlayer() : -1;
}

void StorePeerTransport::StopHosting() {
  Vorlix__SteamClient* client = Client();
  if (!client) return;
  if (client == g_pClient)
    vorlix_stopHosting();
  else
    client->stopServer();
}

int StorePeerTransport::OwnPosition() const {
  Vorlix__SteamClient* client = Client();
  if (!client) return -1;
  const uint32_t state = client->state();
  if (state != STEAM_CLIENT_ACCEPTED && state != STEAM_CLIENT_PEER_TO_PEER) return -1;
  return static_cast<int>(client->ownPosition());
}

PeerTransport* StoreTransportForProcess() {
  // Built without a client, so this one object follows g_pClient and the returned pointer outlives
  // any single client.
  static StorePeerTransport current;
  return g_pClient ? &current : nullptr;
}
