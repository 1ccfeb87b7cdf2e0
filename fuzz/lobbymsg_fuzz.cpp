// Lobby messages from arbitrary bytes, handed to a selection screen's lobby dispatcher as a host's or a
// guest's (the first byte: bit 0 guest, bit 1 the list already complete), each message after the session's
// own check of its id and length, as the queue hands them over. The records are fuzzsupport's: a control
// byte (the sender's network id, 1..8) and the message's bytes. Nothing is sent (no session): whatever the
// input, the dispatcher drops what it refuses, and the lobby it leaves must still hold a roster of at most
// eight people in distinct slots. The screen's chat panel keeps a picture of the screen under it, a
// texture: the graphics are started once, offscreen, as for the program.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "net/netmsg.h"
#include "net/netmsgtable.h"
#include "net/netplay.h"
#include "net/remotesession.h"
#include "offscreen_graphics.h"
#include "shell/dialoghooks.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

void CheckRoster(TSingleSelectionWindow& window) {
  bool taken[MAX_PLAYERS] = {};
  for (const type_lobby_player& p : window.lobby.roster.players) {
    Check(p.networkId >= 0 && p.networkId <= MAX_PLAYERS);
    if (p.networkId == 0 || p.slot < 0) continue;
    Check(p.slot < MAX_PLAYERS && !taken[p.slot]);
    taken[p.slot] = true;
  }
  for (int32_t row : window.rowIndex) Check(row >= -1 && row < static_cast<int32_t>(window.entries.size()));
}

// Once libFuzzer has sent the standard error to /dev/null (below), the program's lines there still cost
// a write each, unbuffered: the stream is opened on /dev/null again with a buffer. Left alone when the
// command line keeps the standard error, so that the lines come out as they happen.
void BufferDiscardedErrors() {
  struct stat err = {};
  struct stat null = {};
  if (fstat(2, &err) != 0 || stat("/dev/null", &null) != 0 || !S_ISCHR(err.st_mode) ||
      err.st_rdev != null.st_rdev)
    return;
  if (!freopen("/dev/null", "w", stderr)) abort();
  setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
}

}  // namespace

// An input frees about a tenth of a MiB on average, and at most a list of SCAN_MAX_NAMES entries (under
// 8 MiB) besides: a quarantine of 16 MiB still holds back all that an input frees, and what the input before
// it freed, so a use after free within an input or across two is still reported. With the common 64 MiB the
// same inputs took a twelfth more CPU time, most of it in the kernel's page faults.
extern "C" const char* ArdentFuzzAsanOptions() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The selection window looks up some three hundred pictures that this home lacks, and each miss writes
  // a line on the standard error: a write for each line, the seventh part of the target's time. libFuzzer's
  // own flag sends the program's standard error to /dev/null while its output and the sanitizer's reports
  // keep the original one. It goes first, so that a -close_fd_mask on the command line still wins.
  static std::vector<char*> args;
  static char quiet[] = "-close_fd_mask=2";
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, quiet);
  args.push_back(nullptr);
  *argv = args.data();
  ++*argc;
  fuzzsupport::UseTemporaryHome("lobbymsg");
  fuzzsupport::UseOffscreenGraphics();
  gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool buffered = (BufferDiscardedErrors(), true);
  (void)buffered;
  if (size < 1) return 0;
  const bool guest = (data[0] & 1) != 0;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  RemoteSession session;
  skNetPlay net;
  gpRemoteSession = &session;
  // A host has no session object here (IsLobbyHost); a guest's is one that is not the host.
  gpNetPlay = guest ? &net : nullptr;
  gNetworkGame = 1;
  gLocalNetPlayer = LocalNetPlayer{};
  gLocalNetPlayer.m_dpid = guest ? 2 : 1;
  {
    TSingleSelectionWindow window(SELECTION_MODE_NEW);
    if (data[0] & 2) window.lobby.listReady = true;
    fuzzsupport::RecordReader records(data, size, 1);
    uint8_t control = 0;
    std::vector<uint8_t> message;
    while (records.Next(control, message) && gNetworkGame) {
      // The session signs each message with its sender's id before the lobby sees it.
      if (message.size() >= NET_MSG_HEADER_SIZE) {
        const int32_t sender = 1 + control % MAX_PLAYERS;
        std::memcpy(message.data() + 4, &sender, 4);
      }
      std::string why;
      if (!CheckReceivedNetMsg(message, &why)) continue;
      bool leave = false;
      if (window.HandleLobbyMessage(message, leave)) break;
      CheckRoster(window);
    }
    CheckRoster(window);
  }
  gpNetPlay = nullptr;
  gpRemoteSession = nullptr;
  gNetworkGame = 0;
  gLocalNetPlayer = LocalNetPlayer{};
  // The game is let go of before the input ends, as fuzz_support.h asks: what it holds would otherwise
  // outlive the input and count as a leak to the engine, which then runs the input again to look for one.
  gpGame = nullptr;
  fuzzsupport::Release<type_game>();
  return 0;
}
