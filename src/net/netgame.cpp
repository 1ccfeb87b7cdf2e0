/*
 * Runs the game side of a network session, from connecting to the handling of departures and of
 * the end of the game. BeginNetworkGame resets the state and names, CreateNetworkSession supplies
 * the session objects, and hosting or joining then waits on a result byte that NetPlayEventHandler
 * sets from the timer thread. When a machine leaves, seats are matched against the session's list;
 * if it held the turn, the human seat before it reloads a saved state. The session layer reaches
 * the drop, ending and turn-pass functions through the hooks set by InstallNetGameHooks, which
 * must therefore run first.
 */
#include "net/netgame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "adventure/advmgr.h"
#include "base/byte_reader.h"
#include "game/game.h"
#include "game/gametransfer.h"
#include "game/victory.h"
#include "game/victorymsg.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/busycursor.h"
#include "net/chatlog.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"
#include "shell/kblinux.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"

// Volatile because the timer thread writes these bytes while the main thread polls them; hosting
// and joining set theirs back to pending before they connect.
volatile uint8_t gJoinResult = JOIN_PENDING;
volatile uint8_t gHostResult = HOST_PENDING;
volatile uint8_t gGameBegins = 0;
int32_t gDroppedTurnOwner = -1;
bool (*gNetGameWaitForResult)(int mode, const volatile uint8_t* result, uint32_t limitMs) = nullptr;
void (*gSessionPlayerSource)(std::vector<CDPlayPlayer>& list) = nullptr;

namespace {

constexpr uint32_t kTagJoinFailed = SkTag('n', 'p', 'j', 'f');
constexpr uint32_t kTagHostFailed = SkTag('n', 'p', 'h', 'd');
constexpr uint32_t kWaitStepMs = 10;

// The session objects of network play, owned here from CreateNetworkSession to EndNetworkGame.
std::unique_ptr<RemoteSession> gOwnedRemoteSession;
std::unique_ptr<skNetPlay> gOwnedNetPlay;
// Survives the end of the session, so the names can still be read then; BeginNetworkGame empties
// it.
std::vector<std::string> gPlayersLeft;

// The offset must lie within the message, or the remaining size wraps round; callers check the
// message's size first.
int32_t I32At(const std::vector<uint8_t>& message, size_t offset) {
  ByteReader reader(message.data() + offset, message.size() - offset);
  int32_t value = 0;
  reader.ReadI32(value, "value");
  return value;
}

// Falls back to the general text when there is no name, and cuts the result so that it fits a
// PLAYER_NAME_SIZE field with its terminating zero.
std::string PersonaName() {
  std::string name = vorlix_getPlayerName(true);
  if (name.empty()) {
    const char* fallback = GeneralText(NET_PLAYER_NAME_TEXT);
    name = fallback ? fallback : "";
  }
  return name.substr(0, PLAYER_NAME_SIZE - 1);
}

// Not cut when the store has a name, unlike PersonaName; the shortened form is used only as the
// fallback.
std::string StorePersonaName() {
  const std::string name = vorlix_getPlayerName(false);
  return name.empty() ? PersonaName() : name;
}

// Tries the installed hook, then the progress dialog, then a polling loop; the limit is not handed
// to the dialog. True means that some answer came, a failure included, so callers read the byte
// itself afterwards.
bool WaitForResult(int mode, const volatile uint8_t* result, uint32_t limitMs) {
  if (gNetGameWaitForResult) return gNetGameWaitForResult(mode, result, limitMs);
  if (gpWindowManager) {
    CRemoteProgressDlg dialog(mode, const_cast<const uint8_t*>(result));
    dialog.Show(0, true);
    dialog.RunModal(false);
    return *result != 0;
  }
  const uint32_t start = vorlix_getTicks();
  while (*result == 0 && vorlix_getTicks() - start < limitMs) {
    // System events are processed in each step, so the program keeps handling them while it waits.
    vorlix_processSystemEvents();
    vorlix_sleep(kWaitStepMs);
  }
  return *result != 0;
}

void ShowBox(const std::string& text, const DialogPicture* picture = nullptr, int32_t autoClose = 0) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, picture, picture ? 1 : 0, autoClose);
}

bool Out(int player) {
  return gpGame->eliminated[player] != 0;
}

// Frees a seat whose machine has gone: no peer, no person, the computer's name.
void FreeSeat(type_player& seat) {
  seat.peerId = 0;
  seat.humanControlled = 0;
  seat.humanSeat = 0;
  const char* name = GeneralText(NET_SEAT_LEFT_NAME_TEXT);
  snprintf(seat.name, sizeof seat.name, "%s", name ? name : "");
}

// The installed endNetworkGame hook. The turn timer, the dropped turn owner and the game mode are
// reset even when no network game runs; the rest needs gNetworkGame still set on entry.
void EndNetworkSession() {
  gPendingDepartedPeer = 0;
  ResetTurnTimer();
  gDroppedTurnOwner = -1;
  gGameType = GAME_MODE_NONE;
  if (!gNetworkGame) return;
  // Needs both the remote session and this machine's id, so it comes before either is cleared
  // below.
  if (gLocalNetPlayer.m_dpid != 0 && gpRemoteSession) gpRemoteSession->RemoveName(gLocalNetPlayer.m_dpid);
  // Only a session created here is freed; one that gpRemoteSession got from elsewhere is left
  // alone.
  if (gOwnedRemoteSession && gpRemoteSession == gOwnedRemoteSession.get()) gOwnedRemoteSession.reset();
  if (gOwnedNetPlay) {
    gOwnedNetPlay->Destroy();
    gOwnedNetPlay.reset();
  }
  gpNetPlay = nullptr;
  gLocalNetPlayer = LocalNetPlayer{};
  // The store pump releases the client and forgets the hosted server on the timer thread.
  g_bDestroyClient = 1;
  g_bForgetServer = 1;
}

void SendToAll(std::vector<uint8_t> message) {
  SendNetMsgToAllPeers(message);
}

// Splits the work by seat order when the departed player held the turn. With human seats 0, 2 and
// 5 and the turn at 2, previous is 0 and next is 5: machine 0 rolls back, and machine 5 sends it
// the drop update. Other machines only free the seat.
void DropOfPlayer(int32_t networkId) {
  if (!gpGame) return;
  const int seat = gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId));
  // Id 0 belongs to seats without a machine, so a match on it would name the wrong seat.
  if (networkId == 0 || seat < 0) return;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Handling player drop [#%d]\n", networkId - 1);
  // Named as the session knew its machine (the store's user name), else by the seat's name, kept before
  // the seat is freed, which takes its name.
  const std::string machine = NetMachineName(networkId);
  gPlayersLeft.push_back(machine.empty() ? std::string(gpGame->GetPlayerName(seat)) : machine);
  gChatLog.PrintPlayerLeftMessage(FormatGeneralText(NET_PLAYER_LEFT_TEXT, {gpGame->GetPlayerName(seat)}).c_str());
  // A player already out does not hold the turn for this purpose, so no roll-back follows his
  // departure.
  const bool heldTurn = seat == gTurnOwnerIndex && !Out(seat);
  // The previous and next human seats are those around the departed one, before its seat is freed.
  const int previous = heldTurn ? PreviousHumanPlayer(gTurnOwnerIndex) : -1;
  const int next = heldTurn ? NextHumanPlayer() : -1;
  RefreshPlayerTable();
  if (!heldTurn) return;
  if (gNetworkGame) gDroppedTurnOwner = seat;
  const int local = gpGame->GetLocalPlayer();
  // With two humans left, previous and next are the same seat; testing previous first makes that
  // machine roll back directly instead of sending itself a message.
  if (local == previous) {
    OnPlayerDropUpdateMsg(networkId);
  } else if (local == next) {
    std::vector<uint8_t> rollback = NetMsg::InitDropUpdate(networkId);
    SendNetMsgToPlayer(rollback, previous);
  }
}

// The installed passTurnToNextPlayer hook: it tells the peers that the player is out, and hands
// over the game when that player is this machine's own. The flag decides only whether a notice
// appears for another player.
void PassTurn(int player, int flag) {
  if (!gpGame || !IsPlayerIndex(player) || !gNetworkGame) return;
  const bool notice = flag != 0;
  if (player == gpGame->GetLocalPlayer()) {
    const int next = FindNextActivePlayer(player);
    if (next >= 0) {
      // The others learn that the player is out before the next one receives the state, and both
      // sends come before EndNetworkGame, which takes the session down.
      SendToAll(BuildPlayerOutMsg(player));
      if (SendGameState(next, 1, false) == 0) ExitGame("The game could not be handed to the next player.");
    }
    EndNetworkGame();
    return;
  }
  // The message goes to the peers, so this machine marks the player out by a direct call.
  SendToAll(BuildPlayerOutMsg(player));
  PlayerEliminated(player, notice);
}

void ClearDropped() {
  gDroppedTurnOwner = -1;
}

void RemoveName(int32_t key) {
  if (gpRemoteSession) gpRemoteSession->RemoveName(key);
}

void QueueLeft(int32_t networkId) {
  if (gpRemoteSession) gpRemoteSession->QueuePlayerLeft(networkId);
}

}  // namespace

bool BeginNetworkGame() {
  gLocalTurnStarted = 0;
  gPlayersLeft.clear();
  gNetDroppedMessages = 0;
  gNetDroppedBeforeGame = 0;
  // Cleared before SetName below, which would otherwise lose its name again.
  gLocalNetPlayer = LocalNetPlayer{};
  const std::string persona = PersonaName();
  snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", persona.c_str());
  gLocalNetPlayer.SetName(StorePersonaName().c_str());
  SavePreferences();
  gNetworkGame = 1;
  return true;
}

bool CreateNetworkSession() {
  // A remote session already in place is kept and not owned, which EndNetworkSession respects when
  // it frees.
  if (!gpRemoteSession) {
    gOwnedRemoteSession = std::make_unique<RemoteSession>();
    gpRemoteSession = gOwnedRemoteSession.get();
  }
  if (!gOwnedNetPlay) gOwnedNetPlay = std::make_unique<skNetPlay>();
  gOwnedNetPlay->SetEventHandler(NetPlayEventHandler);
  gOwnedNetPlay->Destroy();
  // Only network mode opens the transport; in other modes the session object is published without
  // it. A result other than 0 is a failure.
  if (gGameType == GAME_MODE_NETWORK && gOwnedNetPlay->CreateTCP() != 0) {
    gOwnedNetPlay.reset();
    gpNetPlay = nullptr;
    return false;
  }
  gpNetPlay = gOwnedNetPlay.get();
  return true;
}

bool HostNetworkGame(const char* password) {
  // Reset before connecting, because the answer may arrive from the timer thread before the wait
  // begins.
  gHostResult = HOST_PENDING;
  const std::string persona = StorePersonaName();
  // Without a session, connect gets a nonzero value, which skips the wait and leads to the failure
  // path.
  const int connect = gpNetPlay ? gpNetPlay->ConnectAsHost(persona.c_str(), password ? password : "") : 5;
  gLocalNetPlayer.m_dpid = gpNetPlay ? static_cast<int32_t>(gpNetPlay->OwnId()) : 0;
  // Ids run from 1 to MAX_PLAYERS and 0 means none. The negative test catches large unsigned ids
  // that the cast turned negative.
  if (gLocalNetPlayer.m_dpid < 0 || gLocalNetPlayer.m_dpid > MAX_PLAYERS) gLocalNetPlayer.m_dpid = 0;
  gLocalNetPlayer.SetName(persona.c_str());
  if (connect == 0) WaitForResult(1, &gHostResult, NET_PROGRESS_DEADLINE_MS);
  // Reads the byte rather than the wait's answer, which is also true for HOST_FAILED.
  if (gHostResult == HOST_HOSTING) return true;
  ShowBox(GeneralText(NET_HOST_FAILED_TEXT));
  EndNetworkGame();
  return false;
}

bool JoinNetworkGame(const char* password) {
  // Reset before connecting, as for hosting. The guest's own id is not read here: it arrives with
  // SKNP_EVENT_ADMITTED.
  gJoinResult = JOIN_PENDING;
  const std::string persona = StorePersonaName();
  const int connect = gpNetPlay ? gpNetPlay->ConnectAsClient(persona.c_str(), password ? password : "") : 5;
  vorlix_clearJoinRequest();
  gLocalNetPlayer.SetName(persona.c_str());
  if (connect == 0) WaitForResult(2, &gJoinResult, NET_PROGRESS_DEADLINE_MS);
  if (gJoinResult == JOIN_JOINED) return true;
  // A byte still at JOIN_PENDING means the wait ended without an answer; that case and a refusal
  // go on without a box.
  if (gJoinResult == JOIN_FAILED) ShowBox(GeneralText(NET_JOIN_FAILED_TEXT));
  EndNetworkGame();
  vorlix_armJoinListener();
  return false;
}

void NetPlayEventHandler(uint32_t, uint32_t id, uint32_t tag, uint32_t) {
  switch (tag) {
    case SKNP_EVENT_REFUSED:
    case SKNP_EVENT_WRONG_GAME:
      gJoinResult = JOIN_REFUSED;
      break;
    case kTagJoinFailed:
      gJoinResult = JOIN_FAILED;
      break;
    // The id is stored before the result byte that ends the wait. An id such as 9 becomes 0 and
    // turns the admission into JOIN_FAILED, so a joined guest has an id from 1 to 8.
    case SKNP_EVENT_ADMITTED:
      // The id the host gave this machine; never beyond the eight seats.
      gLocalNetPlayer.m_dpid = id >= 1 && id <= MAX_PLAYERS ? static_cast<int32_t>(id) : 0;
      gJoinResult = gLocalNetPlayer.m_dpid != 0 ? JOIN_JOINED : JOIN_FAILED;
      break;
    case SKNP_EVENT_HOSTING:
      gHostResult = HOST_HOSTING;
      break;
    case kTagHostFailed:
      gHostResult = HOST_FAILED;
      break;
    case SKNP_EVENT_GAME_BEGINS:
      MarkNetGameBegun();
      gGameBegins = 1;
      break;
    // Ends the lobby's wait as a beginning game does, but without MarkNetGameBegun.
    case SKNP_EVENT_OVER:
      gGameBegins = 1;
      break;
    case SKNP_EVENT_LEFT:
      // The main thread queues its 1014 (the remote session is the game thread's).
      NoteDepartedPeer(static_cast<int32_t>(id));
      break;
    default:
      break;
  }
}

// Takes the list from gSessionPlayerSource when that is set, with convert then unused. Without a
// source or a session the list is empty, and the answer is still true.
bool ListSessionPlayers(std::vector<CDPlayPlayer>& list, bool convert) {
  list.clear();
  if (gSessionPlayerSource) {
    gSessionPlayerSource(list);
    return true;
  }
  if (!gpNetPlay) return true;
  for (int slot = 0; slot < SKNP_SLOTS; ++slot) {
    skNetPlayerInfo info;
    if (gpNetPlay->GetPlayerInfo(&info, slot) != 0 || !info.inUse) continue;
    CDPlayPlayer player;
    // Bounded by the field's size, since the name may fill it without a terminating zero.
    const std::string name(info.name, strnlen(info.name, sizeof info.name));
    // Converted names are cut to the length a seat can hold; the others are limited only by the
    // larger list field.
    snprintf(player.name, sizeof player.name, "%s",
             convert ? vorlix_toGameCodePage(name.c_str()).substr(0, PLAYER_NAME_SIZE - 1).c_str() : name.c_str());
    player.id = static_cast<int32_t>(info.id);
    list.push_back(player);
  }
  return true;
}

// Compares each seat's peer id with the ids in the session's list, and frees the seats whose id is
// missing.
void RefreshPlayerTable() {
  // Without a session nothing says who is connected: the seats stay as they are.
  if (!gpGame || (!gpNetPlay && !gSessionPlayerSource)) return;
  std::vector<CDPlayPlayer> players;
  ListSessionPlayers(players, true);
  for (type_player& seat : gpGame->players) {
    // Seats without a machine have nothing to lose and keep their names.
    if (seat.peerId == 0) continue;
    const bool present = std::any_of(players.begin(), players.end(), [&](const CDPlayPlayer& p) {
      return static_cast<uint32_t>(p.id) == seat.peerId;
    });
    if (!present) FreeSeat(seat);
  }
  // Counts the session's players, not the seats, so a connected player without a seat is included.
  gpGame->setup.humanPlayerCount = static_cast<uint8_t>(players.size());
  gHumanPlayerCount = static_cast<int32_t>(players.size());
}

// Counts players who are out as well, unlike FindNextActivePlayer. The last step comes back to the
// starting seat.
int PreviousHumanPlayer(int player) {
  if (!gpGame || !IsPlayerIndex(player)) return player;
  for (int step = 1; step <= MAX_PLAYERS; ++step) {
    // Adding MAX_PLAYERS keeps the value from going negative: from player 0 the first step gives
    // (0 - 1 + 8) % 8 = 7.
    const int seat = (player - step + MAX_PLAYERS) % MAX_PLAYERS;
    if (gpGame->players[seat].humanSeat) return seat;
  }
  return player;
}

int NextHumanPlayer() {
  if (!gpGame || !IsPlayerIndex(gTurnOwnerIndex)) return gTurnOwnerIndex;
  for (int step = 1; step <= MAX_PLAYERS; ++step) {
    const int seat = (gTurnOwnerIndex + step) % MAX_PLAYERS;
    if (gpGame->players[seat].humanSeat) return seat;
  }
  return gTurnOwnerIndex;
}

// With human seats 1, 3 and 6 and player 1 out, the search from 6 passes 7, 0, 1 and 2 and answers
// 3. Reaching the starting player again gives -1, so the caller never hands the game to the player
// it is taking it from.
int FindNextActivePlayer(int player) {
  if (!gpGame || !IsPlayerIndex(player)) return -1;
  for (int step = 1; step <= MAX_PLAYERS; ++step) {
    const int seat = (player + step) % MAX_PLAYERS;
    if (gpGame->players[seat].humanSeat && !Out(seat)) return seat == player ? -1 : seat;
  }
  return -1;
}

void HandleTurnOwnerDrop() {
  if (!gpGame || !IsPlayerIndex(gTurnOwnerIndex) || !IsPlayerIndex(gCurrentPlayerIndex)) return;
  // A seat still played by a person needs no roll-back; the system message below is printed in
  // either case.
  if (!gpGame->players[gTurnOwnerIndex].humanSeat) {
    // Searches back from the current player, not from the turn owner.
    const int previous = PreviousHumanPlayer(gCurrentPlayerIndex);
    SetCurrentPlayer(previous);
    if (previous == gpGame->GetLocalPlayer()) {
      OnPlayerDropUpdateMsg(-1);
    } else {
      // The id -1 names no seat, so the receiver frees seats only by comparing them with the
      // session's list.
      std::vector<uint8_t> rollback = NetMsg::InitDropUpdate(-1);
      SendNetMsgToPlayer(rollback, previous);
    }
  }
  PrintSystemMessage(std::string(GeneralText(NET_TURN_OWNER_LEFT_TEXT)).c_str());
}

// Reached directly from DropOfPlayer and HandleTurnOwnerDrop on the machine that has to roll back.
// The order matters: load, free the seats, then set the players and go on with the turn.
void OnPlayerDropUpdateMsg(int32_t networkId) {
  if (!gpGame) return;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] OnPlayerDropUpdateMsg: Rollback in progress...\n");
  if (gNetworkGame) gDroppedTurnOwner = -1;
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(true);
  PrintSystemMessage(std::string(GeneralText(NET_ROLLBACK_TEXT)).c_str());
  {
    BusyCursor busy;
    busy.Begin();
    const std::string sent(gPrefs.sendCompleteName, strnlen(gPrefs.sendCompleteName, sizeof gPrefs.sendCompleteName));
    const std::string received(gPrefs.receiveCompleteName,
                               strnlen(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName));
    std::string error;
    // LoadGame answers 1 for success. The state received last is tried only when the one sent last
    // does not load.
    if (gpGame->LoadGame(sent.c_str(), &error) != 1) {
      vorlix_logMessage(6, "[STEAM_MULTIPLAYER] OnPlayerDropUpdateMsg: the state sent last did not load (%s)\n",
                        error.c_str());
      if (gpGame->LoadGame(received.c_str(), &error) != 1)
        vorlix_logMessage(6, "[STEAM_MULTIPLAYER] OnPlayerDropUpdateMsg: the state received last did not load (%s)\n",
                          error.c_str());
    }
  }
  // The loaded state can still hold the departed machine's seat as it was when saved, so the seats
  // are matched again after loading.
  RefreshPlayerTable();
  if (networkId != -1) {
    // RefreshPlayerTable does nothing without a session, so the seat is also looked up by its id.
    // If it is already free, its peer id is 0 and the lookup for the departed id no longer finds
    // it.
    const int seat = gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId));
    if (networkId != 0 && seat >= 0) FreeSeat(gpGame->players[seat]);
  }
  const int local = gpGame->GetLocalPlayer();
  if (IsPlayerIndex(local)) {
    // Current player, viewed player and turn owner all move to the local seat before the turn goes
    // on below.
    SetCurrentPlayer(local);
    SetViewingPlayer(local);
    gTurnOwnerIndex = local;
  }
  // A local turn already started goes on through NextPlayer, otherwise it is started now;
  // BeginNetworkGame clears the flag.
  if (gLocalTurnStarted) {
    gpGame->NextPlayer();
  } else if (gpAdvManager) {
    gpAdvManager->StartLocalPlayerTurn();
  }
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] OnPlayerDropUpdateMsg: Rollback done !!!\n");
}

void PlayerEliminated(int player, bool showNotice) {
  if (!gpGame || !IsPlayerIndex(player)) return;
  gpGame->eliminated[player] = 1;
  // The local player's loss ends the session before the box is shown, and sets the result whether
  // or not a notice was asked for.
  if (player == gpGame->GetLocalPlayer()) {
    EndNetworkGame();
    if (showNotice) ShowBox(GeneralText(NET_VANQUISHED_TEXT));
    gGameOver = 1;
    gGameResult = 0;
    return;
  }
  if (!showNotice) return;
  // The notice about another player carries his crest and closes by itself after
  // NET_PLAYER_NOTICE_MS.
  const DialogPicture flag{PICTURE_CREST, player};
  ShowBox(FormatGeneralText(NET_PLAYER_VANQUISHED_TEXT, {gpGame->players[player].GetName()}), &flag,
          NET_PLAYER_NOTICE_MS);
}

// The payload is the player's index in four bytes; with the header that makes the
// PLAYER_OUT_MSG_SIZE of 24 that the receiver insists on.
std::vector<uint8_t> BuildPlayerOutMsg(int player) {
  std::vector<uint8_t> payload(4, 0);
  PutU32At(payload, 0, static_cast<uint32_t>(player));
  return BuildNetMsg(NET_MSG_PLAYER_OUT, payload);
}

bool HandlePlayerOutMsg(const std::vector<uint8_t>& message) {
  if (!gpGame) return false;
  // Checked before I32At reads the payload, as that read does not report a short message.
  if (message.size() != PLAYER_OUT_MSG_SIZE) return DropPeerMessage(message, "a player-out message of another size");
  const int32_t player = I32At(message, NET_MSG_HEADER_SIZE);
  // Refusing a player already out keeps a repeated message from ending the game or showing the
  // notice a second time.
  if (!IsPlayerIndex(player) || Out(player))
    return DropPeerMessage(message, "player " + std::to_string(player) + " is not a player in the game");
  PlayerEliminated(player, true);
  return true;
}

bool HandleVictoryConditionMsg(const std::vector<uint8_t>& message) {
  std::string error;
  // gGameOver is set only once the condition has been applied; a refused message leaves it as it
  // was.
  if (!gpGame || !ApplyVictoryConditionMsg(message, &error)) return DropPeerMessage(message, error);
  gGameOver = 1;
  return true;
}

// Applies the condition as the victory handler does, but does not set gGameOver itself.
bool HandleLossConditionMsg(const std::vector<uint8_t>& message) {
  std::string error;
  if (!gpGame || !ApplyLossConditionMsg(message, &error)) return DropPeerMessage(message, error);
  return true;
}

bool HandleGameWonMsg(const std::vector<uint8_t>& message) {
  int32_t winner = -1;
  std::string error;
  if (!gpGame || !ReadGameWonMsg(message, winner, &error)) return DropPeerMessage(message, error);
  if (Out(winner)) return DropPeerMessage(message, "its winner is out of the game");
  gGameOver = 1;
  const int local = gpGame->GetLocalPlayer();
  // A win by the local player's team counts as his own, with gSharedVictory set. Without a valid
  // local player the else branch applies, and the index never reaches TeamOf.
  if (IsPlayerIndex(local) && gpGame->header.TeamOf(winner) == gpGame->header.TeamOf(local)) {
    ShowBox(GeneralText(NET_TEAM_WON_TEXT));
    gGameResult = 1;
    gSharedVictory = 1;
  } else {
    ShowBox(GeneralText(NET_OTHER_WON_TEXT));
    gGameResult = 0;
  }
  return true;
}

const std::vector<std::string>& NetPlayersLeft() {
  return gPlayersLeft;
}

// The hooks point at functions private to this unit, so the session layer can call them only
// through this table.
void InstallNetGameHooks() {
  gNetSessionHooks.handlePlayerDrop = DropOfPlayer;
  gNetSessionHooks.endNetworkGame = EndNetworkSession;
  gNetSessionHooks.clearDroppedTurnOwner = ClearDropped;
  gNetSessionHooks.passTurnToNextPlayer = PassTurn;
  gNetSessionHooks.removeLocalPlayerName = RemoveName;
  gNetSessionHooks.queuePlayerLeft = QueueLeft;
}

void ResetNetGameForTests() {
  gJoinResult = JOIN_PENDING;
  gHostResult = HOST_PENDING;
  gGameBegins = 0;
  gDroppedTurnOwner = -1;
  gNetGameWaitForResult = nullptr;
  gSessionPlayerSource = nullptr;
  gOwnedNetPlay.reset();
  // The shared pointer is cleared only when it refers to the object about to be freed; one set
  // from elsewhere stays.
  if (gOwnedRemoteSession && gpRemoteSession == gOwnedRemoteSession.get()) gpRemoteSession = nullptr;
  gOwnedRemoteSession.reset();
}
