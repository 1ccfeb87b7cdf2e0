/*
 * Builds and runs the modal window in which a visiting hero trades stacks with a second army,
 * either a map garrison or creatures offering to join. The constructor lays out the widgets and
 * hands the shared town manager two army strips, the other army above and the hero's below, which
 * edit the armies by reference. Moving the mouse turns the widget under it into a status text and
 * a pending action in the manager; a press carries that action out and then works out the hover
 * again. The destructor takes the strips back, so the manager keeps none of this window's state.
 * The run functions at the end build a window on the stack and block until it closes.
 */
#include "town/garrisonwindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adventure/creaturevisits.h"
#include "adventure/visitobject.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/eventmessage.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/towncommands.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

namespace {

// Positions here are relative to the window's own corner. Slot k of either row starts at 92 + 62 *
// k, so slot 3 is at x 278.
constexpr int32_t kStripX = 28;
constexpr int32_t kUpperY = 126;
constexpr int32_t kLowerY = 222;
constexpr int32_t kSlotX = 92;
constexpr int32_t kSlotStep = 62;
constexpr int32_t kStatusX = 7;
constexpr int32_t kStatusY = 369;
constexpr int32_t kStatusWidth = 535;
constexpr int32_t kStatusHeight = 19;
constexpr int kGarrisonTitleText = 595;
constexpr int kJoinTitleText = 36;
constexpr int32_t kTitleColour = 7;
constexpr int32_t kCountColour = 4;
constexpr int32_t kKeySplit = 100;

// Left margin that centres an 800-wide layout on a wider screen: a width of 1024 gives (1024 -
// 800) / 2 = 112, and a width of 800 gives 0.
int32_t Offset() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

// True for the frame ids of both rows. Each range is half open, so subtracting the row's first
// frame id from an accepted id gives a slot from 0 to ARMY_SLOTS - 1.
bool IsStripSlot(int32_t id) {
  return (id >= STRIP_ID_UPPER_FRAME && id < STRIP_ID_UPPER_FRAME + ARMY_SLOTS) ||
         (id >= STRIP_ID_LOWER_FRAME && id < STRIP_ID_LOWER_FRAME + ARMY_SLOTS);
}

}  // namespace

type_garrison_base_window::type_garrison_base_window(type_hero& visitingHero, int32_t upperOwner,
                                                     type_army& upperArmy)
    : CAdvPopup(Offset() + GARRISON_WINDOW_X, GARRISON_WINDOW_Y, GARRISON_WINDOW_WIDTH,
                GARRISON_WINDOW_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      hero(&visitingHero) {
  closeType = INPUT_COMMAND;
  closeSubtype = WINDOW_CLOSE_COMMAND;
  closeResult = DIALOG_RESULT_CANCEL;
  auto icon = [this](int32_t px, int32_t py, int32_t id, const char* def, int32_t frame) {
    Add(new iconWidget(static_cast<int16_t>(px), static_cast<int16_t>(py), 58, 64, static_cast<int16_t>(id),
                       def, frame, 0, false, 0, ICON_MODE_CORNER));
  };
  auto count = [this](int32_t px, int32_t py, int32_t id) {
    Add(new textWidget(static_cast<int16_t>(px), static_cast<int16_t>(py), 58, 20, "", "Verd10B.fnt",
                       kCountColour, static_cast<int16_t>(id), 2, 0, 0));
  };
  Add(new bitmapBorder(0, 0, GARRISON_WINDOW_WIDTH, GARRISON_WINDOW_HEIGHT, GARRISON_ID_BACKGROUND,
                       "garrison.pcx"));
  icon(kStripX, kUpperY, STRIP_ID_CREST, "crest58.def", 0);
  Add(new bitmapBorder(kStripX, kLowerY, 58, 64, STRIP_ID_LOWER_PORTRAIT, nullptr));
  // Picture, count and frame of a slot are separate widgets sharing one x. The frames carry the
  // ids that the hover and press code tests, and the count sits 49 pixels below the top of the
  // picture.
  for (int k = 0; k < ARMY_SLOTS; ++k)
    icon(kSlotX + kSlotStep * k, kUpperY, STRIP_ID_UPPER_PICTURE + k, "twcrport.def", 0);
  for (int k = 0; k < ARMY_SLOTS; ++k) count(kSlotX + kSlotStep * k, kUpperY + 49, STRIP_ID_UPPER_COUNT + k);
  for (int k = 0; k < ARMY_SLOTS; ++k)
    icon(kSlotX + kSlotStep * k, kUpperY, STRIP_ID_UPPER_FRAME + k, "twcrport.def", 1);
  for (int k = 0; k < ARMY_SLOTS; ++k)
    icon(kSlotX + kSlotStep * k, kLowerY, STRIP_ID_LOWER_PICTURE + k, "twcrport.def", 0);
  for (int k = 0; k < ARMY_SLOTS; ++k) count(kSlotX + kSlotStep * k, kLowerY + 49, STRIP_ID_LOWER_COUNT + k);
  for (int k = 0; k < ARMY_SLOTS; ++k)
    icon(kSlotX + kSlotStep * k, kLowerY, STRIP_ID_LOWER_FRAME + k, "twcrport.def", 1);
  Add(new bitmapBorder(kStatusX, kStatusY, kStatusWidth, kStatusHeight, GARRISON_ID_STATUS_BAR,
                       "TStatBar.pcx"));
  Add(new textWidget(0, kStatusY, GARRISON_WINDOW_WIDTH, kStatusHeight, "", "smalfont.fnt", 4,
                     GARRISON_ID_STATUS, 1, 0, 0));
  Add(new button(88, 314, 64, 32, TOWN_ID_SPLIT, "iDv6432.def", 0, 1, 0, kKeySplit));
  Add(new button(399, 314, 64, 30, GARRISON_ID_OK, "iOK6432.def", 0, 1, 1, kKeyReturn));
  // The commands below address widgets by id, so the widgets are linked first.
  LinkWidgets();
  SendCommand(WIDGET_CMD_PLAYER_COLOUR, GARRISON_ID_BACKGROUND, gpGame ? gpGame->GetLocalPlayer() : 0);
  SendCommand(WIDGET_CMD_SET_FLAGS, TOWN_ID_SPLIT, WIDGET_DISABLED);

  // Without a town manager the window keeps its widgets but gets no strips, and the handlers below
  // check for that case too.
  townManager* m = gpTownManager;
  if (!m) return;
  // Split mode left on by an earlier screen would otherwise carry over into this window.
  m->splitMode = 0;
  // The strips take 800-wide coordinates: the window's place less the layout's offset.
  const int32_t stripX = x - Offset() + kStripX;
  // Upper row: drawn with the owner's crest and given no hero, which is what sets it apart from
  // the lower row's strip.
  auto* upper = new type_army_strip(this, stripX, y + kUpperY, 0, upperOwner, STRIP_PICTURE_CREST, &upperArmy,
                                    upperOwner, nullptr);
  auto* lower = new type_army_strip(this, stripX, y + kLowerY, 1, visitingHero.owner, STRIP_PICTURE_HERO,
                                    &visitingHero.army, visitingHero.portrait, &visitingHero);
  if (!upper || !lower) OutOfMemory();
  // Both rows are filled from their armies before the window is first shown; -1 means no creature
  // kind is singled out.
  upper->Update(false, -1);
  lower->Update(false, -1);
  // The manager's old strips go before the new ones are stored; the other way round, this call
  // would delete the strips just made.
  m->DeleteArmyStrips();
  m->garrisonStrip = upper;
  m->visitingStrip = lower;
  // These pointers may still refer to the strips just deleted, so hover, selection and target are
  // cleared together with their slots.
  m->hoverStrip = m->selectedStrip = m->targetStrip = nullptr;
  m->hoverSlot = m->selectedSlot = m->targetSlot = STRIP_NO_SELECTION;
  m->statusText[0] = '\0';
  m->action = TOWN_ACTION_NONE;
}

// The widget list and both end pointers are emptied after the deletes, so the base destructor,
// which runs next, finds no pointer to a deleted widget. The manager outlives the window, so its
// strips, split mode and slots are reset here as well.
type_garrison_base_window::~type_garrison_base_window() {
  for (widget* w : widgets) delete w;
  widgets.clear();
  bottomWidget = topWidget = nullptr;
  if (gpTownManager) {
    gpTownManager->DeleteArmyStrips();
    gpTownManager->splitMode = 0;
    gpTownManager->hoverSlot = gpTownManager->selectedSlot = gpTownManager->targetSlot = STRIP_NO_SELECTION;
  }
}

// Takes ownership: the destructor deletes whatever is in the list. LinkWidgets has to run again
// after a later addition, which is why the derived constructors end with it.
void type_garrison_base_window::Add(widget* w) {
  if (!w) OutOfMemory();
  widgets.push_back(w);
}

int type_garrison_base_window::WindowHandler(EventMessage& msg) {
  // A nonzero answer means the popup has dealt with the message, and nothing below sees it.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  townManager* m = gpTownManager;
  if (!m) return MSG_HANDLED;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    const int32_t item = WidgetIdAt(msg.x, msg.y);
    // Modifier flags count as a change as well, because Shift alters the action: pressing it over
    // an unchanged slot must refresh the text and the action. Both remembered values start at -1,
    // so the first move normally refreshes.
    if (item != lastHoverItem || msg.flags != lastHoverModifiers) {
      lastHoverItem = item;
      lastHoverModifiers = msg.flags;
      UpdateHoverStatus(msg);
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  const int32_t id = msg.item;
  // Carries out the pending action for the widget of the message. The action may change the stacks
  // or the selection, so the hover is worked out again afterwards and remembered, and the next
  // mouse move over the same widget does not repeat it.
  auto act = [&] {
    // An action computed for another widget (the mouse moved on since) is computed anew first.
    if (id != lastHoverItem || (msg.flags & MOD_FLAG_SHIFT) != (lastHoverModifiers & MOD_FLAG_SHIFT))
      UpdateHoverStatus(msg);
    m->PerformStripAction(m->action, true, this);
    UpdateHoverStatus(msg);
    lastHoverItem = id;
    lastHoverModifiers = msg.flags;
  };
  switch (msg.subtype) {
    case WIDGET_NOTE_PRESSED:
      if (IsStripSlot(id) || id == STRIP_ID_UPPER_PORTRAIT_FRAME || id == STRIP_ID_LOWER_PORTRAIT ||
          id == STRIP_ID_LOWER_PORTRAIT_FRAME)
        act();
      return MSG_HANDLED;
    case WIDGET_NOTE_CLICKED:
      if (id == TOWN_ID_SPLIT) {
        // Split mode stays on after the click, and both rows are redrawn with the kind of the
        // selected stack, or with -1 when no valid slot is selected.
        m->splitMode = 1;
        const type_army_strip* s = m->selectedStrip;
        const int kind = s && s->army && m->selectedSlot >= 0 && m->selectedSlot < ARMY_SLOTS
                             ? s->army->kind[m->selectedSlot]
                             : -1;
        for (type_army_strip* strip : {m->garrisonStrip, m->visitingStrip})
          if (strip) strip->UpdateAndRedraw(kind);
      }
      return MSG_HANDLED;
    case WIDGET_NOTE_RIGHT_PRESSED:
      if (IsStripSlot(id)) {
        // IsStripSlot has already limited the id to the two rows, so one comparison tells them
        // apart.
        const bool lower = id >= STRIP_ID_LOWER_FRAME;
        // The hover is set from the pressed id rather than from the last mouse move, since
        // ShowHoveredStackInfo reads its strip and slot from the manager.
        m->hoverStrip = lower ? m->visitingStrip : m->garrisonStrip;
        m->hoverSlot = id - (lower ? STRIP_ID_LOWER_FRAME : STRIP_ID_UPPER_FRAME);
        ShowHoveredStackInfo();
      } else if (id == STRIP_ID_LOWER_PORTRAIT) {
        act();
      }
      return MSG_HANDLED;
    default:
      return MSG_HANDLED;
  }
}

// Sets the manager's action and status text for one widget, then shows the text. Mouse moves carry
// a position, so the widget is looked up there; other messages name it in their item.
void type_garrison_base_window::UpdateHoverStatus(const EventMessage& msg) {
  townManager* m = gpTownManager;
  if (!m) return;
  // Cleared first, so a widget that sets no action, such as the background, cannot leave the
  // previous one to be carried out by a later press.
  m->action = TOWN_ACTION_NONE;
  const int32_t item = msg.type == INPUT_MOUSE_MOVE ? WidgetIdAt(msg.x, msg.y) : msg.item;
  const bool split = (msg.flags & MOD_FLAG_SHIFT) != 0;
  if (item >= STRIP_ID_UPPER_FRAME && item < STRIP_ID_UPPER_FRAME + ARMY_SLOTS) {
    m->statusText[0] = '\0';
    gTownStatusSource = {"", -1};
    // HoverStripSlot receives the Shift state as the split request, and the join flag so that its
    // rules can tell an offer from a garrison.
    m->HoverStripSlot(m->garrisonStrip, item - STRIP_ID_UPPER_FRAME, split, joinMode != 0);
  } else if (item >= STRIP_ID_LOWER_FRAME && item < STRIP_ID_LOWER_FRAME + ARMY_SLOTS) {
    m->statusText[0] = '\0';
    gTownStatusSource = {"", -1};
    m->HoverStripSlot(m->visitingStrip, item - STRIP_ID_LOWER_FRAME, split, joinMode != 0);
  } else if (item == STRIP_ID_LOWER_PORTRAIT) {
    // The portrait opens the hero screen; the status line keeps what it said.
    m->targetStrip = m->visitingStrip;
    m->targetSlot = STRIP_PORTRAIT;
    m->action = TOWN_ACTION_HERO_SCREEN;
  } else if (item == TOWN_ID_SPLIT) {
    // The split button's text names the selected creature when the selected slot holds one;
    // otherwise a different entry without a name is used.
    const type_army_strip* s = m->selectedStrip;
    if (s && s->army && m->selectedSlot >= 0 && m->selectedSlot < ARMY_SLOTS &&
        IsCreatureKind(s->army->kind[m->selectedSlot]))
      TownStatusEntry(m->statusText, sizeof m->statusText, 0,
                      {GetCreatureName(s->army->kind[m->selectedSlot], 2)});
    else
      TownStatusEntry(m->statusText, sizeof m->statusText, 3, {});
  } else {
    m->statusText[0] = '\0';
    gTownStatusSource = {"", -1};
  }
  ShowStatusText();
}

// Sets the text, redraws only the ids from the bar to the text without showing them, then updates
// just that strip of the screen. The bar is included so that its picture covers the old text.
void type_garrison_base_window::ShowStatusText() {
  if (!gpTownManager) return;
  SendCommand(WIDGET_CMD_SET_TEXT, GARRISON_ID_STATUS, reinterpret_cast<intptr_t>(gpTownManager->statusText));
  DrawWidgets(false, GARRISON_ID_STATUS_BAR, GARRISON_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusX, y + kStatusY, kStatusWidth, kStatusHeight);
}

TGarrisonWindow::TGarrisonWindow(type_hero& visitingHero, int32_t owner, type_army& garrison)
    : type_garrison_base_window(visitingHero, owner, garrison) {
  Add(new textWidget(0, 20, GARRISON_WINDOW_WIDTH, 30, GeneralText(kGarrisonTitleText), "bigfont.fnt",
                     kTitleColour, GARRISON_ID_TITLE, 1, 0, 0));
  Add(new iconWidget(190, 50, 128, 64, GARRISON_ID_PICTURE, "AVCgar10.def", 0, 0, false, 0,
                     ICON_MODE_CORNER));
  LinkWidgets();
}

// The hero's own owner supplies the crest of the upper row, since the offered creatures come with
// no owner of their own.
type_monster_join_window::type_monster_join_window(type_hero& visitingHero, type_army& offered)
    : type_garrison_base_window(visitingHero, visitingHero.owner, offered) {
  joinMode = 1;
  for (int k = 0; k < ARMY_SLOTS; ++k) {
    // Empty slots and stacks without creatures are passed over, and the first real stack gives the
    // title. With slot 0 empty and 20 creatures in slot 1, slot 1 is named; with no stack at all
    // the title stays empty.
    if (!IsCreatureKind(offered.kind[k]) || offered.count[k] < 1) continue;
    FormatTownStatus(title_, sizeof title_, GeneralText(kJoinTitleText),
                     {GetCreatureName(offered.kind[k], offered.count[k])});
    break;
  }
  Add(new textWidget(0, 20, GARRISON_WINDOW_WIDTH, 30, title_, "medfont.fnt", kTitleColour, GARRISON_ID_TITLE,
                     1, 0, 0));
  LinkWidgets();
}

// Works on the manager's hover strip and slot, which the caller must set beforehand. A missing
// strip, a slot outside the row or an empty stack shows nothing.
void ShowHoveredStackInfo() {
  townManager* m = gpTownManager;
  if (!m || !m->hoverStrip || !m->hoverStrip->army) return;
  type_army& army = *m->hoverStrip->army;
  const int slot = m->hoverSlot;
  if (slot < 0 || slot >= ARMY_SLOTS || !IsCreatureKind(army.kind[slot]) || army.count[slot] < 1) return;
  ShowArmySlotInfo(army, slot, m->hoverStrip->hero, nullptr, false, true);
}

namespace {

// The window must already be fully built. The call returns once the dialog closes, and the
// caller's window object is destroyed after that, which releases the strips.
template <typename Window>
void RunExchangeWindow(Window& window) {
  if (!gpWindowManager) return;
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
}

}  // namespace

void RunGarrisonWindow(type_hero& hero, int32_t owner, type_army& garrison) {
  TGarrisonWindow window(hero, owner, garrison);
  RunExchangeWindow(window);
}

// Every slot is emptied before the search, so a real kind lands in slot 0: a count of 30 gives 30
// there, and a count of -5 gives 0. The army is returned by value and belongs to the caller.
type_army MonsterJoinArmy(int kind, int32_t count) {
  type_army army;
  for (int k = 0; k < ARMY_SLOTS; ++k) {
    army.kind[k] = -1;
    army.count[k] = 0;
  }
  int slot = -1;
  for (int k = 0; k < ARMY_SLOTS && slot < 0; ++k)
    if (army.kind[k] == kind) slot = k;
  for (int k = 0; k < ARMY_SLOTS && slot < 0; ++k)
    if (army.kind[k] == -1) slot = k;
  if (slot < 0) return army;
  army.kind[slot] = kind;
  army.count[slot] = std::max(army.count[slot], 0) + std::max(count, 0);
  return army;
}

namespace {

void RunJoinWindow(type_hero& hero, type_army& offered) {
  type_monster_join_window window(hero, offered);
  // The cursor is set and shown before the modal loop starts, because control does not come back
  // here until the window closes.
  if (gpMouseManager) {
    gpMouseManager->SetCursor(0, 1, false);
    gpMouseManager->ShowMouseCursor(true);
  }
  RunExchangeWindow(window);
}

}  // namespace

void RunMonsterJoinWindow(type_hero& hero, int kind, int32_t count) {
  // The window changes the army through a reference, so the offer is held in a local that outlives
  // it.
  type_army offered = MonsterJoinArmy(kind, count);
  RunJoinWindow(hero, offered);
}

void RunMonsterJoinWindowForArmy(type_hero& hero, type_army& offered) {
  RunJoinWindow(hero, offered);
}

namespace {

// The map hands the garrison's army; its record gives the owner.
void GarrisonWindowOfMap(type_hero& hero, type_army& army) {
  // The hero's owner is the fallback. A garrison is recognised by the address of its army, not by
  // its contents, so the caller must pass the army inside the game's own record; a copy would get
  // the hero's crest.
  int32_t owner = hero.owner;
  if (gpGame)
    for (const type_map_garrison& garrison : gpGame->garrisons)
      if (&garrison.army == &army) owner = garrison.owner;
  RunGarrisonWindow(hero, owner, army);
}

}  // namespace

// Connects the map's visit code to these windows through function pointers, so it has to run
// before the map first calls one of the three services.
void InstallGarrisonWindowHooks() {
  gVisitServices.runGarrisonWindow = GarrisonWindowOfMap;
  gCreatureVisitServices.runMonsterJoinWindow = RunMonsterJoinWindow;
  gCreatureVisitServices.runMonsterJoinWindowForArmy = RunMonsterJoinWindowForArmy;
}
