// A game state handed over by a peer (1000) and taken up by the map: the received file, whatever it
// holds, is loaded over the running game only when it reads whole, the base copy of the next hand-over is
// kept when asked, and the local player's turn starts on it; a file that does not read ends network play
// and leaves the running game as it was.
//
// Input: a control byte (bit 0: keep the base copy; bits 1-3: this machine's player), then the received
// file's bytes (a saved game, gzip or plain).
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "block_cache.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "input_digest.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "shell/preferences.h"

// The loaders open a saved game with a 128 KiB zlib buffer (OpenGzRead), for the disk's sake. zlib takes
// it with malloc, 384 KiB an open, which the address sanitizer maps, faults in and unmaps again for every
// input: most of this target's time went to the kernel. Here the buffer stays zlib's own default size;
// what a stream reads is the same at any buffer size.
extern "C" int gzbuffer(gzFile, unsigned) {
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::UseTemporaryHome("ardent-resume-fuzz");
  strcpy(gPrefs.receiveCompleteName, "rmtfuzrc.bin");
  gPrefs.autosave = 0;
  gDialogHooks.showNormalDialog = [](const char*, int, const DialogPicture*, int) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InputDigest digest(data, size);
  if (size < 1) return 0;
  static advManager* manager = new advManager();
  {
    std::ofstream file(PrefFilePath(gPrefs.receiveCompleteName), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  gLocalPlayerIndex = (data[0] >> 1) & 7;
  gNetworkGame = 1;
  gAdventureHooks.refreshMapView = [] {};
  manager->map = &game->map;
  gpAdvManager = manager;
  digest.Add(manager->ResumeAfterGameTransfer(data[0] & 1));
  digest.Add(gNetworkGame);
  if (digest.Wanted()) {
    std::string bytes;
    digest.Add(fuzzsupport::SavedBytes(*game, bytes));
    digest.Add(bytes);
  }
  gpAdvManager = nullptr;
  gNetworkGame = 0;
  gpGame = nullptr;
  fuzzsupport::Release<type_game>();
  return 0;
}
