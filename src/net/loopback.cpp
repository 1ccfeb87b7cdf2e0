/*
 * Carries messages between several machines simulated in one process by taking over the network
 * hooks. A message sent by the active machine is copied into the sessions of the machines it is
 * meant for, and is read once one of those is made active and polls. The hooks are static
 * functions, which find the network through gLoopback. AddMachine has to come before any traffic,
 * as without an active machine Send and Pop answer false.
 */
#include "net/loopback.h"

#include "adventure/advmgr.h"
#include "game/game.h"
#include "shell/vorlix.h"

namespace {
LoopbackNetwork* gLoopback = nullptr;
}  // namespace

LoopbackNetwork::LoopbackNetwork() {
  VORLIX_ASSERT(!gLoopback);
  gLoopback = this;
  keptNetHooks_ = gNetHooks;
  keptSessionHooks_ = gNetSessionHooks;
  keptNetworkGame_ = gNetworkGame;
  keptLocalNetworkId_ = gLocalNetworkId;
  keptSession_ = gpRemoteSession;
  gNetHooks.sessionReady = SessionReady;
  gNetHooks.sendMsg = Send;
  gNetSessionHooks.popMsg = Pop;
  gNetSessionHooks.pushPauseHandler = PushPause;
  gNetSessionHooks.popPauseHandler = PopPause;
  gNetworkGame = 1;
}

LoopbackNetwork::~LoopbackNetwork() {
  gNetHooks = keptNetHooks_;
  gNetSessionHooks = keptSessionHooks_;
  gNetworkGame = keptNetworkGame_;
  gLocalNetworkId = keptLocalNetworkId_;
  gpRemoteSession = keptSession_;
  gLoopback = nullptr;
}

LoopbackMachine& LoopbackNetwork::AddMachine(type_game& game, advManager* manager, int32_t player,
                                             int32_t networkId) {
  machines_.push_back(std::make_unique<LoopbackMachine>());
  LoopbackMachine& machine = *machines_.back();
  machine.game = &game;
  machine.manager = manager;
  machine.player = player;
  machine.networkId = networkId;
  // The new machine is already in the list, so its own seat is filled in too: seats 0 and 1 with
  // ids 10 and 20 end with both ids in both game states.
  for (auto& other : machines_) {
    other->game->players[player].peerId = static_cast<uint32_t>(networkId);
    machine.game->players[other->player].peerId = static_cast<uint32_t>(other->networkId);
  }
  if (!active_) {
    active_ = &machine;
    LoadGlobals(machine);
  } else {
    // A machine not yet active starts from the globals as they stand, its own seat aside.
    SaveGlobals(machine);
  }
  return machine;
}

// The game, manager, session, seat and network id are not put aside: LoadGlobals sets them from
// the machine's own fields.
void LoopbackNetwork::SaveGlobals(LoopbackMachine& machine) {
  LoopbackMachine::Saved& s = machine.saved;
  s.visibility = gVisibilityMap;
  s.currentPlayer = gCurrentPlayerIndex;
  s.viewingPlayer = gViewingPlayerIndex;
  s.viewingBit = gViewingPlayerBit;
  s.localTurn = gLocalTurn;
  s.turnOwner = gTurnOwnerIndex;
  s.mapWidth = gMapWidth;
  s.mapHeight = gMapHeight;
  s.mapSizeSet = gMapSizeSet;
  s.localTurnStarted = gLocalTurnStarted;
}

void LoopbackNetwork::LoadGlobals(LoopbackMachine& machine) {
  gpGame = machine.game;
  // A machine without a manager leaves the previous one in place.
  if (machine.manager) gpAdvManager = machine.manager;
  gpRemoteSession = &machine.session;
  gLocalPlayerIndex = machine.player;
  gLocalNetworkId = machine.networkId;
}

void LoopbackNetwork::Activate(LoopbackMachine& machine) {
  if (active_ == &machine) return;
  if (active_) SaveGlobals(*active_);
  active_ = &machine;
  const LoopbackMachine::Saved& s = machine.saved;
  gVisibilityMap = s.visibility;
  gMapWidth = s.mapWidth;
  gMapHeight = s.mapHeight;
  gMapSizeSet = s.mapSizeSet;
  gpGame = machine.game;
  SetCurrentPlayer(s.currentPlayer);
  // Set after SetCurrentPlayer, so the saved values hold whatever that call changed.
  gViewingPlayerIndex = s.viewingPlayer;
  gViewingPlayerBit = s.viewingBit;
  gLocalTurn = s.localTurn;
  gTurnOwnerIndex = s.turnOwner;
  gLocalTurnStarted = s.localTurnStarted;
  LoadGlobals(machine);
}

int LoopbackNetwork::DrainActive() {
  if (!active_) return 0;
  int count = 0;
  // Bounded: a handler that holds while deferring is never polled deferring here, so each pass takes one.
  for (int pass = 0; pass < 100000; ++pass) {
    bool handed = false;
    // The current handler is asked for anew at each pass, so one pushed or popped by a message
    // takes the next.
    if (gpRemoteSession) gpRemoteSession->Current().Poll(false, &handed);
    if (!handed) break;
    ++count;
  }
  return count;
}

bool LoopbackNetwork::SessionReady() {
  return gLoopback && gLoopback->ready && gLoopback->active_;
}

bool LoopbackNetwork::Send(const std::vector<uint8_t>& message, int32_t destination) {
  if (!SessionReady()) return false;
  LoopbackMachine& from = *gLoopback->active_;
  from.sent.push_back(message);
  bool delivered = false;
  for (auto& machine : gLoopback->machines_) {
    if (machine.get() == &from) continue;
    if (destination != -1 && destination != machine->networkId) continue;
    machine->session.Receive(message);
    delivered = true;
  }
  // A broadcast succeeds even with nobody else joined; a message to an unknown id, or to the
  // sender's own, fails.
  return delivered || destination == -1;
}

bool LoopbackNetwork::Pop(std::vector<uint8_t>& message) {
  if (!gLoopback || !gLoopback->active_) return false;
  LoopbackNetwork& net = *gLoopback;
  LoopbackMachine& waiting = *net.active_;
  if (waiting.session.PopReceived(message)) return true;
  if (!net.onIdle || net.inIdle_) return false;
  // The flag stops a Pop made inside onIdle from starting it again. That callback may activate
  // other machines, so the waiting one is brought back before its queue is tried once more.
  net.inIdle_ = true;
  net.onIdle();
  net.inIdle_ = false;
  net.Activate(waiting);
  return waiting.session.PopReceived(message);
}

void LoopbackNetwork::PushPause() {
  if (gLoopback && gLoopback->active_) gLoopback->active_->session.PushHandler(std::make_unique<CNetMsgHandlerPause>());
}

void LoopbackNetwork::PopPause() {
  if (gLoopback && gLoopback->active_) gLoopback->active_->session.PopHandler();
}
