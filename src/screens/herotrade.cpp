// The hero trade screen: the window, opening and closing, the presses and clicks, the army and artifact
// rules between the two heroes, and the status line. The network side is herotradenet.cpp.
#include "screens/herotrade.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "base/format.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "net/chatlog.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreen.h"
#include "screens/herotexts.h"
#include "screens/questlog.h"
#include "screens/splitdialog.h"
#include "screens/widgetbuilder.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

// Set by the constructor and cleared by the destructor only if it still points to the object being
// destroyed, so it is null when no trade exists.
swapManager* g_swap_manager = nullptr;
// An alias, not a second flag: writing either name changes the hero screen's split state too.
// Close and ResetSelection zero it so that a pending split does not outlive the trade's selection.
int& gTradeSplitPending = gSplitPending;

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr int32_t kTextColour = 1;
constexpr int32_t kChatLogColour = 13;
constexpr int32_t kChatLineColour = 4;
constexpr int32_t kPointerSet = 0;
constexpr int32_t kAdventureCursorSet = 1;
constexpr int32_t kArtifactCursorSet = 4;
constexpr int32_t kCloseItem = 10;
// General texts: the worn slots that stay (16, 17), the name line.
constexpr int kTextStaysWorn = 22;
constexpr int kTextNameLine = 139;
// "HeroScrn.txt": a primary skill's hint (also the army slots' here), the split button's right-click text.
constexpr int kLinePrimarySkill = 1;
constexpr int kLineSplitHelp = 32;
constexpr int32_t kBoxY = 28;
// One rectangle serves the status text, its background and the chat line, so an open chat line
// covers the status text. UpdateStatusText relies on this and draws nothing while the chat line is
// open.
constexpr int32_t kStatusX = 4, kStatusY = 578, kStatusW = 724, kStatusH = 18;

struct Point {
  int16_t x, y;
};
// Top left corners of hero 0's worn slots inside the window, in worn slot order. Hero 1's slots
// have the same y and an x larger by kRightShift: slot 0 is at 174 for hero 0 and at 174 + 432 =
// 606 for hero 1.
constexpr Point kWorn[HERO_WORN_SLOTS] = {{174, 180}, {233, 392}, {174, 230}, {48, 219},  {227, 334},
                                          {174, 281}, {96, 219},  {275, 334}, {180, 445}, {48, 293},
                                          {64, 343},  {80, 394},  {96, 445},  {229, 180}, {275, 180},
                                          {275, 226}, {275, 272}, {275, 461}};
constexpr int32_t kRightShift = 432;
constexpr int16_t kPrimaryY0[4] = {27, 63, 99, 135};
constexpr int16_t kPrimaryY1[4] = {26, 62, 98, 134};

// Half of the width the screen has beyond the original one, which centres the window: 200 extra
// pixels give 100. Whatever is drawn straight to the screen bitmap instead of through a widget
// must add it as well.
int32_t Offset() {
  return (vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2;
}

int LocalPlayer() {
  return gpGame ? gpGame->GetLocalPlayer() : -1;
}

// A hero of the pair, by the id of one of its widgets of a two-sided row; -1 for another widget.
struct Row {
  // Side 0 owns the ids first0 to first0 + count - 1 and side 1 those from first1 on. The two
  // ranges need not adjoin, which is why both starts are kept.
  int first0, first1, count;
};
// Answers the side and writes the place within the row to index. On -1 index keeps its old value,
// so callers read it only after a match. With seven army slots, the tenth id of the army row
// (first0 + 9) is side 1, index 2.
int SideOf(int32_t id, Row row, int& index) {
  if (id >= row.first0 && id < row.first0 + row.count) {
    index = id - row.first0;
    return 0;
  }
  if (id >= row.first1 && id < row.first1 + row.count) {
    index = id - row.first1;
    return 1;
  }
  return -1;
}
// In these rows side 1's ids follow side 0's directly, except in kPrimaryRow, where side 1 has a
// start of its own. The window's constructor numbers its widgets by the same arithmetic, so a
// change there must be made here too.
constexpr Row kArmyRow{TRADE_ID_FIRST_ARMY, TRADE_ID_FIRST_ARMY + ARMY_SLOTS, ARMY_SLOTS};
constexpr Row kCountRow{TRADE_ID_FIRST_COUNT, TRADE_ID_FIRST_COUNT + ARMY_SLOTS, ARMY_SLOTS};
constexpr Row kWornRow{TRADE_ID_FIRST_WORN, TRADE_ID_FIRST_WORN + HERO_WORN_SLOTS, HERO_WORN_SLOTS};
constexpr Row kBackpackRow{TRADE_ID_FIRST_BACKPACK, TRADE_ID_FIRST_BACKPACK + TRADE_BACKPACK_PLACES,
                           TRADE_BACKPACK_PLACES};
constexpr Row kPrimaryRow{TRADE_ID_FIRST_PRIMARY, TRADE_ID_FIRST_PRIMARY_1, PRIMARY_SKILL_COUNT};
constexpr Row kSkillRow{TRADE_ID_FIRST_SKILL, TRADE_ID_FIRST_SKILL + TRADE_SKILL_SLOTS, TRADE_SKILL_SLOTS};
// For widgets that exist once per hero with neighbouring ids: first belongs to hero 0 and first +
// 1 to hero 1.
int PairSide(int32_t id, int32_t first) {
  return id == first ? 0 : id == first + 1 ? 1 : -1;
}

// The hero screen's widget that shows the same thing as a trade widget (its status text and its box are
// the trade's too); -1 for a trade widget of its own. h is the hero the widget shows.
int32_t HeroScreenWidgetOf(int32_t id, int& h) {
  // Each test assigns h as it goes, so the first row that matches leaves its hero there. Army
  // icons and counts are not mapped and come back as -1; UpdateStatusText and PressWidget deal
  // with them before they get here.
  int n = 0;
  if ((h = SideOf(id, kWornRow, n)) >= 0) return HERO_SCREEN_ID_FIRST_WORN + n;
  if ((h = SideOf(id, kBackpackRow, n)) >= 0) return HERO_SCREEN_ID_FIRST_BACKPACK + n;
  if ((h = SideOf(id, kPrimaryRow, n)) >= 0) return HERO_SCREEN_ID_FIRST_PRIMARY + n;
  if ((h = SideOf(id, kSkillRow, n)) >= 0) return HERO_SCREEN_ID_FIRST_SKILL + n;
  // The skill pictures in the middle stand between both heroes and have no side. They are taken as
  // hero 1's, as PressWidget does for their box.
  if (id >= TRADE_ID_FIRST_MIDDLE_PRIMARY && id < TRADE_ID_FIRST_MIDDLE_PRIMARY + PRIMARY_SKILL_COUNT) {
    h = 1;
    return HERO_SCREEN_ID_FIRST_PRIMARY + id - TRADE_ID_FIRST_MIDDLE_PRIMARY;
  }
  // Only hero 0's trade id is listed; PairSide also accepts the id after it as hero 1's.
  const std::pair<int32_t, int32_t> pairs[] = {
      {TRADE_ID_PORTRAIT, HERO_SCREEN_ID_PORTRAIT},
      {TRADE_ID_QUEST_LOG, HERO_SCREEN_ID_QUEST_LOG},
      {TRADE_ID_SPLIT, HERO_SCREEN_ID_SPLIT},
      {TRADE_ID_SPECIALTY, HERO_SCREEN_ID_SPECIALTY},
      {TRADE_ID_MORALE, HERO_SCREEN_ID_MORALE},
      {TRADE_ID_LUCK, HERO_SCREEN_ID_LUCK},
      {TRADE_ID_EXPERIENCE_PICTURE, HERO_SCREEN_ID_EXPERIENCE},
      {TRADE_ID_SPELL_POINTS_PICTURE, HERO_SCREEN_ID_SPELL_POINTS},
  };
  for (auto [trade, screen] : pairs)
    if ((h = PairSide(id, trade)) >= 0) return screen;
  h = -1;
  return -1;
}

const char* TraitsPortrait(const type_hero& hero) {
  return hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
}

const char* ClassName(const type_hero& hero) {
  return hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT ? gHeroClassTable[hero.heroClass].name.get()
                                                                  : "";
}

// The text goes through gTextBuffer, cut to its size, and a null text becomes an empty one. The
// box is centred across; y is its top, or -1 to centre it in height too.
void ScreenBox(const char* text, int32_t mode, int32_t y) {
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text ? text : "");
  gScreensMessageBox(gTextBuffer, mode, -1, y, PICTURE_NONE, 0, PICTURE_NONE, 0);
}

// A box the hero screen's texts describe, shown through the screens' box.
void ShowBox(const HeroScreenBox& box) {
  // An empty box is what ArtifactDescriptionBox describes for an empty entry, so callers need no
  // test of their own.
  if (box.text.empty() && box.picture.type == PICTURE_NONE) return;
  gScreensMessageBox(ToTextBuffer(box.text), box.mode, -1, box.y, box.picture.type, box.picture.subtype,
                     PICTURE_NONE, 0);
}

int32_t Mode(bool rightButton) {
  return rightButton ? DIALOG_MODE_POPUP : DIALOG_MODE_OK;
}

void SetCursor(int32_t frame, int32_t set) {
  // Without an open mouse manager the cursor is left alone. HoldArtifact and ReleaseArtifact still
  // change what is held, so gHeldArtifact, not the cursor, tells whether an artifact is carried.
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN) gpMouseManager->SetCursor(frame, set, false);
}

}  // namespace

// --- the window -----------------------------------------------------------------------------------------

CSwapManagerChatEdit::CSwapManagerChatEdit()
    : CGameChatEdit(kStatusX, kStatusY, kStatusW, kStatusH, TRADE_CHAT_MAX_CHARS + 1, "", kSmallFont,
                    kChatLineColour, 0, "TStatBar.pcx", 0, static_cast<int16_t>(TRADE_ID_CHAT_LINE), 0, 0, 0,
                    0, false) {
  // Closed until Tab opens it: the status line shows beneath.
  flags = static_cast<uint16_t>(flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

// An empty line sends nothing but closes the chat line all the same, which lets the status text be
// drawn again.
void CSwapManagerChatEdit::SendText(const char* line, int32_t target) {
  if (line && *line) SubmitChatText(line, target);
  Close();
}

TSwapWindow::TSwapWindow(bool networkTrade, bool rightArrowOnly)
    // Not a base window: it stands above the map's windows, which stay open beneath the trade.
    : heroWindow(Offset(), 0, TRADE_WINDOW_WIDTH, TRADE_WINDOW_HEIGHT, 0) {
  ScreenWidgetBuilder b(*this);
  // This must stay the first widget built: Open reaches the background as widgets.front(), because
  // its id is shared with the arrows.
  b.Bitmap(0, 0, TRADE_WINDOW_WIDTH, TRADE_WINDOW_HEIGHT, TRADE_ID_BACKGROUND, "trade.pcx");
  // A network trade gets both arrows in the same place, and UpdateControlArrows shows one of them.
  // A local trade with another player's hero has the right arrow alone, and one between two heroes
  // of the local player has none.
  if (networkTrade) {
    leftArrow = b.Bitmap(366, 250, 67, 271, 0, "trarrowl.pcx");
    rightArrow = b.Bitmap(366, 250, 67, 271, 0, "trarrowr.pcx");
  } else if (rightArrowOnly) {
    rightArrow = b.Bitmap(366, 250, 67, 271, 0, "trarrowr.pcx");
  }
  chatLog = b.Text(325, 250, 148, 306, TRADE_ID_CHAT_LOG, kSmallFont, kChatLogColour, FONT_BOTTOM);
  if (networkTrade) passControl = b.Button(351, 189, 98, 48, TRADE_ID_PASS_CONTROL, "trrecb.def", 0, 0);
  for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n)
    b.Icon(384, 17 + 36 * n, 32, 32, TRADE_ID_FIRST_MIDDLE_PRIMARY + n, "pskil32.def", n);
  for (int h = 0; h < 2; ++h) {
    b.Icon(h ? 558 : 67, 45, 32, 32, TRADE_ID_SPECIALTY + h, "un32.def", 0);
    b.Icon(h ? 593 : 103, 45, 32, 32, TRADE_ID_EXPERIENCE_PICTURE + h, "pskil32.def", 4);
    b.Icon(h ? 629 : 139, 45, 32, 32, TRADE_ID_SPELL_POINTS_PICTURE + h, "pskil32.def", 5);
    // Frame 3 is the middle one, for a value of 0. ResetSelection later sets value + 3 for values
    // from -3 to 3.
    b.Icon(h ? 666 : 176, 45, 30, 20, TRADE_ID_MORALE + h, "imrl30.def", 3);
    b.Icon(h ? 702 : 212, 45, 30, 20, TRADE_ID_LUCK + h, "ilck30.def", 3);
  }
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n)
      b.Text(h ? 424 : 330, h ? kPrimaryY1[n] : kPrimaryY0[n], 46, 20,
             (h ? TRADE_ID_FIRST_PRIMARY_1 : TRADE_ID_FIRST_PRIMARY) + n, kSmallFont, kTextColour,
             FONT_CENTRE);
  for (int h = 0; h < 2; ++h) {
    b.Text(h ? 555 : 44, 17, 200, 20, TRADE_ID_NAME + h, kSmallFont, kTextColour, h ? 0 : FONT_RIGHT);
    b.Text(h ? 593 : 103, 63, 32, 20, TRADE_ID_EXPERIENCE + h, kSmallFont, kTextColour, FONT_CENTRE);
    b.Text(h ? 629 : 139, 63, 32, 20, TRADE_ID_SPELL_POINTS + h, kSmallFont, kTextColour, FONT_CENTRE);
    b.Button(h ? 740 : 10, 44, 52, 36, TRADE_ID_QUEST_LOG + h, "hsbtns4.def", 0, 0);
    b.Button(h ? 740 : 10, 132, 48, 30, TRADE_ID_SPLIT + h, "tsbtns.def", 0, 0);
    b.Button(h ? 477 : 46, 515, 22, 46, TRADE_ID_BACKPACK_BACK + h, "hsbtns3.def", 0, 0);
    b.Button(h ? 730 : 299, 515, 22, 46, TRADE_ID_BACKPACK_FORWARD + h, "hsbtns5.def", 0, 0);
    b.Bitmap(h ? 485 : 257, 13, 58, 64, TRADE_ID_PORTRAIT + h, nullptr);
  }
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < ARMY_SLOTS; ++n)
      b.Icon((h ? 487 : 69) + 36 * n, 131, 32, 32, TRADE_ID_FIRST_ARMY + 7 * h + n, "cprsmall.def", 0);
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < ARMY_SLOTS; ++n)
      b.Text((h ? 488 : 70) + 36 * n, 153, 29, 20, TRADE_ID_FIRST_COUNT + 7 * h + n, "tiny.fnt", kTextColour,
             FONT_RIGHT);
  // Each worn slot has two icons in the same place, this lower one and the one built in the next
  // loop. RefreshWornArtifacts uses the pair to show a highlight together with the artifact
  // already worn there.
  for (int h = 0; h < 2; ++h)
    for (int w = 0; w < HERO_WORN_SLOTS; ++w)
      b.Icon(kWorn[w].x + kRightShift * h, kWorn[w].y, 44, 44,
             TRADE_ID_FIRST_LOWER_WORN + HERO_WORN_SLOTS * h + w, "artifact.def", 0);
  for (int h = 0; h < 2; ++h)
    for (int w = 0; w < HERO_WORN_SLOTS; ++w)
      b.Icon(kWorn[w].x + kRightShift * h, kWorn[w].y, 44, 44, TRADE_ID_FIRST_WORN + HERO_WORN_SLOTS * h + w,
             "artifact.def", 0);
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < TRADE_BACKPACK_PLACES; ++n)
      b.Icon((h ? 500 : 68) + 46 * n, 515, 44, 44, TRADE_ID_FIRST_BACKPACK + TRADE_BACKPACK_PLACES * h + n,
             "artifact.def", 0);
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < TRADE_SKILL_SLOTS; ++n)
      b.Icon((h ? 484 : 30) + 36 * n, 87, 32, 32, TRADE_ID_FIRST_SKILL + TRADE_SKILL_SLOTS * h + n,
             "secsk32.def", 0);
  b.Bitmap(kStatusX, kStatusY, kStatusW, kStatusH, TRADE_ID_STATUS_BACKGROUND, "TStatBar.pcx");
  b.Text(kStatusX, kStatusY, kStatusW, kStatusH, TRADE_ID_STATUS, kSmallFont, kTextColour, FONT_CENTRE);
  b.Button(732, 567, 64, 30, TRADE_ID_LEAVE, "iOkay.def", 1, kKeyReturn);
  // The allocation may fail and leave chatLine null, so users of it test the pointer first, as
  // UpdateStatusText does.
  chatLine = new (std::nothrow) CSwapManagerChatEdit();
  b.Keep(chatLine);
  LinkWidgets();
}

TSwapWindow::~TSwapWindow() {
  // The window owns its widgets: each is taken out of the window before it is deleted, and the
  // list is then emptied so that it holds no dangling pointers.
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

void TSwapWindow::UpdateControlArrows() {
  // A window with one arrow or none is left as built, so only a network trade gets past this line.
  // Open sets manager before it calls here.
  if (!leftArrow || !rightArrow || !manager) return;
  const bool local0 = manager->heroes[0] && manager->heroes[0]->owner == LocalPlayer();
  // Hero 0's side controls when this machine has control and owns hero 0, or has neither. For
  // example, on the machine of hero 1's owner without control, false == false gives true, so the
  // right arrow shows.
  const bool hero0Controls = (manager->holdsControl != 0) == local0;
  rightArrow->SetVisible(hero0Controls);
  leftArrow->SetVisible(!hero0Controls);
  // Control can be passed on only by the side that has it, so the button is disabled on the other
  // side.
  if (passControl)
    SendCommand(manager->holdsControl ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS, TRADE_ID_PASS_CONTROL,
                WIDGET_DISABLED);
}

// --- the manager ----------------------------------------------------------------------------------------

swapManager::swapManager(type_hero& hero0, type_hero& hero1) {
  heroes[0] = &hero0;
  heroes[1] = &hero1;
  auto ownerRecord = [](const type_hero& hero) -> const type_player* {
    // An owner outside the player range, such as that of an unowned hero, is read as player 0 to
    // keep the index within the array. The record serves only for the human test below.
    const int owner = hero.owner >= 0 && hero.owner < MAX_PLAYERS ? hero.owner : 0;
    return gpGame ? &gpGame->players[owner] : nullptr;
  };
  const type_player* owner0 = ownerRecord(hero0);
  const type_player* owner1 = ownerRecord(hero1);
  // A computer-owned hero never trades over the network: both owners must be human players.
  networkTrade =
      gNetworkGame && hero0.owner != hero1.owner && owner0 && owner1 && owner0->IsHuman() && owner1->IsHuman()
          ? 1
          : 0;
  // In a network trade each machine works this out for itself: the one whose player owns hero 0
  // starts with control and the other without. A local trade has nobody to share control with, so
  // it stays at 1 from the start.
  holdsControl = networkTrade ? (hero0.owner == LocalPlayer() ? 1 : 0) : 1;
  g_swap_manager = this;
}

swapManager::~swapManager() {
  // Close also sets the manager's state to closed, so a trade that was already closed does not run
  // its cleanup a second time here.
  if (open != MANAGER_CLOSED) Close();
  if (g_swap_manager == this) g_swap_manager = nullptr;
}

bool swapManager::ArmyActionAllowed() const {
  return gHeldArtifact.id == -1;
}

// Fills the window before it is handed to the window manager and draws it only afterwards, since
// RedrawWindow does nothing until the window is shown. Portrait, name, experience, spell points,
// specialty and secondary skills are written only here; RefreshAll covers primary skills, armies
// and worn artifacts, and RefreshBackpack the backpacks.
int swapManager::Open(int priorityValue) {
  const int local = LocalPlayer();
  const bool rightArrowOnly = !networkTrade && heroes[1]->owner != local;
  window = new (std::nothrow) TSwapWindow(networkTrade != 0, rightArrowOnly);
  if (!window) OutOfMemory();
  window->manager = this;
  ResetSelection();
  // Straight to the background: the control arrows share its id and would take a command sent by id.
  window->widgets.front()->SendCommand(WIDGET_CMD_PLAYER_COLOUR, IsPlayerIndex(local) ? local : 0);
  for (int h = 0; h < 2; ++h) window->SendCommand(WIDGET_CMD_SET_FLAGS, TRADE_ID_SPLIT + h, WIDGET_DISABLED);
  for (int h = 0; h < 2; ++h) {
    const type_hero& hero = *heroes[h];
    if (auto* portrait = dynamic_cast<bitmapBorder*>(window->GetWidget(TRADE_ID_PORTRAIT + h)))
      portrait->SetBitmap(TraitsPortrait(hero));
    const std::string name =
        FormatGeneralText(kTextNameLine, {hero.name, static_cast<int>(hero.heroLevel), ClassName(hero)});
    window->SendCommand(WIDGET_CMD_SET_TEXT, TRADE_ID_NAME + h, reinterpret_cast<intptr_t>(name.c_str()));
    char text[32];
    // Up to 9999 the number is written in full; from 10000 on it is cut to whole thousands, so
    // 12750 shows as "12k".
    if (hero.experience > 9999)
      snprintf(text, sizeof text, "%dk", hero.experience / 1000);
    else
      snprintf(text, sizeof text, "%d", hero.experience);
    window->SendCommand(WIDGET_CMD_SET_TEXT, TRADE_ID_EXPERIENCE + h, reinterpret_cast<intptr_t>(text));
    snprintf(text, sizeof text, "%d", hero.spellPoints);
    window->SendCommand(WIDGET_CMD_SET_TEXT, TRADE_ID_SPELL_POINTS + h, reinterpret_cast<intptr_t>(text));
    if (auto* icon = dynamic_cast<iconWidget*>(window->GetWidget(TRADE_ID_SPECIALTY + h)))
      icon->SetFrame(hero.id);
    for (int n = 0; n < TRADE_SKILL_SLOTS; ++n) {
      widget* w = window->GetWidget(TRADE_ID_FIRST_SKILL + TRADE_SKILL_SLOTS * h + n);
      // A place beyond the hero's skill count gets skill -1 and level 0, which hides its icon
      // below.
      const int skill = n < hero.skillCount ? hero.GetSkillInSlot(n) : -1;
      const int level = skill >= 0 ? hero.GetSkillLevel(skill) : 0;
      // Each skill has three frames in a row, one per level, after three leading frames: skill 0
      // at level 1 is frame 3, and skill 5 at level 3 is 3 * 5 + 3 + 2 = 20.
      if (auto* icon = dynamic_cast<iconWidget*>(w); icon && skill >= 0)
        icon->SetFrame(3 * skill + level + 2);
      if (w) w->SetVisible(skill >= 0 && level >= 1);
    }
  }
  RefreshBackpack(0);
  RefreshBackpack(1);
  DisableAdventureButtons();
  RefreshAll();
  window->UpdateControlArrows();
  if (gpWindowManager) gpWindowManager->AddWindow(window, -1);
  selectionPicture = ResourceManager::GetBitmap8("TradeSel.pcx");
  RedrawWindow();
  SetCursor(0, kAdventureCursorSet);
  lastHoverId = -1;
  OpenBase(MANAGER_TYPE_SWAP, priorityValue, "swapManager");
  // The session takes ownership of the handler, while tradeHandler keeps a plain pointer to it for
  // polling. Close must therefore drop that pointer when it pops the handler.
  if (gpRemoteSession) {
    savedNetHandler = &gpRemoteSession->Current();
    auto handler = std::make_unique<CSwapMgrNetMsgHandler>(this);
    tradeHandler = handler.get();
    gpRemoteSession->PushHandler(std::move(handler));
  }
  return 0;
}

void swapManager::Close() {
  if (gHeldArtifact.id != -1) {
    // Hero 0 takes it (worn where it fits, else the backpack; the artifact victory is checked there);
    // with no room there it goes back to the hero it came from. Never lost.
    const type_artifact_slot held = gHeldArtifact;
    // This has to come before heldFrom is reset below, as the second attempt needs it.
    bool placed = heroes[0] && heroes[0]->AddArtifact(held);
    if (!placed && heldFrom >= 0 && heldFrom < 2 && heroes[heldFrom])
      placed = heroes[heldFrom]->AddArtifact(held);
    if (!placed)
      vorlix_logMessage(3, "hero trade: no hero has room for artifact %d; it stays held\n", held.id);
    else
      ReleaseArtifact();
  }
  heldFrom = -1;
  if (selectionPicture) ResourceManager::Release(selectionPicture);
  selectionPicture = nullptr;
  // The window manager must let go of the window before it is deleted. The pointer is then
  // cleared, which turns later refresh calls into no-ops.
  if (window) {
    if (gpWindowManager) gpWindowManager->RemoveWindow(window);
    delete window;
    window = nullptr;
  }
  // Popped only while the trade's handler is the current one; otherwise this would remove a
  // handler that was pushed above it.
  if (gpRemoteSession && tradeHandler && &gpRemoteSession->Current() == tradeHandler)
    gpRemoteSession->PopHandler();
  tradeHandler = nullptr;
  savedNetHandler = nullptr;
  gTradeSplitPending = 0;
  EnableAdventureButtons();
  if (gpAdvManager && gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
  open = MANAGER_CLOSED;
}

// Rewrites the message into the system command that ends the modal run, with the leave button's id
// as the result in both the window manager and the message. Callers must return its answer at
// once, because msg no longer holds the input.
int swapManager::Leave(EventMessage& msg) {
  if (gpWindowManager) gpWindowManager->result = TRADE_ID_LEAVE;
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE_WITH_RESULT;
  msg.item = kCloseItem;
  msg.value = TRADE_ID_LEAVE;
  return MSG_HANDLED_WITH_RESULT;
}

// Decides whether the local player may take from or rearrange this hero. In a hot seat game an
// ally's hero counts as well; otherwise the player must own the hero and, in a network trade, also
// hold control.
bool swapManager::CanModifyHero(int h) const {
  if (h < 0 || h > 1 || !heroes[h] || !gpGame) return false;
  const int local = LocalPlayer();
  const int owner = heroes[h]->owner;
  if (gGameType == GAME_TYPE_HOT_SEAT)
    return IsPlayerIndex(owner) && IsPlayerIndex(local) && gpGame->AreAllies(owner, local);
  if (networkTrade && !holdsControl) return false;
  return owner == local;
}

// Gives 1 when the local player owns hero 0, which includes owning both heroes, and 0 otherwise.
int swapManager::GetOtherHero() const {
  return heroes[0] && heroes[0]->owner == LocalPlayer() ? 1 : 0;
}

// Forgets the selected and target stacks and any pending split. It also redraws nothing but sets
// the morale and luck frames anew, since moved troops and artifacts can change both; callers
// therefore run it after the move.
void swapManager::ResetSelection() {
  selectedHero = targetHero = selectedSlot = targetSlot = selectionKind = -1;
  gTradeSplitPending = 0;
  if (!window) return;
  for (int h = 0; h < 2; ++h) {
    window->SendCommand(WIDGET_CMD_SET_FLAGS, TRADE_ID_SPLIT + h, WIDGET_DISABLED);
    // The value is limited to -3..3 and shifted to a frame from 0 to 6: -5 gives frame 0, 0 gives
    // frame 3 and 2 gives frame 5.
    if (auto* morale = dynamic_cast<iconWidget*>(window->GetWidget(TRADE_ID_MORALE + h)))
      morale->SetFrame(std::clamp(heroes[h]->GetMorale(true), -3, 3) + 3);
    if (auto* luck = dynamic_cast<iconWidget*>(window->GetWidget(TRADE_ID_LUCK + h)))
      luck->SetFrame(std::clamp(heroes[h]->GetLuck(nullptr, false, true), -3, 3) + 3);
  }
}

// Brings the widgets in line with both heroes but does not touch the screen; RedrawWindow has to
// follow for the change to be seen. Backpacks are left out and need RefreshBackpack.
void swapManager::RefreshAll() {
  if (!window) return;
  for (int h = 0; h < 2; ++h) {
    const type_hero& hero = *heroes[h];
    for (int n = 0; n < PRIMARY_SKILL_COUNT; ++n) {
      // Attack and defence may show 0, but power and knowledge show at least 1. The limits match
      // those of PrimarySkillBox, so the number in the window and the one in the box agree.
      const int least = n < 2 ? 0 : 1;
      const int value = std::clamp(hero.GetPrimarySkill(n), least, 99);
      char text[16];
      snprintf(text, sizeof text, "%d", value);
      window->SendCommand(WIDGET_CMD_SET_TEXT, (h ? TRADE_ID_FIRST_PRIMARY_1 : TRADE_ID_FIRST_PRIMARY) + n,
                          reinterpret_cast<intptr_t>(text));
    }
    for (int n = 0; n < ARMY_SLOTS; ++n) {
      widget* icon = window->GetWidget(TRADE_ID_FIRST_ARMY + 7 * h + n);
      widget* count = window->GetWidget(TRADE_ID_FIRST_COUNT + 7 * h + n);
      const int kind = hero.army.kind[n];
      if (kind == ARMY_EMPTY) {
        if (icon) icon->SetVisible(false);
        if (count) count->SetVisible(false);
        continue;
      }
      // The creature pictures start at frame 2, so creature kind 0 uses frame 2 and kind 10 uses
      // frame 12.
      if (auto* i = dynamic_cast<iconWidget*>(icon)) i->SetFrame(kind + 2);
      char text[16];
      snprintf(text, sizeof text, "%d", hero.army.count[n]);
      window->SendCommand(WIDGET_CMD_SET_TEXT, TRADE_ID_FIRST_COUNT + 7 * h + n,
                          reinterpret_cast<intptr_t>(text));
      if (icon) icon->SetVisible(true);
      if (count) count->SetVisible(true);
    }
  }
  RefreshWornArtifacts();
}

void swapManager::RefreshWornArtifacts() {
  if (!window) return;
  const bool held = gHeldArtifact.id != -1;
  for (int h = 0; h < 2; ++h)
    for (int w = 0; w < HERO_WORN_SLOTS; ++w) {
      const int32_t worn = heroes[h]->worn[w].id;
      auto* lower =
          dynamic_cast<iconWidget*>(window->GetWidget(TRADE_ID_FIRST_LOWER_WORN + HERO_WORN_SLOTS * h + w));
      auto* slot =
          dynamic_cast<iconWidget*>(window->GetWidget(TRADE_ID_FIRST_WORN + HERO_WORN_SLOTS * h + w));
      if (!lower || !slot) continue;
      // While an artifact is held, each slot that could take it is highlighted. If such a slot is
      // occupied, the worn artifact moves to the lower icon and the highlight goes on the other: a
      // worn id 20 gives lower frame 20 with the highlight frame above. In other cases the upper
      // icon shows the worn artifact and the lower one is hidden.
      if (held && ArtifactFitsSlot(gHeldArtifact.id, w)) {
        if (worn != -1) lower->SetFrame(worn);
        lower->SetVisible(worn != -1);
        slot->SetFrame(HERO_SCREEN_SLOT_HIGHLIGHT_FRAME);
        slot->SetVisible(true);
      } else {
        lower->SetVisible(false);
        if (worn != -1) slot->SetFrame(worn);
        slot->SetVisible(worn != -1);
      }
    }
}

void swapManager::RefreshBackpack(int h) {
  if (!window || h < 0 || h > 1) return;
  for (int b = 0; b < TRADE_BACKPACK_PLACES; ++b) RefreshBackpackSlot(h, b);
  // The places show indices 0 to TRADE_BACKPACK_PLACES - 1, so a last index equal to the number of
  // places is the first that does not fit. The two arrows are disabled and hidden together when
  // everything fits.
  const bool scrolls = heroes[h]->GetLastBackpackIndex() >= TRADE_BACKPACK_PLACES;
  for (int32_t id : {TRADE_ID_BACKPACK_BACK + h, TRADE_ID_BACKPACK_FORWARD + h}) {
    window->SendCommand(scrolls ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS, id, WIDGET_DISABLED);
    if (widget* w = window->GetWidget(id)) w->SetVisible(scrolls);
  }
}

void swapManager::RefreshBackpackSlot(int h, int entry) {
  if (!window || h < 0 || h > 1 || entry < 0 || entry >= TRADE_BACKPACK_PLACES) return;
  auto* icon = dynamic_cast<iconWidget*>(
      window->GetWidget(TRADE_ID_FIRST_BACKPACK + TRADE_BACKPACK_PLACES * h + entry));
  if (!icon) return;
  // Place n shows entry n of the hero's own backpack; the window keeps no scroll offset. Scrolling
  // therefore works on the hero, and HandleCommand sends the other side an update after it.
  const int32_t id = heroes[h]->backpack[entry].id;
  if (id != -1) icon->SetFrame(id);
  icon->SetVisible(id != -1);
}

// The frames are no widgets but are drawn straight onto the screen bitmap, so RedrawWindow paints
// over them. It has to be called again after each full redraw, never before one.
void swapManager::DrawSelectionFrames() {
  if (selectionKind != 0 || selectedHero < 0 || !selectionPicture || !gpWindowManager ||
      !gpWindowManager->screenBitmap)
    return;
  const int kind = heroes[selectedHero]->army.kind[selectedSlot];
  auto draw = [&](int h, int n) {
    const int32_t x = (h ? TRADE_SELECTION_X1 : TRADE_SELECTION_X0) + TRADE_SELECTION_SIZE * n + Offset();
    selectionPicture->DrawToBitmap(0, 0, TRADE_SELECTION_SIZE, TRADE_SELECTION_SIZE,
                                   gpWindowManager->screenBitmap, x, TRADE_SELECTION_Y, true);
    gpWindowManager->UpdateScreenRegion(x, TRADE_SELECTION_Y, TRADE_SELECTION_SIZE, TRADE_SELECTION_SIZE);
  };
  // Normally the chosen stack itself is framed. With a split pending, the frames instead mark
  // where the split may go: the slots of both armies that are empty or hold the same creature,
  // leaving out the chosen slot.
  if (!gTradeSplitPending) {
    draw(selectedHero, selectedSlot);
    return;
  }
  for (int h = 0; h < 2; ++h)
    for (int n = 0; n < ARMY_SLOTS; ++n) {
      if (h == selectedHero && n == selectedSlot) continue;
      const int k = heroes[h]->army.kind[n];
      if (k == ARMY_EMPTY || k == kind) draw(h, n);
    }
}

void swapManager::RedrawWindow() {
  if (!window || !window->shown) return;
  window->DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window->x, window->y, window->width, window->height);
}

void swapManager::UpdateStatusText(int32_t id) {
  if (!window || (window->chatLine && window->chatLine->IsOpen())) return;
  int h = -1, n = 0;
  // Army slots are worded here with the creature's name, or with an empty one for an empty slot,
  // because HeroScreenWidgetOf does not map them.
  if ((h = SideOf(id, kArmyRow, n)) >= 0) {
    const int kind = heroes[h]->army.kind[n];
    std::string text, error;
    if (!FormatChecked(text, TextOrEmpty(gHeroScreenTexts[kLinePrimarySkill]),
                       {kind == ARMY_EMPTY ? "" : GetCreatureName(kind, 2)}, &error))
      vorlix_logMessage(LOG_PORT, "a trade screen text does not fit its arguments: %s\n", error.c_str());
    snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  } else {
    const int32_t screenId = HeroScreenWidgetOf(id, h);
    // The returned pointer can be ignored, as the text is left in gTextBuffer, which is sent to
    // the status widget below.
    if (screenId >= 0 && h >= 0)
      BuildHeroScreenStatusText(*heroes[h], screenId, false);
    else
      gTextBuffer[0] = '\0';
  }
  window->SendCommand(WIDGET_CMD_SET_TEXT, TRADE_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  if (!window->shown) return;
  // The range starts with the background, which clears the previous text before the new one is
  // drawn.
  window->DrawWidgets(false, TRADE_ID_STATUS_BACKGROUND, TRADE_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window->x + kStatusX, kStatusY, kStatusW, kStatusH);
}

// The artifact must already be out of the hero it came from, or it would exist twice. The hero's
// index is kept because Close gives the artifact back there when hero 0 has no room.
void swapManager::HoldArtifact(type_artifact_slot artifact, int from) {
  gHeldArtifact = artifact;
  heldFrom = from;
  SetCursor(artifact.id, kArtifactCursorSet);
}

// Only ends the carrying; it puts the artifact nowhere. Call it after a hero has taken the
// artifact, otherwise the artifact is gone.
void swapManager::ReleaseArtifact() {
  gHeldArtifact = type_artifact_slot{};
  heldFrom = -1;
  SetCursor(0, kPointerSet);
}

void swapManager::ShowArmyStackInfo(int h, int slot, bool rightButton, bool mayDismiss) {
  ShowArmySlotInfo(heroes[h]->army, slot, heroes[h], nullptr, mayDismiss, rightButton);
}

// A left press works in two steps. With nothing selected it selects a stack; with a stack selected
// it opens that stack's information, splits it or moves it, and then clears the selection. A right
// press only shows the information of an occupied slot.
void swapManager::ClickArmySlot(int h, int slot, bool rightButton, bool shift) {
  if (h < 0 || h > 1 || slot < 0 || slot >= ARMY_SLOTS) return;
  type_army& army = heroes[h]->army;
  if (rightButton) {
    if (army.kind[slot] != ARMY_EMPTY) ShowArmyStackInfo(h, slot, true, false);
    return;
  }
  if (selectionKind != 0) {
    // A first press on an empty slot or on a hero the player may not change selects nothing and
    // clears what was left over.
    if (army.kind[slot] != ARMY_EMPTY && CanModifyHero(h)) {
      selectedHero = h;
      selectedSlot = slot;
      selectionKind = 0;
      if (heroes[h]->owner == gCurrentPlayerIndex && window)
        for (int s = 0; s < 2; ++s)
          window->SendCommand(WIDGET_CMD_CLEAR_FLAGS, TRADE_ID_SPLIT + s, WIDGET_DISABLED);
      // Returns ahead of the ResetSelection at the end, which would drop the selection just made.
      return;
    }
    ResetSelection();
    return;
  }
  if (h == selectedHero && slot == selectedSlot) {
    OpenSelectedSlotInfo();
  } else {
    targetHero = h;
    targetSlot = slot;
    if (heroes[selectedHero]->owner == gCurrentPlayerIndex) {
      const int kind = heroes[selectedHero]->army.kind[selectedSlot];
      const int targetKind = army.kind[slot];
      // A split needs an empty slot or one with the same creature. If the target holds another
      // creature, a pending split or the shift key is passed over and the stacks are exchanged
      // instead.
      if ((gTradeSplitPending || shift) && (targetKind == ARMY_EMPTY || targetKind == kind)) {
        gTradeSplitPending = 0;
        // Splitting needs rights over the target hero too; without them the press only ends the
        // selection.
        if (CanModifyHero(h))
          SplitCreatureStacks(heroes[selectedHero]->army, selectedSlot, army, slot, true, true);
      } else {
        MoveSelectedStack();
      }
    }
  }
  ResetSelection();
}

// Merges stacks of the same creature and otherwise exchanges the two slots, which is also how a
// stack moves to an empty slot. A hero must not give away the last stack, so every path that would
// empty the source army returns early.
void swapManager::MoveSelectedStack() {
  if (selectedHero < 0 || targetHero < 0 || selectedSlot < 0 || targetSlot < 0) return;
  type_army& source = heroes[selectedHero]->army;
  type_army& target = heroes[targetHero]->army;
  const bool lastStack = source.CountStacks() == 1;
  const bool sameArmy = &source == &target;
  if (source.kind[selectedSlot] == target.kind[targetSlot]) {
    if (lastStack || (sameArmy && selectedSlot == targetSlot)) return;
    // For example 10 creatures moved onto 15 of the same kind leave 25 in the target slot and an
    // empty source slot. No rights over the target hero are asked, since the hero only gains
    // troops.
    target.count[targetSlot] += source.count[selectedSlot];
    source.kind[selectedSlot] = ARMY_EMPTY;
    source.count[selectedSlot] = 0;
    return;
  }
  if (!sameArmy) {
    // The last stack may still be exchanged for another stack, as the source army then gets one
    // back. Within one army a move to an empty slot loses nothing, so these tests apply only
    // between the heroes.
    if (lastStack && target.kind[targetSlot] == ARMY_EMPTY) return;
    // An exchange takes a stack away from the other hero, so it needs rights over that hero; a
    // gift into an empty slot does not.
    if (target.kind[targetSlot] != ARMY_EMPTY && !CanModifyHero(targetHero)) return;
  }
  std::swap(source.kind[selectedSlot], target.kind[targetSlot]);
  std::swap(source.count[selectedSlot], target.count[targetSlot]);
}

void swapManager::OpenSelectedSlotInfo() {
  if (selectedHero < 0 || selectedSlot < 0) return;
  // Dismissal is offered only when another stack would remain. The selection is dropped
  // afterwards, because the slot may have become empty.
  ShowArmyStackInfo(selectedHero, selectedSlot, false, heroes[selectedHero]->army.CountStacks() > 1);
  ResetSelection();
}

void swapManager::ClickWornSlot(int h, int w, bool rightButton) {
  if (h < 0 || h > 1 || w < 0 || w >= HERO_WORN_SLOTS) return;
  type_hero& hero = *heroes[h];
  // A copy, taken before UnequipArtifact changes the slot, so that it can go to the cursor
  // afterwards.
  const type_artifact_slot worn = hero.worn[w];
  if (gHeldArtifact.id == -1) {
    if (worn.id == -1) return;
    // Looking at an artifact asks for no rights over the hero, so this comes before the
    // CanModifyHero test.
    if (rightButton) {
      if (worn.id == ARTIFACT_SPELL_BOOK)
        ScreenBox(GeneralText(kTextStaysWorn), DIALOG_MODE_POPUP, kBoxY);
      else
        ShowBox(ArtifactDescriptionBox(worn, true));
      return;
    }
    // The catapult and the spell book cannot be picked up; a left press only explains that they
    // stay worn.
    if (w == HERO_WORN_CATAPULT || w == HERO_WORN_SPELL_BOOK) {
      ScreenBox(GeneralText(kTextStaysWorn), DIALOG_MODE_OK, -1);
      return;
    }
    if (!CanModifyHero(h)) return;
    hero.UnequipArtifact(w);
    HoldArtifact(worn, h);
    RefreshAll();
    ResetSelection();
    return;
  }
  // With an artifact in hand, a right press or a slot it does not fit changes nothing, and the
  // artifact stays held.
  if (rightButton || !ArtifactFitsSlot(gHeldArtifact.id, w)) return;
  // Filling an empty slot needs no rights over the hero, so an artifact can be given to another
  // player's hero. Replacing a worn one takes that one away, hence the CanModifyHero test further
  // down.
  if (worn.id == -1) {
    hero.EquipArtifact(gHeldArtifact, w);
    ReleaseArtifact();
    RefreshAll();
    ResetSelection();
    return;
  }
  if (!CanModifyHero(h)) return;
  const type_artifact_slot held = gHeldArtifact;
  hero.UnequipArtifact(w);
  hero.EquipArtifact(held, w);
  RefreshAll();
  // The replaced artifact is now the one carried, and h becomes its origin: if an artifact from
  // hero 0 replaces one of hero 1, heldFrom changes from 0 to 1.
  HoldArtifact(worn, h);
  ResetSelection();
}

void swapManager::ClickBackpackSlot(int h, int b, bool rightButton) {
  if (h < 0 || h > 1 || b < 0 || b >= TRADE_BACKPACK_PLACES) return;
  type_hero& hero = *heroes[h];
  if (gHeldArtifact.id == -1) {
    const type_artifact_slot entry = hero.backpack[b];
    // Unlike for worn slots, the rights are tested before the right button, so the backpack of a
    // hero the player may not change shows no descriptions.
    if (entry.id == -1 || !CanModifyHero(h)) return;
    if (rightButton) {
      ShowBox(ArtifactDescriptionBox(entry, true));
      return;
    }
    hero.RemoveFromBackpack(b);
    HoldArtifact(entry, h);
    RefreshBackpack(h);
    // What is held has just changed, so the highlights on the worn slots of both heroes have to be
    // worked out again.
    RefreshWornArtifacts();
    return;
  }
  if (rightButton) return;
  // If the hero refuses the artifact, the reason is shown and the artifact stays on the cursor,
  // since ReleaseArtifact is not reached.
  if (!hero.AddToBackpack(gHeldArtifact, b)) {
    ScreenBox(hero.GetBackpackAddText(gHeldArtifact.id).c_str(), DIALOG_MODE_OK, -1);
    return;
  }
  ReleaseArtifact();
  RefreshBackpack(h);
  RefreshWornArtifacts();
}

// The order of the tests matters: the artifact slots and the split buttons come first because they
// answer even while an artifact is held, and everything below the held test is blocked until it is
// put down.
void swapManager::PressWidget(int32_t id, bool rightButton, bool shift) {
  const int32_t mode = Mode(rightButton);
  const bool held = gHeldArtifact.id != -1;
  int n = 0, h = -1;
  if ((h = SideOf(id, kWornRow, n)) >= 0) {
    ClickWornSlot(h, n, rightButton);
    SendHeroUpdate();
    return;
  }
  if ((h = SideOf(id, kBackpackRow, n)) >= 0) {
    ClickBackpackSlot(h, n, rightButton);
    SendHeroUpdate();
    return;
  }
  // A left press does nothing here; the split itself is set when the button reports its click to
  // HandleCommand.
  if (id == TRADE_ID_SPLIT || id == TRADE_ID_SPLIT + 1) {
    if (rightButton) ScreenBox(TextOrEmpty(gHeroScreenTexts[kLineSplitHelp]), DIALOG_MODE_POPUP, -1);
    return;
  }
  if (held) return;
  if ((h = PairSide(id, TRADE_ID_PORTRAIT)) >= 0) {
    // The hero screen can change the hero, so it opens only for the player's own hero and while
    // control is held. The selection is then dropped, as the armies may differ, and the other side
    // gets an update.
    if (heroes[h]->owner == LocalPlayer() && holdsControl) {
      OpenHeroScreen(heroes[h]->id, 1, 0, 0);
      RedrawWindow();
      ResetSelection();
      SendHeroUpdate();
    }
    return;
  }
  if ((h = SideOf(id, kPrimaryRow, n)) >= 0) {
    ShowBox(PrimarySkillBox(*heroes[h], n, rightButton));
    return;
  }
  if (id >= TRADE_ID_FIRST_MIDDLE_PRIMARY && id < TRADE_ID_FIRST_MIDDLE_PRIMARY + PRIMARY_SKILL_COUNT) {
    ShowBox(PrimarySkillBox(*heroes[1], id - TRADE_ID_FIRST_MIDDLE_PRIMARY, rightButton));
    return;
  }
  // The number under a stack acts as the stack itself. The second test runs only if the first
  // fails, so h and n come from whichever row matched.
  if ((h = SideOf(id, kArmyRow, n)) >= 0 || (h = SideOf(id, kCountRow, n)) >= 0) {
    ClickArmySlot(h, n, rightButton, shift);
    SendHeroUpdate();
    return;
  }
  if ((h = PairSide(id, TRADE_ID_MORALE)) >= 0) {
    ShowMoraleInfo(*heroes[h], mode);
    return;
  }
  if ((h = PairSide(id, TRADE_ID_LUCK)) >= 0) {
    ShowLuckInfo(*heroes[h], mode);
    return;
  }
  // Specialty, experience, spell points and the skill slots: the hero screen's boxes for the same things.
  const int32_t screenId = HeroScreenWidgetOf(id, h);
  // HeroScreenWidgetOf also maps widgets that open no box here, so the ones that do are listed.
  // The second range covers experience and spell points of both heroes and needs their four ids to
  // be consecutive.
  const bool ownBox = (id >= TRADE_ID_SPECIALTY && id <= TRADE_ID_SPECIALTY + 1) ||
                      (id >= TRADE_ID_EXPERIENCE_PICTURE && id <= TRADE_ID_SPELL_POINTS_PICTURE + 1) ||
                      SideOf(id, kSkillRow, n) >= 0;
  HeroScreenBox box;
  if (ownBox && screenId >= 0 && h >= 0 && HeroScreenInfoBox(*heroes[h], screenId, rightButton, box))
    ShowBox(box);
}

// Answers true only when the screen is to close; ProcessMessage then turns the message into the
// leaving command.
bool swapManager::HandleCommand(int32_t id) {
  if (id == TRADE_ID_QUEST_LOG || id == TRADE_ID_QUEST_LOG + 1) {
    if (heroes[id - TRADE_ID_QUEST_LOG]->owner == LocalPlayer()) OpenQuestLog(gCurrentPlayerIndex);
    return false;
  }
  if (id >= TRADE_ID_BACKPACK_BACK && id <= TRADE_ID_BACKPACK_FORWARD + 1) {
    // The four arrow ids are consecutive, back for heroes 0 and 1 and then forward for heroes 0
    // and 1, so the offsets 0, 1, 2, 3 give heroes 0, 1, 0, 1.
    const int h = (id - TRADE_ID_BACKPACK_BACK) % 2;
    if (id < TRADE_ID_BACKPACK_FORWARD)
      heroes[h]->ScrollBackpackBack();
    else
      heroes[h]->ScrollBackpackForward();
    RefreshBackpack(h);
    RedrawWindow();
    SendHeroUpdate();
    return false;
  }
  if (id == TRADE_ID_SPLIT || id == TRADE_ID_SPLIT + 1) {
    // Nothing is split yet: the flag makes the next press on an army slot a split, and the frames
    // are drawn again to mark the slots that can take it.
    gTradeSplitPending = 1;
    RefreshAll();
    RedrawWindow();
    DrawSelectionFrames();
    return false;
  }
  if (id == TRADE_ID_PASS_CONTROL) {
    PassControl();
    return false;
  }
  if (id == TRADE_ID_LEAVE) {
    if (gNetworkGame && networkTrade && IsHumanPlayer(gCurrentPlayerIndex)) SendTradeClosed();
    return true;
  }
  return false;
}

void swapManager::RefreshChatLog() {
  if (!window || !window->chatLog) return;
  // Draws only when the log's lines have changed and the window is shown.
  if (!gChatLog.RefreshWidget(window->chatLog, CHAT_LOG_SCREEN_LINES, vorlix_getTicks()) || !window->shown)
    return;
  // The background goes first to clear the old lines. The arrows share its id and are drawn with
  // it, so they stay visible behind the log.
  window->DrawWidgets(false, TRADE_ID_BACKGROUND, TRADE_ID_BACKGROUND);
  window->DrawWidgets(false, TRADE_ID_CHAT_LOG, TRADE_ID_CHAT_LOG);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(window->x + 325, 250, 148, 306);
}

int swapManager::ProcessMessage(EventMessage& msg) {
  // An expired turn and an ended network trade are dealt with before any input, so a press waiting
  // in msg can no longer change the heroes.
  if (gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired()) {
    if (gNetworkGame) SendTradeClosed();
    return Leave(msg);
  }
  // Polled only while the trade's handler is the current one; with another handler above it, that
  // one is in charge of the session.
  if (gNetworkGame && tradeHandler && gpRemoteSession && &gpRemoteSession->Current() == tradeHandler) {
    tradeHandler->Poll(false);
    if (tradeHandler->tradeEnded) {
      if (heroes[0]->owner == LocalPlayer()) SendTradeClosed();
      return Leave(msg);
    }
  }
  bool ends = false;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  switch (msg.type) {
    case INPUT_NONE:
      // Nothing waiting in the input: the screen stands ready for the person.
      AutopilotStage("trade");
      break;
    case INPUT_MOUSE_MOVE: {
      // For a mouse move these two fields carry the position. They are read before the window
      // manager gets the message.
      const int32_t mouseX = msg.subtype, mouseY = msg.item;
      if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
      const int32_t id = window ? window->WidgetIdAt(mouseX, mouseY) : -1;
      // Moves within the same widget are skipped, so the status line is redrawn only when the
      // mouse reaches another one.
      if (id != lastHoverId) {
        lastHoverId = id;
        if (gpWindowManager) gpWindowManager->hoverId = id;
        UpdateStatusText(id);
      }
      break;
    }
    case INPUT_RIGHT_DOWN:
      ResetSelection();
      RefreshAll();
      RedrawWindow();
      break;
    case INPUT_COMMAND:
      if (msg.subtype == WIDGET_NOTE_CLOSE) {
        if (gNetworkGame && networkTrade) SendTradeClosed();
        ends = true;
      } else if (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
        PressWidget(msg.item, right, (msg.flags & MOD_FLAG_SHIFT) != 0);
        // A left press may have changed armies or artifacts, so all is refreshed, then drawn, and
        // the frames are put on top last. A press on the chat line changes neither and is left
        // out.
        if (!right && msg.item != TRADE_ID_CHAT_LINE) {
          RefreshAll();
          RedrawWindow();
          DrawSelectionFrames();
        }
      } else if (msg.subtype == WIDGET_NOTE_CLICKED && !right) {
        ends = HandleCommand(msg.item);
      }
      break;
    default:
      break;
  }
  // Runs for every message that does not leave early, idle ones included, so chat lines change
  // without any input from the player.
  RefreshChatLog();
  return ends ? Leave(msg) : MSG_HANDLED;
}

// Returns when the trade is over. The manager keeps pointers to both heroes, so they must stay
// alive until then; its destructor closes the screen if the modal run left it open.
void RunTradeScreen(type_hero& hero, type_hero& other) {
  if (!gpManagerChain) return;
  swapManager trade(hero, other);
  RunManagerModal(&trade);
}

// Has to run before a meeting of heroes on the map can open the trade, as the map code reaches it
// through this service pointer.
void InstallHeroTradeHooks() {
  gMapBattleServices.runTradeScreen = RunTradeScreen;
}
