// ardent_screens' openers of the network waits, as a player of a network game meets them, with a stand-in
// for the other machine that answers after a while (4000 ms, or ",MS" at the end): "netwait:ready" the
// start of a network game waiting for the host's word that everyone is ready; "netwait:level" a remote
// hero's level-up; "netwait:battle" a battle fought on another machine; "netwait:connect" the store
// client connecting; "netwait:join" the session joining the host; "netwait:transfer" a game received in
// the lobby (the transfer dialog); "netwait:square" a game received during play (the square over the map).
// The waits show creature kind 0 (",K" before the time names another) instead of a random one, so that
// their pictures repeat; only the connection's dialog draws its own, as it always does. The loaded game
// becomes a network game for the wait: the current player plays here as machine 2, the next seat is the
// host's (machine 1); afterwards everything is put back. The dump adds the dialog's place and size, the
// creature and its frame, and the transfer's chunks received.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/battlerecords.h"
#include "base/byte_reader.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gametransfer.h"
#include "game/transfermsg.h"
#include "net/netmsg.h"
#include "net/netwaitdlg.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "screens_openers.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"

namespace {

constexpr int32_t kLocalMachine = 2;
constexpr uint32_t kChunkStepMs = 300;
constexpr uint32_t kTransferChunks = 10;

struct Stand {
  std::string kind;
  int creature = 0;
  uint32_t answerAt = 0;
  int host = -1;  // the host's seat
  std::vector<uint8_t> answer;
  uint8_t joinResult = 0;
  // The transfer: the file, the next chunk and when it goes.
  std::vector<uint8_t> file;
  uint32_t nextChunk = 0;
  uint32_t nextChunkAt = 0;
  const CAnimatedDlg* dialog = nullptr;
} gStand;

void (*gIdleBefore)() = nullptr;

// The other machine: its answer once the time has come, or the transfer's next chunk.
void StandInIdle() {
  if (gIdleBefore) gIdleBefore();
  const uint32_t now = vorlix_getTicks();
  if (!gpRemoteSession) return;
  if (!gStand.file.empty()) {
    const uint32_t chunks = TransferChunkCount(static_cast<uint32_t>(gStand.file.size()));
    if (gStand.nextChunk > chunks || static_cast<int32_t>(now - gStand.nextChunkAt) < 0) return;
    std::vector<uint8_t> message =
        gStand.nextChunk < chunks
            ? BuildStateChunkMsg(
                  gStand.nextChunk, gStand.file.data() + size_t{gStand.nextChunk} * TRANSFER_CHUNK_SIZE,
                  TransferChunkLength(static_cast<uint32_t>(gStand.file.size()), gStand.nextChunk))
            : BuildTransferControlMsg({-1, -1, -1, -1, 0});
    PutU32At(message, 0, static_cast<uint32_t>(gStand.host));
    PutU32At(message, 4, NET_HOST_NETWORK_ID);
    gpRemoteSession->Receive(message);
    ++gStand.nextChunk;
    gStand.nextChunkAt = now + kChunkStepMs;
    return;
  }
  if (static_cast<int32_t>(now - gStand.answerAt) < 0) return;
  if (gStand.kind == "join") gStand.joinResult = 1;
  if (gStand.answer.empty()) return;
  gpRemoteSession->Receive(gStand.answer);
  gStand.answer.clear();
}

bool StillConnecting() {
  return static_cast<int32_t>(vorlix_getTicks() - gStand.answerAt) < 0;
}

// An answer from the host's machine.
std::vector<uint8_t> FromHost(std::vector<uint8_t> message) {
  PutU32At(message, 0, static_cast<uint32_t>(gStand.host));
  PutU32At(message, 4, NET_HOST_NETWORK_ID);
  return message;
}

// textLine -1: the dialog lays itself out when it is shown (the progress dialogs).
template <typename Dialog>
void RunWait(Dialog& dialog, int textLine) {
  gStand.dialog = &dialog;
  if (textLine >= 0) dialog.SetUp(textLine, gStand.creature);
  dialog.RunModal(false);
  gStand.dialog = nullptr;
}

bool OpenNetWait(const std::string& what, std::string& error) {
  char kind[16] = {};
  int creature = 0, hold = 4000;
  const int read = std::sscanf(what.c_str(), "netwait:%15[a-z],%d,%d", kind, &creature, &hold);
  const std::string k = kind;
  const bool known = k == "ready" || k == "level" || k == "battle" || k == "connect" || k == "join" ||
                     k == "transfer" || k == "square";
  if (read < 1 || !known || creature < 0 || creature >= CREATURE_KIND_COUNT || hold < 0) {
    error = what + ": netwait:ready|level|battle|connect|join|transfer|square[,CREATURE[,MS]]";
    return false;
  }
  const int local = gCurrentPlayerIndex;
  if (!gpGame || local < 0 || local >= MAX_PLAYERS) {
    error = "no game to wait in";
    return false;
  }
  // The host plays the next seat.
  const int host = (local + 1) % MAX_PLAYERS;
  const type_player keptLocal = gpGame->players[local], keptHost = gpGame->players[host];
  const int32_t keptLocalIndex = gLocalPlayerIndex, keptNetworkId = gLocalNetworkId;
  const int32_t keptNetworkGame = gNetworkGame;
  RemoteSession* keptSession = gpRemoteSession;
  const Preferences keptPrefs = gPrefs;
  gpGame->players[local].peerId = kLocalMachine;
  gpGame->players[host].peerId = NET_HOST_NETWORK_ID;
  gpGame->players[host].humanSeat = 1;
  gLocalPlayerIndex = local;
  gLocalNetworkId = kLocalMachine;
  gNetworkGame = 1;
  RemoteSession session;
  gpRemoteSession = &session;
  gStand = Stand{};
  gStand.kind = k;
  gStand.creature = creature;
  gStand.host = host;
  gStand.answerAt = vorlix_getTicks() + static_cast<uint32_t>(hold);
  gIdleBefore = gShellHooks.idleTick;
  gShellHooks.idleTick = StandInIdle;

  if (k == "ready") {
    // The host's word that everyone is ready; a client takes it after the quiet time.
    gStand.answer = FromHost(BuildNetMsg(NET_MSG_ALL_READY, {}));
    CWaitForReadyPlayersDlg dialog;
    dialog.wait.startTick = vorlix_getTicks();
    RunWait(dialog, NET_WAIT_READY_TEXT);
  } else if (k == "level") {
    // The host's hero chose nothing to apply (hero -1).
    std::vector<uint8_t> pick(LEVEL_PICK_SIZE - NET_MSG_HEADER_SIZE, 0);
    PutU32At(pick, 0, 0xFFFFFFFFu);
    gStand.answer = FromHost(BuildNetMsg(NET_MSG_LEVEL_PICK, pick));
    CLevelPickWaitDlg dialog;
    dialog.wait.awaitedPlayer = host;
    RunWait(dialog, NET_WAIT_LEVEL_TEXT);
  } else if (k == "battle") {
    gStand.answer = FromHost(InitBattleRecordMsg());
    CWaitForRemoteBattleDlg dialog;
    dialog.wait.awaitedPlayer = host;
    RunWait(dialog, NET_WAIT_BATTLE_TEXT);
  } else if (k == "connect") {
    CNetworkProgressDlg dialog(1, StillConnecting);
    RunWait(dialog, -1);
  } else if (k == "join") {
    // The join's dialog shows the creature the connection's dialog chose.
    gNetworkProgressCreature = creature;
    CRemoteProgressDlg dialog(2, &gStand.joinResult);
    RunWait(dialog, -1);
  } else {
    strcpy(gPrefs.receiveCompleteName, "netwait.gm1");
    gStand.file.assign(kTransferChunks * TRANSFER_CHUNK_SIZE, 0);
    for (size_t i = 0; i < gStand.file.size(); ++i) gStand.file[i] = static_cast<uint8_t>(i * 13 + 1);
    gStand.nextChunkAt = vorlix_getTicks();
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, gStand.file.data(), static_cast<uInt>(gStand.file.size())));
    ReceiveGameState(static_cast<uint32_t>(gStand.file.size()), host,
                     k == "transfer" ? TRANSFER_MODE_LOBBY : TRANSFER_MODE_GAME, false, crc);
  }

  gShellHooks.idleTick = gIdleBefore;
  gIdleBefore = nullptr;
  gpRemoteSession = keptSession;
  gNetworkGame = keptNetworkGame;
  gLocalNetworkId = keptNetworkId;
  gLocalPlayerIndex = keptLocalIndex;
  gpGame->players[local] = keptLocal;
  gpGame->players[host] = keptHost;
  gPrefs = keptPrefs;
  return true;
}

void DumpNetWait(std::string& text) {
  text += "wait=" + gStand.kind + "\n";
  if (const CAnimatedDlg* d = gStand.dialog) {
    text += "dialog x=" + std::to_string(d->x) + " y=" + std::to_string(d->y) +
            " w=" + std::to_string(d->width) + " h=" + std::to_string(d->height) + "\n";
    text += "creature sprite=" + d->spriteName + " frame=" + std::to_string(d->frame) +
            " x=" + std::to_string(d->x + d->animX) + " y=" + std::to_string(d->y + d->animY) +
            " w=" + std::to_string(d->animWidth) + " h=" + std::to_string(d->animHeight) + "\n";
    DumpWindowWidgets(*d, text);
  }
  if (!gStand.file.empty()) text += "chunks sent=" + std::to_string(gStand.nextChunk) + "\n";
}

const bool kRegistered = RegisterScreenOpener({"netwait:", OpenNetWait, DumpNetWait, "wait 1", "wait 1"});

}  // namespace
