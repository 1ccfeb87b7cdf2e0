/*
 * Runs the modal window in which a hero's creature stacks are upgraded for a price.
 * RunHillFortWindow creates it, has ComputeUpgradeCosts work out kind, price and state for the
 * seven army slots, and passes messages to HillFortWindowHandler. Clicks go on to UpgradeSlot or
 * UpgradeAll, which act on the states computed last and compare no prices themselves. Each such
 * click must therefore be followed by Refresh(false), which recomputes slots, totals and buttons
 * from the changed army and resources.
 */
#include "town/hillfort.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townwidgets.h"

// Share of the gold difference charged, indexed by creature level 0 to 6: level 0 pays nothing,
// level 1 a quarter, level 4 and above the full amount.
const float gHillFortUpgradeFactor[7] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f};
THillFortWindow* gpHillFortWindow = nullptr;

namespace {

constexpr int32_t kOffsetX = 50;
constexpr int32_t kOffsetY = 50;
constexpr int32_t kFlags = WINDOW_SAVE_BACKGROUND;
// General texts: the hero's line, refusals (not here, too dear, nothing, all too dear), a slot's hint,
// the free upgrade, not upgradable here, the upgrade-all hint.
constexpr int kTextHero = 16;
constexpr int kTextNotHere = 314;
constexpr int kTextTooDear = 315;
constexpr int kTextNothing = 316;
constexpr int kTextAllTooDear = 317;
constexpr int kTextUpgradeSlot = 319;
constexpr int kTextFree = 345;
constexpr int kTextNotUpgradable = 346;
constexpr int kTextUpgradeAll = 433;
constexpr int kObjectNameHillFort = 35;
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyOne = 49;

// Both arrays are indexed directly by a slot's or the whole army's state, so their order is tied
// to the values of the HILL_FORT_ state constants.
const char* const kSlotButtons[3] = {"aphlf1y.def", "aphlf1g.def", "aphlf1r.def"};
const char* const kAllButtons[3] = {"aphlf4y.def", "aphlf4g.def", "aphlf4r.def"};

int32_t SlotX(int i) {
  return 107 + 76 * i;
}

// Shared by all windows, so the constructor resets it; otherwise the first move in a new window
// could pass for a hover already shown.
int32_t LastHoverId = -1;

}  // namespace

// Scales a one-creature price to a stack. The cost is zeroed first, so a level outside 1 to 6
// comes out free and never indexes the factor table; for the same reason difference and cost must
// be separate arrays. Only gold is reduced, other resources are charged in full.
void HillFortScaleCost(int level, const int32_t difference[7], int32_t count, int32_t cost[7]) {
  for (int j = 0; j < RESOURCE_COUNT; ++j) cost[j] = 0;
  if (level <= 0 || level > 6) return;
  for (int j = 0; j < RESOURCE_COUNT; ++j)
    cost[j] = static_cast<int32_t>(ClampToInt32(static_cast<int64_t>(difference[j]) * count));
  // The factor is applied to the whole stack and the fraction dropped once: 3 creatures at level 1
  // with a difference of 15 give 45 * 0.25 = 11.25, so 11. Rounding per creature would give 9.
  cost[RESOURCE_GOLD] =
      static_cast<int32_t>(static_cast<float>(cost[RESOURCE_GOLD]) * gHillFortUpgradeFactor[level]);
}

void HillFortUpgradeCost(int kind, int32_t count, int32_t cost[7]) {
  int32_t difference[7] = {};
  // Asks for the price of one creature and leaves the multiplying to HillFortScaleCost, so the
  // clamp and the gold factor apply in one place. A kind that is no creature counts as level 0 and
  // costs nothing.
  GetCreatureUpgradeCost(kind, 1, difference);
  HillFortScaleCost(IsCreatureKind(kind) ? gCreatureTable[kind].level : 0, difference, count, cost);
}

THillFortWindow::THillFortWindow() : THillFortWindow(GetSelectedHero()) {}

THillFortWindow::THillFortWindow(type_hero* h)
    : heroWindow((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + kOffsetX, kOffsetY,
                 HILL_FORT_WIDTH, HILL_FORT_HEIGHT, kFlags),
      hero(h) {
  gpHillFortWindow = this;
  LastHoverId = -1;
  Build();
  // Only sets the player colours. The slots stay uncomputed until ComputeUpgradeCosts runs, which
  // RunHillFortWindow does before showing the window.
  Refresh(true);
}

THillFortWindow::~THillFortWindow() {
  DeleteWindowWidgets(*this);
  if (gpHillFortWindow == this) gpHillFortWindow = nullptr;
}

void THillFortWindow::Build() {
  WidgetMaker make(*this);
  make.Bitmap(0, 0, 652, 348, HILL_FORT_ID_BACKGROUND, "APhlftBk.pcx");
  make.Text(0, 20, 652, 348, HILL_FORT_ID_TITLE, "bigfont.fnt", 7, FONT_CENTRE,
            gObjectNames[kObjectNameHillFort]);
  make.Bitmap(30, 60, 58, 64, HILL_FORT_ID_HERO, hero ? HeroLargePortrait(*hero) : nullptr);
  status =
      make.BackedText(7, 322, 637, 19, HILL_FORT_ID_STATUS, "smalfont.fnt", 1, FONT_CENTRE, "APhlftrt.pcx");
  // The box behind the OK button reuses the background's id on purpose of colouring: Refresh(true)
  // recolours each widget with that id, so both change together.
  make.Bitmap(293, 274, 66, 32, HILL_FORT_ID_BACKGROUND, "Box64x30.pcx");
  button* ok = make.Button(294, 275, 64, 30, HILL_FORT_ID_OK, "iOkay.def", kKeyEscape);
  ok->hotKeys.push_back(kKeyReturn);
  font* calli = ResourceManager::GetFont("Calli10R.fnt");
  // Only the font's height is needed, so it is released at once. The count starts that far above
  // the portrait's lower edge at 124: a height of 12 puts it at y = 112. Without the font it
  // starts at 124.
  const int32_t line = calli ? calli->Height() : 0;
  if (calli) ResourceManager::Release(calli);
  for (int i = 0; i < 7; ++i) {
    const int32_t xs = SlotX(i);
    make.Icon(xs, 60, 58, 64, HILL_FORT_ID_PORTRAIT + i, "twcrport.def", 0);
    make.Text(xs, 124 - line, 58, 64, HILL_FORT_ID_COUNT + i, "Verd10B.fnt", 1, FONT_RIGHT, "");
    make.Icon(xs - 3, 128, 62, 18, HILL_FORT_ID_GOLD_ICON + i, "smalres.def", RESOURCE_GOLD);
    make.Text(xs - 3, 128, 62, 18, HILL_FORT_ID_GOLD + i, "smalfont.fnt", 1, FONT_RIGHT, "");
    make.Icon(xs - 3, 148, 62, 18, HILL_FORT_ID_SECOND_ICON + i, "smalres.def", RESOURCE_GOLD);
    make.Text(xs - 3, 148, 62, 18, HILL_FORT_ID_SECOND + i, "smalfont.fnt", 1, FONT_RIGHT, "");
  }
  for (int t = 0; t < RESOURCE_COUNT; ++t) {
    const int32_t xt = 104 + 76 * t;
    make.Icon(xt, 237, 62, 20, HILL_FORT_ID_TOTAL_ICON + t, "smalres.def", t);
    make.Text(xt, 237, 62, 20, HILL_FORT_ID_TOTAL + t, "smalfont.fnt", 1, FONT_RIGHT, "");
  }
  // The hot keys are consecutive codes from kKeyOne, 49 to 55, so the digits 1 to 7 press the
  // slots from left to right.
  for (int i = 0; i < 7; ++i)
    make.Button(SlotX(i), 171, 58, 29, HILL_FORT_ID_UPGRADE + i, kSlotButtons[2], kKeyOne + i);
  make.Button(30, 232, 58, 29, HILL_FORT_ID_UPGRADE_ALL, kAllButtons[0], kKeyA);
  LinkWidgets();
}

void THillFortWindow::Command(int32_t subtype, int32_t id, intptr_t value) {
  SendCommand(subtype, id, value);
}

// Two separate jobs: true recolours the background widgets and neither recomputes nor draws; false
// recomputes everything and redraws the whole window.
void THillFortWindow::Refresh(bool colours) {
  if (colours) {
    if (!gpGame) return;
    const int local = gpGame->GetLocalPlayer();
    for (widget* w : widgets)
      if (w->id == HILL_FORT_ID_BACKGROUND) w->SendCommand(WIDGET_CMD_PLAYER_COLOUR, local);
    return;
  }
  ComputeUpgradeCosts(true);
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void THillFortWindow::ComputeUpgradeCosts(bool again) {
  const int32_t* stock = gpCurrentPlayer ? gpCurrentPlayer->resources : nullptr;
  for (int32_t& t : totals) t = 0;
  bool anyUpgradable = false;
  for (int i = 0; i < 7; ++i) {
    Slot& s = slots[i];
    // Wipes the previous pass, so a stack that was just upgraded keeps no old price. The later
    // tests of second >= 0 count on a fresh Slot starting below 0.
    s = Slot{};
    s.kind = hero ? hero->army.kind[i] : -1;
    s.count = hero ? hero->army.count[i] : 0;
    s.level = IsCreatureKind(s.kind) ? gCreatureTable[s.kind].level : 0;
    snprintf(s.countText, sizeof s.countText, "%d", s.count);
    const bool upgradable = IsBaseTownCreature(s.kind);
    if (upgradable) {
      anyUpgradable = true;
      // The cost stays at the zeros of the fresh slot, so a free upgrade adds nothing to the
      // totals.
      if (s.level == 0) {
        snprintf(s.goldText, sizeof s.goldText, "%s", GeneralText(kTextFree));
      } else {
        HillFortUpgradeCost(s.kind, s.count, s.cost);
        totals[RESOURCE_GOLD] = static_cast<int32_t>(
            ClampToInt32(static_cast<int64_t>(totals[RESOURCE_GOLD]) + s.cost[RESOURCE_GOLD]));
        // The loop covers the resources numbered below gold. All of them are added to the totals
        // and later paid, but second keeps only the last one with a price: with costs in resources
        // 1 and 4, the slot shows 4.
        for (int j = 0; j < RESOURCE_GOLD; ++j) {
          if (s.cost[j] == 0) continue;
          totals[j] = static_cast<int32_t>(ClampToInt32(static_cast<int64_t>(totals[j]) + s.cost[j]));
          s.second = j;
        }
        snprintf(s.goldText, sizeof s.goldText, "%d", s.cost[RESOURCE_GOLD]);
        if (s.second >= 0) snprintf(s.secondText, sizeof s.secondText, "%d", s.cost[s.second]);
      }
    } else {
      snprintf(s.goldText, sizeof s.goldText, "%s", GeneralText(kTextNotUpgradable));
    }
    if (s.kind >= 0 && s.count > 0) {
      // Portrait frames are offset by two: kind 0 uses frame 2.
      Command(ICON_CMD_SET_FRAME, HILL_FORT_ID_PORTRAIT + i, s.kind + 2);
      Command(WIDGET_CMD_SET_FLAGS, HILL_FORT_ID_PORTRAIT + i, WIDGET_SHOWN_FLAGS);
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_COUNT + i, reinterpret_cast<intptr_t>(s.countText));
      Command(WIDGET_CMD_SET_FLAGS, HILL_FORT_ID_COUNT + i, WIDGET_SHOWN_FLAGS);
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_GOLD + i, reinterpret_cast<intptr_t>(s.goldText));
      // The coin stands before a price; the not-here line names no price and is wider than one.
      Command(upgradable ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, HILL_FORT_ID_GOLD_ICON + i,
              WIDGET_SHOWN_FLAGS);
      if (s.second >= 0) {
        Command(ICON_CMD_SET_FRAME, HILL_FORT_ID_SECOND_ICON + i, s.second);
        Command(WIDGET_CMD_SET_FLAGS, HILL_FORT_ID_SECOND_ICON + i, WIDGET_SHOWN_FLAGS);
        Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_SECOND + i, reinterpret_cast<intptr_t>(s.secondText));
      } else {
        Command(WIDGET_CMD_CLEAR_FLAGS, HILL_FORT_ID_SECOND_ICON + i, WIDGET_SHOWN_FLAGS);
        Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_SECOND + i, reinterpret_cast<intptr_t>(""));
      }
      s.state = HILL_FORT_NOT_HERE;
      if (upgradable) {
        s.state = HILL_FORT_AFFORDABLE;
        // One resource that falls short is enough. Without a current player there is no stock, and
        // even a free upgrade counts as too dear.
        for (int j = 0; j < RESOURCE_COUNT; ++j)
          if (!stock || s.cost[j] > stock[j]) s.state = HILL_FORT_TOO_DEAR;
      }
      Command(WIDGET_CMD_SET_SPRITE, HILL_FORT_ID_UPGRADE + i,
              reinterpret_cast<intptr_t>(kSlotButtons[s.state]));
      Command(WIDGET_CMD_CLEAR_FLAGS, HILL_FORT_ID_UPGRADE + i, WIDGET_DISABLED | WIDGET_INPUT_IGNORED);
    } else {
      for (int32_t id :
           {HILL_FORT_ID_PORTRAIT, HILL_FORT_ID_COUNT, HILL_FORT_ID_GOLD_ICON, HILL_FORT_ID_SECOND_ICON})
        Command(WIDGET_CMD_CLEAR_FLAGS, id + i, WIDGET_SHOWN_FLAGS);
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_GOLD + i, reinterpret_cast<intptr_t>(""));
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_SECOND + i, reinterpret_cast<intptr_t>(""));
      Command(WIDGET_CMD_SET_FLAGS, HILL_FORT_ID_UPGRADE + i, again ? WIDGET_DISABLED : WIDGET_DISABLED_ONLY);
    }
  }
  // Static, so the strings outlive this call after their addresses go to the widgets. Twelve bytes
  // hold the longest int32_t, 11 characters with its sign, and the terminator.
  static char totalTexts[7][12];
  for (int t = 0; t < RESOURCE_COUNT; ++t) {
    if (totals[t] > 0) {
      snprintf(totalTexts[t], sizeof totalTexts[t], "%d", totals[t]);
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_TOTAL + t, reinterpret_cast<intptr_t>(totalTexts[t]));
      Command(WIDGET_CMD_SET_FLAGS, HILL_FORT_ID_TOTAL_ICON + t, WIDGET_SHOWN_FLAGS);
    } else {
      Command(WIDGET_CMD_SET_TEXT, HILL_FORT_ID_TOTAL + t, reinterpret_cast<intptr_t>(""));
      Command(WIDGET_CMD_CLEAR_FLAGS, HILL_FORT_ID_TOTAL_ICON + t, WIDGET_SHOWN_FLAGS);
    }
  }
  // Judged on the totals, not on the slot states: with 1000 gold and two stacks at 600 each, both
  // slots are affordable alone, but the total of 1200 makes upgrading all too dear.
  upgradeAllState = HILL_FORT_NOT_HERE;
  if (anyUpgradable) {
    upgradeAllState = HILL_FORT_AFFORDABLE;
    for (int t = 0; t < RESOURCE_COUNT; ++t)
      if (!stock || totals[t] > stock[t]) upgradeAllState = HILL_FORT_TOO_DEAR;
  }
  Command(WIDGET_CMD_SET_SPRITE, HILL_FORT_ID_UPGRADE_ALL,
          reinterpret_cast<intptr_t>(kAllButtons[upgradeAllState]));
}

namespace {

void ShowOk(int line) {
  gScreensMessageBox(GeneralText(line), DIALOG_MODE_OK, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0);
}

// Turns the slot's stack into its upgrade and pays for it.
void PayAndUpgrade(type_hero& hero, const THillFortWindow::Slot& s, int slot) {
  if (s.state != HILL_FORT_AFFORDABLE || s.kind < 0 || s.count <= 0 || !IsBaseTownCreature(s.kind)) return;
  // An upgraded creature is numbered one above its base kind. The slot record still describes the
  // old stack, so a second call before the next recompute would charge the same price again.
  hero.army.kind[slot] = s.kind + 1;
  if (gpCurrentPlayer)
    for (int j = 0; j < RESOURCE_COUNT; ++j) gpCurrentPlayer->resources[j] -= s.cost[j];
}

}  // namespace

void THillFortWindow::UpgradeSlot(int slot, bool showRefusals) {
  if (slot < 0 || slot >= 7 || !hero) return;
  const Slot& s = slots[slot];
  if (s.state == HILL_FORT_NOT_HERE) {
    if (showRefusals) ShowOk(kTextNotHere);
    return;
  }
  if (s.state == HILL_FORT_TOO_DEAR) {
    if (showRefusals) ShowOk(kTextTooDear);
    return;
  }
  // The state was set against the full stock, so paying this one stack cannot take a resource
  // below zero as long as the stock has not changed since.
  PayAndUpgrade(*hero, s, slot);
}

void THillFortWindow::UpgradeAll() {
  if (upgradeAllState == HILL_FORT_NOT_HERE) return ShowOk(kTextNothing);
  if (upgradeAllState == HILL_FORT_TOO_DEAR) return ShowOk(kTextAllTooDear);
  if (!hero) return;
  // Reached only when the stock covers the sum of all stacks, so it is all or nothing. Slots that
  // are empty or cannot be upgraded are passed over by PayAndUpgrade.
  for (int i = 0; i < 7; ++i) PayAndUpgrade(*hero, slots[i], i);
}

void THillFortWindow::ShowSlotInfo(const EventMessage& msg) {
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  if (msg.item == HILL_FORT_ID_HERO && hero) {
    const std::string text = FormatGeneralText(kTextHero, {hero->name, HeroClassName(*hero)});
    gScreensMessageBox(ToTextBuffer(text), right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, -1, -1, PICTURE_NONE,
                       0, PICTURE_NONE, 0);
    return;
  }
  // The count text lies over the portrait, so either id may be reported for the same spot and both
  // lead to the slot. An empty slot has no creature kind and opens nothing.
  int slot = -1;
  if (msg.item >= HILL_FORT_ID_PORTRAIT && msg.item < HILL_FORT_ID_PORTRAIT + 7)
    slot = msg.item - HILL_FORT_ID_PORTRAIT;
  if (msg.item >= HILL_FORT_ID_COUNT && msg.item < HILL_FORT_ID_COUNT + 7)
    slot = msg.item - HILL_FORT_ID_COUNT;
  if (slot < 0 || !IsCreatureKind(slots[slot].kind)) return;
  ShowCreatureKindWindow(slots[slot].kind, right);
}

int HillFortWindowHandler(EventMessage& msg) {
  IdleTick();
  THillFortWindow* w = gpHillFortWindow;
  if (!w) return MSG_NOT_HANDLED;
  if (msg.type == INPUT_KEY_DOWN) return MSG_HANDLED;
  if (msg.type == INPUT_COMMAND &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    w->ShowSlotInfo(msg);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    if (msg.item == HILL_FORT_ID_OK) {
      if (gpWindowManager) gpWindowManager->result = HILL_FORT_ID_OK;
      msg.subtype = WIDGET_NOTE_CLOSE;
      msg.item = 10;
      return MSG_HANDLED_WITH_RESULT;
    }
    bool acted = false;
    if (msg.item == HILL_FORT_ID_UPGRADE_ALL) {
      w->UpgradeAll();
      acted = true;
    } else if (msg.item >= HILL_FORT_ID_UPGRADE && msg.item < HILL_FORT_ID_UPGRADE + 7) {
      w->UpgradeSlot(msg.item - HILL_FORT_ID_UPGRADE, true);
      acted = true;
    }
    // Runs after a refusal as well as after an upgrade. Once something was paid, the remaining
    // slots may have become too dear, and their buttons have to show it.
    if (acted) w->Refresh(false);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    const int32_t id = w->WidgetIdAt(msg.x, msg.y);
    // The cursor and the status text change only when the pointer reaches another widget.
    if (id == LastHoverId) return MSG_HANDLED;
    LastHoverId = id;
    const bool pointer = id == HILL_FORT_ID_HERO || id == HILL_FORT_ID_UPGRADE_ALL ||
                         (id >= HILL_FORT_ID_PORTRAIT && id < HILL_FORT_ID_PORTRAIT + 7) ||
                         (id >= HILL_FORT_ID_UPGRADE && id < HILL_FORT_ID_UPGRADE + 7);
    if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN && !gpMouseManager->cursorLocked)
      gpMouseManager->SetCursor(pointer ? 1 : 0, 0, false);
    std::string text;
    if (id == HILL_FORT_ID_HERO && w->hero) {
      text = FormatGeneralText(kTextHero, {w->hero->name, HeroClassName(*w->hero)});
    } else if (id == HILL_FORT_ID_UPGRADE_ALL) {
      text = GeneralText(kTextUpgradeAll);
    } else if (id >= HILL_FORT_ID_PORTRAIT && id < HILL_FORT_ID_PORTRAIT + 7) {
      text = CreaturePluralName(w->slots[id - HILL_FORT_ID_PORTRAIT].kind);
    } else if (id >= HILL_FORT_ID_UPGRADE && id < HILL_FORT_ID_UPGRADE + 7) {
      text =
          FormatGeneralText(kTextUpgradeSlot, {CreaturePluralName(w->slots[id - HILL_FORT_ID_UPGRADE].kind)});
    }
    // Over a widget without a hint the text is still empty, which clears the previous line.
    if (w->status) {
      w->status->SetText(ToTextBuffer(text));
      w->DrawWidgets(false, HILL_FORT_ID_STATUS, HILL_FORT_ID_STATUS);
      w->status->RequestRedraw();
    }
    return MSG_HANDLED;
  }
  return MSG_HANDLED;
}

void RunHillFortWindow(type_hero& hero) {
  // The nothrow form returns null when memory runs out, which the next line relies on. The pointer
  // owns the window through the modal run and deletes it on return.
  std::unique_ptr<THillFortWindow> window(new (std::nothrow) THillFortWindow(&hero));
  if (!window) return OutOfMemory();
  window->CenterOnScreen();
  window->ComputeUpgradeCosts(false);
  if (gpWindowManager) gpWindowManager->RunModalDialog(window.get(), HillFortWindowHandler, false);
}
