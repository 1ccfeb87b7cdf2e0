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

bool TurnTimeRanOut() {
  if (gTurnTimer.limit <= 0 || gInCampaign || gTurnTimer.start == 0) return false;
  const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(vorlix_getTicks()) -
                                               static_cast<uint32_t>(gTurnTimer.start));
  return elapsed > gTurnTimer.limit;
}

void ResetTurnTimer() {
  gTurnTimer.start = gTurnTimer.lastTick = gTurnTimer.warning = 0;
}
