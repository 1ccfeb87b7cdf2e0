#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "base/log.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"

Vorlix__SteamClient* g_pClient = nullptr;
Vorlix__SteamServer* g_pServer = nullptr;
uint8_t g_bDestroyClient = 0;
uint8_t g_bForgetServer = 0;
uint8_t g_bSteamStopped = 0;

namespace {
std::mutex* mutexSteam = nullptr;
std::atomic<bool> gRunning{false};
std::atomic<bool> gShutDown{false};
std::atomic<unsigned> gPumpCount{0};
// The platform start-up chose, when it is not none.
std::unique_ptr<StorePlatform> gPlatform;
constexpr uint32_t kCreateWaitMs = 3000;

// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.stopStorePump = vorlix_stopSteamPump;
  return true;
}();

struct SteamLock {
  SteamLock() { vorlix_lockSteam(); }
  ~SteamLock() { vorlix_unlockSteam(); }
};

void ReleaseClient() {
  if (!g_pClient) return;
  g_pClient->release();
  g_pClient = nullptr;
  g_bDestroyClient = 0;
}
}  // namespace

void vorlix_lockSteam() {
  // Made on first use, before any thread but the main one runs the pump.
  static std::once_flag made;
  std::call_once(made, [] { mutexSteam = new std::mutex; });
  VORLIX_ASSERT(mutexSteam);
  mutexSteam->lock();
}

void vorlix_unlockSteam() {
  VORLIX_ASSERT(mutexSteam);
  mutexSteam->unlock();
}

void vorlix_steamInit(int, char**) {
  if (gRunning.load() || gShutDown.load()) return;
  if (LoopbackStorePlatform* loopback = vorlix_loopbackStoreFromEnvironment()) {
    gPlatform.reset(loopback);
    if (!gPlatform->Init())
      VORLIX_HALT_TELLING("The store service named by ARDENT_STORE did not log the user on.");
    SetStorePlatformForProcess(gPlatform.get());
  }
  gRunning = true;
}

void vorlix_steamUpdate() {
  SteamLock lock;
  if (g_bSteamStopped || !gRunning.load()) return;
  ++gPumpCount;
  StorePlatformForProcess().RunCallbacks();
  if (g_pServer && g_bForgetServer) {
    g_pServer = nullptr;
    if (g_pClient && g_bDestroyClient) ReleaseClient();
    g_bForgetServer = 0;
  }
  if (g_pClient) {
    if (g_bDestroyClient) {
      ReleaseClient();
    } else {
      g_pClient->update();
      if (g_pClient->hosting() && !g_pServer) g_pServer = g_pClient->server();
    }
  }
}

void vorlix_stopSteamPump() {
  SteamLock lock;
  g_bSteamStopped = 1;
}

void vorlix_steamShutdown() {
  if (gShutDown.exchange(true)) return;
  SteamLock lock;
  g_pServer = nullptr;
  ReleaseClient();
  StorePlatformForProcess().Shutdown();
  gRunning = false;
}

bool vorlix_steamRunning() {
  return gRunning.load();
}
unsigned vorlix_steamPumpCount() {
  return gPumpCount.load();
}

void vorlix_steamResetForTests() {
  SteamLock lock;
  g_pServer = nullptr;
  ReleaseClient();
  g_bDestroyClient = g_bForgetServer = g_bSteamStopped = 0;
  if (gPlatform) SetStorePlatformForProcess(nullptr);
  gPlatform.reset();
  gRunning = false;
  gShutDown = false;
  gPumpCount = 0;
}

void vorlix_createClient() {
  // The caller asked for the previous client's release; the pump performs it on the timer thread.
  for (uint32_t waited = 0; g_pClient && waited < kCreateWaitMs; waited += 10) vorlix_sleep(10);
  VORLIX_ASSERT(!g_pClient);
  g_bDestroyClient = 0;
  g_pClient = vorlix_newSteamClient(StorePlatformForProcess());
}

void vorlix_stopHosting() {
  VORLIX_ASSERT(g_pClient);
  g_pClient->stopServer();
  g_pServer = nullptr;
}

bool vorlix_isConnecting() {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->state() == STEAM_CLIENT_HOSTING || g_pClient->state() == STEAM_CLIENT_CONNECTING;
}

bool vorlix_isConnected() {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->connection() == 2;
}

int vorlix_takeNewPlayer() {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->takeNewPlayer();
}

int vorlix_takeNewServerPlayer() {
  VORLIX_ASSERT(g_pServer);
  return g_pServer->takeNewPlayer();
}

int vorlix_playerHasData(int position) {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->playerHasData(position);
}

uint32_t vorlix_readFromPlayer(int position, uint8_t* destination, uint32_t count) {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->readFromPlayer(position, destination, count);
}

bool vorlix_sendToPlayer(int position, const void* bytes, uint32_t count) {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->sendToPlayer(position, bytes, count);
}

void vorlix_clientUpdate() {
  VORLIX_ASSERT(g_pClient);
  g_pClient->update();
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

std::string vorlix_getPlayerName(bool converted) {
  constexpr size_t kLongest = 19;
  const std::string name = StorePlatformForProcess().GetPersonaName();
  return (converted ? vorlix_toGameCodePage(name.c_str()) : name).substr(0, kLongest);
}

namespace {
// The invitation state: the listener's armed flag and whether an invitation waits.
uint8_t gJoinListenerArmed = 0;
uint8_t gJoinRequestPending = 0;
}  // namespace

void vorlix_armJoinListener() {
  gJoinListenerArmed = 1;
}

bool vorlix_joinListenerArmed() {
  return gJoinListenerArmed != 0;
}

bool vorlix_hasJoinRequest() {
  return gJoinRequestPending != 0;
}

void vorlix_clearJoinRequest() {
  gJoinRequestPending = 0;
}

void vorlix_resetJoinRequestForTests() {
  gJoinRequestPending = 0;
  gJoinListenerArmed = 0;
}

uint64_t vorlix_getPlayerStoreId(int32_t sessionId) {
  return g_pClient ? g_pClient->getPlayerStoreId(sessionId) : 0;
}
