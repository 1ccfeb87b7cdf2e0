// The town screen's commands: the forced leave, the keys, the status line and action code of whatever
// lies under the mouse, the clicks and presses on the screen's widgets and buildings, and the stack and
// hero moves between the garrison row and the visiting hero's row. The garrison and join windows lend the
// manager their two strips and use the same hover rules and actions.
//
// Game thread only.
#include "town/towncommands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "base/format.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/heroscreen.h"
#include "screens/quickwindows.h"
#include "screens/splitdialog.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/normaldialog.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/buildingname.h"
#include "town/buildings.h"
#include "town/garrisonwindow.h"
#include "town/recruit.h"
#include "town/townmgr.h"
#include "town/townpopups.h"
#include "town/townscreen.h"

namespace {

constexpr int32_t kLeaveResult = 30720;
constexpr int32_t kCloseItem = 10;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyUp = 0x40000052;
constexpr int32_t kKeyDown = 0x40000051;
// Highest list position LocalTownAt accepts, on top of its check against the player's own town
// count.
constexpr int kMaxTownListIndex = 71;
// Building pictures of the message box: type 22 + faction, subtype the building.
constexpr int32_t kBuildingPictureType = 22;
// General texts of the refusals.
constexpr int kTextHeroesFull = 19;
constexpr int kTextEmptyGarrison = 20;
constexpr int kTextNoGarrisonRoom = 276;
constexpr int kTextGold = 256;
// Help rows of the town list's arrows.
constexpr int kHelpListUp = 15;
constexpr int kHelpListDown = 16;
// Where the quick views of the town list and the portraits stand.
constexpr int32_t kQuickTownX = 520;
constexpr int32_t kQuickHeroX = 320;
constexpr int32_t kQuickY = 370;

// Which dwelling level buildings 18, 19 (table A) and 24, 25 (table B) stand for, by faction.
constexpr int8_t kDwellingTableA[8][2] = {{2, 9}, {1, 8}, {1, 8}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {0, 7}};
// A faction without an entry here has a row of zeros, so looking up its buildings 24 and 25 gives
// dwelling 0, not -1.
constexpr int8_t kDwellingTableB[8][2] = {{0, 0}, {4, 11}, {0, 0}, {2, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};

bool CurrentPlayerIsHuman() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// The faction is clamped because it indexes the dwelling tables and is added to the picture type;
// a value out of range falls back to the nearest faction.
int Faction(const type_town& town) {
  return std::clamp<int>(town.faction, 0, TOWN_FACTIONS - 1);
}

type_hero* HeroOf(int id) {
  return gpGame ? gpGame->GetHero(id) : nullptr;
}

// A null army or a slot number outside the army gives false, so callers can pass the selected slot
// without testing it first. A slot counts as filled when it has both a valid kind and a count
// above zero.
bool SlotHasCreature(const type_army* army, int slot) {
  return army && slot >= 0 && slot < ARMY_SLOTS && IsCreatureKind(army->kind[slot]) && army->count[slot] > 0;
}

// Takes a position in the local player's town list, not a town id: the id stored at that position
// is what GetTown receives. Null when there is no game or player record, or when the position lies
// past the end of the list, so a click on an unused list row ends here.
type_town* LocalTownAt(int index) {
  const type_player* player = gpGame ? GetLocalPlayerRecord() : nullptr;
  if (!player || index < 0 || index > kMaxTownListIndex ||
      index >= std::min<int>(player->townCount, PLAYER_MAX_TOWNS))
    return nullptr;
  return gpGame->GetTown(player->towns[index]);
}

// The count is clamped to the capacity of the town array, so it can serve as a loop or scroll
// limit even if the record holds an odd value.
int LocalTownCount() {
  const type_player* player = gpGame ? GetLocalPlayerRecord() : nullptr;
  return player ? std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS) : 0;
}

// Both the left press and the right press on a help item show the row's right-click text; the mode
// decides which kind of box holds it.
void ShowHelpBox(int row, int mode) {
  const type_help_text help = HelpText(row);
  ShowNormalDialog(help.rightClick ? help.rightClick : "", mode, nullptr, 0);
}

}  // namespace

void ShowBuildingBox(const type_town& town, int building, int mode) {
  const DialogPicture picture{kBuildingPictureType + Faction(town), building};
  ShowNormalDialog(GetBuildingDescription(town, building, true, true), mode, &picture, 1);
}

// The result is never null: a negative entry, one past the table and one whose text is not loaded
// all give the empty string, which can go straight into the formatter.
const char* TownCommandText(int entry) {
  if (entry < 0 || entry >= TOWN_COMMAND_TEXT_COUNT || !gTownCommandTexts[entry]) return "";
  return gTownCommandTexts[entry];
}

void FormatTownStatus(char* out, size_t size, const char* format, std::initializer_list<FormatArg> args) {
  if (!out || size == 0) return;
  std::string text;
  // When the arguments don't match the format, whatever was built so far is dropped, so the line
  // goes blank instead of showing half a sentence.
  if (!FormatChecked(text, format ? format : "", args)) text.clear();
  // A long name is cut at the status line's size.
  snprintf(out, size, "%s", text.c_str());
}

TownStatusSource gTownStatusSource{"", -1};

// FormatTownStatus leaves the source record alone, so this function sets it. Callers that format a
// text from another table call FormatTownStatus and then record the source themselves.
void TownStatusEntry(char* out, size_t size, int entry, std::initializer_list<FormatArg> args) {
  FormatTownStatus(out, size, TownCommandText(entry), args);
  gTownStatusSource = {"TCommand.txt", entry};
}

// Buildings 18, 19, 24 and 25 go through the tables by faction, the others by plain subtraction.
// For faction 1, building 24 gives 4 and building 25 gives 11, while building 37 gives 7 for every
// faction. The faction is clamped here as well because callers pass a bare number.
int TownDwellingOfBuilding(int faction, int building) {
  const int f = std::clamp(faction, 0, TOWN_FACTIONS - 1);
  switch (building) {
    case 18:
    case 19:
      return kDwellingTableA[f][building - 18];
    case 24:
    case 25:
      return kDwellingTableB[f][building - 24];
    default:
      return building >= BUILDING_DWELLING_1 && building < BUILDING_COUNT ? building - BUILDING_DWELLING_1
                                                                          : -1;
  }
}

// --- The status line -----------------------------------------------------------------------------------

namespace {

// The text a building gives the status line.
void DescribeBuilding(char* out, size_t size, const type_town& town, int building) {
  // Each building maps to a fixed command text, to its own name, or to a text naming the creature
  // of its dwelling. A number that fits no case leaves out untouched, so the caller has to blank
  // it beforehand, as UpdateHoverStatus does.
  const int faction = Faction(town);
  auto entry = [&](int n) { TownStatusEntry(out, size, n, {}); };
  // The level may be a basic or an upgraded dwelling; the creature's name is asked for with a
  // count of 2, since the text speaks of the creature in general and not of a stack.
  auto dwelling = [&](int level) {
    TownStatusEntry(out, size, 21, {GetCreatureName(GetFactionCreature(faction, level), 2)});
  };
  switch (building) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      entry(14);
      return;
    case 5:
      entry(16);
      return;
    case 6:
    case 20:
      entry(17);
      return;
    case 7:
      entry(28);
      return;
    case 8:
      entry(29);
      return;
    case 9:
      entry(18);
      return;
    case 10:
      entry(20);
      return;
    case 11:
      entry(22);
      return;
    case 12:
      entry(23);
      return;
    case 13:
      entry(24);
      return;
    case 14:
      entry(26);
      return;
    case 15:
      entry(27);
      return;
    case 16:
      entry(19);
      return;
    case 17:
    case 21:
    case 22:
    case 23:
    case 26:
      // These buildings have no command text and show their bare name. The recorded entry counts
      // from building 17, so building 21 is entry 4.
      FormatTownStatus(out, size, "%s", {GetBuildingName(faction, building)});
      gTownStatusSource = {"bldgspec.txt", building - 17};
      return;
    case 18:
    case 19:
    case 24:
    case 25:
      dwelling(TownDwellingOfBuilding(faction, building));
      return;
    default:
      if (building >= BUILDING_DWELLING_1 && building < BUILDING_COUNT)
        dwelling(building - BUILDING_DWELLING_1);
      return;
  }
}

}  // namespace

// Turns a message into the building or widget it concerns, or -1 for none. A mouse move is
// resolved by searching the window's widgets, a command by the item it already carries, and other
// message types give -1. Building ids go through BuildingUnderMouse in both cases, so a press
// inside a building's rectangle but off its picture doesn't count.
int32_t townManager::HoverItem(const EventMessage& msg) const {
  int32_t id = -1;
  int32_t x = msg.x, y = msg.y;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The topmost widget under the point in the drawing list (the resource bar's widgets included), a
    // disabled one too: the split button describes itself while it cannot be used. A building's hit
    // widget counts only where the hit map has the building; elsewhere what lies beneath it does.
    if (!window) return -1;
    // Widget positions are relative to the window, so the point is converted for the rectangle
    // tests. BuildingUnderMouse still gets the message's own coordinates.
    const int32_t px = x - window->x, py = y - window->y;
    for (const widget* w = window->topWidget; w; w = w->nextBelow) {
      if (!(w->flags & WIDGET_MOUSE_SENSITIVE) || (w->flags & WIDGET_NO_HIT_TEST)) continue;
      if (px < w->x || px >= w->x + w->width || py < w->y || py >= w->y + w->height) continue;
      if (w->id >= 0 && w->id < BUILDING_COUNT) {
        const int building = BuildingUnderMouse(w->id, x, y);
        if (building >= 0) return building;
        // The point is in the rectangle but off the building itself, so the search goes on
        // downwards; returning here would hide overlapped buildings behind empty corners.
        continue;
      }
      return w->id;
    }
    return -1;
  }
  if (msg.type == INPUT_COMMAND) id = msg.item;
  if (id >= 0 && id < BUILDING_COUNT) return BuildingUnderMouse(id, x, y);
  return id;
}

// Works out what lies under the mouse, writes its status text and sets the action that a press on
// a strip will carry out. Everything is reset first, then one branch fills in what applies. The
// hover or target strip and slot stored on the way are what PerformStripAction reads later, so the
// two must stay in step.
void townManager::UpdateHoverStatus(const EventMessage& msg) {
  // Branches that describe something without a strip action, such as a building or the split
  // button, rely on this reset; otherwise the action of the last strip would remain in force.
  action = TOWN_ACTION_NONE;
  statusText[0] = '\0';
  gTownStatusSource = {"", -1};
  const int32_t item = HoverItem(msg);
  gBuildingUnderMouse = item >= 0 && item < BUILDING_COUNT ? item : -1;
  // Holding Shift while pointing at a target slot asks for a split just as the split button does.
  const bool split = (msg.flags & MOD_FLAG_SHIFT) != 0;
  type_hero* garrisonHero = town ? HeroOf(town->garrisonHero) : nullptr;
  type_hero* visitingHero = town ? HeroOf(town->visitingHero) : nullptr;
  auto entry = [&](int n, std::initializer_list<FormatArg> args) {
    TownStatusEntry(statusText, sizeof statusText, n, args);
  };
  // With a portrait selected, the other portraits become targets for moving heroes; with a stack
  // or nothing selected they are described as something to select.
  const bool portraitSelected = selectedStrip && selectedSlot == STRIP_PORTRAIT;
  if (item >= 0 && item < BUILDING_COUNT) {
    if (town) DescribeBuilding(statusText, sizeof statusText, *town, item);
  } else if (item == STRIP_ID_CREST || item == STRIP_ID_UPPER_PORTRAIT ||
             item == STRIP_ID_UPPER_PORTRAIT_FRAME) {
    // The last argument is the text for a hero who can be selected: 12 for the upper row and 32
    // for the lower, the same pair DescribeStripSlot uses for stacks.
    DescribePortrait(garrisonStrip, portraitSelected, garrisonHero, 12);
  } else if (item == STRIP_ID_LOWER_PORTRAIT || item == STRIP_ID_LOWER_PORTRAIT_FRAME) {
    // A portrait is a target only in a row of the person at this machine.
    const bool mayTarget =
        portraitSelected && visitingStrip && gpGame && visitingStrip->owner == gpGame->GetLocalPlayer();
    DescribePortrait(visitingStrip, mayTarget, visitingHero, 32);
  } else if (item >= STRIP_ID_UPPER_FRAME && item < STRIP_ID_UPPER_FRAME + ARMY_SLOTS) {
    HoverStripSlot(garrisonStrip, item - STRIP_ID_UPPER_FRAME, split, false);
  } else if (item >= STRIP_ID_LOWER_FRAME && item < STRIP_ID_LOWER_FRAME + ARMY_SLOTS) {
    HoverStripSlot(visitingStrip, item - STRIP_ID_LOWER_FRAME, split, false);
  } else if (item == TOWN_ID_SPLIT) {
    // With a stack selected the text names its creature; otherwise the general text without a name
    // is used.
    if (selectedStrip && SlotHasCreature(selectedStrip->army, selectedSlot))
      entry(0, {GetCreatureName(selectedStrip->army->kind[selectedSlot], 2)});
    else
      entry(3, {});
  } else if (item >= TOWN_ID_LIST_FIRST && item < TOWN_ID_LIST_FIRST + TOWN_LIST_ENTRIES) {
    // The row on screen is added to the scroll position: with firstTownIndex at 2, the third row
    // stands for list position 4.
    if (const type_town* listed =
            LocalTownAt((window ? window->firstTownIndex : 0) + item - TOWN_ID_LIST_FIRST))
      entry(4, {listed->name});
  } else if (item == TOWN_ID_HALL) {
    // The tests run from building 10 down to 12 and the first one built wins, with 13 assumed when
    // none is. The entries match those DescribeBuilding gives for the same buildings.
    const int hall = town && town->Built(10)   ? 20
                     : town && town->Built(11) ? 22
                     : town && town->Built(12) ? 23
                                               : 24;
    entry(hall, {});
  } else if (item == TOWN_ID_FORT) {
    // Tested in the order 7, 8, 9. With none of them built the line stays blank.
    if (town && town->Built(7))
      entry(28, {});
    else if (town && town->Built(8))
      entry(29, {});
    else if (town && town->Built(9))
      entry(18, {});
  } else if (item == TOWN_ID_GOLD) {
    FormatTownStatus(statusText, sizeof statusText, "%s", {GeneralText(kTextGold)});
    gTownStatusSource = {"genrltxt.txt", kTextGold};
  } else if (item >= TOWN_ID_PANEL_PICTURE && item < TOWN_ID_PANEL_PICTURE + TOWN_PANEL_SLOTS - 1) {
    // The eighth panel (171, 179) says nothing: only the seven dwellings' panels describe themselves.
    const iconWidget* picture = window ? window->panelIcons[item - TOWN_ID_PANEL_PICTURE] : nullptr;
    // The panel's text was prepared with its picture, so no table entry is recorded and the source
    // keeps its reset value.
    if (picture && picture->statusText)
      FormatTownStatus(statusText, sizeof statusText, "%s", {picture->statusText});
  } else if (item >= TOWN_ID_PANEL_TEXT && item < TOWN_ID_PANEL_TEXT + TOWN_PANEL_SLOTS - 1) {
    const iconWidget* picture = window ? window->panelIcons[item - TOWN_ID_PANEL_TEXT] : nullptr;
    if (picture && picture->statusText)
      FormatTownStatus(statusText, sizeof statusText, "%s", {picture->statusText});
  } else if (ResourceBarHelpRow(item) >= 0) {
    const type_help_text help = HelpText(ResourceBarHelpRow(item));
    FormatTownStatus(statusText, sizeof statusText, "%s", {help.status});
    gTownStatusSource = {"Help.txt", ResourceBarHelpRow(item)};
  } else if (item == TOWN_ID_LEAVE) {
    entry(8, {});
  }
  // Shown even when the text is empty, which is how the previous description disappears once the
  // mouse is over nothing.
  ShowStatusText();
}

// As a target, the portrait goes into the target fields and DescribeHeroTarget picks text and
// action. Otherwise it goes into the hover fields, from which a press with TOWN_ACTION_SELECT
// takes its selection. A portrait without a hero gets the empty-slot text and leaves the action as
// the caller reset it.
void townManager::DescribePortrait(type_army_strip* strip, bool asTarget, const type_hero* hero, int entry) {
  if (asTarget) {
    targetStrip = strip;
    targetSlot = STRIP_PORTRAIT;
    DescribeHeroTarget();
    return;
  }
  hoverStrip = strip;
  hoverSlot = STRIP_PORTRAIT;
  if (!hero) {
    TownStatusEntry(statusText, sizeof statusText, 11, {});
  } else {
    TownStatusEntry(statusText, sizeof statusText, entry, {hero->name});
    action = TOWN_ACTION_SELECT;
  }
}

// Decides whether the slot under the mouse is a destination or a new selection. It is a
// destination only while a slot is selected in a row of the player whose turn it is; a selected
// stack of someone else can be looked at but gives no orders, so the next slot is again offered
// for selection.
void townManager::HoverStripSlot(type_army_strip* strip, int32_t slot, bool split, bool join) {
  if (!strip || !strip->army) return;
  if (selectedSlot >= 0 && selectedStrip && selectedStrip->owner == gCurrentPlayerIndex) {
    targetStrip = strip;
    targetSlot = slot;
    DescribeStackTarget(splitMode != 0 || split, join);
  } else {
    DescribeStripSlot(strip, slot, join);
  }
}

// Records the slot as the one a press would select, then names its stack with the real count, so
// the name can fit one creature or many. The entry depends on row and window: upper 12, lower 32,
// and with join set 33 and 34.
void townManager::DescribeStripSlot(type_army_strip* strip, int32_t slot, bool join) {
  hoverStrip = strip;
  hoverSlot = slot;
  if (strip && SlotHasCreature(strip->army, slot)) {
    const int entry = strip->lowerRow ? (join ? 34 : 32) : (join ? 33 : 12);
    TownStatusEntry(statusText, sizeof statusText, entry,
                    {GetCreatureName(strip->army->kind[slot], strip->army->count[slot])});
    action = TOWN_ACTION_SELECT;
  } else {
    TownStatusEntry(statusText, sizeof statusText, 11, {});
    // Set explicitly because DescribeStackTarget also comes here after presetting its refusal
    // code.
    action = TOWN_ACTION_NONE;
  }
}

// The answer protects a hero's last stack: DescribeStackTarget uses it to refuse emptying such an
// army, and the split dialog is told it for both sides.
bool townManager::IsHeroArmyStrip(const type_army_strip* strip) const {
  // The upper row holds a hero's army only on the town screen with a garrison hero; the garrison and
  // join windows give their upper row no hero.
  return strip && (strip->lowerRow != 0 || strip->hero != nullptr);
}

// Compares the selected stack with the slot under the mouse and picks view, merge, split or move.
// The refusal is preset, so a branch that only writes a text leaves a press with no effect beyond
// dropping the selection. Cases are tested from the narrowest to the widest: same slot, same kind,
// empty slot, then a different stack.
void townManager::DescribeStackTarget(bool split, bool join) {
  action = TOWN_ACTION_REFUSED;
  type_army_strip* s = selectedStrip;
  type_army_strip* t = targetStrip;
  if (!s || !t || !s->army || !t->army || selectedSlot < 0 || selectedSlot >= ARMY_SLOTS || targetSlot < 0 ||
      targetSlot >= ARMY_SLOTS) {
    action = TOWN_ACTION_NONE;
    return;
  }
  const type_army& sArmy = *s->army;
  const type_army& tArmy = *t->army;
  const int sKind = sArmy.kind[selectedSlot];
  // A hero may not give away the only stack he has. Moves inside the same row keep the army whole,
  // and a garrison without a hero may be emptied, so neither counts. Exchanging it for a stack of
  // another kind is also allowed further down, as the hero still ends up with one.
  const bool lastStack = sArmy.CountStacks() == 1 && t != s && IsHeroArmyStrip(s);
  auto entry = [&](int n, std::initializer_list<FormatArg> args) {
    TownStatusEntry(statusText, sizeof statusText, n, args);
  };
  // Pointing at the selected stack again offers its details, so a second press on a stack opens
  // the information window.
  if (t == s && targetSlot == selectedSlot) {
    entry(4, {GetCreatureName(sKind, 2)});
    action = TOWN_ACTION_VIEW;
    return;
  }
  if (s->owner != gCurrentPlayerIndex) {
    DescribeStripSlot(t, targetSlot, join);
    return;
  }
  const bool targetEmpty = !SlotHasCreature(&tArmy, targetSlot);
  // Equal kinds join only within one owner's armies. The split request is tested before the
  // last-stack rule because dividing can leave part of the stack behind.
  if (!targetEmpty && tArmy.kind[targetSlot] == sKind && s->owner == t->owner) {
    if (split) {
      entry(0, {GetCreatureName(sKind, 1)});
      action = TOWN_ACTION_SPLIT;
    } else if (lastStack) {
      entry(1, {});
    } else {
      entry(2, {GetCreatureName(sKind, 1)});
      action = TOWN_ACTION_MERGE;
    }
    return;
  }
  // An empty slot is judged without comparing owners, unlike the merge above and the exchange
  // below.
  if (targetEmpty) {
    if (split) {
      // The same entry serves the split button with nothing selected, so it names no creature.
      entry(3, {});
      action = TOWN_ACTION_SPLIT;
    } else if (lastStack) {
      entry(5, {});
    } else {
      entry(6, {GetCreatureName(sKind, 2)});
      action = TOWN_ACTION_MOVE;
    }
    return;
  }
  // Another owner's stack cannot be exchanged, so it is described as something to select and a
  // press switches the selection to it.
  if (s->owner != t->owner) {
    DescribeStripSlot(t, targetSlot, join);
    return;
  }
  // Two different kinds of one owner trade places. A split request makes no difference here, since
  // there is no slot or equal stack to divide into.
  entry(7, {GetCreatureName(sKind, 2), GetCreatureName(tArmy.kind[targetSlot], 2)});
  action = TOWN_ACTION_MOVE;
}

// Needs the selected and the target strip set beforehand; DescribePortrait sets the target just
// before the call. Where the heroes can't be moved, only the text is written and the action keeps
// the value from UpdateHoverStatus, so a press then merely drops the selection.
void townManager::DescribeHeroTarget() {
  type_hero* g = town ? HeroOf(town->garrisonHero) : nullptr;
  type_hero* v = town ? HeroOf(town->visitingHero) : nullptr;
  auto entry = [&](int n, std::initializer_list<FormatArg> args) {
    TownStatusEntry(statusText, sizeof statusText, n, args);
  };
  if (!selectedStrip || !targetStrip) return;
  // The selected portrait is pointed at again, which opens that hero's screen, the counterpart of
  // viewing a stack.
  if (selectedStrip == targetStrip) {
    const type_hero* hero = selectedStrip == garrisonStrip ? g : v;
    entry(4, {hero ? hero->name : ""});
    action = TOWN_ACTION_HERO_SCREEN;
    return;
  }
  if (selectedStrip == garrisonStrip) {
    if (!g) return;
    // From garrison to visiting: a free place lets the hero out, a hero of the same owner is
    // exchanged, and another owner's hero blocks the way.
    if (!v) {
      entry(6, {g->name});
      action = TOWN_ACTION_HERO_OUT;
    } else if (v->owner == g->owner) {
      entry(7, {g->name, v->name});
      action = TOWN_ACTION_SWAP_HEROES;
    } else {
      entry(9, {});
    }
    return;
  }
  // A visiting hero enters or trades places only in a town of his own owner; an ally's hero
  // visiting the town gets the refusal text.
  if (v && town && v->owner == town->owner) {
    if (!g) {
      entry(6, {v->name});
      action = TOWN_ACTION_HERO_IN;
    } else {
      entry(7, {v->name, g->name});
      action = TOWN_ACTION_SWAP_HEROES;
    }
  } else {
    entry(9, {});
  }
}

// --- The actions -------------------------------------------------------------------------------------------

void townManager::PerformStripAction(int32_t actionCode, bool inWindow, heroWindow* popup) {
  // Actions that change armies or move heroes are carried out only for a human player. Selecting,
  // viewing and opening the hero screen don't test it.
  const bool human = CurrentPlayerIsHuman();
  type_army_strip* s = selectedStrip;
  type_army_strip* t = targetStrip;
  switch (actionCode) {
    case TOWN_ACTION_SELECT: {
      selectedStrip = hoverStrip;
      selectedSlot = hoverSlot;
      // Both rows lose their mark before the chosen one gets it, so a selection that moves from
      // one row to the other doesn't leave two slots marked.
      for (type_army_strip* strip : {garrisonStrip, visitingStrip})
        if (strip) strip->selectedSlot = STRIP_NO_SELECTION;
      if (selectedStrip) selectedStrip->selectedSlot = selectedSlot;
      for (type_army_strip* strip : {garrisonStrip, visitingStrip})
        if (strip) strip->UpdateAndRedraw(-1);
      // The split button works only while a slot in a row of the player whose turn it is is
      // selected. Clearing the flags enables the button, setting them disables it.
      const bool mayDivide =
          selectedStrip && selectedStrip->owner == gCurrentPlayerIndex && selectedSlot >= 0;
      if (gpWindowManager)
        gpWindowManager->SendWidgetDisableCommand(mayDivide ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS,
                                                  TOWN_ID_SPLIT);
      break;
    }
    case TOWN_ACTION_VIEW:
      if (t && t->army && SlotHasCreature(t->army, targetSlot)) {
        // A stack may be dismissed unless it is the last one of a hero. On the town screen the
        // strip's hero pointer tells whether there is one; in the garrison and join windows the
        // upper row counts as having none.
        const bool ownHeroless = inWindow ? t->lowerRow == 0 : t->hero == nullptr;
        const bool mayDismiss = gTownDialogFlag == 0 && (ownHeroless || t->army->CountStacks() > 1);
        ShowArmySlotInfo(*t->army, targetSlot, t->hero, inWindow ? nullptr : town, mayDismiss, false);
        if (!inWindow && resourceBar) resourceBar->Update(true, true);
      }
      break;
    case TOWN_ACTION_MERGE:
      if (human && s && t && s->army && t->army && SlotHasCreature(s->army, selectedSlot) &&
          targetSlot >= 0 && targetSlot < ARMY_SLOTS) {
        type_army& from = *s->army;
        type_army& to = *t->army;
        const int kind = from.kind[selectedSlot];
        int slot = targetSlot;
        // If the chosen slot of the other row holds a different kind, the stack joins the first
        // slot there that has its own kind.
        if (s != t && to.kind[slot] != kind) {
          for (int k = 0; k < ARMY_SLOTS; ++k)
            if (to.kind[k] == kind) {
              slot = k;
              break;
            }
        }
        // A stack merged with itself would be doubled and then wiped: 10 becomes 20, then the
        // source is cleared and nothing is left. This test keeps it untouched.
        if (&from != &to || slot != selectedSlot) {
          // The old count is raised to at least zero, so a negative value in the slot can't eat
          // into the arriving stack.
          to.count[slot] = std::max(to.count[slot], 0) + from.count[selectedSlot];
          to.kind[slot] = kind;
          from.kind[selectedSlot] = -1;
          from.count[selectedSlot] = 0;
        }
      }
      break;
    case TOWN_ACTION_MOVE:
      // One swap serves both meanings of a move: with an empty target the stack changes place,
      // with an occupied one the two trade slots.
      if (human && s && t && s->army && t->army && selectedSlot >= 0 && selectedSlot < ARMY_SLOTS &&
          targetSlot >= 0 && targetSlot < ARMY_SLOTS)
        s->army->SwapSlot(selectedSlot, *t->army, targetSlot);
      break;
    case TOWN_ACTION_HERO_SCREEN: {
      if (inWindow) {
        // In a window the hero comes from the window and not from the town. A popup of another
        // type gives null, and then only the redraw below happens.
        auto* garrisonWindow = dynamic_cast<type_garrison_base_window*>(popup);
        type_hero* hero = garrisonWindow ? garrisonWindow->hero : nullptr;
        if (hero) OpenHeroScreen(hero->id, 1, 0, 0);
        // Redrawn from the bottom up: the adventure screen, the popup over it, then the whole area
        // is brought to the display. In another order the popup would be painted over.
        if (gpAdvManager) gpAdvManager->RedrawAdventureScreen(false);
        if (popup) popup->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
        if (gpWindowManager) gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), 600);
      } else if (town) {
        // The selected strip tells which of the town's two heroes is meant; any strip but the
        // garrison's stands for the visiting one.
        type_hero* hero = HeroOf(s == garrisonStrip ? town->garrisonHero : town->visitingHero);
        if (hero) {
          OpenHeroScreen(hero->id, 1, 0, 0);
          // The hero's army may have changed on the hero screen.
          CreateArmyStrips();
          RefreshTownScreen();
        }
      }
      break;
    }
    case TOWN_ACTION_SPLIT:
      if (human && s && t && s->army && t->army && selectedSlot >= 0 && targetSlot >= 0) {
        splitMode = 0;
        SplitCreatureStacks(*s->army, selectedSlot, *t->army, targetSlot, IsHeroArmyStrip(s),
                            IsHeroArmyStrip(t));
      }
      break;
    case TOWN_ACTION_HERO_IN:
      if (human) MoveVisitingHeroIntoGarrison();
      break;
    case TOWN_ACTION_HERO_OUT:
      if (human) MoveGarrisonHeroOut();
      break;
    case TOWN_ACTION_SWAP_HEROES:
      if (human) SwapGarrisonAndVisitingHero();
      break;
    default:
      break;
  }
  // Each action but a selection ends the selection, and that includes the refused and empty codes:
  // pressing a forbidden target deselects the stack.
  if (actionCode != TOWN_ACTION_SELECT) ClearStackSelection();
  // Forgetting the last item makes the next mouse move describe it afresh, since the same slot may
  // now hold something else.
  lastHoverId = -1;
}

void townManager::ClearStackSelection() {
  // The marks are cleared through the selected and target pointers, so those pointers may be
  // dropped only after this loop. The rows are redrawn in between, and the split button is
  // disabled because nothing is left to divide.
  for (type_army_strip* strip : {selectedStrip, targetStrip})
    if (strip) strip->selectedSlot = STRIP_NO_SELECTION;
  splitMode = 0;
  for (type_army_strip* strip : {garrisonStrip, visitingStrip})
    if (strip) strip->UpdateAndRedraw(-1);
  selectedStrip = targetStrip = nullptr;
  selectedSlot = targetSlot = STRIP_NO_SELECTION;
  if (gpWindowManager) gpWindowManager->SendWidgetDisableCommand(WIDGET_CMD_SET_FLAGS, TOWN_ID_SPLIT);
}

namespace {

// Passes -1 in place of a creature kind; the split button's command passes the selected stack's
// kind to the same call.
void RedrawStrips(townManager& m) {
  for (type_army_strip* strip : {m.garrisonStrip, m.visitingStrip})
    if (strip) strip->UpdateAndRedraw(-1);
}

}  // namespace

// Does nothing unless both places are taken. The space key calls this directly, without the checks
// of the hover code, so the conditions are tested here again.
void townManager::SwapGarrisonAndVisitingHero() {
  if (!town || !CurrentPlayerIsHuman()) return;
  if (!HeroOf(town->garrisonHero) || !HeroOf(town->visitingHero)) return;
  town->SwapHeroes();
  // Each strip carries the army and hero of its row, so the strips are built again after the
  // heroes have changed places and before they are drawn.
  CreateArmyStrips();
  RedrawStrips(*this);
}

void townManager::MoveVisitingHeroIntoGarrison() {
  if (!town || !CurrentPlayerIsHuman() || !gpGame) return;
  type_player* owner =
      town->owner >= 0 && town->owner < MAX_PLAYERS ? &gpGame->players[town->owner] : nullptr;
  // A town without a valid owner gets the same message as a move that MoveHeroIntoGarrison turns
  // down. After either one the strips stay as they were.
  if (!owner || !owner->MoveHeroIntoGarrison(*town)) {
    ShowNormalDialog(GeneralText(kTextNoGarrisonRoom), DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  CreateArmyStrips();
  RedrawStrips(*this);
}

// The obstacles are tested before anything changes, each with its own message: first the player's
// limit of heroes, then the hero's empty army. If the town still turns the move down, that happens
// without a message and the strips are left alone.
void townManager::MoveGarrisonHeroOut() {
  if (!town || !CurrentPlayerIsHuman() || !gpGame) return;
  type_hero* hero = HeroOf(town->garrisonHero);
  if (!hero) return;
  const type_player* owner =
      town->owner >= 0 && town->owner < MAX_PLAYERS ? &gpGame->players[town->owner] : nullptr;
  // A hero who leaves the garrison needs a place in the player's hero list, so a full list keeps
  // him inside. The message is given the current count.
  if (owner && owner->heroCount >= PLAYER_MAX_HEROES) {
    ShowNormalDialog(FormatGeneralText(kTextHeroesFull, {static_cast<int>(owner->heroCount)}).c_str(),
                     DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  if (!hero->army.HasCreatures()) {
    ShowNormalDialog(GeneralText(kTextEmptyGarrison), DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  if (!town->MoveGarrisonHeroOut()) return;
  CreateArmyStrips();
  RedrawStrips(*this);
}

// Turns the message in hand into the command that closes the screen and stores the result with the
// window manager. The returned code makes the caller take up the rewritten message, so its old
// contents are gone afterwards. The leave button, a window close, an expired turn and a held
// network message all end here.
int townManager::ForceLeave(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->result = kLeaveResult;
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE;
  msg.item = kCloseItem;
  return MSG_HANDLED_WITH_RESULT;
}

// --- The messages --------------------------------------------------------------------------------------

namespace {

// SwitchTown takes no arguments, so the list position and the town are stored before it is called.
// A position without a town changes nothing.
void SwitchToListedTown(townManager& m, int index) {
  type_town* next = LocalTownAt(index);
  if (!next) return;
  gCurrentTownIndex = index;
  m.town = next;
  m.SwitchTown();
}

}  // namespace

// The reasons to leave come first, so an expired turn or a held network message closes the screen
// whatever the input was. After that the animation advances by the clock, and only then is the
// message handled by type.
int townManager::ProcessMessage(EventMessage& msg) {
  if (gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired()) return ForceLeave(msg);
  if (gpRemoteSession) {
    CNetMsgHandler& handler = gpRemoteSession->Current();
    bool handled = false;
    // The network is polled on each message, so traffic keeps being served while the screen is
    // open. A message that was handled but is still held can't be dealt with here and closes the
    // town.
    handler.Poll(true, &handled);
    if (handled && handler.GetHeldMsg()) return ForceLeave(msg);
  }
  StepIdleAnimation(vorlix_getTicks());
  switch (msg.type) {
    case INPUT_NONE:
      // Nothing waiting in the input: the screen stands ready for the person.
      AutopilotStage("town");
      return MSG_HANDLED;
    case INPUT_KEY_UP:
      HandleKey(msg.subtype);
      return MSG_HANDLED;
    case INPUT_MOUSE_MOVE: {
      if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
      const int32_t item = HoverItem(msg);
      const int building = item >= 0 && item < BUILDING_COUNT ? item : -1;
      // The buildings are redrawn only when the one under the mouse changes, not on each movement
      // inside the same picture.
      if (building != gBuildingUnderMouse) {
        gBuildingUnderMouse = building;
        DrawBuildings(true, false);
      }
      // The flags are compared too: pressing Shift over an unchanged slot turns a move into a
      // split, so text and action must be worked out again.
      if (item != lastHoverId || msg.flags != lastHoverModifiers) {
        lastHoverId = item;
        lastHoverModifiers = msg.flags;
        UpdateHoverStatus(msg);
      }
      return MSG_HANDLED;
    }
    case INPUT_COMMAND:
      return HandleCommand(msg);
    default:
      return MSG_HANDLED;
  }
}

// Space exchanges the two heroes, the arrow keys step through the player's towns. Each step stops
// at the end of the list instead of wrapping round.
void townManager::HandleKey(int32_t key) {
  if (!town || !window) return;
  if (key == kKeySpace) {
    if (HeroOf(town->visitingHero) && HeroOf(town->garrisonHero) && CurrentPlayerIsHuman()) {
      SwapGarrisonAndVisitingHero();
      // The selection referred to the rows as they were before the exchange, so it is dropped.
      ClearStackSelection();
    }
    lastHoverId = -1;
    return;
  }
  const int count = LocalTownCount();
  if (key == kKeyUp && gCurrentTownIndex > 0) {
    // The list scrolls along with the current town while it can: with the first row at 2 and town
    // 4 current, the key gives 1 and 3. Once the list is at its top only the current town moves.
    if (window->firstTownIndex > 0) --window->firstTownIndex;
    window->UpdateTownList();
    SwitchToListedTown(*this, gCurrentTownIndex - 1);
  } else if (key == kKeyDown && gCurrentTownIndex >= 0 && gCurrentTownIndex < count - 1) {
    // Scrolling stops when the last town has reached the last row. With fewer towns than rows the
    // limit is negative and the list stays put.
    if (window->firstTownIndex < count - TOWN_LIST_ENTRIES) ++window->firstTownIndex;
    window->UpdateTownList();
    SwitchToListedTown(*this, gCurrentTownIndex + 1);
  }
}

// Clicks serve the scroll arrows, the split and the leave button; presses serve buildings, strips
// and the remaining widgets. Other notes are taken as handled without effect.
int townManager::HandleCommand(EventMessage& msg) {
  if (msg.subtype == WINDOW_CLOSE_COMMAND) return ForceLeave(msg);
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  if (msg.subtype == WIDGET_NOTE_CLICKED) {
    const int count = LocalTownCount();
    switch (msg.item) {
      case TOWN_ID_LIST_UP:
        if (window && window->firstTownIndex > 0) --window->firstTownIndex;
        if (window) window->UpdateTownList();
        RefreshTownScreen();
        break;
      case TOWN_ID_LIST_DOWN:
        if (window && window->firstTownIndex < count - TOWN_LIST_ENTRIES) ++window->firstTownIndex;
        if (window) window->UpdateTownList();
        RefreshTownScreen();
        break;
      case TOWN_ID_SPLIT: {
        // The mode stays on until a split is carried out or the selection is cleared, so the next
        // target slot is described as a split without Shift. The rows are redrawn with the
        // selected creature's kind, or -1 if no stack is selected.
        splitMode = 1;
        const int kind = selectedStrip && SlotHasCreature(selectedStrip->army, selectedSlot)
                             ? selectedStrip->army->kind[selectedSlot]
                             : -1;
        for (type_army_strip* strip : {garrisonStrip, visitingStrip})
          if (strip) strip->UpdateAndRedraw(kind);
        break;
      }
      case TOWN_ID_LEAVE:
        // A right click on the button doesn't close the town.
        if (!right) return ForceLeave(msg);
        break;
      default:
        break;
    }
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_PRESSED && msg.subtype != WIDGET_NOTE_RIGHT_PRESSED) return MSG_HANDLED;
  const int32_t id = msg.item;
  if (id >= 0 && id < BUILDING_COUNT) {
    const int building = BuildingUnderMouse(id, msg.x, msg.y);
    // Cleared before the building is opened, and the last item after it, so the first mouse move
    // back on the screen redraws the buildings and describes what is there.
    gBuildingUnderMouse = -1;
    if (building >= 0) PressBuilding(building, right);
    lastHoverId = -1;
    return MSG_HANDLED;
  }
  PressWidget(msg, right);
  return MSG_HANDLED;
}

// A left press carries out the strip action, changes the town or shows a resource's help; a right
// press only shows information about the item and changes neither armies nor selection.
void townManager::PressWidget(EventMessage& msg, bool right) {
  const int32_t id = msg.item;
  const int32_t offset = TownScreenOffset();
  const bool stripItem = (id >= STRIP_ID_UPPER_FRAME && id < STRIP_ID_UPPER_FRAME + ARMY_SLOTS) ||
                         (id >= STRIP_ID_UPPER_PORTRAIT_FRAME && id <= STRIP_ID_LOWER_PORTRAIT_FRAME) ||
                         (id >= STRIP_ID_LOWER_FRAME && id < STRIP_ID_LOWER_FRAME + ARMY_SLOTS);
  if (!right) {
    if (stripItem) {
      // An action computed for another widget (the mouse moved on since) is computed anew first.
      if (HoverItem(msg) != lastHoverId ||
          (msg.flags & MOD_FLAG_SHIFT) != (lastHoverModifiers & MOD_FLAG_SHIFT))
        UpdateHoverStatus(msg);
      PerformStripAction(action, false, nullptr);
      // PerformStripAction has just changed the rows and forgotten the last item. The slot under
      // the mouse is therefore described again at once, which readies the action for a second
      // press without any mouse movement.
      UpdateHoverStatus(msg);
      lastHoverId = HoverItem(msg);
      lastHoverModifiers = msg.flags;
    } else if (id >= TOWN_ID_LIST_FIRST && id < TOWN_ID_LIST_FIRST + TOWN_LIST_ENTRIES && window) {
      const int index = window->firstTownIndex + id - TOWN_ID_LIST_FIRST;
      // Pressing the town already shown does nothing, which saves rebuilding the screen.
      if (index != gCurrentTownIndex) SwitchToListedTown(*this, index);
    } else if (ResourceBarHelpRow(id) >= 0) {
      ShowHelpBox(ResourceBarHelpRow(id), DIALOG_MODE_OK);
    }
    return;
  }
  if (id == TOWN_ID_LIST_UP || id == TOWN_ID_LIST_DOWN) {
    ShowHelpBox(id == TOWN_ID_LIST_UP ? kHelpListUp : kHelpListDown, DIALOG_MODE_POPUP);
  } else if (id >= TOWN_ID_LIST_FIRST && id < TOWN_ID_LIST_FIRST + TOWN_LIST_ENTRIES && window) {
    if (type_town* listed = LocalTownAt(window->firstTownIndex + id - TOWN_ID_LIST_FIRST)) {
      TQuickTownWindow quick(*listed, 3);
      quick.x = offset + kQuickTownX;
      quick.y = kQuickY;
      ShowQuickViewUntilClick(quick);
    }
  } else if (id == TOWN_ID_HALL && town) {
    // The same order as in UpdateHoverStatus, so the box describes the building that the status
    // line speaks of. The fort below differs in having no fallback: without buildings 7, 8 and 9
    // no box appears.
    const int hall = town->Built(10) ? 10 : town->Built(11) ? 11 : town->Built(12) ? 12 : 13;
    ShowBuildingBox(*town, hall, DIALOG_MODE_POPUP);
  } else if (id == TOWN_ID_FORT && town) {
    const int fort = town->Built(7) ? 7 : town->Built(8) ? 8 : town->Built(9) ? 9 : -1;
    if (fort >= 0) ShowBuildingBox(*town, fort, DIALOG_MODE_POPUP);
  } else if (id >= TOWN_ID_PANEL_PICTURE && id < TOWN_ID_PANEL_PICTURE + TOWN_PANEL_SLOTS - 1 && window) {
    window->ShowCreaturePanelInfo(id - TOWN_ID_PANEL_PICTURE);
  } else if (id >= TOWN_ID_PANEL_TEXT && id < TOWN_ID_PANEL_TEXT + TOWN_PANEL_SLOTS - 1 && window) {
    window->ShowCreaturePanelInfo(id - TOWN_ID_PANEL_TEXT);
  } else if ((id == STRIP_ID_LOWER_PORTRAIT_FRAME || id == STRIP_ID_UPPER_PORTRAIT_FRAME) && town) {
    // The portraits are dealt with before the general strip branch, because their ids also count
    // as strip items but have no slot number to compute.
    const type_hero* hero =
        HeroOf(id == STRIP_ID_LOWER_PORTRAIT_FRAME ? town->visitingHero : town->garrisonHero);
    if (hero) {
      TQuickHeroWindow quick(*hero, 2);
      quick.x = offset + kQuickHeroX;
      quick.y = kQuickY;
      ShowQuickViewUntilClick(quick);
    }
  } else if (stripItem) {
    // The lower row's ids start at STRIP_ID_LOWER_FRAME, and the start of the row is subtracted to
    // get the slot. An empty slot shows nothing, and the stack can't be dismissed from this view,
    // since that argument is false.
    const bool lower = id >= STRIP_ID_LOWER_FRAME;
    type_army_strip* strip = lower ? visitingStrip : garrisonStrip;
    const int slot = id - (lower ? STRIP_ID_LOWER_FRAME : STRIP_ID_UPPER_FRAME);
    if (strip && SlotHasCreature(strip->army, slot))
      ShowArmySlotInfo(*strip->army, slot, strip->hero, town, false, true);
  } else if (ResourceBarHelpRow(id) >= 0) {
    ShowHelpBox(ResourceBarHelpRow(id), DIALOG_MODE_POPUP);
  }
}
