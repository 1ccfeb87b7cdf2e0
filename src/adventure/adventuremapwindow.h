// The adventure window: the full-screen window of the adventure map (0, 0, enlarged width W, 600) that
// the adventure manager creates at Open and adds at level 0. It holds the map view (widget 0), the radar
// (1, with its 144 x 144 texel buffer and texture), the bottom panel area (2), the command buttons (3 to
// 12), the hero list (arrows 13 and 14, slots 15-19 with movement bars 20-24 and spell-point bars 25-29),
// the town list (arrows 30 and 31, slots 32-36), the status line (200), the text area over the map (37),
// the chat line (38) and the resource bar (1000-1015). Everything right of the map is placed from W.
//
// The window keeps its lists and buttons up to date through the operations below, which the adventure
// manager and the turn code call (also through gAdventureHooks: updateHeroList, resetTownList,
// updateHeroSlot, updateResourceDisplay). All lists show the local player's heroes and towns; while
// gListsConcealed is set every slot shows empty.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "adventure/radar.h"
#include "shell/herowindow.h"

class TPalette16;
class TResourceDisplay;
class type_bottom_view_window;
class type_hero;
class Vorlix__Texture;
class textWidget;

// Widget ids (the map view 0 and the level button 4 are in advmgr.h).
enum : int32_t {
  ADV_WIDGET_RADAR = 1,
  ADV_WIDGET_BOTTOM_PANEL = 2,
  ADV_WIDGET_KINGDOM = 3,
  ADV_WIDGET_QUEST_LOG = 5,
  ADV_WIDGET_SLEEP = 6,
  ADV_WIDGET_MOVE = 7,
  ADV_WIDGET_SPELL = 8,
  ADV_WIDGET_ADVENTURE_OPTIONS = 9,
  ADV_WIDGET_SYSTEM_OPTIONS = 10,
  ADV_WIDGET_NEXT_HERO = 11,
  ADV_WIDGET_END_TURN = 12,
  ADV_WIDGET_HERO_UP = 13,
  ADV_WIDGET_HERO_DOWN = 14,
  ADV_WIDGET_HERO_SLOT = 15,      // 15 to 19
  ADV_WIDGET_MOVEMENT_BAR = 20,   // 20 to 24
  ADV_WIDGET_SPELL_BAR = 25,      // 25 to 29
  ADV_WIDGET_TOWN_UP = 30,
  ADV_WIDGET_TOWN_DOWN = 31,
  ADV_WIDGET_TOWN_SLOT = 32,      // 32 to 36
  ADV_WIDGET_TEXT_AREA = 37,
  ADV_WIDGET_CHAT = 38,
  ADV_WIDGET_STATUS = 200,
};
constexpr int ADV_LIST_SLOTS = 5;
constexpr int32_t ADV_RADAR_SIZE = 144;
// The first Help.txt row of the window's block of 27 (hint, right-click text) rows.
constexpr int ADV_HELP_FIRST_ROW = 230;
// The chat line's longest text.
constexpr int32_t ADV_CHAT_MAX_CHARS = 127;

// Set while another player's turn is prepared on this screen: the lists show empty slots.
extern int32_t gListsConcealed;

// The list rules, as plain functions.
// The movement bar frame of m movement points left: 0 when m <= 0, m / 100 below 2300, 23 below 2500, 24
// below 2800, else 25.
int MovementBarFrame(int32_t movement);
// The spell-point bar frame of p points: (p + 4) / 5 below 116, 23 below 145, 24 below 170, else 25 (0
// for none).
int SpellBarFrame(int32_t points);
// The town slot's frame: 2 + 2 x faction + 1 when built today + 16 without a usable building 7.
// The first shown slot after asking to show slot n (-1: keep first): unchanged when n lies among the
// five shown, else min(n, count - 5), not below 0.
int ListFirstSlotFor(int requested, int first, int count);
// The window's help row (0 to 26) of a widget id, -1 for none.
int AdventureWindowHelpRow(int32_t id);
// Where a right-click help box of width x height goes: x = 32 x view columns - width - 16,
// y = (600 - height) / 2 - 10.
void AdventureHelpBoxPlace(int32_t viewColumns, int32_t width, int32_t height, int32_t& x, int32_t& y);

// What the window hands to other screens. Tests install recording ones; null does nothing.
struct AdventureWindowServices {
  // The right-click text of a widget in a pop-up message box (mode 4) at (x, y).
  void (*showHelpPopup)(const char* text, int32_t x, int32_t y);
  // The quick views of a hero or town slot at (x, y): the right-click pop-ups of the map.
  void (*showHeroQuickView)(int hero, int32_t x, int32_t y);
  void (*showTownQuickView)(int town, int32_t x, int32_t y);
};
extern AdventureWindowServices gAdventureWindowServices;

class TAdventureMapWindow : public heroWindow {
 public:
  // Builds every widget in order, the radar buffer and texture and the resource bar (adventure layout,
  // right-aligned).
  TAdventureMapWindow();
  // The resource bar, every widget, then the radar texture, its buffer and its palette.
  ~TAdventureMapWindow() override;

  // Every widget withdrawn (set-flags command with 0x2000: neither drawn nor handling commands) or back.
  void SetWidgetsSuspended(bool suspended);
  // A button or list widget enabled (clear-flags) or disabled (set-flags) with flags 0x4008: it is
  // repainted and reaches the screen at once.
  void SetWidgetEnabled(int32_t id, bool enabled);

  // The lists (see adventuremapwindow.cpp). slot -1 keeps the first shown slot. A redraw draws the
  // selected slots again over the lists, so the selected hero's rim stays whole over the movement bar.
  void UpdateHeroList(int slot, bool redraw, bool updateScreen);
  void UpdateTownList(int slot, bool redraw, bool updateScreen);
  // Slot 0..4 of the shown ones, or -1 for the selected hero's slot when it is shown.
  void UpdateHeroSlot(int slot, bool redraw, bool updateScreen);
  // A town slot keeps its town's frame; the selected town's slot draws the selection frame over it.
  void UpdateTownSlot(int slot);
  void MarkSelectedListSlots();
  // Whether town slot 0..4 shows the selection frame.
  bool TownSlotSelected(int slot);
  // The scroll back to the top of the town list, its slots redrawn and the screen updated.
  void ResetTownList();

  // The buttons.
  void UpdateQuestLogButton(bool updateScreen);
  void UpdateSleepButton(const type_hero* hero);
  void UpdateSpellButton(const type_hero* hero);
  // Nothing when the level (or asleep state) equals the last one given; else the button's art and hot
  // key, coloured for the local player, drawn and sent to the screen.
  void SetLevelButton(int level);
  void SetSleepButtonState(bool asleep);
  void ColourButtonsForPlayer(bool redraw);
  void RedrawBottomPanel(bool updateScreen);

  // The status line for a mouse point outside the map view (nothing while the chat line has the focus).
  void MouseMoveOverWidgets(int32_t x, int32_t y);
  // The map's text took the status line: the next widget pointed at writes its own again.
  void ForgetHoveredWidget() { lastHoverId = -2; }
  // A right press on a widget (the right-pressed notification, item = the widget): 1 handled, 0 not.
  int HandleRightClick(EventMessage& msg);
  // The status line's text now.
  const std::string& StatusText() const;

  uint32_t* RadarBuffer() { return radarBuffer; }
  Vorlix__Texture* RadarTexture() { return radarTexture; }
  // Sends the buffer's rows first .. last to the radar texture: only those, once the texture holds the
  // buffer (the rows between that no draw changed are already there), every row before that; an empty
  // range then sends nothing.
  void UploadRadarRows(int32_t first, int32_t last);
  // What the last radar draw left on the screen (adventure/radar.h); Forget makes the next draw whole.
  RadarScreenRecord& RadarShown() { return radarShown; }
  void ForgetRadarPicture() { radarShown = RadarScreenRecord(); }
  // The game palette "game.pal" the radar takes its owner colours from (null when it cannot be read).
  // Held while the window lives, so that each radar draw finds it ready rather than reading and
  // converting it from the archive again; a change of the colour boost rebuilds it in place.
  const TPalette16* RadarPalette() const { return radarPalette; }

  TResourceDisplay* resourceBar = nullptr;
  // The bottom status panel now shown (owned; replaced by the adventure manager's panel builders).
  type_bottom_view_window* bottomView = nullptr;
  int32_t firstHeroSlot = 0;
  int32_t firstTownSlot = 0;
  uint8_t flagByte = 0;

 private:
  void SetStatusLine(const std::string& text);
  int HeroOfSlot(int slot) const;  // -1 for an empty slot
  int TownOfSlot(int slot) const;

  Vorlix__Texture* radarTexture = nullptr;
  uint32_t* radarBuffer = nullptr;
  bool radarUploaded = false;  // the texture holds the whole buffer as it stood at the last upload
  RadarScreenRecord radarShown;
  TPalette16* radarPalette = nullptr;
  textWidget* statusLine = nullptr;
  int32_t lastHoverId = -2;  // -2: none seen yet, -1: no widget
  int32_t lastLevel = -1;    // the level button's last level (-1: none yet)
  int32_t lastAsleep = -1;   // the sleep button's last state
};
