#include "game/gametransfer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/filenames.h"
#include "base/files.h"
#include "base/log.h"
#include "game/advhooks.h"
#include "game/delta.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/transferhooks.h"
#include "game/transfermsg.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "platform/ticks.h"
#include "shell/dialoghooks.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"

GameTransferHooks gGameTransferHooks{};
bool gHandOverToAll = false;
int32_t gLastHandOverPlayer = -1;

namespace {

constexpr int kTextReceiverTimeout = 15;
constexpr int kTextSenderTimeout = 82;
constexpr int kTextSending = TRANSFER_SENDING_TEXT;
constexpr int kTextReceiving = TRANSFER_RECEIVING_TEXT;
constexpr int kTextNetworkError = 329;
constexpr int kTextHostLeft = 432;
constexpr int kTextTurnOwnerLeft = 471;
// Object sprites kept while a transfer waits.
constexpr int kSpritesKept = 4;
// A wait's system step runs when this much time has passed, and the map's animation time moves this far.
constexpr uint32_t kSystemStepMs = 15;
constexpr uint32_t kAnimationStepMs = 180;
// The in-game progress square sits at (enlarged width - 178, 403); the dialog's 15 pixels inside its box.
constexpr int32_t kProgressRightInset = 178;
constexpr int32_t kProgressTop = 403;
constexpr int32_t kDialogProgressInset = 15;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kDefaultScreenWidth = 800;
// Music tracks that are played again after a receive (the terrain themes).
constexpr int kFirstReplayedTrack = 2;
constexpr int kLastReplayedTrack = 10;
// The base copy each side saves after a transfer that asks for it, and the base a delta is made from and
// applied to. They stay two files: the receiver's copy is its own save after loading, which need not be
// byte-identical to the sender's, and a delta applied to another base is refused by its seal. Both sides
// take the delta base from DeltaBasePath alone.
constexpr char kDeltaBaseName[] = "data/orig.dat";
constexpr char kDeltaName[] = "data/diff.dat";
std::string DeltaBasePath() {
  return PrefFilePath(kDeltaBaseName);
}

// zlib writes and reads at most this much per call.
constexpr size_t kGzipPiece = 1u << 20;

// --- what the other subsystems do for the transfer ---

bool AdventureActive() {
  return gGameTransferHooks.adventureActive && gGameTransferHooks.adventureActive();
}

void TrimObjectSprites() {
  if (gGameTransferHooks.trimObjectSpriteCache) gGameTransferHooks.trimObjectSpriteCache(kSpritesKept);
}

void ShowAdventureMessage(int line) {
  if (AdventureActive() && gGameTransferHooks.showAdventureMessage)
    gGameTransferHooks.showAdventureMessage(GeneralText(line));
}

bool SaveGame(const char* name, bool compress) {
  return gpGame->SaveGame(name, false, false, compress, true);
}

int32_t ScreenWidth() {
  return gGameTransferHooks.screenWidth ? gGameTransferHooks.screenWidth() : kDefaultScreenWidth;
}

bool SessionReady() {
  return gNetHooks.sessionReady && gNetHooks.sessionReady();
}

int32_t PeerOf(int player) {
  return static_cast<int32_t>(gpGame->players[player].peerId);
}

// The Yes/No message box; true only for the Yes button.
bool AskYesNo(const char* text) {
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text, DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

void LogRefused(const char* side, const std::string& why) {
  vorlix_logMessage(2, "Game transfer (%s): message refused: %s\n", side, why.c_str());
}

// General text 11 with the path, then the orderly exit: the hand-over cannot go on without its files.
bool FailOnFile(const std::string& path) {
  const std::string notice = ShowGeneralTextNotice(path.c_str());
  ExitGame(notice.c_str());
  return false;
}

// The path of a file the preferences name, or "" when the name is not a plain file name.
std::string NamedPrefFile(const char* name, size_t capacity) {
  if (IsSafeNetworkFileName(name, capacity)) return PrefFilePath(name);
  LogRefusedFileName("Game transfer: the preferences", std::string(name, strnlen(name, capacity)));
  return std::string();
}

// --- files ---

// A whole file of at most `limit` bytes, read by its size; false when it cannot be opened, is larger or
// reads short.
bool ReadFileUpTo(const std::string& path, uint32_t limit, std::vector<uint8_t>& out) {
  out.clear();
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  bool ok = false;
  if (fseek(file, 0, SEEK_END) == 0) {
    const long size = ftell(file);
    if (size >= 0 && static_cast<unsigned long>(size) <= limit && fseek(file, 0, SEEK_SET) == 0) {
      out.resize(static_cast<size_t>(size));
      ok = fread(out.data(), 1, out.size(), file) == out.size();
    }
  }
  fclose(file);
  if (!ok) out.clear();
  return ok;
}

bool WriteGzipFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "wb6");
  if (!file) return false;
  size_t written = 0;
  while (written < bytes.size()) {
    const unsigned piece = static_cast<unsigned>(std::min(bytes.size() - written, kGzipPiece));
    const int count = gzwrite(file, bytes.data() + written, piece);
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  const bool closed = gzclose(file) == Z_OK;
  return written == bytes.size() && closed;
}

// The first `size` bytes of a gzip file; false when it cannot be opened or holds fewer.
bool ReadGzipFile(const std::string& path, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return false;
  out.assign(size, 0);
  size_t got = 0;
  while (got < size) {
    const unsigned piece = static_cast<unsigned>(std::min(size - got, kGzipPiece));
    const int count = gzread(file, out.data() + got, piece);
    if (count <= 0) break;
    got += static_cast<size_t>(count);
  }
  gzclose(file);
  return got == size;
}

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// --- the wait ---

// One pass of a transfer's wait: the idle tick, and the system step with a second idle tick when 15 ms
// have passed since the last one or the map's animation time has come.
class WaitTick {
 public:
  void Run() {
    RunIdleTick();
    const uint32_t now = vorlix_getTicks();
    if (now - last_ > kSystemStepMs || static_cast<int32_t>(now - gAdvNextAnimationTime) >= 0) {
      vorlix_processSystemEvents();
      RunIdleTick();
      gAdvNextAnimationTime = now + kAnimationStepMs;
      last_ = now;
    }
  }

 private:
  uint32_t last_ = vorlix_getTicks();
};

// The 30-second timer of a wait.
class SilenceTimer {
 public:
  void Restart() { start_ = vorlix_getTicks(); }
  bool Expired() const { return vorlix_getTicks() - start_ > TRANSFER_TIMEOUT_MS; }

 private:
  uint32_t start_ = vorlix_getTicks();
};

// What a transfer shows: in the lobby the dialog with its own progress square, in the game a standalone
// square at the lower right over the map with the screen area under it saved; either way the transfer
// video plays in the square.
class TransferDisplay {
 public:
  TransferDisplay(int mode, bool sending) : mode_(mode), dialog_(sending) {
    if (mode_ == TRANSFER_MODE_LOBBY) {
      if (gGameTransferHooks.showDialog) gGameTransferHooks.showDialog(dialog_);
    } else {
      standalone_.x = ScreenWidth() - kProgressRightInset;
      standalone_.y = kProgressTop;
      standalone_.sending = sending;
      standalone_.showText = true;
      standalone_.SaveBackground();
    }
    TransferProgress& square = progress();
    if (gGameTransferHooks.openVideo)
      gGameTransferHooks.openVideo(TRANSFER_VIDEO, square.x, square.y, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE);
    square.videoPlaying = true;
  }

  TransferProgress& progress() { return mode_ == TRANSFER_MODE_LOBBY ? dialog_.progress : standalone_; }

  // The dialog's widgets drawn again, or the area under the square put back, and the fraction over it.
  void Show(float fraction) {
    if (mode_ == TRANSFER_MODE_LOBBY) {
      if (gGameTransferHooks.redrawDialog) gGameTransferHooks.redrawDialog(dialog_);
    } else {
      standalone_.RestoreBackground();
    }
    progress().Draw(fraction);
  }

  void StopVideo() { progress().StopVideo(); }
  // The dialog hidden (lobby) or the area under the square put back (game).
  void Close() {
    if (mode_ == TRANSFER_MODE_LOBBY) {
      HideDialog();
    } else {
      standalone_.RestoreBackground();
    }
  }
  void HideDialog() {
    if (mode_ == TRANSFER_MODE_LOBBY && gGameTransferHooks.hideDialog) gGameTransferHooks.hideDialog(dialog_);
  }

 private:
  int mode_;
  CGameTransferDlg dialog_;
  TransferProgress standalone_;
};

void ShowChat(const std::vector<uint8_t>& message, const NetMsgHeader& header, int mode) {
  ShowChatMessage(ChatMessageText(message).c_str(), header.fromPlayer);
  if (mode == TRANSFER_MODE_GAME && gGameTransferHooks.redrawMap) gGameTransferHooks.redrawMap();
}

// --- sending ---

class GameStateSender {
 public:
  GameStateSender(int target, int mode, bool keepBase)
      : target_(target), mode_(mode), keepBase_(keepBase), local_(gpGame->GetLocalPlayer()) {}

  int Run() {
    NetMsgPauseScope pause;
    TrimObjectSprites();
    ShowAdventureMessage(kTextSending);
    if (!SaveAndRead()) return 0;

    GameStateStartMsg start;
    start.fileSize = static_cast<uint32_t>(file_.size());
    start.crc = Crc32(file_);
    start.deltaFlag = delta_;
    start.keepBase = keepBase_;
    std::vector<uint8_t> announce = BuildGameStateStartMsg(start);
    SendNetMsgToPlayer(announce, target_);

    gHandOverToAll = false;
    TransferDisplay display(mode_, true);
    SendChunks(display);
    std::vector<uint8_t> control = ControlMessage();
    SendNetMsgToPlayer(control, target_);

    switch (Wait(display)) {
      case Outcome::kDone:
        display.StopVideo();
        display.Close();
        return 1;
      case Outcome::kTargetLeft:
        return 0;
      case Outcome::kGiveUp:
        break;
    }
    return GiveUp(display);
  }

 private:
  enum class Outcome { kDone, kTargetLeft, kGiveUp };

  // Saves the game and reads the file to send (the save, or the delta against the base copy); false when
  // there is nothing to send.
  bool SaveAndRead() {
    std::string path = NamedPrefFile(gPrefs.sendCompleteName, sizeof gPrefs.sendCompleteName);
    if (path.empty()) {
      ShowGeneralTextNotice(gPrefs.sendCompleteName);
      return false;
    }
    // A save that failed has shown its own message; the file that lies there is an older state.
    if (!SaveGame(gPrefs.sendCompleteName, mode_ == TRANSFER_MODE_LOBBY)) return false;
    if (mode_ == TRANSFER_MODE_GAME && !MakeDelta(path)) return false;
    if (keepBase_) SaveGame(BASE_COPY_NAME, false);
    if (!ReadFileUpTo(path, TRANSFER_MAX_FILE_SIZE, file_) || file_.empty()) {
      ShowGeneralTextNotice(path.c_str());
      return false;
    }
    chunkCount_ = TransferChunkCount(static_cast<uint32_t>(file_.size()));
    return true;
  }

  // With a base copy in <pref>/data, the file to send becomes the delta from it. A delta that cannot be
  // written costs only bytes on the wire: the whole saved game goes instead, and the log says so. Always
  // true: there is a file to send either way.
  bool MakeDelta(std::string& path) {
    std::vector<uint8_t> base;
    std::vector<uint8_t> next;
    if (!ReadFileUpTo(DeltaBasePath(), TRANSFER_MAX_FILE_SIZE, base)) return true;
    if (!ReadFileUpTo(path, TRANSFER_MAX_FILE_SIZE, next)) return true;
    std::vector<uint8_t> delta = DeltaEncode(base.data(), base.size(), next.data(), next.size());
    DeltaSeal(delta, next.data(), next.size());
    const std::string deltaPath = PrefFilePath(kDeltaName);
    if (!WriteGzipFile(deltaPath, delta)) {
      vorlix_logMessage(LOG_CONSOLE | LOG_PORT,
                        "Game transfer: the delta %s cannot be written (%s); the whole saved game is sent\n",
                        deltaPath.c_str(), strerror(errno));
      return true;
    }
    path = deltaPath;
    delta_ = true;
    deltaSize_ = static_cast<uint32_t>(delta.size());
    return true;
  }

  std::vector<uint8_t> Chunk(uint32_t index) const {
    const uint32_t size = static_cast<uint32_t>(file_.size());
    return BuildStateChunkMsg(index, file_.data() + size_t{index} * TRANSFER_CHUNK_SIZE,
                              TransferChunkLength(size, index));
  }

  std::vector<uint8_t> ControlMessage() const {
    TransferControlMsg control;
    control.monthEventKind = gMonthEventKind;
    control.monthEventIndex = gMonthEventIndex;
    control.weekEventKind = gWeekEventKind;
    control.weekEventIndex = gWeekEventIndex;
    control.deltaSize = static_cast<int32_t>(deltaSize_);
    return BuildTransferControlMsg(control);
  }

  void SendChunks(TransferDisplay& display) {
    WaitTick tick;
    const int32_t destination = target_ == TRANSFER_TARGET_ALL ? -1 : PeerOf(target_);
    for (uint32_t i = 0; i < chunkCount_; ++i) {
      tick.Run();
      display.Show(static_cast<float>(i) / static_cast<float>(chunkCount_));
      std::vector<uint8_t> chunk = Chunk(i);
      if (gNetworkGame && destination != 0) {
        FillNetMsgSender(chunk);
        SendNetPacket(chunk, destination);
      }
    }
  }

  // Whether a message comes from a machine this transfer goes to: the target's, or for every peer the
  // machine of the human seat named as its sender.
  bool FromReceiver(const NetMsgHeader& header) const {
    if (target_ != TRANSFER_TARGET_ALL) return PeerOf(target_) != 0 && header.senderId == PeerOf(target_);
    const int player = header.fromPlayer;
    return player >= 0 && player < MAX_PLAYERS && player != local_ && gpGame->players[player].humanSeat &&
           PeerOf(player) != 0 && header.senderId == PeerOf(player);
  }

  // Every human seat but this machine's acknowledged.
  bool Pending(int player) const {
    return player != local_ && gpGame->players[player].humanSeat && !acknowledged_[player];
  }

  Outcome Wait(TransferDisplay& display) {
    WaitTick tick;
    SilenceTimer timer;
    int timeouts = 0;
    bool done = false;
    std::vector<uint8_t> message;
    while (!done) {
      tick.Run();
      if (PopNetMsg(message)) {
        NetMsgHeader header;
        std::string why;
        if (!ReadNetMsgHeader(message, header, &why)) {
          LogRefused("sender", why);
          continue;
        }
        bool taken = true;
        switch (header.id) {
          case NET_MSG_CHUNK_REQUEST: {
            uint32_t index = 0;
            taken = FromReceiver(header) && ReadChunkRequestMsg(message, index, &why) && index < chunkCount_;
            if (taken) {
              std::vector<uint8_t> chunk = Chunk(index);
              SendNetMsgToPlayer(chunk, target_);
            }
            break;
          }
          case NET_MSG_TRANSFER_RECEIVING:
            taken = FromReceiver(header) && IsTransferReplyMsg(message, header.id);
            break;
          case NET_MSG_CHAT:
            ShowChat(message, header, mode_);
            break;
          case NET_MSG_PLAYER_LEFT: {
            int32_t leaving = 0;
            if (!AcceptLeavingNotice(message, leaving)) {
              taken = false;
              break;
            }
            const int player = gpGame->FindPlayerByPeer(static_cast<uint32_t>(leaving));
            HandlePlayerDrop(leaving);
            if (target_ != TRANSFER_TARGET_ALL && player == target_) {
              gHandOverToAll = true;
              display.StopVideo();
              display.Close();
              return Outcome::kTargetLeft;
            }
            break;
          }
          case NET_MSG_TRANSFER_COMPLETE:
            taken = FromReceiver(header) && IsTransferReplyMsg(message, header.id);
            if (taken) {
              display.Show(1.0f);
              done = true;
              if (target_ == TRANSFER_TARGET_ALL) {
                acknowledged_[header.fromPlayer] = true;
                for (int p = 0; p < MAX_PLAYERS; ++p) done = done && !Pending(p);
              }
            }
            break;
          default:
            taken = false;
            break;
        }
        if (taken) {
          timer.Restart();
        } else if (!why.empty()) {
          LogRefused("sender", why);
        }
        continue;
      }
      if (timer.Expired()) {
        ++timeouts;
        if (timeouts >= 2 && !AskYesNo(GeneralText(kTextSenderTimeout))) return Outcome::kGiveUp;
        timer.Restart();
        done = true;
        for (int p = 0; p < MAX_PLAYERS; ++p) {
          if (!Pending(p)) continue;
          done = false;
          std::vector<uint8_t> control = ControlMessage();
          SendNetMsgToNetId(control, PeerOf(p));
        }
        continue;
      }
      vorlix_sleep(1);
    }
    return Outcome::kDone;
  }

  // The seat's machine is gone: its name entry removed, the drop handled, the seat played by the computer.
  // Answers the machine's id.
  int32_t DropSeat(int player) {
    const int32_t id = PeerOf(player);
    RemoveLocalPlayerName(id);
    HandlePlayerDrop(id);
    gpGame->players[player].MakeComputer();
    return id;
  }

  int GiveUp(TransferDisplay& display) {
    display.StopVideo();
    if (mode_ == TRANSFER_MODE_GAME && target_ != TRANSFER_TARGET_ALL) {
      const int32_t id = DropSeat(target_);
      gHandOverToAll = true;
      std::vector<uint8_t> removal = BuildRemovePeerMsg(static_cast<uint32_t>(id));
      SendNetMsgToNetId(removal, -1);
      return 0;
    }
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      if (!Pending(p)) continue;
      const int32_t id = DropSeat(p);
      SendNetPacket(BuildRemovePeerMsg(static_cast<uint32_t>(id)), -1);
    }
    gHandOverToAll = true;
    return 0;
  }

  const int target_;
  const int mode_;
  const bool keepBase_;
  const int local_;
  std::vector<uint8_t> file_;
  uint32_t chunkCount_ = 0;
  bool delta_ = false;
  uint32_t deltaSize_ = 0;
  bool acknowledged_[MAX_PLAYERS] = {};
};

// --- receiving ---

class GameStateReceiver {
 public:
  GameStateReceiver(uint32_t fileSize, int sender, int mode, bool deltaFlag, uint32_t crc)
      : fileSize_(fileSize), sender_(sender), mode_(mode), deltaFlag_(deltaFlag), crc_(crc) {}

  bool Run() {
    NetMsgPauseScope pause;
    if (SessionReady()) ClearDroppedTurnOwner();
    TrimObjectSprites();
    ShowAdventureMessage(kTextReceiving);
    musicTrack_ = gGameTransferHooks.musicTrack ? gGameTransferHooks.musicTrack() : -1;

    if (sender_ < 0 || sender_ >= MAX_PLAYERS) sender_ = 0;
    senderPeer_ = PeerOf(sender_);
    TransferDisplay display(mode_, false);
    if (fileSize_ == 0 || fileSize_ > TRANSFER_MAX_FILE_SIZE) {
      LogRefused("receiver", "game state of " + std::to_string(fileSize_) + " bytes");
      return GiveUp(display);
    }
    buffer_.assign(fileSize_, 0);
    chunkCount_ = TransferChunkCount(fileSize_);
    received_.assign(chunkCount_, false);

    WaitTick tick;
    SilenceTimer timer;
    std::vector<uint8_t> message;
    while (!done_) {
      tick.Run();
      if (PopNetMsg(message)) {
        timer.Restart();
        if (!Dispatch(message, display)) return false;
        if (failed_) return GiveUp(display);
        continue;
      }
      if (timer.Expired()) {
        if (!AskYesNo(GeneralText(kTextReceiverTimeout))) return GiveUp(display);
        timer.Restart();
        RequestMissing(senderPeer_);
        continue;
      }
      vorlix_sleep(1);
    }
    // Chunks sent again after the file was whole (asked for twice, or come out of order) still wait in
    // the queue: they belong to this transfer and end with it. What else waits is handled as above.
    while (PopNetMsg(message)) {
      if (!Dispatch(message, display)) return false;
    }
    return Finish(display);
  }

 private:
  // One received message; false when the host has left (network play is over).
  bool Dispatch(const std::vector<uint8_t>& message, TransferDisplay& display) {
    NetMsgHeader header;
    std::string why;
    if (!ReadNetMsgHeader(message, header, &why)) {
      LogRefused("receiver", why);
      return true;
    }
    switch (header.id) {
      case NET_MSG_STATE_CHUNK:
        if (!done_) OnChunk(message, header, display);
        break;
      case NET_MSG_TRANSFER_CONTROL:
        if (!done_) OnControl(message, header, display);
        break;
      case NET_MSG_CHAT:
        ShowChat(message, header, mode_);
        break;
      case NET_MSG_PLAYER_LEFT: {
        int32_t leaving = 0;
        if (!AcceptLeavingNotice(message, leaving)) break;
        if (leaving == NET_HOST_NETWORK_ID) {
          display.StopVideo();
          EndNetworkGame();
          ShowNormalDialog(GeneralText(kTextHostLeft), DIALOG_MODE_OK, nullptr, 0);
          return false;
        }
        HandlePlayerDrop(leaving);
        break;
      }
      case NET_MSG_TURN_OWNER_LEFT:
        PrintSystemMessage(GeneralText(kTextTurnOwnerLeft));
        break;
      default:
        break;
    }
    return true;
  }

  // Chunks and the control message come from the sender's machine (any machine while its id is unknown).
  bool FromSender(const NetMsgHeader& header) const {
    return senderPeer_ == 0 || header.senderId == senderPeer_;
  }

  void OnChunk(const std::vector<uint8_t>& message, const NetMsgHeader& header, TransferDisplay& display) {
    StateChunk chunk;
    std::string why;
    if (!FromSender(header)) {
      why = "chunk from network id " + std::to_string(header.senderId);
    } else if (ReadStateChunkMsg(message, chunk, &why) && !ChunkFitsFile(chunk, fileSize_)) {
      why = "chunk " + std::to_string(chunk.index) + " of " + std::to_string(chunk.size) + " bytes in a " +
            std::to_string(fileSize_) + "-byte file";
    }
    if (!why.empty()) {
      LogRefused("receiver", why);
      return;
    }
    if (chunk.size)
      memcpy(buffer_.data() + size_t{chunk.index} * TRANSFER_CHUNK_SIZE, chunk.bytes, chunk.size);
    if (!requested_) {
      display.Show(static_cast<float>(chunk.index) / static_cast<float>(chunkCount_));
      if (chunk.index % TRANSFER_ACK_INTERVAL == 0) {
        std::vector<uint8_t> reply = BuildTransferReplyMsg(NET_MSG_TRANSFER_RECEIVING);
        SendNetMsgToNetId(reply, header.senderId);
      }
    }
    received_[chunk.index] = true;
    if (requested_) Complete(header.senderId);
  }

  void OnControl(const std::vector<uint8_t>& message, const NetMsgHeader& header, TransferDisplay& display) {
    TransferControlMsg control;
    std::string why = FromSender(header) ? "" : "control from network id " + std::to_string(header.senderId);
    if (!why.empty() || !ReadTransferControlMsg(message, control, &why)) {
      LogRefused("receiver", why);
      return;
    }
    display.Show(1.0f);
    RequestMissing(header.senderId);
    gMonthEventKind = control.monthEventKind;
    gMonthEventIndex = control.monthEventIndex;
    gWeekEventKind = control.weekEventKind;
    gWeekEventIndex = control.weekEventIndex;
    deltaSize_ = control.deltaSize;
    controlReceived_ = true;
    Complete(header.senderId);
  }

  // Asks the sender again for every chunk not received.
  void RequestMissing(int32_t destination) {
    for (uint32_t i = 0; i < chunkCount_; ++i) {
      if (received_[i]) continue;
      std::vector<uint8_t> request = BuildChunkRequestMsg(i);
      SendNetMsgToNetId(request, destination);
    }
    requested_ = true;
  }

  // Done once every chunk and the control message are in and the file matches its CRC-32. A file that does
  // not match is asked for whole once more; a second mismatch gives the transfer up.
  void Complete(int32_t replyTo) {
    if (!controlReceived_ || std::find(received_.begin(), received_.end(), false) != received_.end()) return;
    if (Crc32(buffer_) != crc_) {
      LogRefused("receiver", "the game state does not match its CRC-32");
      if (crcRetried_) {
        failed_ = true;
        return;
      }
      crcRetried_ = true;
      received_.assign(chunkCount_, false);
      RequestMissing(replyTo);
      return;
    }
    requested_ = false;
    done_ = true;
    std::vector<uint8_t> reply = BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE);
    SendNetMsgToNetId(reply, replyTo);
  }

  // Rebuilds the file from the delta when one came, writes it and puts the screen and music back.
  bool Finish(TransferDisplay& display) {
    display.StopVideo();
    display.HideDialog();
    if (deltaFlag_) {
      switch (RebuildFromDelta()) {
        case Rebuild::kDone:
          break;
        case Rebuild::kBadDelta:
          return GiveUp(display);
        case Rebuild::kFileFailed:
          return false;
      }
    }
    const std::string path = NamedPrefFile(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName);
    if (path.empty()) return FailOnFile(gPrefs.receiveCompleteName);
    if (!WriteFileAtomic(path, buffer_.data(), buffer_.size())) return FailOnFile(path);
    if (AdventureActive() && gGameTransferHooks.showNewTurnPanel) gGameTransferHooks.showNewTurnPanel();
    if (musicTrack_ >= kFirstReplayedTrack && musicTrack_ <= kLastReplayedTrack &&
        gGameTransferHooks.replayMusicTrack) {
      gGameTransferHooks.replayMusicTrack(musicTrack_);
    }
    if (mode_ == TRANSFER_MODE_GAME && gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS &&
        gpGame->eliminated[gCurrentPlayerIndex] && gGameTransferHooks.nextPlayer) {
      gGameTransferHooks.nextPlayer();
    }
    return true;
  }

  enum class Rebuild { kDone, kBadDelta, kFileFailed };

  // The delta goes to its file and is applied to the delta base. A file that cannot be written ends the
  // program (FailOnFile); a delta that does not rebuild the sender's file (read short, corrupt, a missing
  // or other base) gives the transfer up: the running game stays as it is.
  Rebuild RebuildFromDelta() {
    const std::string deltaPath = PrefFilePath(kDeltaName);
    if (!WriteFileAtomic(deltaPath, buffer_.data(), buffer_.size())) {
      FailOnFile(deltaPath);
      return Rebuild::kFileFailed;
    }
    std::vector<uint8_t> delta;
    if (!ReadGzipFile(deltaPath, static_cast<size_t>(deltaSize_), delta)) {
      LogRefused("receiver",
                 "delta: " + deltaPath + " does not hold " + std::to_string(deltaSize_) + " bytes");
      return Rebuild::kBadDelta;
    }
    const std::string basePath = DeltaBasePath();
    std::vector<uint8_t> base;
    if (!ReadFileUpTo(basePath, TRANSFER_MAX_FILE_SIZE, base) || base.empty()) {
      LogRefused("receiver", "delta: no base at " + basePath);
      return Rebuild::kBadDelta;
    }
    std::vector<uint8_t> rebuilt;
    std::string why;
    if (!DeltaDecode(delta.data(), delta.size(), base.data(), base.size(), TRANSFER_MAX_FILE_SIZE, rebuilt,
                     &why)) {
      LogRefused("receiver", "delta: " + why);
      return Rebuild::kBadDelta;
    }
    buffer_ = std::move(rebuilt);
    return Rebuild::kDone;
  }

  bool GiveUp(TransferDisplay& display) {
    display.StopVideo();
    if (mode_ == TRANSFER_MODE_GAME) {
      EndNetworkGame();
      ShowNormalDialog(GeneralText(kTextNetworkError), DIALOG_MODE_OK, nullptr, 0);
    } else {
      RemoveLocalPlayerName(senderPeer_);
      QueuePlayerLeft(senderPeer_);
      SendNetPacket(BuildRemovePeerMsg(static_cast<uint32_t>(senderPeer_)), -1);
    }
    return false;
  }

  const uint32_t fileSize_;
  int sender_;
  const int mode_;
  const bool deltaFlag_;
  const uint32_t crc_;
  int32_t senderPeer_ = 0;
  int musicTrack_ = -1;
  std::vector<uint8_t> buffer_;
  std::vector<bool> received_;
  uint32_t chunkCount_ = 0;
  int32_t deltaSize_ = 0;
  bool requested_ = false;
  bool controlReceived_ = false;
  bool crcRetried_ = false;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace

// --- the progress square and the dialog ---

TransferProgress::~TransferProgress() {
  StopVideo();
}

void TransferProgress::Draw(float fraction) {
  if (!(fraction >= 0.0f && fraction <= 1.0f)) fraction = 0.0f;
  if (gGameTransferHooks.drawProgress) gGameTransferHooks.drawProgress(*this, fraction);
}

void TransferProgress::SaveBackground() {
  if (gGameTransferHooks.saveProgressBackground) gGameTransferHooks.saveProgressBackground(*this);
}

void TransferProgress::RestoreBackground() {
  if (gGameTransferHooks.restoreProgressBackground) gGameTransferHooks.restoreProgressBackground(*this);
}

void TransferProgress::StopVideo() {
  if (!videoPlaying) return;
  if (gGameTransferHooks.closeVideo) gGameTransferHooks.closeVideo();
  videoPlaying = false;
}

CGameTransferDlg::CGameTransferDlg(bool sending) {
  x = (ScreenWidth() - TRANSFER_BOX_SIZE) / 2;
  y = (kScreenHeight - TRANSFER_BOX_SIZE) / 2;
  progress.x = x + kDialogProgressInset;
  progress.y = y + kDialogProgressInset;
  progress.sending = sending;
  progress.showText = true;
}

CGameTransferDlg::~CGameTransferDlg() {
  progress.StopVideo();
  progress.savedArea.reset();
}

// --- the routines ---

int SendGameState(int target, int mode, bool keepBase) {
  VORLIX_ASSERT(gpGame);
  VORLIX_ASSERT(target == TRANSFER_TARGET_ALL || (target >= 0 && target < MAX_PLAYERS));
  VORLIX_ASSERT(mode == TRANSFER_MODE_LOBBY || mode == TRANSFER_MODE_GAME);
  return GameStateSender(target, mode, keepBase).Run();
}

bool ReceiveGameState(uint32_t fileSize, int sender, int mode, bool deltaFlag, uint32_t crc) {
  VORLIX_ASSERT(gpGame);
  VORLIX_ASSERT(mode == TRANSFER_MODE_LOBBY || mode == TRANSFER_MODE_GAME);
  return GameStateReceiver(fileSize, sender, mode, deltaFlag, crc).Run();
}

bool HandOverGameState(int newPlayer) {
  VORLIX_ASSERT(gpGame);
  gLocalTurn = 0;
  int target = newPlayer;
  if (gHandOverToAll) {
    target = TRANSFER_TARGET_ALL;
    gHandOverToAll = false;
  }
  const int reference = gGameType == GAME_TYPE_HOT_SEAT ? newPlayer : gLocalPlayerIndex;
  bool lastTurn = false;
  if (IsLastHumanSeat(reference)) {
    target = TRANSFER_TARGET_ALL;
    gHandOverToAll = false;
    lastTurn = true;
  }
  if (SendGameState(target, TRANSFER_MODE_GAME, lastTurn) == 0 && gHandOverToAll) {
    gHandOverToAll = false;
    return true;
  }
  if (gGameTransferHooks.redrawRadar) gGameTransferHooks.redrawRadar();
  gLastHandOverPlayer = newPlayer;
  return false;
}

void ResetGameTransferForTests() {
  gGameTransferHooks = GameTransferHooks{};
  gHandOverToAll = false;
  gLastHandOverPlayer = -1;
}
