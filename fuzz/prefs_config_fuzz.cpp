// The preferences block and the configuration file from arbitrary bytes. The first byte picks the reader:
// 2 writes the rest as the preferences file of a temporary user folder and loads it as the start-up does
// (so the size check runs too), any other even byte the configuration text, an odd byte the block.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "scratch_folder.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"

// The readers log every step on the console; keep the fuzzer's own output readable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 0;
  // A user folder of the fuzzer's own, in memory where there is such a folder: the file mode writes
  // z8prefs there for every input.
  static std::string home = (fuzzsupport::ScratchFolder() / "ardent-prefs-fuzz-XXXXXX").string();
  if (!mkdtemp(home.data())) abort();
  atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  });
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  std::filesystem::create_directories(vorlix_getUserFolder() + "/pref");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] == 2) {
    const std::string path = vorlix_getUserFolder() + "/pref/z8prefs";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    LoadPreferences();
    // Whatever the file held, the preferences in force are whole and valid, and so is the file.
    if (std::filesystem::file_size(path) != sizeof gPrefs || strlen(gPrefs.playerTag) != 3) abort();
    if (gPrefs.musicVolume < 0 || gPrefs.musicVolume > 9) abort();
  } else if (data[0] & 1) {
    memset(&gPrefs, 0, sizeof gPrefs);
    memcpy(&gPrefs, data + 1, size - 1 < sizeof gPrefs ? size - 1 : sizeof gPrefs);
    ValidatePreferences();
    if (!IsSafeNetworkFileName(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName) ||
        !IsSafeNetworkFileName(gPrefs.receiveDeltaName, sizeof gPrefs.receiveDeltaName) ||
        !IsSafeNetworkFileName(gPrefs.sendCompleteName, sizeof gPrefs.sendCompleteName))
      abort();
    if (gPrefs.musicVolume < 0 || gPrefs.musicVolume > 9 || strlen(gPrefs.playerTag) != 3) abort();
  } else {
    VorlixConfig config;
    vorlix_parseConfig(std::string(reinterpret_cast<const char*>(data + 1), size - 1), config);
    std::string text = vorlix_formatConfig(config);
    VorlixConfig again;
    vorlix_parseConfig(text, again);
    if (again.windowWidth != config.windowWidth || again.language != config.language) abort();
  }
  return 0;
}
