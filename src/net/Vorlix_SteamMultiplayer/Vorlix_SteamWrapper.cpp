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
