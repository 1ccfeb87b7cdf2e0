// The kingdom overview: the full-screen window of the viewing player's kingdom, opened from the adventure
// map. Two pages of four rows: the heroes (portrait, primary skills, luck and morale, experience, spell
// points, specialty, secondary skills, army, and the worn artifacts in two halves or the backpack) and the
// towns (portrait, hall and fort, daily gold, garrison and visiting hero with their armies, weekly growth
// and the creatures waiting to be hired). Beside them the mine counts, the daily gold income, a column of
// the player's other flagged structures, the resource bar and a status line.
//
// The window holds only its fixed widgets; the rows, the page's column headers and every scroll position
// are the module's (gOverview), because the rows are rebuilt from the game state on every change. A row
// keeps no pointer to a hero or a town: each rebuild and each press looks them up again by id, so a hero
// lost in the hero screen or a changed army shows at once.
//
// A press on a town's portrait closes the window and leaves the request to open that town; the map opens
// it once the overview is gone. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/artifact.h"
#include "game/game.h"
#include "shell/herowindow.h"

class slider;
class widget;
class TResourceDisplay;
class type_hero;
class type_town;

constexpr int OVERVIEW_ROWS = 4;
constexpr int OVERVIEW_PAGE_HEROES = 0;
constexpr int OVERVIEW_PAGE_TOWNS = 1;
constexpr int OVERVIEW_STRUCTURE_PLACES = 7;
constexpr int OVERVIEW_MAX_STRUCTURES = 100;
constexpr int OVERVIEW_BACKPACK_PLACES = 8;
// What the town request's code says after the window closed.
constexpr int OVERVIEW_REQUEST_NONE = -1;
constexpr int OVERVIEW_REQUEST_OPEN_TOWN = 2;
// The hero's view modes: worn slots 0..8, worn slots 9..17, the backpack.
constexpr uint8_t OVERVIEW_VIEW_BACKPACK = 2;

// The window's fixed widgets.
enum : int32_t {
  OVERVIEW_ID_BACKGROUND = 0,
  OVERVIEW_ID_SLIDER = 10,
  OVERVIEW_ID_STRUCTURES_TOP = 12,
  OVERVIEW_ID_STRUCTURES_END = 13,
  OVERVIEW_ID_STRUCTURES_UP = 15,
  OVERVIEW_ID_STRUCTURES_DOWN = 16,
  OVERVIEW_ID_FIRST_MINE_COUNT = 20,  // 20..26
  OVERVIEW_ID_GOLD_INCOME = 27,
  OVERVIEW_ID_GOLD_AREA = 28,
  OVERVIEW_ID_FIRST_MINE = 29,  // 29..35
  OVERVIEW_ID_STATUS_BACKGROUND = 36,
  OVERVIEW_ID_STATUS = 37,
  OVERVIEW_ID_STRUCTURE_BACKGROUND = 39,
  OVERVIEW_ID_FIRST_STRUCTURE = 40,  // 40..46
  OVERVIEW_ID_FIRST_HEADER = 110,    // 110..112
  OVERVIEW_ID_HEROES_PAGE = 195,
  OVERVIEW_ID_TOWNS_PAGE = 196,
  OVERVIEW_ID_TITLE = 197,
  OVERVIEW_ID_CLOSE = 30720,
};
// The element numbers of a row, added to its base 200 x (row + 1).
enum : int32_t {
  OVERVIEW_ROW_SLOT = 2,
  // The hero row.
  OVERVIEW_HERO_PORTRAIT = 103,
  OVERVIEW_HERO_FIRST_ARMY = 105,  // 105..111, the counts 112..118
  OVERVIEW_HERO_FIRST_WORN = 119,  // 119..127
  OVERVIEW_HERO_TAB_FIRST_HALF = 128,
  OVERVIEW_HERO_TAB_SECOND_HALF = 129,
  OVERVIEW_HERO_FIRST_BACKPACK = 130,  // 130..137
  OVERVIEW_HERO_TAB_BACKPACK = 138,
  OVERVIEW_HERO_FIRST_VALUE = 154,    // 154..157
  OVERVIEW_HERO_FIRST_SKILL = 158,    // 158..165
  OVERVIEW_HERO_FIRST_PRIMARY = 182,  // 182..185
  OVERVIEW_HERO_NAME = 186,
  OVERVIEW_HERO_LUCK = 187,
  OVERVIEW_HERO_MORALE = 188,
  OVERVIEW_HERO_EXPERIENCE_PICTURE = 189,
  OVERVIEW_HERO_EXPERIENCE = 190,
  OVERVIEW_HERO_SPELL_PICTURE = 191,
  OVERVIEW_HERO_SPELL_POINTS = 192,
  OVERVIEW_HERO_SPECIALTY = 193,
  OVERVIEW_HERO_BACKPACK_LEFT = 194,
  OVERVIEW_HERO_BACKPACK_RIGHT = 195,
  // The town row.
  OVERVIEW_TOWN_NAME = 3,
  OVERVIEW_TOWN_PORTRAIT = 4,
  OVERVIEW_TOWN_FIRST_GARRISON = 5,    // 5..11, the counts 12..18
  OVERVIEW_TOWN_FIRST_AVAILABLE = 19,  // 19..32 by dwelling, the counts 33..46
  OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT = 33,
  OVERVIEW_TOWN_VISITOR_PORTRAIT = 48,
  OVERVIEW_TOWN_HALL = 51,
  OVERVIEW_TOWN_FORT = 52,
  OVERVIEW_TOWN_GARRISON_PORTRAIT = 53,
  OVERVIEW_TOWN_FIRST_VISITOR_ARMY = 54,  // 54..60, the counts 61..67
  OVERVIEW_TOWN_DAILY_GOLD = 68,
  OVERVIEW_TOWN_FIRST_GROWTH = 69,  // 69..82 by dwelling, the texts 83..96
  OVERVIEW_TOWN_FIRST_GROWTH_TEXT = 83,
  OVERVIEW_TOWN_OUTSIDE_GROWTH = 99,
  OVERVIEW_TOWN_OUTSIDE_GROWTH_TEXT = 100,
  OVERVIEW_TOWN_OUTSIDE_AVAILABLE = 101,
  OVERVIEW_TOWN_OUTSIDE_AVAILABLE_COUNT = 102,
};
// The id base of row r (0..3).
constexpr int32_t OverviewRowBase(int row) {
  return 200 * (row + 1);
}

class TOverviewWindow : public CAdvPopup {
 public:
  // Every fixed widget, linked; a widget that cannot be made ends the program.
  TOverviewWindow();
  ~TOverviewWindow() override;
  // Presses, clicks, keys and mouse moves of the overview (after the popup's own handling).
  int WindowHandler(EventMessage& msg) override;
};

// The overview's state. Page and first rows outlive the window; everything else is set at each opening
// (ResetOverviewForOpening).
struct OverviewState {
  int page = OVERVIEW_PAGE_HEROES;
  int first[2] = {0, 0};
  int count[2] = {0, 0};
  int player = 0;  // the viewing player of this opening
  int heroes[PLAYER_MAX_HEROES] = {};
  uint8_t viewMode[PLAYER_MAX_HEROES] = {};
  uint8_t backpackOffset[PLAYER_MAX_HEROES] = {};
  std::vector<int32_t> structures;  // "FlagPort.def" frames
  int structureScroll = 0;
  int mineCounts[7] = {};
  // The row widgets of the shown page, owned here; rebuilt whole each time.
  std::vector<widget*> rowWidgets[OVERVIEW_ROWS];
  widget* headers[3] = {};
  TOverviewWindow* window = nullptr;
  TResourceDisplay* resourceBar = nullptr;
  slider* pageSlider = nullptr;
  int requestCode = OVERVIEW_REQUEST_NONE;
  int requestTown = -1;
  int32_t lastHoverId = -1;
};
extern OverviewState gOverview;

// Builds the window for the viewing player (steps of an opening up to the modal run), the run, and the
// teardown. OpenKingdomOverview does all three; tests drive a window that Begin left open.
void BeginKingdomOverview();
void EndKingdomOverview();
void OpenKingdomOverview();

// Clears everything an opening sets afresh (view modes, backpack offsets, lists, scroll, request);
// page and first rows stay.
void ResetOverviewForOpening();
// Page and first rows back to the first opening's. Tests only.
void ResetOverviewForTests();

void SetOverviewPage(int page, bool redraw);
void RebuildOverviewRows(bool redraw);
void RefreshOverviewStructureColumn();
void RefreshOverviewBackpackStrip(int row);
void ScrollOverviewBackpackLeft(int row);
void ScrollOverviewBackpackRight(int row);
// The last occupied of the 64 backpack entries of the listed hero, -1 when none; 0 for a list index
// beyond the hero count.
int GetLastBackpackSlot(int listIndex);
void OnOverviewSliderMoved(int32_t value, heroWindow* window);
// True when the window must close.
bool OnOverviewElementPress(int32_t id, bool right);
void OnOverviewArtifactPress(type_hero& hero, type_artifact_slot entry, bool right);
void ShowOverviewElementStatus(int32_t id);
void SetOverviewStatusText(const char* text);

// The experience as a row shows it: the number below 10000, else thousands with "k".
std::string OverviewExperienceText(int32_t experience);
// The structure list and mine counts of the player from the game's records.
void CollectOverviewStructures(const type_game& game, int player, std::vector<int32_t>& frames,
                               int mineCounts[7]);

// What the overview opens that a test or the screens tool may watch: the hero screen and a recruitment.
// Defaults: OpenHeroScreen and RunRecruitment.
class recruitUnit;
struct KingdomOverviewServices {
  int (*openHeroScreen)(int hero, int dismissLock, int keepMap, int popup);
  int (*runRecruitment)(recruitUnit& unit);
};
extern KingdomOverviewServices gKingdomOverviewServices;

// The map's kingdom-overview command, as the program has it.
void InstallKingdomOverviewHooks();
