#include "game/advhooks.h"

#include "game/game.h"
#include "net/netmsg.h"

AdventureHooks gAdventureHooks{};
int32_t gAdvDisplayLevel = 0;
int32_t gAdvKeepSpritesLevel = 0;
int32_t gSpriteBudget = 5;
int32_t gShowThisStep = 1;
uint32_t gAdvNextAnimationTime = 0;
uint32_t gAdvAnimationFrame = 0;
int32_t gAdvAnimationFrozen = 0;
uint8_t gPassableEntryKinds[MAP_OBJECT_KIND_COUNT] = {};
void (*gMapSizeChangedHook)() = nullptr;

void SendGameMessageIfNetwork(std::vector<uint8_t>& message) {
  // Only the machine whose player is in turn tells the others what changed: a machine replaying a
  // received change must never send it back.
  if (!gLocalTurn) return;
  SendNetMsgToAllPeers(message);
}

void ResetAdventureHooksForTests() {
  gAdventureHooks = AdventureHooks{};
  gAdvDisplayLevel = 0;
  gAdvKeepSpritesLevel = 0;
  gSpriteBudget = 5;
  gShowThisStep = 1;
  gAdvNextAnimationTime = 0;
  gAdvAnimationFrame = 0;
  gAdvAnimationFrozen = 0;
  for (uint8_t& passable : gPassableEntryKinds) passable = 0;
}
