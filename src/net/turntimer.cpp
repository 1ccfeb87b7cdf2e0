#include "net/turntimer.h"

#include "game/game.h"
#include "platform/ticks.h"

namespace {

constexpr int32_t kShortTurnLimit = 60000;

}  // namespace

TurnTimer gTurnTimer;
int32_t gHotSeatAnnounce = 0;

void StartTurnTimer() {
  if (gTurnTimer.limit == 0 || gInCampaign) return;
  gTurnTimer.start = gTurnTimer.lastTick = static_cast<int32_t>(vorlix_getTicks());
  gTurnTimer.warning = gTurnTimer.limit <= kShortTurnLimit ? gTurnTimer.limit / 2 : gTurnTimer.limit / 4;
}
