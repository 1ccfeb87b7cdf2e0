// The tavern: two heroes offered for hire at 2500 gold, the rumour of the week, the tavern video and the
// way into the thieves guild. One window serves a town's tavern (townManager::OpenTavern, the local
// player's pair of tavern heroes) and the adventure map's taverns (the game-wide pair, gbMapTavern set).
// The window only chooses: its opener hires gpTavernHero after it has closed.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/herowindow.h"

class type_hero;
class type_town;

enum : int32_t {
  TAVERN_ID_BACKGROUND = 0,
  TAVERN_ID_TITLE = 1,
  TAVERN_ID_RUMOUR = 2,
  TAVERN_ID_CAPTION = 3,
  TAVERN_ID_PRICE = 4,
  TAVERN_ID_HERO_0 = 5,
  TAVERN_ID_HERO_1 = 6,
  TAVERN_ID_DESCRIPTION = 7,
  TAVERN_ID_FRAME_0 = 8,
  TAVERN_ID_FRAME_1 = 9,
  TAVERN_ID_DESCRIPTION_BACK = 10,
  TAVERN_ID_THIEVES_GUILD = 11,
  TAVERN_ID_HIRE = 12,
  TAVERN_ID_STATUS_BACK = 13,
  TAVERN_ID_STATUS = 14,
  TAVERN_ID_PRICE_AREA = 15,
  TAVERN_ID_CANCEL = 30720,
};
// Why the hire button is dead (the tavern table's entries 0, 1 and 2), or none.
enum : int {
  TAVERN_HIRE_OK = -1,
  TAVERN_HIRE_NO_GOLD = 0,
  TAVERN_HIRE_TOO_MANY = 1,
  TAVERN_HIRE_VISITOR = 2
};

// 1 while the adventure map's tavern runs the window: the game-wide pair is shown.
extern int32_t gbMapTavern;
// The hero chosen in the window; the hire reads it once the window has closed.
extern type_hero* gpTavernHero;

// The hero of slot 0 or 1 of the pair the window shows (the map taverns' or the local player's), null
// when the slot is empty.
type_hero* TavernPairHero(int slot);
// The refusal the hire button shows for the player, read from the game state now: gold below 2500,
// 8 heroes, or (a town tavern only, town not null) the town's visiting place taken.
int TavernHireRefusal(int player, const type_town* town);
// The hero's line: its name, level, class and artifact count (no spell book or war machines), the plural
// ending cut for exactly one artifact.
std::string TavernHeroDescription(const type_hero& hero);

class TTavernWindow : public CAdvPopup {
 public:
  TTavernWindow();
  ~TTavernWindow() override;

  // Starts the tavern video, then shows the window; the video closes again when it was shown already.
  int Show(int32_t level, bool update) override;
  // Closes the video, then hides.
  void Hide(bool update) override;
  int WindowHandler(EventMessage& msg) override;
  void SetRolloverText(int32_t id);
  // Chooses hero 0 or 1 of the pair: its frame, gpTavernHero and its line.
  void Select(int slot);

  int32_t selected = 0;
  int32_t lastRolloverId = -1;
  int32_t lastRolloverFlags = -1;
};

// Creates, fills and runs the window; true when the player pressed hire.
bool RunTavernWindow();
// The adventure map's tavern: the hired slot (0 or 1), or -1 when nobody was chosen.
int RunMapTavernWindow();
