// Two (or more) game states joined in one process as if each ran on its own machine: every machine has its
// own game state, adventure manager, seat, network id and RemoteSession, and what one sends arrives in the
// others' queues. The process acts as one machine at a time: Activate swaps in that machine's game state
// and the globals a machine keeps for itself (the current, viewing and local players, the local-turn flag,
// the network turn owner, the visibility map, the map size), having put away those of the machine it
// leaves. Until the session layer joins two programs this is the network: the map code sends through
// gNetHooks and polls gNetSessionHooks as it would on a real link. Game thread only; one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/remotesession.h"

class advManager;
class type_game;

struct LoopbackMachine {
  type_game* game = nullptr;
  advManager* manager = nullptr;
  int32_t player = 0;
  int32_t networkId = 0;
  RemoteSession session;
  // Every message this machine sent, in order (the peers' copies are in their sessions' queues).
  std::vector<std::vector<uint8_t>> sent;

  // The machine's own globals while another machine is active.
  struct Saved {
    std::vector<uint16_t> visibility;
    int32_t currentPlayer = 0;
    int32_t viewingPlayer = 0;
    uint32_t viewingBit = 1;
    int32_t localTurn = 0;
    int32_t turnOwner = 0;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t mapSizeSet = 0;
    uint8_t localTurnStarted = 0;
  } saved;
};

class LoopbackNetwork {
 public:
  // Installs the send and session hooks and marks a network game; the destructor puts back what it found.
  LoopbackNetwork();
  ~LoopbackNetwork();
  LoopbackNetwork(const LoopbackNetwork&) = delete;
  LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

  // A machine playing the seat; the seat's peer id in every joined game state is the network id. The first
  // machine added becomes the active one, with the globals as they stand.
  LoopbackMachine& AddMachine(type_game& game, advManager* manager, int32_t player, int32_t networkId);
  // Acts as the machine from now on.
  void Activate(LoopbackMachine& machine);
  LoopbackMachine* Active() { return active_; }
  // Polls the active machine's current handler without deferring until its queue and held messages are
  // empty (bounded); answers how many messages were handed on.
  int DrainActive();

  bool ready = true;
  // Runs when the active machine finds its queue empty (never from inside itself): the other machines may
  // take their turn here, as they would at the same time on their own machines, so that a long wait (the
  // game-state hand-over waiting for its acknowledgement) is answered. The machine that was active is made
  // active again afterwards.
  std::function<void()> onIdle;

 private:
  static bool SessionReady();
  static bool Send(const std::vector<uint8_t>& message, int32_t destination);
  static bool Pop(std::vector<uint8_t>& message);
  static void PushPause();
  static void PopPause();
  void SaveGlobals(LoopbackMachine& machine);
  void LoadGlobals(LoopbackMachine& machine);

  std::vector<std::unique_ptr<LoopbackMachine>> machines_;
  LoopbackMachine* active_ = nullptr;
  NetHooks keptNetHooks_{};
  NetSessionHooks keptSessionHooks_{};
  int32_t keptNetworkGame_ = 0;
  int32_t keptLocalNetworkId_ = 0;
  RemoteSession* keptSession_ = nullptr;
  bool inIdle_ = false;
};
