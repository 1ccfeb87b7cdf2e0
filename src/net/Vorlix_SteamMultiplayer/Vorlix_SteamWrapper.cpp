/*
 * Ties the store platform, the multiplayer client and server, the achievements and the join
 * invitations into one set of process-wide functions. vorlix_steamInit picks the platform and
 * makes what depends on it, vorlix_steamUpdate is then called again and again as the pump, and
 * vorlix_steamShutdown takes everything down in reverse. Other code asks for a release through
 * flags, which the pump carries out under the Steam lock. Most remaining functions forward to
 * g_pClient, which must exist, or to the join listener.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>
#include <memory>
#include <mutex>

#include "base/log.h"
#include "frontend/campaignwindow.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"
#include "platform/ticks.h"
#include "render/renderhooks.h"

// Made by vorlix_createClient and given up only through ReleaseClient.
Vorlix__SteamClient* g_pClient = nullptr;
// Borrowed from the hosting client: it is set and cleared here but never released.
Vorlix__SteamServer* g_pServer = nullptr;
// When set, the next pump pass releases the client.
uint8_t g_bDestroyClient = 0;
// When set while g_pServer is filled, the next pump pass drops that pointer.
uint8_t g_bForgetServer = 0;
uint8_t g_bSteamStopped = 0;

namespace {
// Not recursive: a thread that holds it must not call vorlix_lockSteam again, which rules out
// vorlix_steamUpdate and vorlix_stopSteamPump as well.
std::mutex* mutexSteam = nullptr;
std::atomic<bool> gRunning{false};
std::atomic<bool> gShutDown{false};
std::atomic<unsigned> gPumpCount{0};
// The platform start-up chose, when it is not none.
std::unique_ptr<StorePlatform> gPlatform;
// Built on the platform and declared after gPlatform, so at process exit it is destroyed first.
std::unique_ptr<SteamAchievements> gAchievements;
constexpr uint32_t kCreateWaitMs = 3000;

// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.stopStorePump = vorlix_stopSteamPump;
  gCampaignJoinRequestPending = vorlix_hasJoinRequest;
  return true;
}();

// Unlocks on every way out of a scope, such as the early return in vorlix_steamUpdate.
struct SteamLock {
  SteamLock() { vorlix_lockSteam(); }
  ~SteamLock() { vorlix_unlockSteam(); }
};

// Called with the Steam lock held. Without a client it does nothing and leaves g_bDestroyClient as
// it is.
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

// Does nothing when already running, nor after a shutdown, unless vorlix_steamResetForTests came
// between. Without a loopback store, the platform already set for the process is used.
void vorlix_steamInit(int argc, char** argv) {
  if (gRunning.load() || gShutDown.load()) return;
  if (LoopbackStorePlatform* loopback = vorlix_loopbackStoreFromEnvironment()) {
    gPlatform.reset(loopback);
    if (!gPlatform->Init())
      VORLIX_HALT_TELLING("The store service named by ARDENT_STORE did not log the user on.");
    // Must come before the achievements and the listener are set up, since both take the process's
    // platform.
    SetStorePlatformForProcess(gPlatform.get());
  }
  {
    SteamLock lock;
    gAchievements = std::make_unique<SteamAchievements>(StorePlatformForProcess());
    vorlix_setAchievements(gAchievements.get());
  }
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  listener.attach(&StorePlatformForProcess());
  listener.arm();
  vorlix_parseJoinCommandLine(argc, argv);
  // Set last: until then a pump pass returns without touching the half-made objects.
  gRunning = true;
}

namespace {
// Everything the start-up made for the platform goes, before the platform itself.
void ForgetStoreObjects() {
  vorlix_getServersBrowser()->forget();
  Vorlix__SteamListener__GameJoinRequested::instance().reset();
  // The shared pointer is cleared before the object it points to is destroyed.
  vorlix_setAchievements(nullptr);
  gAchievements.reset();
}
}  // namespace

void vorlix_steamUpdate() {
  SteamLock lock;
  if (g_bSteamStopped || !gRunning.load()) return;
  ++gPumpCount;
  // Callbacks run first, so flags they set are acted on in the same pass. They run under the Steam
  // lock and must not take it again.
  StorePlatformForProcess().RunCallbacks();
  if (g_pServer && g_bForgetServer) {
    // The borrowed server pointer goes before the client it came from; with both flags set, both
    // go in this pass.
    g_pServer = nullptr;
    if (g_pClient && g_bDestroyClient) ReleaseClient();
    g_bForgetServer = 0;
  }
  if (g_pClient) {
    if (g_bDestroyClient) {
      ReleaseClient();
    } else {
      g_pClient->update();
      // Looked up after update, and again on later passes while it is still null, so the server
      // appears once the client reports hosting.
      if (g_pClient->hosting() && !g_pServer) g_pServer = g_pClient->server();
    }
  }
  if (gAchievements) gAchievements->storeStats();
}

void vorlix_stopSteamPump() {
  // Waiting for the lock lets a pass in progress finish; after the return no later pass gets
  // beyond its first test.
  SteamLock lock;
  g_bSteamStopped = 1;
}

void vorlix_steamShutdown() {
  // The exchange lets only the first caller through, even if two threads arrive together.
  if (gShutDown.exchange(true)) return;
  SteamLock lock;
  ForgetStoreObjects();
  g_pServer = nullptr;
  ReleaseClient();
  // Last of the teardown, because the browser, the listener, the achievements and the client were
  // still using the platform.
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
  ForgetStoreObjects();
  g_pServer = nullptr;
  ReleaseClient();
  g_bDestroyClient = g_bForgetServer = g_bSteamStopped = 0;
  // The process must stop pointing at the platform before the next line destroys it.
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
  // A request left over from a time without a client would otherwise release the new client on the
  // next pass.
  g_bDestroyClient = 0;
  g_pClient = vorlix_newSteamClient(StorePlatformForProcess());
}

void vorlix_stopHosting() {
  VORLIX_ASSERT(g_pClient);
  g_pClient->stopServer();
  // The pump fills this again when the client next hosts.
  g_pServer = nullptr;
}

// Hosting counts as connecting here too, not only the connecting state.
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

// Usable only once a pump pass has picked up the server; before that it asserts.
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

// Converts through the three-argument overload. The cut to 20 is made after conversion, so it
// counts bytes of the game's code page and not of the UTF-8 input. Null gives an empty text.
std::string vorlix_toGameCodePage(const char* utf8) {
  constexpr size_t kLongest = 20;
  if (!utf8) return "";
  std::vector<char> area(1024, 0);
  vorlix_toGameCodePage(utf8, area.data(), area.size());
  return std::string(area.data()).substr(0, kLongest);
}

namespace {
// The persona name, filled once for each logged-on user of a platform.
struct PersonaCache {
  std::mutex lock;
  StorePlatform* platform = nullptr;
  CSteamID id = 0;
  char converted[20] = {};
  char raw[20] = {};
};
PersonaCache gPersona;

// Keeps at most 19 characters and a closing zero: of a 25-character name the first 19 remain.
void CopyName(char (&area)[20], const std::string& text) {
  memset(area, 0, sizeof area);
  memcpy(area, text.data(), std::min<size_t>(text.size(), sizeof area - 1));
}
}  // namespace

std::string vorlix_getPlayerName(bool converted) {
  StorePlatform& platform = StorePlatformForProcess();
  const CSteamID own = platform.BLoggedOn() ? vorlix_getOwnStoreId() : 0;
  std::lock_guard<std::mutex> guard(gPersona.lock);
  // A change of platform or user empties the cache. Logging off makes own 0, which differs from
  // the cached id, so the name becomes empty until a user is logged on again.
  if (gPersona.platform != &platform || gPersona.id != own) {
    gPersona.platform = &platform;
    gPersona.id = 0;
    gPersona.converted[0] = gPersona.raw[0] = 0;
  }
  // An id of 0 means not filled yet, so a later call tries again once the own id is valid.
  if (!gPersona.id && StoreIdIsValid(own) && StoreIdType(own) == STORE_ACCOUNT_INDIVIDUAL) {
    gPersona.id = own;
    const std::string name = platform.GetPersonaName();
    std::vector<char> area(1024, 0);
    vorlix_toGameCodePage(name.c_str(), area.data(), area.size());
    std::string shown = area.data();
    // Only the converted form falls back to the store id in digits; the raw form stays empty if
    // the persona name is.
    if (shown.empty()) {
      char digits[24];
      snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(own));
      shown = digits;
    }
    CopyName(gPersona.converted, shown);
    CopyName(gPersona.raw, name);
  }
  // The returned string is a copy made while the guard is still held, so a later refill cannot
  // change it.
  return converted ? gPersona.converted : gPersona.raw;
}

void vorlix_armJoinListener() {
  Vorlix__SteamListener__GameJoinRequested::instance().arm();
}

bool vorlix_joinListenerArmed() {
  return Vorlix__SteamListener__GameJoinRequested::instance().armed();
}

bool vorlix_hasJoinRequest() {
  return Vorlix__SteamListener__GameJoinRequested::instance().pending();
}

// Also false when no request is pending, so false alone does not mean a loaded game.
bool vorlix_joinRequestIsNewGame() {
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  return listener.pending() && listener.invitation().newGame != 0;
}

void vorlix_clearJoinRequest() {
  Vorlix__SteamListener__GameJoinRequested::instance().clear();
}

std::string vorlix_getJoinRequestPassword() {
  return Vorlix__SteamListener__GameJoinRequested::instance().invitation().password;
}

// Leaves the request in place; clearing it is up to the caller.
bool vorlix_connectToInvitedServer() {
  VORLIX_ASSERT(g_pClient);
  return g_pClient->connectToServer(Vorlix__SteamListener__GameJoinRequested::instance().invitation().serverId);
}

// False only if the client's server is the invited one; the request is then used up and the
// listener armed for the next. Without a client, or with an invalid id on either side, the answer
// is true and the request stays.
bool vorlix_joinRequestIsForOtherServer() {
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  const CSteamID invited = listener.invitation().serverId;
  if (g_pClient && StoreIdIsValid(invited) && StoreIdIsValid(g_pClient->serverId()) &&
      invited == g_pClient->serverId()) {
    listener.clear();
    listener.arm();
    return false;
  }
  return true;
}

void vorlix_resetJoinRequestForTests() {
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  listener.clear();
  listener.disarm();
}

// Without a client the answer is 0; it does not assert like the functions above.
uint64_t vorlix_getPlayerStoreId(int32_t sessionId) {
  return g_pClient ? g_pClient->getPlayerStoreId(sessionId) : 0;
}
