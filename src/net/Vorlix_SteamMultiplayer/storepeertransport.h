// The session's links over the store client: positions are the store's player positions, reads come from
// the client's per-position queues, sends go out as client updates. The program's sessions use the one
// over the current client (g_pClient) whenever no other transport was set.
#pragma once

#include "net/peertransport.h"

class Vorlix__SteamClient;

class StorePeerTransport : public PeerTransport {
 public:
  // client: the client to carry (null: the current g_pClient at each call).
  explicit StorePeerTransport(Vorlix__SteamClient* client = nullptr) : client_(client) {}
  int PlayerHasData(int position) override;
  size_t ReadFromPlayer(int position, uint8_t* destination, size_t count) override;
  bool SendToPlayer(int position, const uint8_t* bytes, size_t count) override;
  int TakeNewPlayer() override;
  int TakeNewServerPlayer() override;
  void StopHosting() override;
  int OwnPosition() const override;

 private:
  Vorlix__SteamClient* Client() const;
  Vorlix__SteamClient* client_;
};

// The transport over g_pClient while one exists, else null.
PeerTransport* StoreTransportForProcess();
