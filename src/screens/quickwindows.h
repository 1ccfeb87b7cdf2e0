// The quick views: the small pop-ups shown while the right mouse button is held on a hero, a town, a
// map garrison or a wandering creature stack (on the adventure map, the hero screen and the town
// screen). Each is built whole by its constructor from the game state, shown by its opener until the
// next click (heroWindowManager::WaitForClick) and deleted; none takes input of its own.
//
// How much a pop-up reveals is its information level, chosen by the opener:
//   hero 0: picture, portrait and name; 1: and the army with a quantity word under each stack; 2 (or
//     more): and the primary skills, spell points, morale, luck and the army's exact counts.
//   town 0: picture, name and fort; 1: and the garrison's creatures without counts; 2: with a quantity
//     word under each; 3: and the hall, the garrison-hero mark, the silo's resources, the daily gold and
//     the exact counts. A garrison shows its title and its army by the same levels.
//   creature: inexact (portrait, quantity word and plural name) or exact (portrait, count and name, and
//     a line telling how the stack would meet the viewer's hero).
// A level below the lowest (or a town level above 3) counts as the lowest. A hero under the disguise
// spell shows its army disguised (QuickHeroArmy).
//
// Every text is formatted into gTextBuffer, bounded by its size, before a widget takes a copy.
// Game thread only.
#pragma once

#include <cstdint>

#include "game/army.h"
#include "shell/dialogbox.h"
#include "shell/herowindow.h"

class type_hero;
class type_town;
struct type_map_garrison;

// The pop-ups' size and place before the opener moves them: ((enlarged width - 800) / 2 + 200, 200).
constexpr int32_t QUICK_VIEW_WIDTH = 194;
constexpr int32_t QUICK_VIEW_HEIGHT = 186;
constexpr int32_t QUICK_GARRISON_WIDTH = 188;
constexpr int32_t QUICK_GARRISON_HEIGHT = 182;
constexpr int32_t QUICK_CREATURE_SIZE = 256;
constexpr int32_t QUICK_VIEW_X = 200;
constexpr int32_t QUICK_VIEW_Y = 200;
// Save the background, drop shadow.
constexpr int32_t QUICK_VIEW_FLAGS = WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW;

// The widgets' ids. The army rows hand out ids in creation order from their first id (icon, count,
// next icon ...; a town's exact counts take id -1).
enum : int32_t {
  QUICK_ID_BACKGROUND = 2000,
  QUICK_ID_PORTRAIT = 2001,
  QUICK_ID_NAME = 2002,
  QUICK_ID_FIRST_SKILL = 2003,  // 2003..2006: attack, defence, power, knowledge
  QUICK_ID_HALL = 2003,
  QUICK_ID_FORT = 2004,
  QUICK_ID_DAILY_GOLD = 2006,
  QUICK_ID_RESOURCE = 2007,
  QUICK_ID_MORALE = 2008,
  QUICK_ID_GARRISON_HERO = 2008,
  QUICK_ID_LUCK = 2009,
  QUICK_ID_SPELL_POINTS = 2010,
  QUICK_ID_HERO_ARMY = 2011,
  QUICK_ID_TOWN_ARMY = 2009,
  QUICK_ID_CREATURE_PORTRAIT = 1000,
  QUICK_ID_CREATURE_TEXT = 1001,
};
// General text entries of the creature pop-up's disposition line, by disposition 0..3.
constexpr int QUICK_DISPOSITION_TEXTS[4] = {246, 247, 244, 245};
// The object name of the garrison pop-up's title.
constexpr int QUICK_GARRISON_TITLE = 33;

// The army a hero pop-up shows under the hero's disguise level (adventure spell 4, -1 none): with -1 (or
// above 3) each slot its own kind; with 0..2 every occupied slot the kind of the highest creature value
// among the occupied slots (the earlier slot wins a tie); with 3 the highest value among kinds 0..117 of
// the faction chosen for the hero's owner in the game set-up (-1 without an owner; the lowest kind wins
// a tie; own kinds when no kind has that faction). The counts are the slots' own while the level is
// below 2, else 0. Empty slots stay empty; a kind outside the creature table counts as empty.
type_army QuickHeroArmy(const type_hero& hero);

// The creature pop-up's name line, into gTextBuffer (answered): exact "%d %s" with the count and the
// singular for one, the plural otherwise, or "%dk %s" with the thousands and the plural from 1000 on;
// inexact "%s %s" with the quantity word (form 1) and the plural. (The hero and town pop-ups write a
// count as the status panel does: "%d", or "%dk" from 10000 on.)
const char* QuickCreatureNameText(bool exact, int kind, int32_t count);

class TQuickHeroWindow : public heroWindow {
 public:
  TQuickHeroWindow(const type_hero& hero, int level);
  // Deletes the widgets.
  ~TQuickHeroWindow() override;
};

class TQuickTownWindow : public heroWindow {
 public:
  TQuickTownWindow(type_town& town, int level);
  ~TQuickTownWindow() override;
  // The pop-up of a map garrison: its title and its army by the level, no player colours. Null when it
  // cannot be made. The opener centres it on the pointer (heroWindow::CenterAt).
  static TQuickTownWindow* ConstructForGarrison(const type_map_garrison& garrison, int level);
  // The army part of the town and garrison pop-ups: nothing below level 1 or for an army without a
  // creature; otherwise for each occupied slot its icon from id 2009 upward, then (level 2) the quantity
  // word under it with the next id, or (level 3) the exact count with id -1.
  void AddArmyRow(const type_army& army, int level);

 private:
  TQuickTownWindow();
};

class TQuickCreatureWindow : public TDialogBox {
 public:
  // exact: count and disposition shown; disposition 0..3 (another shows no line); gold: the amount a
  // join for gold costs (the opener passes count x the kind's gold cost). A kind outside the creature
  // table shows no picture and an empty name.
  TQuickCreatureWindow(bool exact, int kind, int32_t count, int disposition, int32_t gold);
};

// Shows a placed quick view until the next click (the window manager's WaitForClick).
void ShowQuickViewUntilClick(heroWindow& window);
// The map's quick views as the program has them: the list slots' views and the wait until the click.
void InstallQuickViewScreens();
