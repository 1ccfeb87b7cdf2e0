#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"

#include <atomic>
#include <mutex>

#include "render/renderhooks.h"

namespace {
std::mutex mutexSteam;
std::atomic<bool> gRunning{false};
std::atomic<bool> gShutDown{false};
bool gPumpStopped = false;  // guarded by mutexSteam
std::atomic<unsigned> gPumpCount{0};
}  // namespace

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.stopStorePump = vorlix_stopSteamPump;
  return true;
}();
}  // namespace

void vorlix_lockSteam() { mutexSteam.lock(); }
void vorlix_unlockSteam() { mutexSteam.unlock(); }

void vorlix_steamInit(int, char**) {
  if (gRunning.load() || gShutDown.load()) return;
  gRunning = true;
}

void vorlix_steamUpdate() {
  std::lock_guard<std::mutex> lock(mutexSteam);
  if (gPumpStopped || !gRunning.load()) return;
  ++gPumpCount;
}

void vorlix_stopSteamPump() {
  std::lock_guard<std::mutex> lock(mutexSteam);
  gPumpStopped = true;
}

void vorlix_steamShutdown() {
  if (gShutDown.exchange(true)) return;
  std::lock_guard<std::mutex> lock(mutexSteam);
  gRunning = false;
}

bool vorlix_steamRunning() { return gRunning.load(); }
unsigned vorlix_steamPumpCount() { return gPumpCount.load(); }

void vorlix_steamResetForTests() {
  std::lock_guard<std::mutex> lock(mutexSteam);
  gRunning = false;
  gShutDown = false;
  gPumpStopped = false;
  gPumpCount = 0;
}

std::string vorlix_toGameCodePage(const char* utf8) {
  constexpr size_t kLongest = 20;
  std::string out;
  if (!utf8) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p && out.size() < kLongest) {
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    // The length of the sequence from its lead byte; a stray continuation byte is one byte of nothing.
    const int length = (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 1;
    int whole = 1;
    while (whole < length && (p[whole] & 0xC0) == 0x80) ++whole;
    if (length == 2 && whole == 2 && (*p == 0xC2 || *p == 0xC3))
      out += static_cast<char>(((*p & 0x1F) << 6) | (p[1] & 0x3F));
    p += whole;
  }
  return out;
}

uint64_t vorlix_getPlayerStoreId(int32_t /*sessionId*/) {
  return 0;
}
