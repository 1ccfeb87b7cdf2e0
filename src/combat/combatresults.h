// The results window of a battle a local human took part in: both commanders (hero portraits and names,
// or the army's strongest creature), who won, a sentence on the outcome with the experience gained, the
// losses of both sides by creature kind, the outcome video and the outcome music. It closes on OK, and
// by itself after a deadline on the tick source in solo play and in a network game whose player in turn
// plays elsewhere.
//
// The choices are plain rules over explicit state (ChooseCombatOutcome, CollectCasualties,
// ChooseArmyRepresentative, CombatResultsTimeout) so tests reach them without a screen; the window only
// lays them out.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/herowindow.h"

class combatManager;
class type_hero;

constexpr int32_t COMBAT_RESULTS_WIDTH = 470;
constexpr int32_t COMBAT_RESULTS_HEIGHT = 561;
constexpr int32_t COMBAT_RESULTS_OK = 30722;
// At most this many kinds a side are counted, and this many shown.
constexpr int COMBAT_RESULTS_MAX_KINDS = 20;
constexpr int COMBAT_RESULTS_SHOWN_KINDS = 7;
// The self-closing deadlines.
constexpr uint32_t COMBAT_RESULTS_NETWORK_TIMEOUT = 15000;
constexpr uint32_t COMBAT_RESULTS_SOLO_TIMEOUT = 2000;

// The outcome music by index.
enum : int {
  OUTCOME_MUSIC_WIN = 0,
  OUTCOME_MUSIC_LOSE = 1,
  OUTCOME_MUSIC_DEFEND_CASTLE = 2,
  OUTCOME_MUSIC_RETREAT = 3,
  OUTCOME_MUSIC_SURRENDER = 4,
  OUTCOME_MUSIC_LOSE_CASTLE = 5,
};
const char* OutcomeMusicName(int index);

// The sentence, music and video of an outcome. The message is general text line `line`, filled with the
// viewing hero's name when `withName`; `heroLine` (-1 none) follows it, filled with the hero's name and
// the experience.
struct CombatOutcome {
  int line = -1;
  bool withName = false;
  int heroLine = -1;
  int music = OUTCOME_MUSIC_WIN;
  int video = 0;
};

// The outcome as the viewing side sees it. `viewingHero` is that side's hero (none: false), and
// `viewingHeroDefends` whether it is the defender's.
CombatOutcome ChooseCombatOutcome(int viewingSide, int winner, bool siege, bool viewingHero, bool viewingHeroDefends,
                                  bool surrendered, bool retreated);
// The composed sentence of an outcome.
std::string ComposeOutcomeText(const CombatOutcome& outcome, const char* heroName, int64_t experience);

// A side's losses by kind: (kind, creatures lost) in order of first appearance, over slots 0..19, at
// most COMBAT_RESULTS_MAX_KINDS kinds.
std::vector<std::pair<int, int32_t>> CollectCasualties(const combatManager& manager, int side);
// The left edge of the first of n shown kinds.
int CasualtyRowStart(int shown);
// The slot standing for an army without a hero: the kind with the largest army value, the first on ties,
// slot 0 when none is above 0.
int ChooseArmyRepresentative(const combatManager& manager, int side);
// The name of that army: the kind's plural name when the side has more than one stack, else singular.
std::string ArmyRepresentativeName(const combatManager& manager, int side);

// The results window's self-closing time (0: none): solo play wins over a network game whose turn is
// played elsewhere.
uint32_t CombatResultsTimeout(bool networkSession, bool localTurn, bool solo);

// The outcome the last results window chose; the end of the battle plays the music.
extern int gCombatOutcomeMusic;
extern int gCombatOutcomeVideo;
// When set (non-zero), the tick at which the open results window closes by itself.
extern uint32_t gCombatResultsDeadline;

class TCombatResultsWindow : public heroWindow {
 public:
  // The window for the player on the viewing side; winner -1 for none. Sets the outcome music and video
  // and starts the video.
  TCombatResultsWindow(type_hero* attackerHero, type_hero* defenderHero, int viewingSide, int winner, bool siege,
                       int64_t experience);
  ~TCombatResultsWindow() override;

  // The window and its widgets, then the video's current frame.
  int Show(int32_t level, bool update) override;
  // Stops and closes the video, then hides.
  void Hide(bool update) override;

  // The composed outcome sentence (widget 207) and the chosen outcome.
  std::string message;
  CombatOutcome outcome;
  // The kinds each side shows (at most seven).
  std::vector<std::pair<int, int32_t>> shownLosses[2];

 private:
  void AddCommander(int side, type_hero* hero);
  void AddCasualtyRow(int side, int32_t rowY);
  bool videoOpen_ = false;
};

// The open results window, while one exists.
extern TCombatResultsWindow* gpCombatResultsWindow;

// The results window's modal handler: OK (its release) or a reached deadline closes with 30722.
int CombatResultsHandler(EventMessage& msg);

// The end of a shown battle: the window for the viewing side, the outcome music, run modally with the
// deadline of the time-out (0 none), then deleted.
void ShowCombatResults(int viewingSide, int64_t experience, int timeout);
