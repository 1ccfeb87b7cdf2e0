// The preferences block and the configuration file from arbitrary bytes. The first byte picks the reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/preferences.h"
#include "shell/vorlix.h"

// The readers log every step on the console; keep the fuzzer's own output readable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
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
