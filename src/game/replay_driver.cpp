// The replay driver: the current player watches the other players' moves since its own last turn. Every
// record is taken back, the view redrawn, and the records redone in order, each shown unless it is the
// player's own or the player asked to skip. Its screen work goes through the adventure map's hooks, the
// window manager and the input manager when they exist.
#include <algorithm>

#include "base/log.h"
#include "game/advhooks.h"
#include "game/game.h"
#include "game/replay.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kMapViewLeft = 8;
constexpr int32_t kMapViewTop = 8;
constexpr int32_t kMapViewHeight = 544;
constexpr uint32_t kAnimationStepMs = 180;
// Replayed moves of other players run at most at this speed.
constexpr int32_t kReplaySpeed = 4;

void DrawMapView() {
  if (gAdventureHooks.drawMapView) gAdventureHooks.drawMapView();
}

// The map objects move on by a frame when their time has come.
void StepObjectAnimation() {
  const uint32_t now = vorlix_getTicks();
  const int32_t late = static_cast<int32_t>(now - gAdvNextAnimationTime);
  if (late < 0 || gAdvAnimationFrozen) return;
  ++gAdvAnimationFrame;
  gAdvNextAnimationTime += std::max<uint32_t>(static_cast<uint32_t>(late), kAnimationStepMs);
}

void RedrawBeforeReplay() {
  DrawMapView();
  if (gpWindowManager) {
    gpWindowManager->UpdateScreenRegion(kMapViewLeft, kMapViewTop, vorlix_getMapViewWidth(), kMapViewHeight);
  }
  StepObjectAnimation();
  vorlix_processSystemEvents();
}

void RedrawAfterReplay() {
  DrawMapView();
  if (gpWindowManager) {
    gpWindowManager->UpdateScreenRegion(kMapViewLeft, kMapViewTop, vorlix_getEnlargedWidth() - 208,
                                        kMapViewHeight);
  }
  StepObjectAnimation();
  vorlix_processSystemEvents();
}

// Whether the player asked to see the rest at once.
bool TakeSkipRequest() {
  EventMessage message{};
  if (gpInputManager) gpInputManager->GetInputMessage(message);
  switch (message.type) {
    case INPUT_KEY_DOWN:
    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN:
    case INPUT_COMMAND:
      return true;
    case INPUT_NONE:
      return false;
    default:
      vorlix_processSystemEvents();
      return false;
  }
}

// Every move is shown while the replay runs, at a speed a player can follow.
class ReplaySpeed {
 public:
  ReplaySpeed() : speed_(gPrefs.otherMoveSpeed), hidden_(gPrefs.hideOtherMoves != 0) {
    gPrefs.otherMoveSpeed = std::min(gPrefs.otherMoveSpeed, kReplaySpeed);
    gPrefs.hideOtherMoves = 0;
  }
  void Restore() const {
    gPrefs.otherMoveSpeed = speed_;
    gPrefs.hideOtherMoves = hidden_ ? 1 : 0;
  }

 private:
  int32_t speed_;
  bool hidden_;
};

}  // namespace

void ReplayOpponentMoves() {
  VORLIX_ASSERT(gpGame && gpCurrentPlayer);
  const int viewer = gCurrentPlayerIndex;
  const type_player& player = *gpCurrentPlayer;
  const type_hero* hero = gpGame->GetHero(player.selectedHero);
  int town = player.selectedTown >= 0 ? player.selectedTown : -1;
  gReplayRunning = true;
  if (!hero && town < 0) {
    if (player.heroCount > 0) {
      hero = gpGame->GetHero(player.heroes[0]);
    } else {
      town = player.towns[0] >= 0 ? player.towns[0] : -1;
    }
  }
  const int heroId = hero ? hero->id : -1;

  auto& records = gpGame->replayRecords;
  for (auto record = records.rbegin(); record != records.rend(); ++record) (*record)->Undo();
  RedrawBeforeReplay();

  ReplaySpeed speed;
  bool skip = false;
  // A record redone may append no record (the replay keeps none), so the count stays as it was.
  const size_t count = records.size();
  for (size_t i = 0; i < count && i < records.size(); ++i) {
    type_event_record& record = *records[i];
    record.Redo(!skip && record.player != viewer);
    if (TakeSkipRequest()) skip = true;
  }

  gReplayRunning = false;
  gShowThisStep = 1;
  SwitchToReplayPlayer(viewer);
  if (heroId >= 0 && gAdventureHooks.setSelectedHero) gAdventureHooks.setSelectedHero(heroId, 0, 0, 1);
  if (town >= 0 && gAdventureHooks.setSelectedTown) gAdventureHooks.setSelectedTown(town, 0, 1);
  speed.Restore();
  RedrawAfterReplay();
}
